#pragma once
// PCX header rules shared by the decoder and the header pages.
#include <cstdint>

namespace viewer {

// Layout 0-7 from bits per pixel and planes, or -1 when the picture type is not supported.
int pcx_layout(uint8_t bits_per_pixel, uint8_t planes);

struct PcxSize {
  uint16_t width = 0;
  uint16_t height = 0;
};
// Width Xmax - Xmin + 1 (Xmax + 1 when Xmin equals Xmax), height likewise.
PcxSize pcx_size(uint16_t xmin, uint16_t ymin, uint16_t xmax, uint16_t ymax);

}  // namespace viewer
