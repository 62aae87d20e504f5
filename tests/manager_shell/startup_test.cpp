// The manager started headless: the main screen as it is first drawn, and the ways out.
#include <gtest/gtest.h>

#include "shared/ui/scheme.h"
#include "shared/ui/toolkit.h"
#include "tests/common/program_rig.h"

namespace {

using program_rig::Rig;
namespace slot = ui::slot;
constexpr auto& kScheme = ui::kDefaultScheme;

TEST(Startup, MainScreenAsTheLayoutSays) {
  Rig rig("vga");
  rig.add_folder("PICS");
  rig.add_file("zebra.gif", "GIF89a");
  const auto run = rig.run("TAM.EXE", "", "");
  ASSERT_EQ(run.status, 3);
  const auto& s = run.last;
  ASSERT_TRUE(s.text_mode());
  EXPECT_EQ(s.rows(), 25);
  EXPECT_EQ(s.row(0, 0, 23), "PIXORAM Vellomark V1.11");
  EXPECT_TRUE(s.all_attr(0, 0, 23, kScheme[slot::kTitleBar]));
  // Desktop between the title and the notice line, on the message rows and below the boxes.
  for (int c : {23, 41}) EXPECT_EQ(s.ch(0, c), 0xB0) << c;
  EXPECT_EQ(s.attr(0, 41), kScheme[slot::kMainScreen]);
  for (int r : {1, 2, 4, 21, 22, 23, 24})
    for (int c = 0; c < 79; ++c) ASSERT_EQ(s.ch(r, c), 0xB0) << r << "," << c;
  // Path line.
  EXPECT_EQ(s.row(3, 2, 3), "C:\\");
  EXPECT_TRUE(s.all_attr(3, 2, 3, kScheme[slot::kPath]));
  // Left box: frame in full blocks, column 1 left alone, the track at 18 and the shadow.
  for (int c = 2; c <= 19; ++c) {
    EXPECT_EQ(s.ch(5, c), 0xDB);
    EXPECT_EQ(s.ch(19, c), 0xDB);
    EXPECT_EQ(s.attr(5, c), kScheme[slot::kBoxBorder]);
  }
  for (int r = 5; r <= 19; ++r)
    for (int c : {2, 17, 19}) EXPECT_EQ(s.ch(r, c), 0xDB) << r << "," << c;
  EXPECT_EQ(s.ch(10, 1), 0xB0);
  EXPECT_EQ(s.ch(6, 18), 0xDB);  // the thumb on line 0
  EXPECT_EQ(s.attr(6, 18), kScheme[slot::kScrollBarIndicator]);
  for (int r = 7; r <= 18; ++r) {
    EXPECT_EQ(s.ch(r, 18), 0xB2);
    EXPECT_EQ(s.attr(r, 18), kScheme[slot::kScrollBar]);
  }
  for (int c = 4; c <= 21; ++c) EXPECT_EQ(s.attr(20, c), ui::kShadowAttribute) << c;
  for (int r = 6; r <= 19; ++r) {
    EXPECT_EQ(s.attr(r, 20), ui::kShadowAttribute);
    EXPECT_EQ(s.attr(r, 21), ui::kShadowAttribute);
  }
  EXPECT_EQ(s.attr(20, 3), kScheme[slot::kMainScreen]);
  // Right box frame and shadow.
  for (int c = 58; c <= 75; ++c) EXPECT_EQ(s.ch(5, c), 0xDB);
  for (int c = 60; c <= 77; ++c) EXPECT_EQ(s.attr(20, c), ui::kShadowAttribute) << c;
  EXPECT_EQ(s.ch(6, 74), 0xDB);
  // Rows: drives, the directory, the files (lower case, extension right-aligned).
  EXPECT_EQ(s.row(6, 3, 14), " C:           ");
  EXPECT_EQ(s.row(7, 3, 14), " PICS         ");
  EXPECT_EQ(s.row(8, 3, 14), " pixoram  exe ");
  EXPECT_EQ(s.row(10, 3, 14), " zebra    gif ");
  EXPECT_TRUE(s.all_attr(7, 3, 14, kScheme[slot::kBoxWindowText]));
  // The 16 buttons: ends in Button Ends, labels in Button Text.
  EXPECT_EQ(s.row(5, 23, 14), "\xDD   Add to   \xDE");
  EXPECT_EQ(s.row(19, 41, 14), "\xDD" "Exit Program\xDE");
  EXPECT_EQ(s.row(11, 23, 14), "\xDDSelect/Desel\xDE");
  EXPECT_EQ(s.attr(7, 23), kScheme[slot::kButtonEnds]);
  EXPECT_TRUE(s.all_attr(7, 24, 12, kScheme[slot::kButtonText]));
  EXPECT_FALSE(s.text.cursor_visible);
}

TEST(Startup, WithoutAMouseOnlyTheLeftBoxShowsACursorBar) {
  Rig rig("vga", {{"mouse", "no"}});
  rig.add_file("zebra.gif", "GIF89a");
  const auto run = rig.run("TAM.EXE", "", "");
  ASSERT_EQ(run.status, 3);
  const auto& s = run.last;
  EXPECT_TRUE(s.all_attr(6, 3, 14, kScheme[slot::kBoxCursor]));
  // The right box has not been entered: its interior is empty, with no bar on the empty
  // batch's first row.
  for (int r = 6; r <= 18; ++r) {
    EXPECT_EQ(s.row(r, 59, 14), std::string(14, ' ')) << r;
    EXPECT_TRUE(s.all_attr(r, 59, 14, kScheme[slot::kBoxWindowText])) << r;
  }
}

}  // namespace
