#include <gtest/gtest.h>

#include <iomanip>

#include "tests/video/video_fixture.h"

namespace pc {
namespace {
using namespace video_test;

struct PlanarCase {
  uint8_t mode;
  int width, height, bytes_per_line;
  double hz;
};

void PrintTo(const PlanarCase& c, std::ostream* os) {
  *os << "mode " << std::hex << std::uppercase << std::setfill('0') << std::setw(2) << int{c.mode} << std::dec << "h, " << c.width
      << 'x' << c.height << ", " << c.bytes_per_line << " bytes a line, " << c.hz << " Hz";
}

class VideoPlanarModes : public ::testing::TestWithParam<PlanarCase> {};

// Every 16-colour BIOS mode: draw a pattern through the map mask and compare the scanout
// pixel by pixel against the attribute palette and DAC the mode set loaded.
TEST_P(VideoPlanarModes, PatternThroughPlanesShowsPixelByPixel) {
  PlanarCase c = GetParam();
  Machine m;
  m.video.set_mode(c.mode);
  Frame blank = m.hw.video.scanout();
  ASSERT_EQ(blank.width, c.width);
  ASSERT_EQ(blank.height, c.height);
  EXPECT_DOUBLE_EQ(m.hw.video.refresh_hz(), c.hz);
  // Column byte b of line y has colour (b + y) % 16 in all eight pixels.
  auto colour = [](int b, int y) { return (b + y) % 16; };
  for (int p = 0; p < 4; ++p) {
    seq(m, 0x02, static_cast<uint8_t>(1 << p));
    std::vector<uint8_t> line(static_cast<size_t>(c.bytes_per_line));
    for (int y = 0; y < c.height; ++y) {
      for (int b = 0; b < c.bytes_per_line; ++b) line[b] = (colour(b, y) >> p) & 1 ? 0xFF : 0x00;
      m.mem.write(0xA0000 + static_cast<uint32_t>(y * c.bytes_per_line), line);
    }
  }
  seq(m, 0x02, 0x0F);
  Frame f = m.hw.video.scanout();
  // The colour of attribute value k: palette register k selects a DAC entry.
  uint32_t expect[16];
  for (int k = 0; k < 16; ++k) {
    uint8_t pal = m.hw.video.attr(static_cast<uint8_t>(k));
    auto d = m.hw.video.dac(pal);
    expect[k] = rgb6(d[0], d[1], d[2]);
  }
  for (int y = 0; y < c.height; y += 7)
    for (int x = 0; x < c.width; x += 3)
      ASSERT_EQ(pixel(f, x, y), expect[colour(x / 8, y)]) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Modes, VideoPlanarModes,
                         ::testing::Values(PlanarCase{0x0D, 320, 200, 40, 70.0},
                                           PlanarCase{0x0E, 640, 200, 80, 70.0},
                                           PlanarCase{0x10, 640, 350, 80, 70.0},
                                           PlanarCase{0x12, 640, 480, 80, 60.0},
                                           PlanarCase{0x6A, 800, 600, 100, 60.0}),
                         [](const auto& p) {
                           char b[8];
                           std::snprintf(b, sizeof b, "Mode%02X", p.param.mode);
                           return std::string(b);
                         });

TEST(VideoPalettes, TwoHundredLineModesShowCgaColours) {
  Machine m;
  m.video.set_mode(0x0D);
  // Register value 14h in a 200-line mode: red (bit 2) with intensity (bit 4): light red.
  auto d = m.hw.video.dac(0x14);
  EXPECT_EQ(rgb6(d[0], d[1], d[2]), rgb6(0x3F, 0x15, 0x15));
  d = m.hw.video.dac(0x06);
  EXPECT_EQ(rgb6(d[0], d[1], d[2]), rgb6(0x2A, 0x15, 0x00));  // brown
  m.video.set_mode(0x10);
  // In 350-line modes 14h is the EGA brown (rgbRGB: secondary green, primary red).
  d = m.hw.video.dac(0x14);
  EXPECT_EQ(rgb6(d[0], d[1], d[2]), rgb6(0x2A, 0x15, 0x00));
  m.video.set_mode(0x13);
  d = m.hw.video.dac(0x20);
  EXPECT_EQ(rgb6(d[0], d[1], d[2]), rgb6(0x00, 0x00, 0x3F));
  d = m.hw.video.dac(0x1F);
  EXPECT_EQ(rgb6(d[0], d[1], d[2]), rgb6(0x3F, 0x3F, 0x3F));
}

TEST(VideoModes, Mode13hIsChainedAndLineDoubled) {
  Machine m;
  m.video.set_mode(0x13);
  std::vector<uint8_t> line(320);
  for (int x = 0; x < 320; ++x) line[x] = static_cast<uint8_t>(x);
  m.mem.write(0xA0000 + 199 * 320, line);
  Frame f = m.hw.video.scanout();
  ASSERT_EQ(f.width, 320);
  ASSERT_EQ(f.height, 200);
  for (int x = 0; x < 320; ++x) {
    auto d = m.hw.video.dac(static_cast<uint8_t>(x));
    ASSERT_EQ(pixel(f, x, 199), rgb6(d[0], d[1], d[2])) << x;
  }
  // Reads come back through chain-4.
  EXPECT_EQ(m.mem.read8(0xA0000 + 199 * 320 + 77), 77);
}

struct TweakCase {
  int height, width, bpl;
};

void PrintTo(const TweakCase& c, std::ostream* os) {
  *os << "unchained " << c.width << 'x' << c.height << ", " << c.bpl << " bytes a line";
}

class VideoUnchained : public ::testing::TestWithParam<TweakCase> {};

TEST_P(VideoUnchained, RegisterTweaksGiveThePlanarScreen) {
  TweakCase c = GetParam();
  Machine m;
  set_unchained(m, c.height);
  for (int y = 0; y < c.height; y += 13)
    for (int x = 0; x < c.width; ++x) put_unchained(m, x, y, c.bpl, static_cast<uint8_t>((x + y) % 255));
  Frame f = m.hw.video.scanout();
  ASSERT_EQ(f.width, c.width);
  ASSERT_EQ(f.height, c.height == 480 ? 480 : c.height);
  EXPECT_DOUBLE_EQ(m.hw.video.refresh_hz(), c.height == 480 ? 60.0 : 70.0);
  for (int y = 0; y < c.height; y += 13)
    for (int x = 0; x < c.width; ++x) {
      auto d = m.hw.video.dac(static_cast<uint8_t>((x + y) % 255));
      ASSERT_EQ(pixel(f, x, y), rgb6(d[0], d[1], d[2])) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Tweaks, VideoUnchained,
                         ::testing::Values(TweakCase{200, 320, 80}, TweakCase{400, 320, 80},
                                           TweakCase{480, 360, 90}),
                         [](const auto& p) { return "H" + std::to_string(p.param.height); });

TEST(VideoUnchained, AForgottenModeControlBitShowsAsAWrongPicture) {
  Machine m;
  set_unchained(m, 200);
  put_unchained(m, 4, 0, 80, 0x0F);  // byte 1 of plane 0
  crtc(m, 0x17, crtc_in(m, 0x17) & ~0x40);  // back to word addressing
  Frame f = m.hw.video.scanout();
  auto white = m.hw.video.dac(0x0F);
  EXPECT_NE(pixel(f, 4, 0), rgb6(white[0], white[1], white[2]));
}

TEST(VideoRegisters, CrtcTimingRegistersAreWriteProtected) {
  Machine m;
  m.video.set_mode(0x12);
  ASSERT_TRUE(crtc_in(m, 0x11) & 0x80);
  crtc(m, 0x01, 0x27);  // ignored while protected
  crtc(m, 0x07, 0x00);  // only the line compare bit 8 goes through
  EXPECT_EQ(crtc_in(m, 0x01), 0x4F);
  EXPECT_EQ(crtc_in(m, 0x07), 0x3E & ~0x10);
  EXPECT_EQ(m.hw.video.scanout().width, 640);
  crtc(m, 0x11, crtc_in(m, 0x11) & 0x7F);
  crtc(m, 0x01, 0x27);
  EXPECT_EQ(m.hw.video.scanout().width, 320);
}

TEST(VideoRegisters, WriteModesSetResetAndBitMask) {
  Machine m;
  m.video.set_mode(0x12);
  // Set/reset: colour 0Ch into the left four pixels of byte 0, bit mask F0h.
  gc(m, 0x00, 0x0C);
  gc(m, 0x01, 0x0F);
  gc(m, 0x08, 0xF0);
  m.mem.write8(0xA0000, 0x00);
  // Write mode 2: colour 03h in the right four pixels (latches keep the left ones).
  gc(m, 0x01, 0x00);
  gc(m, 0x05, 0x02);
  gc(m, 0x08, 0x0F);
  (void)m.mem.read8(0xA0000);
  m.mem.write8(0xA0000, 0x03);
  // Write mode 1 copies byte 0 to byte 1 through the latches.
  gc(m, 0x05, 0x01);
  (void)m.mem.read8(0xA0000);
  m.mem.write8(0xA0001, 0x00);
  gc(m, 0x05, 0x00);
  gc(m, 0x08, 0xFF);
  Frame f = m.hw.video.scanout();
  auto colour = [&](int k) {
    auto d = m.hw.video.dac(m.hw.video.attr(static_cast<uint8_t>(k)));
    return rgb6(d[0], d[1], d[2]);
  };
  for (int x = 0; x < 16; ++x) EXPECT_EQ(pixel(f, x, 0), colour((x % 8) < 4 ? 0x0C : 0x03)) << x;
  // Read mode 1: colour compare for 03h finds the right half.
  gc(m, 0x05, 0x08);
  gc(m, 0x02, 0x03);
  gc(m, 0x07, 0x0F);
  EXPECT_EQ(m.mem.read8(0xA0000), 0x0F);
  gc(m, 0x05, 0x00);
  // Read mode 0 with read map select.
  gc(m, 0x04, 0x02);
  EXPECT_EQ(m.mem.read8(0xA0000), 0xF0);
}

}  // namespace
}  // namespace pc
