// The error window on the real text screen, raised by real failures of the machine's DOS:
// a write to a read-only mount and a read of a floppy drive without a disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/host/screen_files.h"
#include "shared/doserror/critical.h"
#include "tests/doserror/disk_rig.h"
#include "tests/ui/ui_fixture.h"

namespace {

namespace fs = std::filesystem;
using doserror::CriticalErrorWindow;
using pc::CriticalAnswer;
namespace key = ui::key;

using doserror_test::TerminateCalled;

struct ScreenDiskRig : doserror_test::DiskMachine {
  explicit ScreenDiskRig(bool viewer = false)
      : DiskMachine(viewer, uitest::kTextSegment, "doserr_screen_") {}

  // What the adapter shows when the window next waits for input.
  struct Shown {
    bool text_mode = false;
    std::string text;  // the characters, as a golden screen is written
    std::vector<std::string> rows;
    std::vector<std::vector<uint8_t>> attrs;
    bool cursor_visible = false;
    int cursor_row = -1, cursor_column = -1;
  };
  std::vector<Shown> shown;
  void look() {
    rig.script.steps.push_back([this](pc::Hardware& hw) {
      const pc::TextScreen t = hw.video.text_screen();
      Shown s;
      s.text_mode = t.text_mode;
      s.text = pc::text_rows(t);
      for (int r = 0; r < t.rows; ++r) {
        std::string row;
        std::vector<uint8_t> a;
        for (int c = 0; c < t.columns; ++c) {
          row.push_back(static_cast<char>(t.cells[static_cast<size_t>(r * t.columns + c)].ch));
          a.push_back(t.cells[static_cast<size_t>(r * t.columns + c)].attr);
        }
        s.rows.push_back(row);
        s.attrs.push_back(a);
      }
      s.cursor_visible = t.cursor_visible;
      s.cursor_row = t.cursor_row;
      s.cursor_column = t.cursor_column;
      shown.push_back(std::move(s));
    });
  }
  std::vector<uint16_t> screen() {
    std::vector<uint16_t> v;
    for (const auto& c : rig.m.hw.video.text_screen().cells)
      v.push_back(static_cast<uint16_t>(c.ch | c.attr << 8));
    return v;
  }
};

// The window of a create on the read-only C:, over a screen of letters.
const std::string kWriteProtectWindow = R"(abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzab
bcdefghijk┌─────────────────────────────────────────────────────────┐stuvwxyzabc
cdefghijkl│ ░░░░░░░░░░░░░░░░░░░░░░░ ERROR! ░░░░░░░░░░░░░░░░░░░░░░░░ │tuvwxyzabcd
defghijklm│                                                         │uvwxyzabcde
efghijklmn│  Error Code         : Write Protect Error               │vwxyzabcdef
fghijklmno│  Drive C            : Error Writing Root Directory      │wxyzabcdefg
ghijklmnop│  Extended Error Code: Disk Write-Protected              │xyzabcdefgh
hijklmnopq│  Error Class        : Media                             │yzabcdefghi
ijklmnopqr│  Recommended Action : Correct error then Retry          │zabcdefghij
jklmnopqrs│  Error location     : Block Device                      │abcdefghijk
klmnopqrst│ ─────────────────────────────────────────────────────── │bcdefghijkl
lmnopqrstu│                          Retry                          │cdefghijklm
mnopqrstuv│                      Terminate TAM                      │defghijklmn
nopqrstuvw│                      Return to TAM                      │efghijklmno
opqrstuvwx│ ─────────────────────────────────────────────────────── │fghijklmnop
pqrstuvwxy│                                                         │ghijklmnopq
qrstuvwxyz│     Press 'R' to display registers at time of error     │hijklmnopqr
rstuvwxyza│                                                         │ijklmnopqrs
stuvwxyzab│                                                         │jklmnopqrst
tuvwxyzabc└─────────────────────────────────────────────────────────┘klmnopqrstu
uvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuv
vwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvw
wxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwx
xyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxy
yzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz
)";

TEST(DosErrorScreen, WriteProtectedMountEachAnswer) {
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    int windows;        // how often the window came up
    bool terminates;
  };
  const Case cases[] = {
      {"Retry, then Return", {key::kEnter, key::kEnd, key::kEnter}, 2, false},
      {"Terminate", {key::kDown, key::kEnter}, 1, true},
      {"Return", {key::kEnd, key::kEnter}, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenDiskRig d;
    d.rig.tk.input.mouse.present = false;
    for (int r = 0; r < 25; ++r)
      for (int col = 0; col < 80; ++col)
        d.rig.tk.write_cell(static_cast<uint8_t>(r), static_cast<uint8_t>(col), 0x1E,
                            static_cast<uint8_t>('a' + (r + col) % 26));
    const auto before = d.screen();
    d.look();
    d.rig.key(c.keys[0]);
    if (c.windows == 2) d.look();
    for (size_t i = 1; i < c.keys.size(); ++i) d.rig.key(c.keys[i]);
    if (c.terminates) {
      EXPECT_THROW(d.rig.m.dos.create("C:\\NEW.GIF", 0), TerminateCalled);
    } else {
      const auto r = d.rig.m.dos.create("C:\\NEW.GIF", 0);
      EXPECT_TRUE(r.carry);
      EXPECT_EQ(r.ax, 83) << "fail on INT 24h";
    }
    EXPECT_FALSE(fs::exists(d.dir / "NEW.GIF")) << "nothing written";
    ASSERT_EQ(d.shown.size(), static_cast<size_t>(c.windows));
    const auto& s = d.shown[0];
    ASSERT_TRUE(s.text_mode);
    const uint8_t a = ui::kDefaultScheme[ui::slot::kErrorBox];
    // Creating a file writes its entry into the root directory of C:.
    EXPECT_EQ(s.text, kWriteProtectWindow);
    // The focused bar is the button's 19 cells reversed; the rest of the row is not.
    for (int col = 30; col <= 48; ++col) EXPECT_EQ(s.attrs[11][static_cast<size_t>(col)], ui::reversed(a));
    EXPECT_EQ(s.attrs[11][29], a);
    EXPECT_EQ(s.attrs[11][49], a);
    EXPECT_EQ(s.attrs[12][30], a);
    // The shadow of the window.
    EXPECT_EQ(s.attrs[20][12], ui::kShadowAttribute);
    EXPECT_EQ(s.attrs[5][69], ui::kShadowAttribute);
    EXPECT_EQ(s.cursor_row, 2);
    EXPECT_EQ(s.cursor_column, 42);
    EXPECT_EQ(d.terminated, c.terminates ? 1 : 0);
    if (!c.terminates) {
      EXPECT_EQ(d.screen(), before) << "what lay under the window is back";
      EXPECT_EQ(d.cew.error_state, 1);
      EXPECT_EQ(d.cew.retried, c.windows == 2);
      const pc::TextScreen t = d.rig.m.hw.video.text_screen();
      EXPECT_EQ(t.cursor_row, 0);
      EXPECT_EQ(t.cursor_column, 0);
    }
  }
}

TEST(DosErrorScreen, EmptyFloppyAndTheRegisterPage) {
  ScreenDiskRig d;
  // What DOS hands the handler about the call that failed, kept on the way through.
  pc::Registers handed;
  d.rig.m.dos.set_vector(0x24, {0, [&](const pc::CriticalError& e) {
                                  handed = e.interrupted;
                                  return d.cew.handle(e);
                                }});
  d.look();
  d.rig.key('R');
  d.look();
  d.rig.key('r');
  d.look();
  d.rig.keys({key::kEnd, key::kEnter});
  const auto r = d.rig.m.dos.open("A:\\PIC.GIF", 0);
  EXPECT_TRUE(r.carry);
  ASSERT_EQ(d.shown.size(), 3u);
  const auto& first = d.shown[0];
  EXPECT_EQ(first.rows[4].substr(12, 37), " Error Code         : Drive Not Ready");
  EXPECT_EQ(first.rows[5].substr(12, 21), " Drive A            :");
  EXPECT_EQ(first.rows[6].substr(12, 37), " Extended Error Code: Drive Not Ready");

  // Shown: a rule on row 14 from column 12 to 64 and the three register lines from column 15.
  const auto& regs = d.shown[1];
  EXPECT_EQ(regs.rows[14].substr(12, 53), std::string(53, '\xC4'));
  EXPECT_EQ(regs.rows[15].substr(15, 10), "AX = 3D00 ") << "the open call that failed";
  EXPECT_EQ(regs.rows[15].substr(15, 49), d.cew.register_lines[0]);
  EXPECT_EQ(regs.rows[16].substr(15, 49), d.cew.register_lines[1]);
  EXPECT_EQ(regs.rows[17].substr(15, 50), d.cew.register_lines[2]);
  const auto expected = doserror::format_register_lines(
      {handed.ax, handed.bx, handed.cx, handed.dx, handed.di, handed.si, handed.bp, handed.sp,
       handed.ds, handed.es, handed.ss, handed.cs, handed.ip, handed.flags});
  EXPECT_EQ(d.cew.register_lines, expected) << "the registers of the call, not constants";
  EXPECT_EQ(regs.rows[14].substr(65, 2), first.rows[14].substr(65, 2));
  EXPECT_EQ(regs.attrs[15][20], ui::kDefaultScheme[ui::slot::kErrorBox]);

  // Hidden again: rows 15 to 17 blank and the "Press 'R'" line back on row 16.
  const auto& hidden = d.shown[2];
  for (int row = 14; row <= 18; ++row) EXPECT_EQ(hidden.rows[static_cast<size_t>(row)], first.rows[static_cast<size_t>(row)]) << row;
}

TEST(DosErrorScreen, ViewerWindowSwitchesToTextAndBack) {
  ScreenDiskRig d(true);
  d.rig.m.video.set_mode(0x12);
  d.rig.m.video.set_cursor_position(0, 5, 7);
  // The viewer may be drawing on another page; the window stands on the page mode 3 shows.
  d.rig.tk.settings.page_offset = 0x1000;
  d.look();
  d.rig.keys({key::kEnd, key::kEnter});
  const auto r = d.rig.m.dos.open("A:\\PIC.GIF", 0);
  EXPECT_TRUE(r.carry);
  ASSERT_EQ(d.shown.size(), 1u);
  const auto& s = d.shown[0];
  ASSERT_TRUE(s.text_mode) << "the window needs 80x25 text";
  EXPECT_EQ(s.rows[4].substr(12, 37), " Error Code         : Drive Not Ready");
  EXPECT_EQ(s.rows[12].substr(30, 19), " Terminate PIXORAM ");
  EXPECT_EQ(s.rows[13].substr(30, 19), " Return to PIXORAM ");
  EXPECT_EQ(s.attrs[4][12], 0x47) << "light grey on red";
  EXPECT_EQ(s.attrs[1][10], 0x47);
  EXPECT_EQ(s.attrs[11][30], 0x74) << "the focused bar";
  EXPECT_EQ(s.attrs[12][30], 0x47);
  // Closed: the start-up mode again, the cursor where it was.
  EXPECT_EQ(d.rig.m.video.get_mode().mode, 3);
  const pc::CursorInfo cur = d.rig.m.video.get_cursor(0);
  EXPECT_EQ(cur.row, 5);
  EXPECT_EQ(cur.column, 7);
  EXPECT_EQ(d.rig.tk.settings.page_offset, 0x1000) << "the viewer's settings come back";
}

// A device header of the machine's memory for errors on devices.
void write_header(pc::Machine& m, uint32_t at, uint16_t attributes, const char* name) {
  m.mem.write16(at + 4, attributes);
  for (uint32_t i = 0; i < 8; ++i) m.mem.write8(at + 10 + i, static_cast<uint8_t>(name[i]));
}

TEST(DosErrorScreen, DeviceLinesAndTerminateOnlyWindow) {
  struct Case {
    const char* name;
    uint16_t attributes;
    std::function<void(ScreenDiskRig&)> answer;
    std::string device_line;
  };
  const Case cases[] = {
      {"Enter, printer", 0x8000, [](ScreenDiskRig& d) { d.rig.key(key::kEnter); },
       " Device: LPT1    "},
      {"Ctrl-C", 0x8000, [](ScreenDiskRig& d) { d.rig.key(key::kCtrlC); }, " Device: LPT1    "},
      {"click, block device", 0x0000,
       [](ScreenDiskRig& d) {
         d.rig.mouse(12, 40, pc::mouse_button::kLeft);  // beside the only button: nothing
         d.rig.mouse(12, 40, 0);
         d.rig.mouse(11, 48, pc::mouse_button::kLeft);
       },
       " Unknown Character (0) Device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenDiskRig d;
    d.rig.enable_mouse();
    constexpr uint32_t kHeader = 0x7000;
    write_header(d.rig.m, kHeader, c.attributes, "LPT1    ");
    d.look();
    c.answer(d);
    pc::CriticalError e;
    e.ah = 0x80;  // not a disk error; no answer but Terminate allowed
    e.di = 0x09;
    e.device_header = kHeader;
    EXPECT_THROW(d.cew.handle(e), TerminateCalled);
    ASSERT_FALSE(d.shown.empty());
    const auto& s = d.shown[0];
    EXPECT_EQ(s.rows[4].substr(12, 42), " Error Code         : Printer Out Of Paper");
    EXPECT_EQ(s.rows[5].substr(12, c.device_line.size()), c.device_line);
    EXPECT_EQ(s.rows[11].substr(30, 19), "   Terminate TAM   ");
    EXPECT_EQ(s.rows[12].substr(12, 37), std::string(37, ' ')) << "one button only";
    ASSERT_EQ(d.cew.buttons.size(), 1u);
    EXPECT_EQ(d.terminated, 1);
  }
}

}  // namespace

namespace {

// DOS 2 hands over no allowed-answer bits: the window offers Retry and Terminate.
TEST(DosErrorScreen, OldDosOffersRetryAndTerminate) {
  ScreenDiskRig d;
  // The version is read when the window comes up, so changing the profile here is enough.
  d.rig.m.hw.config.dos_major = 2;
  d.look();
  d.rig.keys({key::kEnter, key::kDown, key::kEnter});
  EXPECT_THROW(d.rig.m.dos.open("A:\\PIC.GIF", 0), TerminateCalled);
  ASSERT_FALSE(d.shown.empty());
  EXPECT_EQ(d.shown[0].rows[11].substr(30, 19), "       Retry       ");
  EXPECT_EQ(d.shown[0].rows[12].substr(30, 19), "   Terminate TAM   ");
  EXPECT_EQ(d.shown[0].rows[13].substr(12, 37), std::string(37, ' '));
  EXPECT_EQ(d.cew.buttons.size(), 2u);
  EXPECT_TRUE(d.cew.retried) << "the first Enter retried";
}

}  // namespace

namespace {

// Ctrl-C answers with the focused button and stays for DOS. On Retry of an error that is
// still there, the same key must not answer the next window too (that would retry for
// ever): the next window takes it out and waits for the user.
TEST(DosErrorScreen, CtrlCRetryDoesNotLoop) {
  ScreenDiskRig d;
  d.look();
  d.rig.key(key::kCtrlC);  // focus is on Retry
  d.look();
  d.rig.keys({key::kEnd, key::kEnter});
  EXPECT_TRUE(d.rig.m.dos.open("A:\\PIC.GIF", 0).carry);
  EXPECT_EQ(d.shown.size(), 2u);
  EXPECT_TRUE(d.cew.retried);
  EXPECT_EQ(d.cew.error_state, 1) << "answered Return in the second window";
  EXPECT_FALSE(d.rig.m.bios.peek_key().has_value());

  // Ctrl-C on Return stays in the buffer, and the next error's window is not affected.
  d.rig.keys({key::kEnd, key::kCtrlC});
  EXPECT_TRUE(d.rig.m.dos.open("A:\\PIC.GIF", 0).carry);
  ASSERT_TRUE(d.rig.m.bios.peek_key().has_value());
  EXPECT_EQ(*d.rig.m.bios.peek_key(), key::kCtrlC);
}

}  // namespace

namespace {

// The register page shows the registers of the call that failed, each in its own place.
TEST(DosErrorScreen, RegisterPageShowsTheFailedCall) {
  ScreenDiskRig d;
  pc::CriticalError e;
  e.ah = 0x38;
  e.di = 0x02;
  auto& r = e.interrupted;
  r = {.ax = 0x3D02, .bx = 0x1B2C, .cx = 0x0020, .dx = 0x4F8E, .si = 0x0A0B, .di = 0x0C0D,
       .bp = 0x0E0F, .ds = 0x2233, .es = 0x4455, .flags = 0x08C1, .cs = 0x6677, .ip = 0x8899,
       .ss = 0xAABB, .sp = 0xCCDD};
  d.rig.key('R');
  d.look();
  d.rig.keys({key::kEnd, key::kEnter});
  EXPECT_EQ(d.cew.handle(e), CriticalAnswer::Fail);
  ASSERT_EQ(d.shown.size(), 1u);
  const auto& rows = d.shown[0].rows;
  EXPECT_EQ(rows[15].substr(15, 49), "AX = 3D02 BX = 1B2C CX = 0020 DX = 4F8E DI = 0C0D");
  EXPECT_EQ(rows[16].substr(15, 49), "SI = 0A0B BP = 0E0F SP = CCDD DS = 2233 ES = 4455");
  EXPECT_EQ(rows[17].substr(15, 50), "SS = AABB      CS:IP = 6677:8899 Flags = O---SZ--C");
}

// Whatever way the window is left, the toolkit gets its colours, quiet flag, row width,
// page offset and box record back: here the run ends inside the window (the script is used
// up and the host stops the machine).
TEST(DosErrorScreen, ToolkitStateComesBackWhenTheRunEndsInTheWindow) {
  struct Case {
    const char* name;
    bool viewer;
  };
  for (const Case& c : {Case{"viewer", true}, Case{"manager", false}}) {
    SCOPED_TRACE(c.name);
    ScreenDiskRig d(c.viewer);
    ui::Toolkit& tk = d.rig.tk;
    tk.colours = {.text_fg = 1, .text_bg = 2, .frame_fg = 3, .frame_bg = 4, .fill_bg = 5};
    tk.quiet = c.viewer;
    tk.settings.row_width = 40;
    tk.settings.page_offset = 0x0800;
    tk.window().top = 3;
    tk.window().left = 4;
    tk.window().bottom = 9;
    tk.window().right = 30;
    EXPECT_THROW(d.rig.m.dos.open("A:\\PIC.GIF", 0), pc::HostStop);
    EXPECT_EQ(tk.colours.text_fg, 1);
    EXPECT_EQ(tk.colours.fill_bg, 5);
    EXPECT_EQ(tk.quiet, c.viewer);
    EXPECT_EQ(tk.settings.row_width, 40);
    EXPECT_EQ(tk.settings.page_offset, 0x0800);
    EXPECT_EQ(tk.window().top, 3);
    EXPECT_EQ(tk.window().right, 30);
    EXPECT_FALSE(tk.box_open());
  }
}

}  // namespace
