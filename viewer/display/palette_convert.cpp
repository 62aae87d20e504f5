// A picture's 8-bit palette in the form the current mode's hardware takes: 6-bit DAC
// values, or EGA palette register values of the rgbRGB form.
#include <algorithm>
#include <cstring>

#include "viewer/display/display_internal.h"
#include "viewer/palette/palette.h"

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

}  // namespace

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
    for (uint16_t i = 0; i < entries; ++i) dest[i] = ega_register(rgb + i * 3);
  }
}

void store_palette(Viewer& v, const uint8_t* converted) {
  const PaletteKind kind = palette_kind(v);
  palette_blank(v, kind);
  const size_t bytes = kind == PaletteKind::Dac16 ? 48 : kind == PaletteKind::Dac256 ? 768 : 16;
  std::memcpy(v.display.hardware_palette.data(), converted, bytes);
  if (switches(v).scroll_on) palette_show(v, kind);
}

}  // namespace viewer
