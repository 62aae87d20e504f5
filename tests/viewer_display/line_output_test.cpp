// Lines drawn through write_scan_line in every kind of mode, read back from the machine's
// scanout and compared pixel by pixel with where the placement rules put them.
#include <gtest/gtest.h>

#include <functional>

#include "rig.h"

namespace display_test {
namespace {

using Pattern = std::function<int(int x, int y)>;

int pattern16(int x, int y) { return (x * 7 + y * 3 + x / 5) % 16; }
int pattern256(int x, int y) { return (x * 5 + y * 11) % 256; }

pc::MachineConfig vesa_profile(uint16_t granularity_kb, uint8_t win_a = 0x07, uint8_t win_b = 0,
                               uint16_t padding = 0, uint16_t window_kb = 64) {
  pc::MachineConfig c;
  c.vesa.granularity_kb = granularity_kb;
  c.vesa.window_size_kb = window_kb;
  c.vesa.window_a_attributes = win_a;
  c.vesa.window_b_attributes = win_b;
  c.vesa.line_padding = padding;
  return c;
}

void draw16(Rig& rig, uint16_t w, uint16_t h, const Pattern& p = pattern16) {
  std::vector<uint8_t> pixels(w), planes(4096);
  for (uint16_t y = 0; y < h; ++y) {
    for (uint16_t x = 0; x < w; ++x) pixels[x] = static_cast<uint8_t>(p(x, y));
    viewer::pixels_to_planes(rig.v, pixels.data(), w, planes.data());
    viewer::write_scan_line(rig.v, planes.data(), static_cast<uint16_t>(w / 8), y);
  }
}

void draw256(Rig& rig, uint16_t w, uint16_t h, const Pattern& p = pattern256) {
  std::vector<uint8_t> line(w);
  for (uint16_t y = 0; y < h; ++y) {
    for (uint16_t x = 0; x < w; ++x) line[x] = static_cast<uint8_t>(p(x, y));
    viewer::write_scan_line(rig.v, line.data(), 0, y);
  }
}

// Compares the whole screen with a picture of w x h at (x0, y0) on a black screen.
void expect_screen(Rig& rig, int x0, int y0, int w, int h, const Pattern& p) {
  int sw = 0, sh = 0;
  std::vector<int> got = screen_indices(rig.m, sw, sh);
  ASSERT_EQ(sw, rig.v.display.geometry.width);
  ASSERT_EQ(sh, rig.v.display.geometry.lines);
  int wrong = 0;
  for (int y = 0; y < sh; ++y) {
    for (int x = 0; x < sw; ++x) {
      const bool inside = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
      const int want = inside ? p(x - x0, y - y0) : 0;
      if (got[y * sw + x] != want && wrong++ < 5)
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << got[y * sw + x] << ", want " << want;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// ---- 16 colours ---------------------------------------------------------------------------

struct PlanarCase {
  const char* name;
  uint16_t request;  // table row
  uint16_t granularity_kb;
  uint16_t w, h, x, y;
};

void PrintTo(const PlanarCase& c, std::ostream* os) { *os << c.name; }

class PlanarLines : public ::testing::TestWithParam<PlanarCase> {};

TEST_P(PlanarLines, LandAtTheirPlace) {
  const PlanarCase& c = GetParam();
  Rig rig(vesa_profile(c.granularity_kb, 0x07, 0, 0, c.granularity_kb == 32 ? 48 : 64));
  rig.picture(c.w, c.h);
  rig.v.control.switches.mode_request = c.request;
  rig.v.control.switches.position_x = c.x;
  rig.v.control.switches.position_y = c.y;
  viewer::select_mode_16(rig.v);
  identity_palette(rig.m);
  draw16(rig, c.w, c.h);
  expect_screen(rig, c.x, c.y, c.w, c.h, pattern16);
}

INSTANTIATE_TEST_SUITE_P(
    Display, PlanarLines,
    ::testing::Values(
        // 100 pixels make planes of 13 bytes; at x = 5 the last pixels need a 14th byte.
        PlanarCase{"x3", 4, 64, 100, 20, 3, 7}, PlanarCase{"x5", 4, 64, 100, 20, 5, 7},
        PlanarCase{"full_width", 4, 64, 640, 12, 0, 0}, PlanarCase{"mode0D", 1, 64, 77, 30, 9, 4},
        PlanarCase{"mode0E", 2, 64, 200, 30, 13, 170}, PlanarCase{"mode10", 3, 64, 123, 40, 1, 300},
        PlanarCase{"vesa102", 10, 64, 300, 50, 11, 540},
        // 128 bytes a line: line 512 starts the second 64 KB bank.
        PlanarCase{"vesa104", 12, 64, 200, 40, 17, 495},
        PlanarCase{"vesa104_4k", 12, 4, 200, 40, 17, 495},
        PlanarCase{"vesa106_4k", 15, 4, 161, 30, 400, 400},
        // 160 bytes a line: line 409 crosses the 64 KB window 96 bytes in, so each plane
        // crosses on its own and must move only its own window copy.
        PlanarCase{"vesa106_64k", 15, 64, 403, 30, 301, 395},
        PlanarCase{"bios800", 14, 64, 80, 8, 700, 590},
        // A 48 KB window of 32 KB granules (below): positions are whole granules.
        PlanarCase{"vesa104_48k_window", 12, 32, 200, 40, 17, 495}),
    [](const auto& p) { return std::string(p.param.name); });

// 800x600x16 fits one 64 KB window; with a 32 KB window it does not, and its planes must
// move the window like the bigger modes.
TEST(DisplayWindow, Mode102WithASmallWindow) {
  pc::MachineConfig cfg = vesa_profile(4);
  cfg.vesa.window_size_kb = 32;
  Rig rig(cfg);
  rig.picture(300, 40);
  rig.v.control.switches.mode_request = 10;
  rig.v.control.switches.position_x = 500;  // bytes 62-100 of each line
  rig.v.control.switches.position_y = 310;  // line 327 crosses 32 KB 68 bytes in
  viewer::select_mode_16(rig.v);
  EXPECT_FALSE(rig.v.display.bank.whole_screen_in_window);
  identity_palette(rig.m);
  draw16(rig, 300, 40);
  expect_screen(rig, 500, 310, 300, 40, pattern16);
}

TEST(DisplayPlacement16, PositionThatSticksOutIsMovedIn) {
  Rig rig;
  rig.picture(100, 100);
  rig.v.control.switches.mode_request = 4;  // 640x480
  rig.v.control.switches.position_x = 600;
  rig.v.control.switches.position_y = 400;
  viewer::select_mode_16(rig.v);
  identity_palette(rig.m);
  draw16(rig, 100, 100);
  EXPECT_EQ(rig.v.display.placement.position_x, 539);
  EXPECT_EQ(rig.v.display.placement.vertical_offset, 379);
  // The BIOS path keeps the moved vertical offset apart from the position.
  EXPECT_EQ(rig.v.display.placement.position_y, 400);
  expect_screen(rig, 539, 379, 100, 100, pattern16);
}

TEST(DisplayPlacement16, PlaneLengthFollowsTheScreenWidth) {
  Rig rig;
  rig.picture(640, 480);
  viewer::select_mode_16(rig.v);
  EXPECT_EQ(viewer::plane_length(rig.v, 80), 80);
  EXPECT_EQ(viewer::plane_length(rig.v, 12), 13);
  rig.v.display.picture.plane_stride = 82;
  EXPECT_EQ(viewer::plane_length(rig.v, 80), 81);
}

// ---- 256 colours --------------------------------------------------------------------------

struct PackedCase {
  const char* name;
  pc::MachineConfig profile;
  uint16_t request;
  uint16_t w, h, x, y;
  int want_x, want_y;  // where the picture must land
};

void PrintTo(const PackedCase& c, std::ostream* os) { *os << c.name; }

class PackedLines : public ::testing::TestWithParam<PackedCase> {};

TEST_P(PackedLines, LandAtTheirPlace) {
  const PackedCase& c = GetParam();
  Rig rig(c.profile);
  rig.picture(c.w, c.h, 256);
  rig.v.control.switches.mode_request = c.request;
  rig.v.control.switches.position_x = c.x;
  rig.v.control.switches.position_y = c.y;
  viewer::select_mode_256(rig.v);
  identity_palette(rig.m);
  draw256(rig, c.w, c.h);
  expect_screen(rig, c.want_x, c.want_y, c.w, c.h, pattern256);
}

INSTANTIATE_TEST_SUITE_P(
    Display, PackedLines,
    ::testing::Values(
        // Unchained: x = 2 starts in plane 2 of byte 0.
        PackedCase{"tweak320x200", {}, 5, 100, 50, 2, 3, 2, 3},
        PackedCase{"tweak320x400_moved", {}, 6, 100, 100, 300, 350, 220, 300},
        PackedCase{"tweak360x480", {}, 7, 357, 480, 1, 0, 1, 0},
        PackedCase{"tweak_full_width", {}, 5, 320, 10, 0, 5, 0, 5},
        // 640 bytes a line: line 102 crosses the first 64 KB boundary.
        PackedCase{"vesa100", vesa_profile(64), 8, 640, 20, 0, 95, 0, 95},
        PackedCase{"vesa101_4k", vesa_profile(4), 9, 500, 30, 77, 90, 77, 90},
        PackedCase{"vesa103_window_b", vesa_profile(64, 0x03, 0x05), 11, 300, 120, 250, 40, 250, 40},
        PackedCase{"vesa105_padded", vesa_profile(64, 0x07, 0, 64), 13, 321, 90, 700, 60, 700, 60},
        PackedCase{"vesa107_moved", vesa_profile(4), 16, 300, 200, 1200, 900, 980, 823},
        // Padded lines: moved back inside the 1024 visible pixels, not the 1088-byte pitch.
        PackedCase{"vesa105_padded_moved", vesa_profile(64, 0x07, 0, 64), 13, 321, 90, 800, 60, 703, 60},
        // A window whose size is not a multiple of its granules: 48 KB seen, 32 KB steps.
        PackedCase{"vesa101_48k_window", vesa_profile(32, 0x07, 0, 0, 48), 9, 640, 300, 0, 10, 0, 10},
        PackedCase{"vesa105_48k_window", vesa_profile(32, 0x07, 0, 0, 48), 13, 700, 200, 100, 20, 100, 20}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(DisplayWindow, ReadOnlyWindowAIsWrittenThroughB) {
  Rig rig(vesa_profile(64, 0x03, 0x07));
  rig.picture(640, 400, 256);
  viewer::select_mode_256(rig.v);
  EXPECT_EQ(rig.v.display.bank.window, 1);
}

TEST(DisplayWindow, GranulesPerWindow) {
  Rig rig(vesa_profile(4));
  rig.picture(640, 480, 256);
  viewer::select_mode_256(rig.v);
  EXPECT_EQ(rig.v.display.bank.granules, 16);
  EXPECT_EQ(rig.v.display.bank.window_bytes, 0);  // 64 KB
  viewer::locate(rig.v, 205, 0);                   // 205 x 640 = 131200: bank 2
  EXPECT_EQ(rig.v.display.bank.position, 32);
}

TEST(DisplayWindow, PaddedLinesUseTheBiosPitch) {
  Rig rig(vesa_profile(64, 0x07, 0, 32));
  rig.picture(800, 600, 256);
  viewer::select_mode_256(rig.v);
  EXPECT_EQ(rig.v.display.geometry.bytes_per_line, 832);
}

// ---- direct colour ------------------------------------------------------------------------

struct Rgb {
  uint8_t b, g, r;
};

Rgb pattern_rgb(int x, int y) {
  return {static_cast<uint8_t>(x * 3 + y), static_cast<uint8_t>(x + y * 5),
          static_cast<uint8_t>(255 - x - y * 2)};
}

void draw_rgb(Rig& rig, uint16_t w, uint16_t h) {
  std::vector<uint8_t> line(w * 3u);
  for (uint16_t y = 0; y < h; ++y) {
    for (uint16_t x = 0; x < w; ++x) {
      const Rgb c = pattern_rgb(x, y);
      line[x * 3u] = c.b;
      line[x * 3u + 1] = c.g;
      line[x * 3u + 2] = c.r;
    }
    viewer::write_scan_line(rig.v, line.data(), 0, y);
  }
}

struct DirectCase {
  const char* name;
  uint16_t granularity_kb;
  uint16_t request;
  int bits_r, bits_g, bits_b;  // the mode's mask sizes
  uint16_t w, h, x, y;
};

void PrintTo(const DirectCase& c, std::ostream* os) { *os << c.name; }

class DirectLines : public ::testing::TestWithParam<DirectCase> {};

TEST_P(DirectLines, KeepTheTopBitsOfEachComponent) {
  const DirectCase& c = GetParam();
  Rig rig(vesa_profile(c.granularity_kb, 0x07, 0, 0, c.granularity_kb == 32 ? 48 : 64));
  rig.picture(c.w, c.h, 256);
  rig.v.control.switches.mode_request = c.request;
  rig.v.control.switches.position_x = c.x;
  rig.v.control.switches.position_y = c.y;
  ASSERT_NE(viewer::select_mode_direct(rig.v), 0xFFFF);
  draw_rgb(rig, c.w, c.h);
  pc::Frame f = rig.m.hw.video.scanout();
  ASSERT_EQ(f.width, rig.v.display.geometry.width);
  int wrong = 0;
  for (int y = 0; y < f.height; ++y) {
    for (int x = 0; x < f.width; ++x) {
      const uint32_t px = f.pixels[y * f.width + x];
      const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
      const Rgb want = inside ? pattern_rgb(x - c.x, y - c.y) : Rgb{0, 0, 0};
      const auto top = [](uint32_t value, int bits) { return (value & 0xFFu) >> (8 - bits); };
      const bool ok = top(px >> 16, c.bits_r) == top(want.r, c.bits_r) &&
                      top(px >> 8, c.bits_g) == top(want.g, c.bits_g) &&
                      top(px, c.bits_b) == top(want.b, c.bits_b);
      if (!ok && wrong++ < 5) ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << px;
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Display, DirectLines,
    ::testing::Values(
        DirectCase{"r15_320", 64, 17, 5, 5, 5, 100, 50, 7, 9},
        DirectCase{"r16_320", 64, 18, 5, 6, 5, 100, 50, 7, 9},
        DirectCase{"r24_320", 64, 19, 8, 8, 8, 100, 50, 7, 9},
        // 1280 bytes a line: line 51 crosses a window 128 pixels in.
        DirectCase{"r16_640_window", 64, 21, 5, 6, 5, 640, 10, 0, 46},
        // 1920 bytes a line: line 34 crosses a window in the middle of a pixel.
        DirectCase{"r24_640_mid_pixel", 64, 22, 8, 8, 8, 640, 6, 0, 31},
        DirectCase{"r24_640_4k", 4, 22, 8, 8, 8, 300, 40, 100, 20},
        DirectCase{"r15_1280", 4, 29, 5, 5, 5, 1000, 4, 280, 1000},
        DirectCase{"r24_640_48k_window", 32, 22, 8, 8, 8, 640, 60, 0, 10}),
    [](const auto& p) { return std::string(p.param.name); });

// /u1-/u6: where each source byte goes (24-bit) or which source byte each component
// comes from (15 and 16-bit).
TEST(DisplayDirect, ComponentOrders) {
  const Rgb source{0x10, 0x80, 0xF0};  // blue, green, red
  const uint8_t src[3] = {source.b, source.g, source.r};
  const std::array<std::array<uint8_t, 3>, 6> orders{
      {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 1, 0}, {2, 0, 1}}};
  for (uint16_t u = 1; u <= 6; ++u) {
    for (uint16_t request : {19, 18}) {
      Rig rig;
      rig.picture(1, 1, 256);
      rig.v.control.switches.mode_request = request;
      rig.v.control.switches.fade_up_count = u;
      ASSERT_NE(viewer::select_mode_direct(rig.v), 0xFFFF);
      viewer::write_scan_line(rig.v, src, 0, 0);
      const uint32_t px = rig.m.hw.video.scanout().pixels[0];
      const auto& o = orders[u - 1];
      uint8_t b = 0, g = 0, r = 0;
      if (request == 19) {
        uint8_t bytes[3] = {};
        for (int k = 0; k < 3; ++k) bytes[o[k]] = src[k];
        b = bytes[0], g = bytes[1], r = bytes[2];
      } else {
        b = src[o[0]], g = src[o[1]], r = src[o[2]];
      }
      EXPECT_EQ((px >> 16 & 0xFFu) >> 3, r >> 3u) << "/u" << u << " /r" << request;
      EXPECT_EQ((px >> 8 & 0xFFu) >> 3, g >> 3u) << "/u" << u << " /r" << request;
      EXPECT_EQ((px & 0xFFu) >> 3, b >> 3u) << "/u" << u << " /r" << request;
    }
  }
}

// ---- reduction ----------------------------------------------------------------------------

// With ratio 200 in both directions, screen pixel (j, k) shows source pixel
// (2j + 2, 2k + 3): the accumulators keep every second pixel and line, starting late.
struct ReduceCase {
  const char* name;
  int depth;  // 16 or 256
  uint16_t request;
  bool centre = false;  // /c: the reduced picture is centred as it is shown
};

void PrintTo(const ReduceCase& c, std::ostream* os) { *os << c.name; }

class Reduction : public ::testing::TestWithParam<ReduceCase> {};

TEST_P(Reduction, KeepsEverySecondPixelAndLine) {
  const ReduceCase& c = GetParam();
  Rig rig;
  // Screen 640x480 (or 320x200): width = 2 x (W - 20), height = 2 x (H - 3).
  const viewer::ModeEntry& mode = *viewer::mode_table_row(static_cast<uint8_t>(c.request));
  const uint16_t sw = mode.width, sh = mode.height;
  const uint16_t w = static_cast<uint16_t>(2 * (sw - 20)), h = static_cast<uint16_t>(2 * (sh - 3));
  rig.picture(w, h, c.depth == 16 ? 16 : 256);
  rig.v.control.switches.mode_request = c.request;
  rig.v.control.switches.reduce = 1;
  rig.v.control.switches.reduce_x = 20;
  rig.v.control.switches.centre = c.centre;
  if (c.depth == 16) viewer::select_mode_16(rig.v);
  else viewer::select_mode_256(rig.v);
  viewer::centre_picture(rig.v);
  viewer::setup_reduction(rig.v);
  ASSERT_TRUE(rig.v.display.reduction.reduce);
  EXPECT_EQ(rig.v.display.reduction.ratio_x, 200u);
  EXPECT_EQ(rig.v.display.reduction.ratio_y, 200u);
  identity_palette(rig.m);
  if (c.depth == 16) draw16(rig, w, h);
  else draw256(rig, w, h);
  const Pattern base = c.depth == 16 ? Pattern(pattern16) : Pattern(pattern256);
  const int kept_w = (w - 2 + 1) / 2, kept_h = (h - 3 + 1) / 2;
  const int x0 = c.centre ? (sw - kept_w) / 2 : 0, y0 = c.centre ? (sh - kept_h) / 2 : 0;
  expect_screen(rig, x0, y0, std::min<int>(kept_w, sw), std::min<int>(kept_h, sh),
                [&](int x, int y) { return base(2 * x + 2, 2 * y + 3); });
}

INSTANTIATE_TEST_SUITE_P(Display, Reduction,
                         ::testing::Values(ReduceCase{"planar", 16, 4}, ReduceCase{"tweaked", 256, 5},
                                           ReduceCase{"vesa", 256, 9},
                                           ReduceCase{"planar_vesa", 16, 12},
                                           ReduceCase{"planar_centred", 16, 4, true},
                                           ReduceCase{"tweaked_centred", 256, 5, true},
                                           ReduceCase{"vesa_centred", 256, 9, true},
                                           ReduceCase{"planar_vesa_centred", 16, 12, true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace display_test
