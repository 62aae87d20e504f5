// A picture's 8-bit palette in the form the current mode's hardware takes: 6-bit DAC
// values, EGA palette register values of the rgbRGB form in the 350-line modes, or the
// nearest of the 16 colours of the 200-line modes.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "viewer/display/display_internal.h"
#include "viewer/display/hardware_palette.h"

namespace viewer {

using namespace display_detail;

namespace {

// Four levels per component: the secondary (low intensity) bit, the primary bit, or both.
uint8_t ega_register(const uint8_t* rgb) {
  static constexpr uint8_t kPrimary[3] = {0x04, 0x02, 0x01};    // red, green, blue
  static constexpr uint8_t kSecondary[3] = {0x20, 0x10, 0x08};
  uint8_t value = 0;
  for (int c = 0; c < 3; ++c) {
    const uint8_t level = rgb[c] <= 0x33 ? 0 : rgb[c] <= 0x77 ? 1 : rgb[c] <= 0xBB ? 2 : 3;
    if (level & 1) value |= kSecondary[c];
    if (level & 2) value |= kPrimary[c];
  }
  return value;
}

// The 16 colours a 200-line mode can show, as a monitor of that kind draws them: AAh for
// a colour bit, 55h added by intensity, and brown (colour 6) with its green halved.
constexpr std::array<std::array<uint8_t, 3>, 16> kCgaColours = [] {
  std::array<std::array<uint8_t, 3>, 16> c{};
  for (int i = 0; i < 16; ++i) {
    const uint8_t plus = (i & 8) ? 0x55 : 0x00;
    c[i] = {static_cast<uint8_t>(((i & 4) ? 0xAA : 0) + plus),
            static_cast<uint8_t>(((i & 2) ? 0xAA : 0) + plus),
            static_cast<uint8_t>(((i & 1) ? 0xAA : 0) + plus)};
  }
  c[6] = {0xAA, 0x55, 0x00};
  return c;
}();

// In the 200-line modes a palette register's bit 4 is intensity and bits 2-0 the colour:
// the nearest of the 16 colours (smallest sum of squared differences, the lower index on a
// tie) in that form.
uint8_t cga_register(const uint8_t* rgb) {
  int best = 0;
  uint32_t best_distance = UINT32_MAX;
  for (int i = 0; i < 16; ++i) {
    uint32_t distance = 0;
    for (int c = 0; c < 3; ++c) {
      const int d = int{rgb[c]} - int{kCgaColours[i][c]};
      distance += static_cast<uint32_t>(d * d);
    }
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  return static_cast<uint8_t>(((best & 8) ? 0x10 : 0x00) | (best & 7));
}

}  // namespace

uint8_t ega_palette_register(const Viewer& v, const uint8_t* rgb) {
  return two_hundred_line_registers(v) ? cga_register(rgb) : ega_register(rgb);
}

void convert_palette(Viewer& v, const uint8_t* rgb, uint16_t count, uint8_t* dest) {
  const PaletteKind kind = palette_kind(v);
  if (kind == PaletteKind::Dac16) {
    const uint16_t entries = std::min<uint16_t>(count, 16);
    std::memset(dest, 0, 48);
    for (uint32_t i = 0; i < entries * 3u; ++i) dest[i] = static_cast<uint8_t>(rgb[i] >> 2);
  } else if (kind == PaletteKind::Dac256) {
    const uint16_t entries = std::min<uint16_t>(count, 256);
    for (uint32_t i = 0; i < entries * 3u; ++i) dest[i] = static_cast<uint8_t>(rgb[i] >> 2);
  } else {
    const uint16_t entries = std::min<uint16_t>(count, 16);
    std::memset(dest, 0, 16);
    for (uint16_t i = 0; i < entries; ++i) dest[i] = ega_palette_register(v, rgb + i * 3);
  }
}

void store_palette(Viewer& v, const uint8_t* converted) {
  const PaletteKind kind = palette_kind(v);
  palette_blank(v, kind);
  const size_t bytes = kind == PaletteKind::Dac16 ? 48 : kind == PaletteKind::Dac256 ? 768 : 16;
  std::memcpy(v.display.hardware_palette.data(), converted, bytes);
  // With /s the user watches the rows arrive: the palette goes on now, and the fade-in or
  // shutters of /u would only take the finished picture away and bring it back.
  if (switches(v).scroll_on) {
    palette_show(v, kind);
    v.control.switches.fade_up = 0;
  }
}

}  // namespace viewer
