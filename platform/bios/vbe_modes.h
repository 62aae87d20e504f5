#pragma once
// The VESA modes of the adapter and how each is laid out in its memory.
#include <cstdint>
#include <span>

#include "platform/hardware/config.h"

namespace pc {

struct VbeModeSpec {
  uint16_t mode;
  int width;
  int height;
  int bits;  // 4 (planar), 8, 15, 16, 24
};

struct VbeModeLayout {
  uint32_t pitch = 0;  // BytesPerScanLine: per plane line for 4 bits, else padded by config
  bool fits = false;   // one page fits the memory
  uint32_t pages = 0;  // whole pages in the memory
};

struct VbeMasks {
  uint8_t red_size = 0, red_pos = 0, green_size = 0, green_pos = 0, blue_size = 0,
          blue_pos = 0, rsvd_size = 0, rsvd_pos = 0;
};

std::span<const VbeModeSpec> vbe_mode_specs();
const VbeModeSpec* find_vbe_mode(uint16_t mode);
VbeModeLayout vbe_layout(const VbeModeSpec& s, const VesaConfig& cfg);
VbeMasks vbe_masks(int bits);

}  // namespace pc
