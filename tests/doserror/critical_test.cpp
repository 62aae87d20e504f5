/*
 * Checks the critical error window twice over: first the functions that build its texts, register
 * lines and button sets, then the window itself as real DOS calls raise it. In most window tests a
 * failing create or open reaches the handler, the window reads scripted input, and the answer goes
 * back to DOS. Retry runs the call again and can raise a second window, Return makes the call fail
 * with carry set, and Terminate leaves through a TerminateCalled exception. Scripted keys, mouse
 * events and screen captures run in the order they are queued, so a capture must be queued before
 * the key that changes or closes what it looks at.
 */
#include "shared/doserror/critical.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/doserror/disk_rig.h"
#include "tests/ui/ui_fixture.h"

namespace {

namespace fs = std::filesystem;
using doserror::CriticalErrorWindow;
using pc::CriticalAnswer;
using uitest::Rig;
namespace key = ui::key;

// The codes are picked at the edges of each table: the last valid entry, the first one past it,
// and gaps in between such as 13, which must give the fall-back text and not a neighbour's.
TEST(DosErrorTables, LookupsAndFallbacks) {
  EXPECT_EQ(doserror::error_code_text(0), " Write Protect Error");
  EXPECT_EQ(doserror::error_code_text(15), " Invalid Disk Change");
  EXPECT_EQ(doserror::error_code_text(13), " Unknown");
  EXPECT_EQ(doserror::error_code_text(16), " Unknown");
  // Bit 0 of the first argument selects writing, bits 1 and 2 the disk area. So 0x01 is a write to
  // area 0, 0x1F a write to area 3 (Files), and 0x04 a read of area 2 (Root Directory). The second
  // argument counts drives from 0 = A, and 0xFF leaves the letter blank.
  EXPECT_EQ(doserror::disk_area_line(0x01, 0), " Drive A            : Error Writing MS-DOS Area");
  EXPECT_EQ(doserror::disk_area_line(0x1F, 2), " Drive C            : Error Writing Files Area");
  EXPECT_EQ(doserror::disk_area_line(0x04, 0xFF), " Drive              : Error Reading Root Directory");
  EXPECT_EQ(doserror::error_class_line(12), " Error Class        : Already Exists");
  EXPECT_EQ(doserror::error_class_line(13), " Error Class        : Unknown");
  // The flag chooses the program name put into the text: true gives PIXORAM, false gives TAM. An
  // action out of range, such as 9 below, falls back to the text of action 0.
  EXPECT_EQ(doserror::action_line(0, true), " Recommended Action : Exit PIXORAM and refer to Manual");
  EXPECT_EQ(doserror::action_line(5, false), " Recommended Action : Exit TAM and refer to Manual");
  EXPECT_EQ(doserror::action_line(6, false), " Recommended Action : Return to TAM");
  EXPECT_EQ(doserror::action_line(9, true), doserror::action_line(0, true));
  EXPECT_EQ(doserror::location_line(5), " Error location     : Memory Related");
  EXPECT_EQ(doserror::location_line(6), " Error location     : Unknown");
  // Extended codes come in separate runs, so the pairs sit on both sides of each gap: 13 has a
  // text, 14 has none, 15 has one again.
  const std::pair<uint16_t, const char*> ext[] = {
      {0, " Unknown"}, {1, " Invalid Function Number"}, {13, " Invalid Data"}, {14, " Unknown"},
      {15, " Invalid Drive"}, {19, " Disk Write-Protected"}, {36, " Sharing Buffer overflow"},
      {37, " Unknown"}, {38, " Can't Complete File Operation"}, {49, " Unknown"},
      {50, " Network Request Not Supported"}, {72, " Print/Disk Redirection Paused"},
      {79, " Unknown"}, {80, " File Already Exists"}, {81, " Unknown"},
      {82, " Cannot Make Directory Entry"}, {83, " Fail on Int 24"},
      {90, " Req'd Sys. Comp. Not Installed"}, {91, " Unknown"}};
  for (auto [code, text] : ext) EXPECT_EQ(doserror::extended_error_text(code), text) << code;
}

TEST(DosErrorTables, RegisterLinesAndFlags) {
  // 0x0FD5 sets exactly the nine flags that have a letter. In 0x0241 bits 9, 6 and 0 are set,
  // which puts I, Z and C in their own columns and dashes in the others.
  EXPECT_EQ(doserror::flags_field(0x0FD5), "ODITSZAPC");
  EXPECT_EQ(doserror::flags_field(0x0000), "---------");
  EXPECT_EQ(doserror::flags_field(0x0241), "--I--Z--C");
  // The initialiser is positional: AX, BX, CX, DX, DI, SI, BP, SP, DS, ES, SS, CS, IP, flags. DI
  // comes before SI, as on the register page. The flags value 0x0202 also has bit 1 set, which has
  // no letter and must not show.
  doserror::RegisterSnapshot r{0x1234, 0xABCD, 0x0001, 0x00FF, 0xBEEF, 0x0F0F, 0x1000, 0xFFFE,
                               0x2000, 0x3000, 0x4000, 0x5000, 0x6000, 0x0202};
  auto l = doserror::format_register_lines(r);
  EXPECT_EQ(l[0], "AX = 1234 BX = ABCD CX = 0001 DX = 00FF DI = BEEF");
  EXPECT_EQ(l[1], "SI = 0F0F BP = 1000 SP = FFFE DS = 2000 ES = 3000");
  EXPECT_EQ(l[2], "SS = 4000      CS:IP = 5000:6000 Flags = --I------");
}

TEST(DosErrorTables, ButtonSets) {
  using A = CriticalAnswer;
  // Bit 0x10 allows Retry and bit 0x08 allows Fail, while Terminate is offered whatever the bits
  // say. Bit 0x20, which DOS uses to allow Ignore, adds no button, so the last four rows repeat
  // the answers of the first four.
  const std::pair<uint8_t, std::vector<A>> sets[] = {
      {0x00, {A::Terminate}},          {0x08, {A::Terminate, A::Fail}},
      {0x10, {A::Retry, A::Terminate}}, {0x18, {A::Retry, A::Terminate, A::Fail}},
      {0x20, {A::Terminate}},          {0x28, {A::Terminate, A::Fail}},
      {0x30, {A::Retry, A::Terminate}}, {0x38, {A::Retry, A::Terminate, A::Fail}}};
  for (const auto& [allowed, answers] : sets) {
    auto b = doserror::button_set(allowed, 5, false);
    ASSERT_EQ(b.size(), answers.size()) << int(allowed);
    for (size_t i = 0; i < b.size(); ++i) {
      EXPECT_EQ(b[i].answer, answers[i]);
      // A button line is drawn from column 12 and its 19-cell label starts at offset 18, so 18 +
      // 19 = 37 and the label covers columns 30 to 48. The mouse tests rely on the same columns.
      EXPECT_EQ(b[i].line.size(), 37u);
    }
  }
  // With major version 2 the allowed bits are not consulted: 0x00 would leave only Terminate under
  // version 5, but here Retry is offered as well.
  auto old = doserror::button_set(0x00, 2, true);
  ASSERT_EQ(old.size(), 2u);
  EXPECT_EQ(old[0].answer, A::Retry);
  EXPECT_EQ(old[1].line.substr(18, 19), " Terminate PIXORAM ");
  EXPECT_EQ(doserror::button_set(0x08, 5, false)[1].line.substr(18, 19), "   Return to TAM   ");
}

using doserror_test::TerminateCalled;

// A manager machine whose drive C: is a read-only mount and whose A: is an empty floppy.
struct DiskRig : doserror_test::DiskMachine {
  explicit DiskRig(bool viewer = false, uint16_t segment = uitest::kTestSegment)
      : DiskMachine(viewer, segment, "doserr_") {}
  // Captures what the window shows when it first waits.
  void capture() {
    // Runs inside the window's wait for input, when the window is fully drawn. Rows are stored at
    // full width from row 0, so shown[r] is screen row r and substr offsets are screen columns.
    // Twenty rows reach the bottom of the frame on row 19.
    rig.script.steps.push_back([this](pc::Hardware&) {
      for (int r = 0; r < 20; ++r) shown.push_back(rig.text(r, 0, 80));
      // The first cell of the first button's bar, which holds the focus when the window opens.
      focus_attr = rig.attr(11, 30);
    });
  }
  std::vector<std::string> shown;
  uint8_t focus_attr = 0;
};

TEST(DosErrorWindow, WriteProtectRetryThenReturn) {
  DiskRig d;
  d.rig.pattern();
  const auto before = d.rig.snapshot();
  d.capture();
  d.rig.key(key::kEnter);  // Retry: DOS tries again and fails again
  // End moves to the last button, Return, which DOS receives as Fail, so create() comes back with
  // carry set.
  d.rig.keys({key::kEnd, key::kEnter});
  auto r = d.rig.m.dos.create("C:\\NEW.GIF", 0);
  EXPECT_TRUE(r.carry);
  ASSERT_GE(d.shown.size(), 20u);
  EXPECT_EQ(d.shown[2].substr(12, 55), d.cew.lines[0].substr(0, 55));
  EXPECT_EQ(d.shown[1].substr(10, 1), "\xDA");
  EXPECT_EQ(d.shown[19].substr(68, 1), "\xD9") << "frame rows 1-19, columns 10-68";
  EXPECT_EQ(d.shown[4].substr(12, 41), " Error Code         : Write Protect Error");
  EXPECT_EQ(d.shown[5].substr(12, 8), " Drive C");
  EXPECT_NE(d.shown[5].find("Error Writing"), std::string::npos);
  EXPECT_EQ(d.shown[6].substr(12, 42), " Extended Error Code: Disk Write-Protected");
  EXPECT_EQ(d.shown[10].substr(12, 55), std::string(55, '\xC4'));
  EXPECT_EQ(d.shown[11].substr(30, 19), "       Retry       ");
  EXPECT_EQ(d.shown[12].substr(30, 19), "   Terminate TAM   ");
  EXPECT_EQ(d.shown[13].substr(30, 19), "   Return to TAM   ");
  EXPECT_EQ(d.shown[16].substr(12, 54), "    Press 'R' to display registers at time of error   ");
  EXPECT_EQ(d.focus_attr, ui::reversed(ui::kDefaultScheme[ui::slot::kErrorBox]));
  EXPECT_EQ(d.cew.error_state, 1);
  EXPECT_TRUE(d.cew.retried);
  EXPECT_EQ(d.rig.snapshot(), before) << "the window gives back what lay under it";
  // Nothing may be left in the script: if Retry had not raised a second window, End and Enter
  // would still be queued.
  EXPECT_TRUE(d.rig.script.steps.empty());
}

TEST(DosErrorWindow, EmptyFloppyKeysAndTerminate) {
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    int answer;  // 1 retry (then Return), 2 terminate, 3 fail
  };
  // Focus starts on button 0 (Retry) and stops at both ends. In the Home case it goes 2, 0, 1, so
  // Enter picks Terminate. In the last case 'x' and Esc leave it at 0 and Down moves it to 1.
  const Case cases[] = {
      {"Right stops at the last", {key::kRight, key::kDown, key::kPgDn, key::kEnter}, 3},
      {"Left stops at the first", {key::kEnd, key::kLeft, key::kUp, key::kPgUp, key::kPgUp, key::kEnter}, 1},
      {"Home", {key::kEnd, key::kHome, key::kDown, key::kEnter}, 2},
      {"other keys ignored", {'x', key::kEsc, key::kDown, key::kEnter}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DiskRig d;
    d.capture();
    for (auto k : c.keys) d.rig.key(k);
    // Retry meets the same empty drive, so a second window opens and needs an answer of its own;
    // without these keys the script would run out inside it.
    if (c.answer == 1) d.rig.keys({key::kEnd, key::kEnter});
    if (c.answer == 2) {
      EXPECT_THROW(d.rig.m.dos.open("A:\\PIC.GIF", 0), TerminateCalled);
      EXPECT_EQ(d.terminated, 1);
    } else {
      EXPECT_TRUE(d.rig.m.dos.open("A:\\PIC.GIF", 0).carry);
      EXPECT_EQ(d.cew.retried, c.answer == 1);
    }
    ASSERT_GE(d.shown.size(), 20u);
    EXPECT_EQ(d.shown[4].substr(12, 37), " Error Code         : Drive Not Ready");
    EXPECT_EQ(d.shown[5].substr(12, 8), " Drive A");
  }
}

TEST(DosErrorWindow, CtrlCChoosesTheFocusAndStaysInTheBuffer) {
  DiskRig d;
  // Two Downs take the focus from Retry past Terminate to Return. The carry below therefore proves
  // that Ctrl-C took the focused button, since Terminate would have thrown.
  d.rig.keys({key::kDown, key::kDown, key::kCtrlC});
  EXPECT_TRUE(d.rig.m.dos.open("A:\\PIC.GIF", 0).carry);
  ASSERT_TRUE(d.rig.m.bios.peek_key().has_value());
  EXPECT_EQ(*d.rig.m.bios.peek_key(), key::kCtrlC);
}

TEST(DosErrorWindow, RegisterPageToggles) {
  DiskRig d;
  std::vector<std::string> shown, hidden;
  d.rig.key('r');
  d.rig.script.steps.push_back([&](pc::Hardware&) {
    // Starts at row 14, so shown[0] is the rule and shown[1] to shown[3] are the register lines,
    // whose text begins at column 12 + 3 = 15. The second capture starts at row 15, which makes
    // hidden[1] row 16.
    for (int r = 14; r <= 17; ++r) shown.push_back(d.rig.text(r, 12, 55));
  });
  d.rig.key('R');
  d.rig.script.steps.push_back([&](pc::Hardware&) {
    for (int r = 15; r <= 17; ++r) hidden.push_back(d.rig.text(r, 12, 55));
  });
  d.rig.keys({key::kEnd, key::kEnter});
  EXPECT_TRUE(d.rig.m.dos.open("A:\\PIC.GIF", 0).carry);
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].substr(0, 53), std::string(53, '\xC4'));
  EXPECT_EQ(shown[1].substr(3, 5), "AX = ");
  EXPECT_EQ(shown[1].substr(3, 49), d.cew.register_lines[0]);
  EXPECT_EQ(shown[2].substr(3, 49), d.cew.register_lines[1]);
  EXPECT_EQ(shown[3].substr(3, 50), d.cew.register_lines[2]);
  EXPECT_NE(d.cew.register_lines[0].substr(5, 4), "0000") << "AX of the failed call";
  ASSERT_EQ(hidden.size(), 3u);
  EXPECT_EQ(hidden[0], std::string(55, ' '));
  EXPECT_EQ(hidden[1].substr(0, 54), "    Press 'R' to display registers at time of error   ");
  EXPECT_EQ(hidden[2], std::string(55, ' '));
}

TEST(DosErrorWindow, MouseClicksAndHover) {
  DiskRig d;
  d.rig.enable_mouse();
  uint8_t first = 0, second = 0;
  d.rig.mouse(12, 40, 0);  // hover over Terminate: the focus follows
  d.rig.script.steps.push_back([&](pc::Hardware&) {
    first = d.rig.attr(11, 30);
    second = d.rig.attr(12, 30);
  });
  d.rig.mouse(14, 40, pc::mouse_button::kLeft);  // a click beside the buttons does nothing
  d.rig.mouse(14, 40, 0);
  // Column 48 is the last cell of the bar, so this also checks that the right edge still counts as
  // part of the button.
  d.rig.mouse(13, 48, pc::mouse_button::kLeft);  // click on Return
  EXPECT_TRUE(d.rig.m.dos.open("A:\\PIC.GIF", 0).carry);
  EXPECT_EQ(d.cew.error_state, 1);
  const uint8_t a = ui::kDefaultScheme[ui::slot::kErrorBox];
  EXPECT_EQ(first, a);
  EXPECT_EQ(second, ui::reversed(a));
}

TEST(DosErrorWindow, ManagerEntryRules) {
  {
    // Failing silently: no window, no key read.
    DiskRig d;
    d.rig.pattern();
    const auto before = d.rig.snapshot();
    // An error_state of 1 is what an earlier Return leaves behind. Together with always_show off
    // it makes the next error fail without asking. No keys are queued, so a window that did open
    // would find the script empty and stop the run.
    d.cew.always_show = false;
    d.cew.error_state = 1;
    EXPECT_TRUE(d.rig.m.dos.open("A:\\PIC.GIF", 0).carry);
    EXPECT_EQ(d.rig.snapshot(), before);
    EXPECT_EQ(d.cew.error_state, 1);
  }
  {
    // An open box is closed first; the operation learns it from the flag.
    DiskRig d;
    d.rig.pattern();
    // Taken before the box is drawn, so the comparison at the end shows that both the box and the
    // error window are gone from the screen.
    const auto before = d.rig.snapshot();
    d.rig.tk.show_deleting_box();
    d.cew.always_show = false;
    d.cew.error_state = 2;
    d.rig.keys({key::kEnd, key::kEnter});
    EXPECT_TRUE(d.rig.m.dos.open("A:\\PIC.GIF", 0).carry);
    EXPECT_TRUE(d.cew.box_closed_by_error);
    EXPECT_FALSE(d.rig.tk.box_open());
    EXPECT_EQ(d.rig.snapshot(), before);
    EXPECT_EQ(d.rig.tk.window().top, 8) << "the record of the box is put back";
  }
}

TEST(DosErrorWindow, ViewerDirectReportAndOverrides) {
  {
    DiskRig d(true);
    d.rig.tk.colours = {.text_fg = 0, .text_bg = 7, .frame_fg = 0, .frame_bg = 7, .fill_bg = 7};
    d.capture();
    d.rig.key(key::kEnter);
    doserror::RegisterSnapshot snap{};
    snap.ax = 0x3D00;
    snap.ip = 0x0123;
    // 0x06 has neither the Retry nor the Fail bit, which leaves Terminate as the only button. Its
    // low bits mean a read, 2 is drive C and 0x0B is the read fault.
    EXPECT_THROW(d.cew.report_error_directly(0x06, 2, 0x0B, snap), TerminateCalled);
    ASSERT_EQ(d.cew.buttons.size(), 1u);
    EXPECT_EQ(d.cew.buttons[0].answer, CriticalAnswer::Terminate);
    EXPECT_EQ(d.cew.register_lines[0].substr(0, 9), "AX = 3D00");
    EXPECT_EQ(d.cew.register_lines[2].substr(23, 9), "0000:0123");
    ASSERT_GE(d.shown.size(), 20u);
    EXPECT_EQ(d.shown[4].substr(12, 32), " Error Code         : Read Fault");
    EXPECT_EQ(d.shown[5].substr(12, 8), " Drive C");
    EXPECT_EQ(d.shown[8].substr(12, 42), " Recommended Action : Check input data    ");
    EXPECT_EQ(d.shown[11].substr(30, 19), " Terminate PIXORAM ");
    EXPECT_EQ(d.focus_attr, 0x74);
    EXPECT_EQ(d.rig.tk.colours.text_bg, 7) << "the caller's colours come back";
  }
  {
    DiskRig d(true);
    d.cew.opening_override = true;
    d.rig.key(key::kEnter);  // Retry: the overrides stay
    // The override takes Return away, so End lands on Terminate. If Retry had cleared it, the
    // second window would have Return last again and open() would fail with carry instead of
    // throwing.
    d.rig.keys({key::kEnd, key::kEnter});
    EXPECT_THROW(d.rig.m.dos.open("A:\\PIC.GIF", 0), TerminateCalled);
    EXPECT_EQ(d.cew.buttons.size(), 2u);
    EXPECT_FALSE(d.cew.opening_override) << "cleared after an answer other than Retry";
  }
  {
    DiskRig d(true);
    d.cew.picture_open_override = true;
    d.capture();
    d.rig.key(key::kEnter);
    EXPECT_THROW(d.rig.m.dos.open("A:\\PIC.GIF", 0), TerminateCalled);
    EXPECT_EQ(d.cew.buttons.size(), 1u);
    EXPECT_EQ(d.shown[8].substr(12, 54), " Recommended Action : Exit PIXORAM and refer to Manual");
    EXPECT_FALSE(d.cew.picture_open_override);
  }
}

}  // namespace

namespace {

// Every odd register value DOS or a caller could hand over: the window comes up, shows
// only its fall-back texts and answers.
TEST(DosErrorWindow, OddEntryValues) {
  DiskRig d;
  // Enter takes the first button. That is Retry for the values with bit 0x10 set (0x38, 0x3F,
  // 0xBF, 0xFF) and Terminate for the other three, which is why both ways out of handle() are
  // accepted below.
  const uint8_t ahs[] = {0x00, 0x07, 0x38, 0x3F, 0x80, 0xBF, 0xFF};
  const uint16_t dis[] = {0, 15, 16, 0xFF, 0xFFFF};
  const uint8_t als[] = {0, 25, 26, 255};
  // 0xFFFFF is the last byte of the first megabyte, so the header fields behind it lie past that
  // limit.
  const uint32_t headers[] = {0, 0xFFFFF};
  int windows = 0;
  for (uint8_t ah : ahs)
    for (uint16_t di : dis)
      for (uint8_t al : als)
        for (uint32_t header : headers) {
          pc::CriticalError e;
          e.ah = ah;
          e.al = al;
          e.di = di;
          e.device_header = header;
          // One key for each window. The empty script at the end shows that all 280 windows came
          // up and read exactly one.
          d.rig.key(key::kEnter);
          try {
            const CriticalAnswer a = d.cew.handle(e);
            EXPECT_TRUE(a == CriticalAnswer::Retry || a == CriticalAnswer::Fail);
          } catch (const TerminateCalled&) {
            EXPECT_EQ(d.cew.buttons.front().answer, CriticalAnswer::Terminate);
          }
          ++windows;
          ASSERT_FALSE(d.cew.buttons.empty());
          for (const auto& line : d.cew.lines) ASSERT_EQ(line.size(), 55u);
          // Set again for each round, so that no earlier answer can make the next error fail
          // silently and leave its key unread.
          d.cew.always_show = true;
        }
  EXPECT_EQ(windows, 7 * 5 * 4 * 2);
  EXPECT_TRUE(d.rig.script.steps.empty());
}

}  // namespace
