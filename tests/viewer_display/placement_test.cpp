// Centring and the reduction set-up: margins and ratios.
#include <gtest/gtest.h>

#include "rig.h"

namespace display_test {
namespace {

struct Case {
  uint16_t w, h;
  bool centre;
  uint16_t reduce_x, reduce_y;
  bool reduces;
  uint32_t ratio_x, ratio_y;
  uint16_t x, y;  // position after centring
};

TEST(DisplayPlacement, CentringAndReductionIn640x480) {
  const Case cases[] = {
      {320, 200, true, 0, 0, false, 0, 0, 160, 140},
      {300, 200, false, 0, 0, false, 0, 0, 0, 0},     // fits: no reduction
      {1024, 768, false, 0, 0, true, 160, 161, 0, 0},  // 768 x 100 / 477
      {600, 400, false, 100, 0, true, 111, 83, 0, 0},  // margin y at least 3
      {1000, 1000, false, 2000, 2000, true, 5000, 5000, 0, 0},  // margins 620 and 460
      {20, 20, false, 630, 470, false, 0, 0, 0, 0},    // tiny pictures are never reduced
      {800, 100, true, 0, 0, true, 125, 20, 0, 190},   // centred in the direction it fits
      // 65535 pixels into 20: the ratio is far above 16 bits and still exact.
      {65535, 10, false, 2000, 0, true, 327675, 2, 0, 0},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.picture(c.w, c.h);
    rig.v.control.switches.mode_request = 4;
    rig.v.control.switches.centre = c.centre;
    rig.v.control.switches.reduce = 1;
    rig.v.control.switches.reduce_x = c.reduce_x;
    rig.v.control.switches.reduce_y = c.reduce_y;
    viewer::select_mode_16(rig.v);
    viewer::centre_picture(rig.v);
    viewer::setup_reduction(rig.v);
    const auto& r = rig.v.display.reduction;
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " /a" << c.reduce_x << ":" << c.reduce_y);
    EXPECT_EQ(r.reduce, c.reduces);
    if (c.reduces) {
      EXPECT_EQ(r.ratio_x, c.ratio_x);
      EXPECT_EQ(r.ratio_y, c.ratio_y);
      EXPECT_EQ(rig.v.display.geometry.height, c.h);
    } else {
      EXPECT_EQ(rig.v.display.geometry.height, 480);
    }
    EXPECT_EQ(rig.v.display.placement.position_x, c.x);
    EXPECT_EQ(rig.v.display.placement.position_y, c.y);
  }
}

TEST(DisplayPlacement, CentringOverridesThePosition) {
  Rig rig;
  rig.picture(2000, 100);
  rig.v.control.switches.mode_request = 4;
  rig.v.control.switches.centre = 1;
  rig.v.control.switches.position_x = 30;
  rig.v.control.switches.position_y = 40;
  viewer::select_mode_16(rig.v);
  viewer::centre_picture(rig.v);
  // Too wide to centre: the /p value stays; the height fits and is centred.
  EXPECT_EQ(rig.v.display.placement.position_x, 30);
  EXPECT_EQ(rig.v.display.placement.position_y, 190);
}

TEST(DisplayPlacement, ReductionSetUpTwiceOrWithoutAModeIsSafe) {
  Rig rig;
  rig.picture(30, 10);
  rig.v.control.switches.mode_request = 4;
  rig.v.control.switches.reduce = 1;
  rig.v.control.switches.reduce_x = 2000;
  rig.v.control.switches.reduce_y = 10;
  viewer::select_mode_16(rig.v);
  viewer::setup_reduction(rig.v);
  ASSERT_TRUE(rig.v.display.reduction.reduce);
  const uint32_t rx = rig.v.display.reduction.ratio_x, ry = rig.v.display.reduction.ratio_y;
  EXPECT_EQ(rx, 150u);  // 30 x 100 / 20
  EXPECT_EQ(ry, 2u);    // 10 x 100 / 470
  // A second set-up still fits into the screen, not into the picture's 10 lines.
  viewer::setup_reduction(rig.v);
  EXPECT_EQ(rig.v.display.reduction.ratio_x, rx);
  EXPECT_EQ(rig.v.display.reduction.ratio_y, ry);

  Rig none;  // no mode chosen: nothing to fit into, and no division by 0
  none.picture(100, 100);
  none.v.display.reduction.reduce = true;
  viewer::setup_reduction(none.v);
  EXPECT_FALSE(none.v.display.reduction.reduce);
}

}  // namespace
}  // namespace display_test
