// Fades and shutters followed frame by frame in virtual time.
#include <gtest/gtest.h>

#include <algorithm>

#include "rig.h"
#include "viewer/display/hardware_palette.h"
#include "viewer/palette/palette.h"

namespace palette_test {
namespace {

using viewer::PaletteKind;

// A 256-colour picture whose brightest value is 40: entry i is (40, 20 + i % 3, i % 11).
struct Dac256Fade : ::testing::Test {
  Dac256Fade() {
    r.m.video.set_mode(0x13);
    r.v.display.picture.colour_count = 256;
    for (int i = 0; i < 256; ++i) {
      target[static_cast<size_t>(i * 3)] = 40;
      target[static_cast<size_t>(i * 3 + 1)] = static_cast<uint8_t>(20 + i % 3);
      target[static_cast<size_t>(i * 3 + 2)] = static_cast<uint8_t>(i % 11);
    }
    r.v.display.hardware_palette = target;
    r.m.video.set_dac_block(0, 256, Dac{});  // the picture was drawn under a black DAC
  }
  Rig r;
  Dac target{};
};

TEST_F(Dac256Fade, FadeInRisesBrightestFirstAndArrivesTogetherThenWaitsOutTheSteps) {
  std::vector<Dac> seen;  // the DAC at each frame: what the previous step wrote
  FrameWatch watch(r.m);
  watch.at_frame = [&](int) { seen.push_back(read_dac(r.m.hw)); };
  viewer::fade_in(r.v, PaletteKind::Dac256);
  seen.push_back(read_dac(r.m.hw));
  ASSERT_EQ(watch.frames, 64);
  ASSERT_EQ(seen.size(), 65u);
  for (int step = 0; step <= 64; ++step) {
    for (size_t i = 0; i < 768; ++i) {
      // A value t starts rising 40 - t steps in and arrives with the 40th.
      const int t = target[i];
      const int expected = std::clamp(step - (40 - t), 0, t);
      ASSERT_EQ(seen[static_cast<size_t>(step)][i], expected) << "step " << step << " value " << i;
    }
  }
  EXPECT_EQ(r.v.palette.working, target);
}

TEST_F(Dac256Fade, FadeOutTakes63StepsFromTheBufferOrFromTheAdjustedColours) {
  for (bool adjusted : {false, true}) {
    SCOPED_TRACE(adjusted);
    Dac start = target;
    if (adjusted) {
      for (auto& x : start) x = static_cast<uint8_t>(std::min(63, x + 5));
      r.v.palette.working = start;
      r.v.palette.adjusted = true;
    }
    std::vector<Dac> seen;
    FrameWatch watch(r.m);
    watch.at_frame = [&](int) { seen.push_back(read_dac(r.m.hw)); };
    viewer::fade_out(r.v, PaletteKind::Dac256);
    seen.push_back(read_dac(r.m.hw));
    ASSERT_EQ(watch.frames, 63);
    for (int step = 1; step <= 63; ++step)
      for (size_t i = 0; i < 768; ++i)
        ASSERT_EQ(seen[static_cast<size_t>(step)][i], std::max(0, start[i] - step)) << step;
    EXPECT_EQ(read_dac(r.m.hw), Dac{});
  }
}

TEST(Dac16Fade, OneOperationFadesInThenOutOnBothAttributeMappings) {
  Rig r;
  r.m.video.set_mode(0x12);
  Dac target{};
  for (size_t i = 0; i < 48; ++i) target[i] = static_cast<uint8_t>(i + 10);  // brightest 57
  r.v.display.hardware_palette = target;
  r.v.control.switches.fade_up = 1;

  auto entry = [&](const Dac& d, int e) { return std::array{d[e * 3], d[e * 3 + 1], d[e * 3 + 2]}; };
  std::vector<Dac> seen;
  {
    FrameWatch watch(r.m);
    watch.at_frame = [&](int) { seen.push_back(read_dac(r.m.hw)); };
    viewer::fade_in(r.v, PaletteKind::Dac16);
    seen.push_back(read_dac(r.m.hw));
    EXPECT_EQ(watch.frames, 64);
  }
  EXPECT_EQ(r.v.control.switches.fade_up, 0);  // taken as the fade-in started
  const Dac end = seen.back();
  for (int e = 0; e < 16; ++e) EXPECT_EQ(entry(end, e), entry(target, e)) << e;
  EXPECT_EQ(entry(end, 0x14), entry(target, 6));
  for (int e = 8; e < 16; ++e) EXPECT_EQ(entry(end, 0x38 + e - 8), entry(target, e)) << e;
  // Halfway: the value 57 has risen by 32, the value 10 has not started (it starts at 47).
  EXPECT_EQ(seen[32][47], 32);
  EXPECT_EQ(seen[32][0], 0);
  EXPECT_EQ(seen[50][0], 3);

  // The same operation called again, now that the flag is down, fades out over 64 frames.
  seen.clear();
  FrameWatch watch(r.m);
  watch.at_frame = [&](int) { seen.push_back(read_dac(r.m.hw)); };
  viewer::fade_out(r.v, PaletteKind::Dac16);
  EXPECT_EQ(watch.frames, 64);
  EXPECT_EQ(seen[10][47], 57 - 10);
  const Dac out = read_dac(r.m.hw);
  for (int e : {0, 6, 7, 0x14, 0x38, 0x3F}) EXPECT_EQ(entry(out, e), (std::array<uint8_t, 3>{})) << e;
}

TEST(Dac16Fade, EveryFadeInStartsFromBlack) {
  Rig r;
  r.m.video.set_mode(0x12);
  r.v.display.hardware_palette.fill(0);
  r.v.display.hardware_palette[0] = 30;
  r.v.palette.working.fill(63);  // left over from a picture that faded in but not out
  r.v.control.switches.fade_up = 1;
  std::vector<Dac> seen;
  FrameWatch watch(r.m);
  watch.at_frame = [&](int) { seen.push_back(read_dac(r.m.hw)); };
  viewer::fade_in(r.v, PaletteKind::Dac16);
  EXPECT_EQ(seen[1][0], 1);
  EXPECT_EQ(seen[1][3], 0);
}

TEST(PaletteBlankShow, EachKindBlanksItsHardwareAndShowsTheBuffer) {
  Rig r;
  r.m.video.set_mode(0x10);
  std::array<uint8_t, 768> ega{};
  for (uint8_t i = 0; i < 16; ++i) ega[i] = static_cast<uint8_t>(63 - i);
  ega[16] = 5;
  r.v.display.hardware_palette = ega;
  viewer::palette_show(r.v, PaletteKind::EgaRegisters);
  for (uint8_t i = 0; i < 16; ++i) EXPECT_EQ(r.m.hw.video.attr(i), 63 - i);
  EXPECT_EQ(r.m.hw.video.attr(0x11), 5);
  viewer::palette_blank(r.v, PaletteKind::EgaRegisters);
  for (uint8_t i = 0; i < 17; ++i) EXPECT_EQ(r.m.hw.video.attr(i == 16 ? 0x11 : i), 0);
  EXPECT_EQ(r.v.display.hardware_palette[3], 0);

  r.m.video.set_mode(0x13);
  Dac full{};
  for (size_t i = 0; i < 768; ++i) full[i] = static_cast<uint8_t>(i % 64);
  r.v.display.hardware_palette = full;
  viewer::palette_show(r.v, PaletteKind::Dac256);
  EXPECT_EQ(read_dac(r.m.hw), full);
  viewer::palette_blank(r.v, PaletteKind::Dac256);
  EXPECT_EQ(read_dac(r.m.hw), Dac{});
  EXPECT_EQ(r.v.display.hardware_palette, Dac{});

  // The 16-entry kind blanks DAC registers 0 to 254 and leaves the last one.
  r.m.video.set_mode(0x12);
  r.m.video.set_dac_block(0, 256, full);
  r.v.display.hardware_palette = full;
  viewer::palette_blank(r.v, PaletteKind::Dac16);
  const Dac after = read_dac(r.m.hw);
  EXPECT_TRUE(std::all_of(after.begin(), after.begin() + 255 * 3, [](uint8_t x) { return x == 0; }));
  EXPECT_EQ(after[255 * 3], full[255 * 3]);
  EXPECT_EQ(r.v.display.hardware_palette, Dac{});
}

// 640x350 in 16 colours: the picture (colour 15 everywhere) on the first page.
struct Shutters : ::testing::Test {
  Shutters() {
    r.m.video.set_mode(0x10);
    r.v.display.geometry.mode = 0x10;
    r.v.display.geometry.width = 640;
    r.v.display.geometry.height = 350;
    r.v.display.geometry.bytes_per_line = 80;
    for (uint16_t o = 0; o < 28000; ++o) r.m.mem.write8(0xA000, o, 0xFF);
    for (uint8_t i = 0; i < 16; ++i) r.v.display.hardware_palette[i] = i == 15 ? 0x3F : 0;
    r.v.display.hardware_palette[16] = 0;
    r.m.video.set_all_palette_registers(std::span<const uint8_t, 17>(r.v.display.hardware_palette.data(), 17));
  }
  // Which screen lines show the picture (not black).
  std::vector<bool> lit_lines() {
    pc::Frame f = r.m.hw.video.scanout();
    std::vector<bool> lit(static_cast<size_t>(f.height));
    for (int y = 0; y < f.height; ++y) lit[static_cast<size_t>(y)] = (f.pixels[static_cast<size_t>(y * f.width + 5)] & 0xFFFFFF) != 0;
    return lit;
  }
  Rig r;
};

TEST_F(Shutters, FiveShuttersOpenBandByBandInSeventyOneSteps) {
  r.v.control.switches.fade_up = 1;
  r.v.control.switches.fade_up_count = 5;
  std::vector<std::vector<bool>> at;  // lines lit at each frame
  FrameWatch watch(r.m);
  watch.at_frame = [&](int) { at.push_back(lit_lines()); };
  viewer::shutter_in(r.v);
  at.push_back(lit_lines());
  EXPECT_EQ(r.v.control.switches.fade_up, 0);
  EXPECT_EQ(watch.frames, 70);  // 71 steps, a retrace between each two
  EXPECT_EQ(r.m.hw.video.crtc(0x0C), 0x6D);
  EXPECT_EQ(r.m.hw.video.crtc(0x0D), 0x60);
  for (int k : {1, 10, 35, 69}) {
    for (int y = 0; y < 350; ++y)
      ASSERT_EQ(at[static_cast<size_t>(k)][static_cast<size_t>(y)], y % 70 <= k) << "frame " << k << " line " << y;
  }
  for (int y = 0; y < 350; ++y) EXPECT_TRUE(at.back()[static_cast<size_t>(y)]) << y;
}

// 350 lines in 40 shutters: bands of 8 lines, and the last band takes the 38 lines left,
// so the bottom of the picture opens and closes with the rest.
TEST_F(Shutters, LinesTheCountDoesNotDivideGoToTheLastBand) {
  r.v.control.switches.fade_up = 1;
  r.v.control.switches.fade_up_count = 40;
  {
    FrameWatch watch(r.m);
    viewer::shutter_in(r.v);
    EXPECT_EQ(watch.frames, 38);
  }
  const std::vector<bool> lit = lit_lines();
  for (int y = 0; y < 350; ++y) ASSERT_TRUE(lit[static_cast<size_t>(y)]) << "line " << y;
  r.v.control.switches.fade_down_count = 40;
  FrameWatch watch(r.m);
  viewer::shutter_out(r.v);
  for (uint16_t o = 0; o < 28000; ++o) ASSERT_EQ(r.m.mem.read8(0xA000, o), 0) << "byte " << o;
}

TEST_F(Shutters, ClosingWithoutACountUsesTenShuttersThenBlanks) {
  r.v.control.switches.fade_down_count = 0;
  r.m.hw.io.out8(0x3D4, 0x0C);
  r.m.hw.io.out8(0x3D5, 0x6D);
  std::vector<std::vector<bool>> at;
  FrameWatch watch(r.m);
  watch.at_frame = [&](int) { at.push_back(lit_lines()); };
  viewer::shutter_out(r.v);
  EXPECT_EQ(r.m.hw.video.crtc(0x0C), 0);
  EXPECT_EQ(r.m.hw.video.gc(0x05) & 3, 0);
  EXPECT_EQ(watch.frames, 35);  // 10 bands of 35 lines
  for (int y = 0; y < 350; ++y) ASSERT_EQ(at[20][static_cast<size_t>(y)], y % 35 > 20) << y;
  for (uint8_t i = 0; i < 16; ++i) EXPECT_EQ(r.m.hw.video.attr(i), 0);
  EXPECT_EQ(r.m.mem.read8(0xA000, 100), 0);
}

}  // namespace
}  // namespace palette_test
