// The 16-colour line format, the palette hand-over with and without /s, reduction in the
// direct-colour modes, and lines of odd sizes and positions that must stay on the screen.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "rig.h"

namespace display_test {
namespace {

void choose16(Rig& rig, uint16_t request, uint16_t w, uint16_t h) {
  rig.picture(w, h);
  rig.v.control.switches.mode_request = request;
  viewer::select_mode_16(rig.v);
}

TEST(DisplayPlanes, BitsLandInTheirPlanes) {
  Rig rig;
  choose16(rig, 4, 100, 1);
  // 100 pixels: planes of 13 bytes; pixel 9 (colour 5) is bit 6 of byte 1 in planes 0 and 2.
  std::vector<uint8_t> pixels(100, 0), dest(4096, 0xEE);
  pixels[9] = 5;
  pixels[99] = 8;
  viewer::pixels_to_planes(rig.v, pixels.data(), 100, dest.data());
  EXPECT_EQ(rig.v.display.picture.line_pixels, 100);
  std::vector<uint8_t> want(52, 0);
  want[0 * 13 + 1] = 0x40;
  want[2 * 13 + 1] = 0x40;
  want[3 * 13 + 12] = 0x10;  // pixel 99: byte 12, bit 4
  EXPECT_EQ(std::vector<uint8_t>(dest.begin(), dest.begin() + 52), want);
}

TEST(DisplayPlanes, ShortLineAfterALongOneKeepsNoOldBits) {
  Rig rig;
  choose16(rig, 4, 640, 2);
  std::vector<uint8_t> pixels(640, 15), dest(4096, 0);
  viewer::pixels_to_planes(rig.v, pixels.data(), 640, dest.data());
  // Three pixels: n = 0, one byte per plane. Nothing of the 640 white pixels may survive.
  std::fill(pixels.begin(), pixels.end(), 0);
  pixels[0] = 1;
  viewer::pixels_to_planes(rig.v, pixels.data(), 3, dest.data());
  EXPECT_EQ(dest[0], 0x80);
  for (int k = 1; k < 4; ++k) EXPECT_EQ(dest[k], 0) << "plane " << k;
}

TEST(DisplayPlanes, WideLinesConvertOnlyWholeBytes) {
  Rig rig;
  choose16(rig, 4, 645, 1);  // 645 pixels in an 80-byte mode: n = 80, planes of 81
  std::vector<uint8_t> pixels(645, 1), dest(4096, 0);
  viewer::pixels_to_planes(rig.v, pixels.data(), 645, dest.data());
  EXPECT_EQ(dest[79], 0xFF);
  EXPECT_EQ(dest[80], 0) << "pixels beyond 8 x n are not converted";
  EXPECT_EQ(dest[81], 0) << "plane 1 starts at 81";
  EXPECT_EQ(rig.v.display.picture.line_pixels, 645);
}

// Without /s the picture is drawn under a black palette; with it the palette is on at once.
TEST(DisplayPalette, ScrollShowsThePaletteAtOnce) {
  for (bool scroll : {false, true}) {
    Rig rig;
    rig.v.control.switches.scroll_on = scroll;
    rig.picture(320, 200, 256);
    rig.v.control.switches.mode_request = 5;
    viewer::select_mode_256(rig.v);
    std::array<uint8_t, 768> rgb{}, converted{};
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = 0xFC;
    viewer::convert_palette(rig.v, rgb.data(), 256, converted.data());
    viewer::store_palette(rig.v, converted.data());
    const std::array<uint8_t, 3> entry = rig.m.hw.video.dac(7);
    const uint8_t want = scroll ? 0x3F : 0;
    EXPECT_EQ(entry, (std::array<uint8_t, 3>{want, want, want})) << "scroll " << scroll;
  }
}

// 24-bit 640x480 with ratio 200: screen pixel (j, k) shows source pixel (2j + 2, 2k + 3).
TEST(DisplayDirect, ReductionKeepsEverySecondPixelAndLine) {
  for (uint16_t request : {22, 21}) {
    Rig rig;
    const uint16_t w = 2 * (640 - 20), h = 2 * (480 - 3);
    rig.picture(w, h, 256);
    rig.v.control.switches.mode_request = request;
    rig.v.control.switches.reduce = 1;
    rig.v.control.switches.reduce_x = 20;
    ASSERT_NE(viewer::select_mode_direct(rig.v), 0xFFFF);
    viewer::centre_picture(rig.v);
    viewer::setup_reduction(rig.v);
    const auto colour = [](int x, int y) {
      return std::array<uint8_t, 3>{static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                    static_cast<uint8_t>(x + y)};
    };
    std::vector<uint8_t> line(w * 3u);
    for (uint16_t y = 0; y < h; ++y) {
      for (uint16_t x = 0; x < w; ++x) {
        const auto c = colour(x, y);
        std::copy(c.begin(), c.end(), line.begin() + x * 3);
      }
      viewer::write_scan_line(rig.v, line.data(), 0, y);
    }
    const pc::Frame f = rig.m.hw.video.scanout();
    const int kept_w = (w - 1) / 2, kept_h = (h - 2) / 2;
    const int bits = request == 22 ? 8 : 5;
    int wrong = 0;
    for (int y = 0; y < f.height; ++y) {
      for (int x = 0; x < f.width; ++x) {
        const bool inside = x < kept_w && y < kept_h;
        const auto c = inside ? colour(2 * x + 2, 2 * y + 3) : std::array<uint8_t, 3>{0, 0, 0};
        const uint32_t px = f.pixels[y * f.width + x];
        const auto top = [bits](uint32_t value) { return (value & 0xFFu) >> (8 - bits); };
        const bool ok = top(px) == top(c[0]) && top(px >> 8) == top(c[1]) && top(px >> 16) == top(c[2]);
        if (!ok && wrong++ < 5) ADD_FAILURE() << "/r" << request << " pixel " << x << "," << y;
      }
    }
    EXPECT_EQ(wrong, 0) << "/r" << request;
  }
}

// Odd picture sizes and positions, every kind of path: nothing may be written outside the
// screen (the sanitizer build watches the buffers), the screen keeps its size, and the
// picture's pixels stay inside it.
TEST(DisplayLines, OddSizesAndPositionsStayOnTheScreen) {
  struct Odd {
    uint16_t w, h, x, y;
  };
  const Odd odds[] = {{1, 1, 0, 0},        {1, 1, 65535, 65535}, {7, 3, 65530, 2},
                      {8, 8, 319, 199},    {2047, 2, 5, 5},      {2047, 1, 65535, 0},
                      {3, 2000, 0, 65000}, {0, 0, 0, 0}};
  const uint16_t requests[] = {1, 4, 12, 14, 5, 6, 7, 11, 18, 22};
  for (uint16_t request : requests) {
    for (const Odd& o : odds) {
      const viewer::ModeEntry& row = *viewer::mode_table_row(static_cast<uint8_t>(request));
      Rig rig;
      rig.picture(o.w, o.h, row.colours == viewer::ModeColours::C16 ? 16 : 256);
      rig.v.control.switches.mode_request = request;
      rig.v.control.switches.position_x = o.x;
      rig.v.control.switches.position_y = o.y;
      if (row.colours == viewer::ModeColours::C16) viewer::select_mode_16(rig.v);
      else if (row.colours == viewer::ModeColours::C256) viewer::select_mode_256(rig.v);
      else ASSERT_NE(viewer::select_mode_direct(rig.v), 0xFFFF);
      identity_palette(rig.m);
      const uint16_t n = static_cast<uint16_t>(o.w / 8);
      std::vector<uint8_t> pixels(o.w + 1u, 9), line(4u * (n + 1u) + 3u * o.w + 16u, 0xFF);
      for (uint16_t y = 0; y < std::min<uint16_t>(o.h, 3); ++y) {
        if (row.colours == viewer::ModeColours::C16)
          viewer::pixels_to_planes(rig.v, pixels.data(), o.w, line.data());
        viewer::write_scan_line(rig.v, line.data(), n, y);
      }
      int sw = 0, sh = 0;
      const std::vector<int> got = screen_indices(rig.m, sw, sh);
      EXPECT_EQ(sw, rig.v.display.geometry.width) << "/r" << request << " " << o.w << "x" << o.h;
      EXPECT_EQ(sh, rig.v.display.geometry.lines) << "/r" << request << " " << o.w << "x" << o.h;
    }
  }
}

// Direct-colour masks from a BIOS that reports odd field positions and sizes: the packing
// must stay defined (no shift beyond the word) and leave the screen its size.
TEST(DisplayDirect, OddMaskFieldsAreHarmless) {
  const std::array<uint8_t, 6> odd_values{0, 7, 8, 15, 16, 255};
  for (uint16_t request : {18, 19}) {
    for (uint8_t value : odd_values) {
      Rig rig;
      rig.picture(16, 2, 256);
      rig.v.control.switches.mode_request = request;
      ASSERT_NE(viewer::select_mode_direct(rig.v), 0xFFFF);
      viewer::BankWindow& b = rig.v.display.bank;
      b.red_field_position = value;
      b.green_field_position = static_cast<uint8_t>(value / 2);
      b.blue_mask_size = value;
      b.red_mask_size = static_cast<uint8_t>(255 - value);
      std::vector<uint8_t> line(16 * 3, 0xA5);
      viewer::write_scan_line(rig.v, line.data(), 0, 0);
      viewer::write_scan_line(rig.v, line.data(), 0, 1);
      EXPECT_EQ(rig.m.hw.video.scanout().width, 320);
    }
  }
}

}  // namespace
}  // namespace display_test
