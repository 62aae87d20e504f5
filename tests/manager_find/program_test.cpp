// File Find from the main screen of the whole program.
#include <gtest/gtest.h>

#include "tests/common/program_rig.h"

namespace {

TEST(ManagerProgram, FindFilesFillsTheRightBox) {
  program_rig::Rig rig;
  rig.add_file("PICS/SUN.GIF", std::string("GIF89a\x10\x00\x10\x00\xF7\x00\x00", 13));
  rig.add_file("PICS/OLD/MOON.GIF", std::string("GIF89a\x10\x00\x10\x00\xF7\x00\x00", 13));
  // Right to the buttons, Right to the right column, down to Find Files (row 13); in the
  // dialog End, three back to Start, Enter, OK in Colour Select, the complete box, Esc.
  const std::string script =
      "key Right\nkey Right\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\n"
      "key End\nkey Shift-Tab\nkey Shift-Tab\nkey Shift-Tab\nkey Enter\nkey Enter\n"
      "key Enter\nkey Esc\n";
  const auto run = rig.run("TAM.EXE", "", script);
  const auto* done = run.find([](const program_rig::Screen& s) { return s.row(9, 26, 19) == "   Search complete!"; });
  ASSERT_NE(done, nullptr) << run.last.dump();
  EXPECT_EQ(done->row(12, 35, 1), "2");
  EXPECT_EQ(run.last.row(6, 59, 14), " sun      gif ");
  EXPECT_EQ(run.last.row(7, 59, 14), " moon     gif ");
}

}  // namespace
