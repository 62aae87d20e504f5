// The file operations reached from the main screen of a whole manager run.
#include <gtest/gtest.h>

#include "tests/common/program_rig.h"

namespace {

using program_rig::Rig;

std::string clear_field() {
  std::string s = "key Home\n";
  for (int i = 0; i < 76; ++i) s += "key Del\n";
  return s;
}

// From the left box to button n of the left column (1 at the top) and Enter on it.
std::string button(int n) {
  std::string s = "key Right\nkey Home\n";
  for (int i = 1; i < n; ++i) s += "key Down\n";
  return s + "key Enter\n";
}

// Thirteen pictures before zz.gif, so that End in the left box lands on it.
void fill(Rig& rig) {
  for (int i = 10; i < 23; ++i) rig.add_file("a" + std::to_string(i) + ".gif", "a");
  rig.add_file("zz.gif", "the picture");
}

TEST(FileopsProgram, RenameThroughTheButton) {
  Rig rig("vga", {{"mouse", "no"}});
  fill(rig);
  const std::string script = "key End\nkey Ins\n" + button(2) + clear_field() +
                             "type C:\\YY.GIF\nkey Enter\ntype y\nkey Enter\n";
  const auto run = rig.run("TAM.EXE", "", script);
  ASSERT_EQ(run.status, 3) << run.last.dump();
  EXPECT_EQ(rig.read_file("yy.gif"), "the picture");
  EXPECT_FALSE(rig.exists("zz.gif"));
  // The left box from its first row again, nothing selected.
  EXPECT_EQ(run.last.row(6, 3, 14), " C:           ");
  EXPECT_EQ(run.last.row(22, 3, 10), std::string(10, '\xB0'));
}

TEST(FileopsProgram, DeleteThroughTheButtonAndFilter) {
  Rig rig("vga", {{"mouse", "no"}});
  fill(rig);
  rig.add_file("keep.tif", "t");
  // Delete zz.gif, then filter the box down to TIF files.
  std::string script = "key End\nkey Ins\n" + button(3) + "key Enter\n";
  script += "key Left\n" + button(5) + "key Space\nkey Down\nkey Space\nkey End\nkey Left\nkey Enter\n";
  const auto run = rig.run("TAM.EXE", "", script);
  ASSERT_EQ(run.status, 3) << run.last.dump();
  EXPECT_FALSE(rig.exists("zz.gif"));
  EXPECT_TRUE(rig.exists("a10.gif"));
  std::string rows;
  for (int r = 6; r <= 18; ++r) rows += run.last.row(r, 3, 14) + "\n";
  EXPECT_NE(rows.find(" keep     tif "), std::string::npos) << rows;
  EXPECT_EQ(rows.find(" a10      gif "), std::string::npos) << rows;
}

}  // namespace
