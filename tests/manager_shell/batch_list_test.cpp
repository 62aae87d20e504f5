// The right box driven through the main screen: Add to, the source line, Insert, Clear, the
// 500-row limits, and the exit.
#include <gtest/gtest.h>

#include "tests/manager_shell/shell_rig.h"

namespace {

using namespace shell_test;

// From the left box at line 0: button 4, Select, All; back to button 1 and Add to.
const std::vector<std::string> kSelectAllAndAdd = {
    "key Right", "key Down", "key Down", "key Down", "key Enter", "key Enter", "key Enter",
    "key Up",    "key Up",   "key Up",   "key Enter"};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(BatchList, InsertMovesTheSelectionAfterTheCursorAndClearEmptiesTheBox) {
  Rig rig("vga", no_mouse());
  for (const char* n : {"a.gif", "b.gif", "c.gif", "d.gif"}) rig.add_file(n, "123");
  const auto steps = kSelectAllAndAdd +
                     std::vector<std::string>{
                         "key Right", "key Right",                       // into the right box, line 0
                         "key Down", "key Down", "key Down", "key Ins",  // select d
                         "key Left", "key Enter",                        // row 10 -> button 11, Insert
                         "key Right", "key Up", "key Up", "key Up", "key Ins",  // after a
                     };
  const std::size_t after_insert = steps.size();
  const auto more = steps + std::vector<std::string>{
                                "key Left", "key Down", "key Down", "key Enter", "key Enter",
                                "key Enter",  // button 12: Select, All
                                "key Down", "key Down", "key Down", "key Enter"};  // Clear
  const RunResult run = rig.run("TAM.EXE", "", script(more));
  ASSERT_EQ(run.status, 3);
  const Screen* added = run.after_events(kSelectAllAndAdd.size());
  ASSERT_TRUE(added);
  EXPECT_EQ(right_line(*added, 0), " a        gif ");
  EXPECT_EQ(right_line(*added, 3), " d        gif ");
  EXPECT_EQ(right_line(*added, 4), "              ");
  EXPECT_EQ(status(*added, 22, 3), "");  // the left selection is gone
  // In the right box: the source directory on row 3 from column 58, in the Path colour.
  const Screen* in_right = run.after_events(kSelectAllAndAdd.size() + 2);
  EXPECT_EQ(in_right->row(3, 58, 3), "C:\\");
  EXPECT_EQ(in_right->attr(3, 58), colour(slot::kPath));
  EXPECT_EQ(in_right->ch(3, 57), 0xB0);
  // Insert mode: the marker at column 59 on the cursor row (right box line 3 after Right).
  const Screen* marked = run.after_events(kSelectAllAndAdd.size() + 9);
  EXPECT_EQ(marked->ch(9, 59), 0xDC);
  EXPECT_EQ(marked->ch(10, 59), 0xDF);
  EXPECT_EQ(marked->attr(9, 59), colour(slot::kInsertCursor));
  const Screen* moved = run.after_events(after_insert);
  ASSERT_TRUE(moved);
  EXPECT_EQ(right_line(*moved, 0), " a        gif ");
  EXPECT_EQ(right_line(*moved, 1), " d        gif ");
  EXPECT_EQ(right_line(*moved, 2), " b        gif ");
  EXPECT_EQ(right_line(*moved, 3), " c        gif ");
  EXPECT_EQ(status(*moved, 22, 59), "");
  EXPECT_EQ(status(*run.after_events(more.size() - 4), 22, 59), "4 files selected");
  for (int line = 0; line < 13; ++line) EXPECT_EQ(right_line(run.last, line), "              ") << line;
  EXPECT_EQ(status(run.last, 22, 59), "");
  EXPECT_EQ(run.last.ch(6, 74), 0xDB);  // current row 1: the thumb on line 0
}

TEST(BatchList, FiveHundredRowsAndNoMore) {
  Rig rig("vga", no_mouse());
  for (int i = 0; i < 500; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "PICS/p%03d.gif", i);
    rig.add_file(name, "x");
  }
  const std::vector<std::string> into = {"key Down", "key Enter", "key Up"};
  // The focus is on Add to now: the same again without leaving the box first.
  const std::vector<std::string> again(kSelectAllAndAdd.begin() + 1, kSelectAllAndAdd.end());
  const auto steps = into + kSelectAllAndAdd + again;
  const RunResult run = rig.run("TAM.EXE", "", script(steps + std::vector<std::string>{"key Esc"}));
  ASSERT_EQ(run.status, 3);
  const Screen* full = run.after_events(into.size() + kSelectAllAndAdd.size());
  // The box shows its last 13 rows: p487 to p499.
  EXPECT_EQ(right_line(*full, 0), " p487     gif ");
  EXPECT_EQ(right_line(*full, 12), " p499     gif ");
  // The second Add to: the box says so, without a tone, and adds nothing.
  const Screen* refused = run.after_events(steps.size());
  EXPECT_NE(refused->row(12, 22, 40).find("Too many files in right box."), std::string::npos);
  EXPECT_TRUE(run.tones.empty()) << run.tone_log;
  EXPECT_EQ(right_line(run.last, 12), " p499     gif ");
}

TEST(BatchList, LeftBoxTakesFiveHundredFiles) {
  Rig rig("vga", no_mouse());
  for (int i = 0; i < 501; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%03d.txt", i);
    rig.add_file(name);
  }
  const RunResult run = rig.run("TAM.EXE", "", script({"key Esc", "key End"}));
  const Screen* first = run.after_events(0);
  ASSERT_TRUE(first);
  EXPECT_NE(first->row(12, 22, 40).find("Too many files in left box."), std::string::npos);
  // C: and 500 files: the last row of the list is the 500th file found.
  EXPECT_EQ(left_line(run.last, 12).substr(0, 2), " f");
  EXPECT_EQ(run.last.ch(18, 18), 0xDB);
}

TEST(BatchList, LeftBoxTakesAHundredDirectories) {
  Rig rig("vga", no_mouse());
  for (int i = 0; i < 101; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "D%03d", i);
    rig.add_folder(name);
  }
  const RunResult run = rig.run("TAM.EXE", "", script({"key Esc", "key End"}));
  const Screen* first = run.after_events(0);
  ASSERT_TRUE(first);
  EXPECT_NE(first->row(12, 22, 40).find("Too many directories in left box."), std::string::npos);
  // C:, D000-D099, then the two programs: D100 is left out.
  EXPECT_EQ(left_line(run.last, 10), " D099         ");
  EXPECT_EQ(left_line(run.last, 11), " pixoram  exe ");
}

TEST(Exit, GivesBackTheFiftyRowScreenTheDriveAndTheDirectory) {
  Rig rig("vga", {{"mouse", "no"}, {"text_rows", "50"}});
  rig.add_folder("SUB");
  const RunResult run = rig.run("TAM.EXE", "",
                                script({"key Down", "key Enter", "key Right", "key Right", "key End",
                                        "key Enter"}));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.exit_code, 0);
  const Screen* inside = run.after_events(2);
  EXPECT_EQ(inside->rows(), 25);
  EXPECT_EQ(run.last.rows(), 50);
  EXPECT_EQ(rig.machine().mem.read8(0x0484), 49);
  std::string dir;
  rig.machine().dos.current_directory(0, dir);
  EXPECT_EQ(dir, "");
  EXPECT_TRUE(run.last.text.cursor_visible);
}

// Load Batch over two files is one command: only its first picture line replaces the
// right box's selection, so the missing pictures of both files come back selected.
TEST(BatchList, LoadBatchOfTwoFilesSelectsTheMissingPicturesOfBoth) {
  Rig rig("vga", no_mouse());
  rig.add_file("here.gif", "1234");
  rig.add_file("a.bat", "pixoram gone1.gif /c\r\npixoram here.gif\r\n");
  rig.add_file("b.bat", "pixoram here.gif /t5\npixoram gone2.gif\n");
  // Rows: C:, a.bat, b.bat, here.gif, ...
  const RunResult run = rig.run("TAM.EXE", "",
                                script({"key Down", "key Ins", "key Ins", "key Home", "key Right", "key Right",
                                        "key Enter"}));
  ASSERT_EQ(run.status, 3);
  EXPECT_EQ(right_line(run.last, 0), " gone1    gif ") << run.last.dump();
  EXPECT_EQ(right_line(run.last, 3), " gone2    gif ");
  EXPECT_EQ(status(run.last, 22, 59), "2 files selected");
  // Row 6 is under the cursor: its foreground tells.
  const auto fore = [&](int r) { return run.last.attr(r, 61) & 0x0F; };
  EXPECT_EQ(fore(6), colour(slot::kFilesSelected) & 0x0F);
  EXPECT_EQ(fore(9), colour(slot::kFilesSelected) & 0x0F);
  EXPECT_NE(fore(7), colour(slot::kFilesSelected) & 0x0F);
}

}  // namespace
