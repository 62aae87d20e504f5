// The picture palette in hardware form for each kind of mode.
#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <vector>

#include "platform/hardware/frame.h"
#include "viewer/display/hardware_palette.h"

#include "rig.h"

namespace display_test {
namespace {

void choose(Rig& rig, uint16_t request, bool sixteen) {
  rig.v.control.switches.mode_request = request;
  rig.picture(100, 100, sixteen ? 16 : 256);
  if (sixteen) viewer::select_mode_16(rig.v);
  else viewer::select_mode_256(rig.v);
}

TEST(DisplayPalette, EgaRegisterLevels) {
  Rig rig;
  choose(rig, 3, true);  // 640x350: EGA palette registers
  ASSERT_EQ(viewer::palette_kind(rig.v), viewer::PaletteKind::EgaRegisters);
  struct Case {
    uint8_t r, g, b, want;
  };
  const Case cases[] = {
      {0x00, 0x00, 0x00, 0x00}, {0x33, 0x33, 0x33, 0x00},  // level 0 up to 33h
      {0x34, 0x00, 0x00, 0x20}, {0x77, 0x00, 0x00, 0x20},  // level 1: secondary bit
      {0x78, 0x00, 0x00, 0x04}, {0xBB, 0x00, 0x00, 0x04},  // level 2: primary bit
      {0xBC, 0x00, 0x00, 0x24}, {0x00, 0xFF, 0x00, 0x12},  // level 3: both
      {0x00, 0x00, 0x50, 0x08}, {0x00, 0x00, 0x80, 0x01},
      {0xFF, 0xFF, 0xFF, 0x3F}, {0x50, 0x90, 0xC0, 0x20 | 0x02 | 0x09},
  };
  std::array<uint8_t, 48> rgb{};
  std::array<uint8_t, 16> out{};
  for (const Case& c : cases) {
    rgb[0] = c.r, rgb[1] = c.g, rgb[2] = c.b;
    viewer::convert_palette(rig.v, rgb.data(), 16, out.data());
    EXPECT_EQ(out[0], c.want) << std::hex << int(c.r) << " " << int(c.g) << " " << int(c.b);
  }
}

TEST(DisplayPalette, DacValuesAreSixBits) {
  struct Case {
    uint16_t request;
    bool sixteen;
    viewer::PaletteKind kind;
  };
  const Case cases[] = {{4, true, viewer::PaletteKind::Dac16},
                        {10, true, viewer::PaletteKind::Dac16},
                        {5, false, viewer::PaletteKind::Dac256},
                        {9, false, viewer::PaletteKind::Dac256}};
  for (const Case& c : cases) {
    Rig rig;
    choose(rig, c.request, c.sixteen);
    ASSERT_EQ(viewer::palette_kind(rig.v), c.kind) << c.request;
    std::array<uint8_t, 768> rgb{}, out{};
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
    // A 4-colour picture: the 16-entry form is still 48 bytes, the rest black.
    const uint16_t count = c.sixteen ? 4 : 256;
    viewer::convert_palette(rig.v, rgb.data(), count, out.data());
    for (size_t i = 0; i < count * 3u; ++i) ASSERT_EQ(out[i], rgb[i] >> 2) << i;
    if (c.sixteen) {
      for (size_t i = count * 3u; i < 48; ++i) ASSERT_EQ(out[i], 0) << i;
    }
    viewer::store_palette(rig.v, out.data());
    const size_t stored = c.sixteen ? 48 : 768;
    for (size_t i = 0; i < stored; ++i) ASSERT_EQ(rig.v.display.hardware_palette[i], out[i]);
  }
}

// In 0Dh and 0Eh a palette register holds intensity in bit 4 and the colour in bits 2-0:
// each picture colour must come out on the screen as the nearest of the 16 colours.
TEST(DisplayPalette, TwoHundredLineModesShowTheNearestOfSixteenColours) {
  struct Case {
    std::array<uint8_t, 3> picture;
    uint32_t shown;  // 0xRRGGBB on the screen
  };
  const Case cases[] = {
      {{0xAA, 0x55, 0x00}, 0xAA5500},  // brown, not light red
      {{0xA0, 0x50, 0x10}, 0xAA5500},  {{0xFF, 0x55, 0x55}, 0xFF5555},
      {{0x00, 0x00, 0xAA}, 0x0000AA},  {{0x55, 0x55, 0xFF}, 0x5555FF},
      {{0xFF, 0xFF, 0x55}, 0xFFFF55},  {{0x80, 0x80, 0x80}, 0xAAAAAA},
      {{0x60, 0x60, 0x60}, 0x555555},  {{0xFF, 0xFF, 0xFF}, 0xFFFFFF},
      {{0x10, 0x10, 0x10}, 0x000000},  {{0x00, 0xAA, 0xAA}, 0x00AAAA},
      {{0xAA, 0x00, 0xAA}, 0xAA00AA},
  };
  for (const uint16_t width : {320, 640}) {
    Rig rig;
    rig.picture(width, 200, 16);
    viewer::select_mode_16(rig.v);
    ASSERT_EQ(rig.v.display.geometry.mode, width == 320 ? 0x0D : 0x0E);
    std::array<uint8_t, 48> rgb{};
    std::array<uint8_t, 16> converted{};
    for (size_t i = 0; i < std::size(cases); ++i)
      for (size_t c = 0; c < 3; ++c) rgb[i * 3 + c] = cases[i].picture[c];
    viewer::convert_palette(rig.v, rgb.data(), 16, converted.data());
    viewer::store_palette(rig.v, converted.data());
    viewer::palette_show(rig.v, viewer::PaletteKind::EgaRegisters);
    // Pixel 8i to 8i + 7 of line 0 in colour i.
    std::vector<uint8_t> pixels(width, 0);
    for (size_t x = 0; x < pixels.size(); ++x) pixels[x] = static_cast<uint8_t>((x / 8) % 16);
    std::vector<uint8_t> planes(4u * (width / 8 + 1));
    viewer::pixels_to_planes(rig.v, pixels.data(), width, planes.data());
    viewer::write_scan_line(rig.v, planes.data(), static_cast<uint16_t>(width / 8), 0);
    const pc::Frame f = rig.m.hw.video.scanout();
    const int per_pixel = f.width / width;  // 320 pixels are drawn twice as wide
    for (size_t i = 0; i < std::size(cases); ++i)
      EXPECT_EQ(f.pixels[(8 * i + 4) * per_pixel] & 0xFFFFFF, cases[i].shown)
          << "mode " << std::hex << rig.v.display.geometry.mode << " colour " << i;
  }
}

}  // namespace
}  // namespace display_test
