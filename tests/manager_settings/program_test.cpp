// The help and the colour editor reached from the main screen of the whole program.
#include <gtest/gtest.h>

#include "tests/common/program_rig.h"

namespace {

// From the left box to the left button column, then down to the button on `row`.
std::string to_left_button(int row) {
  std::string s = "key Right\n";
  for (int r = 5; r < row; r += 2) s += "key Down\n";
  return s;
}

TEST(ManagerProgram, HelpButtonOpensTheHelpWindow) {
  program_rig::Rig rig;
  const auto run = rig.run("TAM.EXE", "", to_left_button(15) + "key Enter\nkey Enter\n");
  const auto* index = run.find([](const program_rig::Screen& s) { return s.row(3, 4, 24) == "PIXORAM : Help      Page"; });
  ASSERT_NE(index, nullptr) << run.last.dump();
  // The last Enter opened the first topic's page.
  EXPECT_EQ(run.last.row(3, 29, 16), " 1  Introduction");
  EXPECT_EQ(run.last.row(21, 25, 10), " Previous ");
}

TEST(ManagerProgram, SavedColoursAreReadAtTheNextStart) {
  program_rig::Rig rig;
  // Set Environ: the title bar's foreground one step up, Alt-S, Esc.
  const auto first = rig.run("TAM.EXE", "", to_left_button(19) + "key Enter\nkey Right\nkey Alt-S\nkey Esc\n");
  ASSERT_TRUE(rig.exists("TAM.PAL")) << first.last.dump();
  const std::string pal = rig.read_file("TAM.PAL");
  ASSERT_EQ(pal.size(), 39u);
  EXPECT_EQ(static_cast<uint8_t>(pal[0]), 0x07);
  const auto second = rig.run("TAM.EXE", "", "");
  EXPECT_EQ(second.last.attr(0, 0), 0x07) << second.last.dump();
  // Without Alt-S nothing is written: Alt-D and Esc leave the file as it is.
  rig.run("TAM.EXE", "", to_left_button(19) + "key Enter\nkey Alt-D\nkey Esc\n");
  EXPECT_EQ(rig.read_file("TAM.PAL"), pal);
}

TEST(ManagerProgram, SampleBoxesComeAndGoWithTheirGroup) {
  program_rig::Rig rig;
  std::string script = to_left_button(19) + "key Enter\n";  // 9 events: the editor on item 0
  for (int i = 0; i < 43; ++i) script += "key Down\n";       // item 43: Message Box
  for (int i = 0; i < 6; ++i) script += "key Down\n";        // item 49: File Find Box
  for (int i = 0; i < 49; ++i) script += "key Up\n";         // back to item 0
  const auto run = rig.run("TAM.EXE", "", script);
  const auto* start = run.after_events(9);
  const auto* message = run.after_events(9 + 43);
  const auto* find = run.after_events(9 + 49);
  const auto* back = run.after_events(9 + 49 + 49);
  ASSERT_TRUE(start && message && find && back) << run.last.dump();
  EXPECT_EQ(start->row(22, 24, 27), "Title bar Foreground       ");
  EXPECT_EQ(message->row(10, 29, 19), " No files selected ");
  EXPECT_EQ(find->row(4, 31, 9), "File Find");
  // Every sample box has been taken away again: the boxes and buttons are as they were.
  for (int r = 4; r <= 20; ++r) EXPECT_EQ(back->row(r), start->row(r)) << "row " << r;
}

}  // namespace
