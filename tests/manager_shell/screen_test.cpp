// The manager run headless with scripts: start-up stops and warnings, the focus, opening
// directories, selecting, Add to, Clear, the limits and the exit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "tests/manager_shell/shell_rig.h"

namespace {

using namespace shell_test;

TEST(StartupStops, MessagesAndEnds) {
  struct Case {
    const char* profile;
    Rig::Settings settings;
    std::string out;
  };
  const Case cases[] = {
      {"vga", {{"dos.version", "2.11"}}, "Dos Version not supported\r\n"},
      {"cga", {}, "TAM will only run on a VGA\r\nor EGA monitor\r\n"},
      {"vga-dual", {}, "TAM will only run on a VGA\r\nor EGA monitor\r\n"},
      {"vga",
       {{"memory.free_paragraphs", "0x7F"}},
       "Insufficient memory to run TAM\r\nWe suggest you remove any unnecessary\r\nTSR's or drivers, and then try again.\r\n"},
  };
  for (const auto& c : cases) {
    Rig rig(c.profile, c.settings);
    const RunResult run = rig.run("TAM.EXE");
    EXPECT_EQ(run.status, 0) << c.profile;
    EXPECT_EQ(run.out, c.out) << c.profile;
    EXPECT_TRUE(run.waits.empty() || run.waits.back().row(0, 0, 7) != "PIXORAM") << c.profile;
    // The message is still on the screen after the end.
    const std::string first_line = c.out.substr(0, c.out.find('\r'));
    bool shown = false;
    for (int r = 0; r < run.last.rows(); ++r) shown |= run.last.row(r).find(first_line) != std::string::npos;
    EXPECT_TRUE(shown) << c.profile;
  }
}

TEST(StartupStops, AcceptedDisplays) {
  for (const char* profile : {"vga-vesa", "vga", "vga-mono", "ega", "ega-mono"}) {
    Rig rig(profile);
    const RunResult run = rig.run("TAM.EXE");
    EXPECT_EQ(run.status, 3) << profile;
    EXPECT_EQ(run.last.row(0, 0, 23), "PIXORAM Vellomark V1.11") << profile;
  }
}

TEST(StartupWarnings, LowMemoryAndMissingViewerThenWork) {
  Rig rig("vga", {{"memory.free_paragraphs", "0x2D50"}}, /*with_viewer=*/false);
  const RunResult run = rig.run("TAM.EXE", "", script({"key Esc", "key Esc"}));
  ASSERT_EQ(run.status, 3);
  const Screen* first = run.after_events(0);
  ASSERT_TRUE(first);
  EXPECT_NE(first->row(9, 16, 50).find("TAM has found insufficient memory"), std::string::npos);
  const Screen* second = run.after_events(1);
  ASSERT_TRUE(second);
  EXPECT_NE(second->row(9, 12, 55).find("Cannot locate PIXORAM.EXE on current directory!"), std::string::npos);
  EXPECT_EQ(run.last.row(0, 0, 7), "PIXORAM");
  EXPECT_EQ(run.last.row(9, 12, 55).find("Cannot locate"), std::string::npos);
}

TEST(Focus, KeyboardMovesBetweenBoxesAndButtons) {
  // The same keys with and without a mouse: with one, the keys move the pointer along.
  for (const bool mouse : {false, true}) {
    Rig rig("vga", {{"mouse", mouse ? "yes" : "no"}});
    const RunResult run = rig.run("TAM.EXE", "",
                                  script({"key Right", "key Down", "key Right", "key End", "key Right",
                                          "key Left", "key Home", "key Left", "key Left", "key Down"}));
    ASSERT_EQ(run.status, 3);
    auto hi = [&](std::size_t k) { return highlighted(*run.after_events(k)); };
    EXPECT_EQ(hi(1), "5,23") << mouse;   // out of the left box at line 0: the first button
    EXPECT_EQ(hi(2), "7,23") << mouse;   // Down
    EXPECT_EQ(hi(3), "7,41") << mouse;   // Right: the same row of the right column
    EXPECT_EQ(hi(4), "19,41") << mouse;  // End
    // Right again: into the right box at the line of row 19 (counted as 18): line 12.
    if (!mouse) {
      EXPECT_EQ(run.after_events(5)->attr(18, 59), colour(slot::kBoxCursor));
    }
    // Left out of the right box: the right column's button on the cursor's row (18 is even: 17).
    EXPECT_EQ(hi(6), "17,41") << mouse;
    EXPECT_EQ(hi(7), "5,41") << mouse;
    EXPECT_EQ(hi(8), "5,23") << mouse;
    // Left from the left column: back in the left box at line 0; Down moves its cursor.
    if (!mouse) {
      EXPECT_EQ(run.last.attr(7, 3), colour(slot::kBoxCursor));
    } else {
      EXPECT_EQ(rig.machine().mouse.status().y, 7 * 8);  // the pointer follows the cursor
    }
  }
}

TEST(Focus, MouseHoverHighlightsAndAClickBesideTheButtonsIsNothing) {
  Rig rig("vga");
  const RunResult run = rig.run("TAM.EXE", "",
                          script({"mouse 45 19", "mouse 45 18", "mouse 45 18 left", "mouse 45 18 none",
                                  "mouse 38 19 left", "mouse 38 19 none", "mouse 30 9"}));
  ASSERT_EQ(run.status, 3);  // still running: no click reached Exit Program
  EXPECT_EQ(highlighted(*run.after_events(1)), "19,41");
  EXPECT_EQ(highlighted(run.last), "9,23");
}

TEST(Directories, OpenAndGoBackUp) {
  Rig rig("vga", no_mouse());
  rig.add_folder("PICS/OLD");
  rig.add_file("PICS/sun.gif", std::string(1234, 'x'));
  const RunResult run = rig.run("TAM.EXE", "",
                          script({"key Down", "key Enter", "key Down", "key Enter", "key Up", "key Enter"}));
  ASSERT_EQ(run.status, 3);
  const Screen* pics = run.after_events(2);
  EXPECT_EQ(pics->row(3, 2, 10), "C:\\PICS\xB0\xB0\xB0");
  EXPECT_EQ(left_line(*pics, 0), " C:           ");
  EXPECT_EQ(left_line(*pics, 1), " ..           ");
  EXPECT_EQ(left_line(*pics, 2), " OLD          ");
  EXPECT_EQ(left_line(*pics, 3), " sun      gif ");
  EXPECT_EQ(left_line(*pics, 4), "              ");
  // The cursor stayed on its screen line (line 1, now the ".." row).
  EXPECT_EQ(pics->attr(7, 3), colour(slot::kBoxCursor));
  const Screen* old = run.after_events(4);
  EXPECT_EQ(old->row(3, 2, 11), "C:\\PICS\\OLD");
  EXPECT_EQ(left_line(*old, 2), "              ");
  EXPECT_EQ(run.last.row(3, 2, 8), "C:\\PICS\xB0");
  EXPECT_EQ(left_line(run.last, 2), " OLD          ");
}

TEST(Directories, LongPathIsShortenedToEndAtColumn36) {
  Rig rig("vga", no_mouse());
  rig.add_folder("AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE");
  // Into each directory in turn: the cursor keeps its line, which from the second level on
  // is already the next directory's row.
  const std::vector<std::string> s = {"key Down", "key Enter", "key Down", "key Enter",
                                      "key Enter", "key Enter", "key Enter"};
  const RunResult run = rig.run("TAM.EXE", "", script(s));
  EXPECT_EQ(run.last.row(3, 2, 36), "C:\\AAAAAAAA\\...CC\\DDDDDDDD\\EEEEEEEE\xB0");
}

TEST(Selection, KeysSelectFilesInOrderWithSingularAndPlural) {
  Rig rig("vga", no_mouse());
  rig.add_folder("SUB");
  rig.add_file("a.gif", std::string(10, 'x'));
  rig.add_file("b.gif", std::string(200, 'x'));
  rig.add_file("c.gif", std::string(3000, 'x'));
  // Rows: C:, SUB, a, b, c, pixoram, tam.
  const RunResult run = rig.run("TAM.EXE", "",
                          script({"key Down", "key Ins", "key Ins", "key Ins", "key Ins",
                                  "key Up", "key Up", "key Ins"}));
  ASSERT_EQ(run.status, 3);
  const Screen* dir = run.after_events(2);  // Ins on the directory: nothing
  EXPECT_EQ(status(*dir, 22, 3), "");
  const Screen* one = run.after_events(3);
  EXPECT_EQ(status(*one, 22, 3), "1 file selected");
  EXPECT_EQ(one->ch(22, 18), 0xB0);
  EXPECT_EQ(status(*one, 23, 3), "10 bytes");
  EXPECT_TRUE(one->all_attr(22, 3, 15, colour(slot::kSelected)));
  EXPECT_EQ(status(*run.after_events(5), 22, 3), "3 files selected");
  EXPECT_EQ(status(*run.after_events(5), 23, 3), "3210 bytes");
  // b deselected: a and c stay selected.
  EXPECT_EQ(status(run.last, 22, 3), "2 files selected");
  EXPECT_EQ(status(run.last, 23, 3), "3010 bytes");
  EXPECT_EQ(run.last.attr(8, 5), colour(slot::kFilesSelected));
  // c is selected and under the cursor: the bar's background, the selected foreground.
  EXPECT_EQ(run.last.attr(10, 5),
            (colour(slot::kBoxCursor) & 0xF0) | (colour(slot::kFilesSelected) & 0x0F));
}

// A click on a button while the left box has the input: whether the pointer is brought
// there first or lands there with the button already down (a quick click, a terminal's
// press report), the button acts exactly once.
TEST(Selection, AClickOnAButtonFromTheLeftBoxActsOnce) {
  for (const bool jump : {false, true}) {
    Rig rig("vga");
    for (char c = 'a'; c <= 'm'; ++c) rig.add_file(std::string(1, c) + ".gif", "x");
    rig.add_file("zz.gif", "x");
    std::vector<std::string> steps = {"mouse 8 7", "key End", "key Ins"};  // zz selected
    if (!jump) steps.push_back("mouse 28 5");
    steps.insert(steps.end(), {"mouse 28 5 left", "mouse 28 5 none"});  // Add to
    const RunResult run = rig.run("TAM.EXE", "", script(steps));
    ASSERT_EQ(run.status, 3) << jump;
    EXPECT_EQ(right_line(run.last, 0), " zz       gif ") << jump << run.last.dump();
    EXPECT_EQ(right_line(run.last, 1), "              ") << jump;
    for (const auto& w : run.waits)
      EXPECT_EQ(w.dump().find("No files selected"), std::string::npos) << jump << w.dump();
  }
}

// With a mouse attached, a pointer resting on the dialog leaves the arrow keys in charge.
TEST(SelectDialog, ARestingPointerLeavesTheKeysTheFocus) {
  Rig rig("vga");
  rig.add_file("a.gif", "x");
  const RunResult run = rig.run("TAM.EXE", "",
                                script({"mouse 27 11", "mouse 27 11 left", "mouse 27 11 none",  // Select/Desel
                                        "key Enter",  // Select: the pointer now rests on "All"
                                        "key Down", "key Down", "key Down", "key Down", "key Down",
                                        "key Down"}));
  ASSERT_EQ(run.status, 3);
  const uint8_t plain = colour(slot::kMessageBox);
  EXPECT_EQ(run.last.row(17, 25, 11), "    Set    ") << run.last.dump();
  EXPECT_EQ(run.last.attr(17, 26), ui::reversed(plain)) << run.last.dump();
  EXPECT_EQ(run.last.attr(11, 26), plain);
}

TEST(Selection, MouseDragSelectsAndOpens) {
  Rig rig("vga");
  rig.add_folder("SUB");
  for (const char* n : {"a.gif", "b.gif", "c.gif"}) rig.add_file(n, "x");
  // Rows: C:(6) SUB(7) a(8) b(9) c(10). The other (right) button drags over a-c, then the
  // select (left) button opens SUB.
  const RunResult run = rig.run("TAM.EXE", "",
                          script({"mouse 8 8", "mouse 8 8 right", "mouse 8 9 right", "mouse 8 10 right",
                                  "mouse 8 10 none", "mouse 8 9 right", "mouse 8 9 none",
                                  "mouse 8 7 left", "mouse 8 7 none"}));
  ASSERT_EQ(run.status, 3);
  EXPECT_EQ(status(*run.after_events(5), 22, 3), "3 files selected");
  EXPECT_EQ(status(*run.after_events(7), 22, 3), "2 files selected");
  EXPECT_EQ(run.last.row(3, 2, 6), "C:\\SUB");
  EXPECT_EQ(status(run.last, 22, 3), "");
}

TEST(Selection, LeftHandedMarkerSwapsTheButtons) {
  Rig rig("vga");
  rig.add_file("TAM.LEF");
  rig.add_file("a.gif", "x");
  // Rows: C:(6) a(7) pixoram tam tam.lef. The left button now selects.
  const RunResult run = rig.run("TAM.EXE", "", script({"mouse 8 7", "mouse 8 7 left", "mouse 8 7 none"}));
  EXPECT_EQ(status(run.last, 22, 3), "1 file selected");
}

TEST(SelectDialog, TypeAllAndPattern) {
  Rig rig("vga", no_mouse());
  rig.add_folder("D1");
  rig.add_folder("D2");
  for (const char* n : {"a.gif", "b.pcx", "pic.gif", "readme"}) rig.add_file(n, "xx");
  // Focus to button 4 (Select/Desel, left): Right, Down x3.
  const std::vector<std::string> to_button = {"key Right", "key Down", "key Down", "key Down"};
  auto with = [&](std::vector<std::string> tail) {
    std::vector<std::string> s = to_button;
    s.insert(s.end(), tail.begin(), tail.end());
    return script(s);
  };
  {
    // Select, GIF; then again: each GIF once.
    const RunResult run = rig.run("TAM.EXE", "", with({"key Enter", "key Enter", "key Down", "key Enter",
                                                 "key Enter", "key Enter", "key Down", "key Enter"}));
    EXPECT_EQ(status(run.last, 22, 3), "2 files selected");
    const Screen* mode = run.after_events(5);
    EXPECT_EQ(mode->row(11, 25, 10), "  Select  ");
    EXPECT_EQ(mode->attr(11, 25), ui::reversed(colour(slot::kMessageBox)));
    EXPECT_EQ(mode->attr(12, 25), colour(slot::kMessageBox));
    const Screen* type = run.after_events(6);
    EXPECT_EQ(type->row(9, 24, 12), " Select.....");
    EXPECT_EQ(type->row(11, 25, 11), "    All    ");
    EXPECT_EQ(type->row(17, 25, 11), "    Set    ");
  }
  {
    // Select All: the 4 files and no directory; then Deselect PCX.
    const RunResult run = rig.run("TAM.EXE", "", with({"key Enter", "key Enter", "key Enter",
                                                 "key Enter", "key Down", "key Enter", "key Down", "key Down", "key Enter"}));
    EXPECT_EQ(status(*run.after_events(7), 22, 3), "6 files selected");  // with pixoram and tam
    EXPECT_EQ(status(run.last, 22, 3), "5 files selected");
  }
  {
    // Set with an upper-case pattern.
    const RunResult run = rig.run("TAM.EXE", "", with({"key Enter", "key Enter", "key Down", "key Down", "key Down", "key Down", "key Down",
                                                 "key Down", "key Enter",
                                                 "key Del", "key Del", "key Del", "type P*.GIF", "key Enter"}));
    EXPECT_EQ(status(run.last, 22, 3), "1 file selected");
  }
}

TEST(AddTo, PicturesInSelectionOrderAndTheLeftSelectionCleared) {
  Rig rig("vga", no_mouse());
  rig.add_folder("PICS");
  for (const char* n : {"PICS/a.gif", "PICS/b.tif", "PICS/c.pcx", "PICS/notes.txt"}) rig.add_file(n, "12345");
  // Into PICS; rows then C:, .., a, b, c, notes. Select c, notes, a; Add to.
  const RunResult run = rig.run("TAM.EXE", "",
                          script({"key Down", "key Enter", "key Down", "key Down", "key Down",
                                  "key Ins", "key Ins", "key Up", "key Up", "key Up", "key Up",
                                  "key Ins", "key Right", "key Home", "key Enter"}));
  ASSERT_EQ(run.status, 3);
  EXPECT_EQ(right_line(run.last, 0), " c        pcx ");
  EXPECT_EQ(right_line(run.last, 1), " a        gif ");
  EXPECT_EQ(right_line(run.last, 2), "              ");
  EXPECT_EQ(status(run.last, 22, 3), "");
  EXPECT_EQ(run.last.attr(6 + 4, 5), colour(slot::kBoxWindowText));
}

TEST(AddTo, NothingSelectedSoundsAndSays) {
  Rig rig("vga", no_mouse());
  const RunResult run = rig.run("TAM.EXE", "", script({"key Right", "key Enter"}));
  EXPECT_NE(run.last.row(10, 27, 22).find("No files selected"), std::string::npos);
  ASSERT_EQ(run.tones.size(), 2u);
  EXPECT_EQ(run.tones[0].divisor, 20000);
  EXPECT_EQ(run.tones[1].divisor, 36000);
}

}  // namespace

namespace {

TEST(ScrollBarMouse, PagesBelowAndAboveTheThumbAndHomeOnIt) {
  Rig rig("vga");
  for (int i = 0; i < 40; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%02d.txt", i);
    rig.add_file(name);
  }
  // Rows: C:, f00-f39, pixoram, tam (43). Track at column 18.
  const RunResult run = rig.run("TAM.EXE", "",
                                script({"mouse 18 17", "mouse 18 17 left", "mouse 18 17 none",
                                        "mouse 18 6 left", "mouse 18 6 none"}));
  ASSERT_EQ(run.status, 3);
  const Screen* paged = run.after_events(3);
  EXPECT_EQ(left_line(*paged, 0), " f12      txt ");
  EXPECT_NE(paged->ch(6, 18), 0xDB);  // the thumb left line 0
  // Above the thumb: back a page, to the top (top below 13 is as Home).
  EXPECT_EQ(left_line(run.last, 0), " C:           ");
  EXPECT_EQ(run.last.ch(6, 18), 0xDB);
}

}  // namespace

namespace {

TEST(Drives, NotReadyCancelsTheOpenAndAReadyOneOpens) {
  Rig rig("vga", {{"mouse", "no"}, {"floppy.a", "empty"}});
  const std::string b = rig.add_drive('E');
  std::ofstream(b + "/photo.gif") << "x";
  // Rows: A:, C:, E:, ... Enter on A: raises the drive window; End, Enter answers
  // "Return to TAM". Then E: opens.
  const RunResult run = rig.run("TAM.EXE", "",
                                script({"key Enter", "key End", "key Enter", "key Down", "key Down",
                                        "key Enter"}));
  ASSERT_EQ(run.status, 3);
  const Screen* window = run.after_events(1);
  ASSERT_TRUE(window);
  bool offered = false;
  for (int r = 0; r < 25; ++r) offered |= window->row(r).find("Return to TAM") != std::string::npos;
  EXPECT_TRUE(offered);
  EXPECT_EQ(run.after_events(3)->row(3, 2, 4), "C:\\\xB0");
  EXPECT_EQ(left_line(*run.after_events(3), 0), " A:           ");
  EXPECT_EQ(run.last.row(3, 2, 4), "E:\\\xB0");
  EXPECT_EQ(left_line(run.last, 3), " photo    gif ");
}

TEST(Drives, TerminateInTheDriveWindowEndsTamWithACodeOfItsOwn) {
  Rig rig("vga", {{"mouse", "no"}, {"floppy.a", "empty"}});
  // Enter on A: raises the drive window; Down, Enter answers "Terminate TAM".
  const RunResult run = rig.run("TAM.EXE", "", script({"key Enter", "key Down", "key Enter"}));
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.exit_code, 5);  // neither a fatal stop (1) nor a host status (2-4)
}

}  // namespace

namespace {

TEST(Buttons, LoadBatchWithNoBatchFileLoadsNothingAndClearsTheSelection) {
  Rig rig("vga", no_mouse());
  rig.add_file("a.gif", "x");
  // Rows: C:, a, pixoram, tam. Left from the left box does nothing; select a; Load Batch.
  const RunResult run = rig.run("TAM.EXE", "",
                                script({"key Left", "key Down", "key Ins", "key Right", "key Right",
                                        "key Home", "key Enter"}));
  ASSERT_EQ(run.status, 3);
  EXPECT_EQ(highlighted(*run.after_events(1)), "");
  EXPECT_EQ(run.after_events(1)->attr(6, 3), colour(slot::kBoxCursor));
  EXPECT_EQ(status(*run.after_events(3), 22, 3), "1 file selected");
  EXPECT_EQ(highlighted(run.last), "5,41");
  EXPECT_EQ(status(run.last, 22, 3), "");
  for (int line = 0; line < 13; ++line) EXPECT_EQ(right_line(run.last, line), "              ");
  EXPECT_TRUE(run.tones.empty());
}

TEST(Buttons, RightBoxButtonsWantARightSelection) {
  // Options, Save Batch, Insert, Preview and Clear: the tone and the box, nothing else.
  for (const char* button : {"17,23", "7,41", "9,41", "15,41", "17,41"}) {
    Rig rig("vga");
    const int row = std::atoi(button);
    const int col = std::atoi(std::strchr(button, ',') + 1);
    const std::string at = std::to_string(col + 5) + " " + std::to_string(row);
    const RunResult run = rig.run("TAM.EXE", "", script({"mouse " + at, "mouse " + at + " left", "mouse " + at + " none"}));
    EXPECT_NE(run.last.row(11, 27, 22).find("in right box"), std::string::npos) << button;
    EXPECT_EQ(run.tones.size(), 2u) << button;
  }
}

}  // namespace

namespace {

TEST(SelectDialog, MouseHoverChoosesAndTheOtherButtonCancels) {
  Rig rig("vga");
  for (const char* n : {"a.gif", "b.pcx", "c.pcx"}) rig.add_file(n, "x");
  // Button 4 at row 11, column 23. The mode box's lines at rows 11-12 from column 25; the
  // type box's at rows 11-17. Deselect is never reached: Select, PCX by hovering and a
  // click. Then again, cancelled with the right button in the type box.
  const RunResult run = rig.run("TAM.EXE", "",
                                script({"mouse 28 11", "mouse 28 11 left", "mouse 28 11 none",
                                        "mouse 28 11 left", "mouse 28 11 none",  // Select
                                        "mouse 28 13", "mouse 28 13 left", "mouse 28 13 none",  // PCX
                                        "mouse 28 11 left", "mouse 28 11 none", "mouse 28 12",
                                        "mouse 28 12 left", "mouse 28 12 none",  // Deselect
                                        "mouse 28 13 right", "mouse 28 13 none"}));
  ASSERT_EQ(run.status, 3);
  EXPECT_EQ(status(*run.after_events(8), 22, 3), "2 files selected");
  const Screen* deselect = run.after_events(13);
  EXPECT_EQ(deselect->row(9, 24, 12), " Deselect...");
  EXPECT_EQ(status(run.last, 22, 3), "2 files selected");
  EXPECT_EQ(run.last.row(9, 24, 12).find("Deselect"), std::string::npos);
}

}  // namespace

namespace {

TEST(BoxKeys, EndAndHomeInAThirteenRowBox) {
  Rig rig("vga", no_mouse());
  const RunResult run = rig.run("TAM.EXE", "", script({"key End", "key PgUp", "key End", "key Home"}));
  const Screen* end = run.after_events(1);
  EXPECT_EQ(end->attr(18, 3), colour(slot::kBoxCursor));  // line 12
  EXPECT_EQ(end->ch(18, 18), 0xDB);                       // the thumb on the last line
  EXPECT_EQ(end->ch(6, 18), 0xB2);
  EXPECT_EQ(run.after_events(2)->attr(6, 3), colour(slot::kBoxCursor));  // PgUp with top 0: Home
  EXPECT_EQ(run.last.attr(6, 3), colour(slot::kBoxCursor));
  EXPECT_EQ(run.last.attr(18, 3), colour(slot::kBoxWindowText));
  EXPECT_EQ(run.last.ch(6, 18), 0xDB);
}

}  // namespace
