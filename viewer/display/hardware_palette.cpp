// The palette in hardware form on its way to the adapter: the DAC writes timed by the
// vertical retrace, and the palette blanked and shown for the current mode.
#include "viewer/display/hardware_palette.h"

#include <algorithm>
#include <array>

#include "viewer/core/viewer.h"

namespace viewer {

namespace {
constexpr uint16_t kInputStatus = 0x3DA;
constexpr uint8_t kRetraceBit = 0x08;
}  // namespace


void wait_retrace_on(Viewer& v) {
  while (!(v.m.io.in8(kInputStatus) & kRetraceBit)) {
  }
}

void wait_retrace_start(Viewer& v) {
  while (v.m.io.in8(kInputStatus) & kRetraceBit) {
  }
  wait_retrace_on(v);
}

namespace {
constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;

void dac_block(Viewer& v, uint8_t index, std::span<const uint8_t> bytes) {
  v.m.io.out8(kDacWriteIndex, index);
  for (uint8_t b : bytes) v.m.io.out8(kDacData, b);
}
}  // namespace

void write_dac16(Viewer& v, std::span<const uint8_t> rgb48) {
  // The start of a retrace, not merely a retrace: a fast machine would otherwise run
  // several fade steps inside one retrace and the fade would race.
  wait_retrace_start(v);
  dac_block(v, 0x00, rgb48.first(48));
  dac_block(v, 0x14, rgb48.subspan(6 * 3, 3));
  dac_block(v, 0x38, rgb48.subspan(8 * 3, 8 * 3));
}

void write_dac256(Viewer& v, std::span<const uint8_t> rgb768) {
  wait_retrace_on(v);
  while (v.m.io.in8(kInputStatus) & kRetraceBit) {
  }
  dac_block(v, 0x00, rgb768.first(768));
}

void palette_blank(Viewer& v, PaletteKind kind) {
  std::array<uint8_t, 768>& buffer = v.display.hardware_palette;
  static constexpr std::array<uint8_t, 768> kBlack{};
  switch (kind) {
    case PaletteKind::Dac16:
      buffer.fill(0);
      v.m.video.set_dac_block(0, 255, kBlack);
      break;
    case PaletteKind::Dac256:
      buffer.fill(0);
      v.m.video.set_dac_block(0, 256, kBlack);
      break;
    case PaletteKind::EgaRegisters:
      std::fill(buffer.begin(), buffer.begin() + 17, uint8_t{0});
      v.m.video.set_all_palette_registers(ega_palette_values(v));
      break;
    case PaletteKind::None:
      break;
  }
}

void palette_show(Viewer& v, PaletteKind kind) {
  const std::array<uint8_t, 768>& buffer = v.display.hardware_palette;
  switch (kind) {
    case PaletteKind::Dac16: write_dac16(v, buffer); break;
    case PaletteKind::Dac256: write_dac256(v, buffer); break;
    case PaletteKind::EgaRegisters: v.m.video.set_all_palette_registers(ega_palette_values(v)); break;
    case PaletteKind::None: break;
  }
}

}  // namespace viewer
