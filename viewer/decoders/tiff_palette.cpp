#include "viewer/decoders/tiff_palette.h"

#include <array>

#include "viewer/core/viewer.h"
#include "viewer/decoders/tiff_internal.h"
#include "viewer/display/display.h"

namespace viewer {

namespace {

// Grey levels of a 4-bit picture on an EGA: black, dark grey (the secondary bits), light
// grey (the primary bits), white.
constexpr std::array<uint8_t, 16> kEgaGreyBlackIsZero = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x38, 0x38, 0x38,
    0x38, 0x38, 0x07, 0x07, 0x07, 0x07, 0x3F, 0x3F};
constexpr std::array<uint8_t, 16> kEgaGreyWhiteIsZero = {
    0x3F, 0x3F, 0x07, 0x07, 0x07, 0x07, 0x07, 0x38,
    0x38, 0x38, 0x38, 0x38, 0x00, 0x00, 0x00, 0x00};

}  // namespace

void tiff_prepare_palette_16(Viewer& v) {
  auto& pal = v.decoders.picture_palette;
  const TiffPicture& t = v.decoders.tiff;
  bool dac = palette_kind(v) == PaletteKind::Dac16;
  bool grey = t.bits_per_sample == 4 && !t.colour_map_present && t.photometric <= 1;
  if (grey) {
    bool black_is_zero = t.photometric == 1;
    for (int i = 0; i < 16; ++i) {
      if (dac) {
        // Grey level i of 16 is 17 x i in 8 bits (15 is white); the DAC takes the top six
        // bits of it, as every other palette gets. (A ramp of 3 x i would top out at 45 of
        // 63, so white would show as grey and a WhiteIsZero picture never reach black.)
        const int level = black_is_zero ? i : 15 - i;
        uint8_t g = static_cast<uint8_t>((17 * level) >> 2);
        pal[3 * i] = pal[3 * i + 1] = pal[3 * i + 2] = g;
      } else {
        // The same table on every EGA-register mode: a 200-line monitor reads 38h as the
        // intensity bit alone (dark grey) and 3Fh as white, so the four levels stay where
        // they are instead of moving to the nearest of the 16 colours.
        pal[i] = black_is_zero ? kEgaGreyBlackIsZero[i] : kEgaGreyWhiteIsZero[i];
      }
    }
    return;
  }
  if (dac) {
    for (int i = 0; i < 48; ++i) pal[i] = static_cast<uint8_t>(pal[i] >> 2);
    return;
  }
  std::array<uint8_t, 16> regs{};
  for (int i = 0; i < 16; ++i) regs[i] = ega_palette_register(v, &pal[3 * i]);
  for (int i = 0; i < 16; ++i) pal[i] = regs[i];
}

}  // namespace viewer
