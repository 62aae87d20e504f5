#pragma once
// The register tables of the video BIOS: one row per mode (and per scan-line choice for
// the text modes), the values a VGA BIOS loads into every register, and the default DAC
// contents.
#include <array>
#include <cstdint>

namespace pc {

enum class DacLoad : uint8_t { Ega64, Cga16, Default256, Mono };

struct VgaModeTable {
  uint8_t mode;
  uint16_t scan_lines;  // text modes come in 200/350/400-line forms; graphics: their own
  bool text;
  uint8_t columns;
  uint8_t rows;         // text rows (graphics: rows of 8x8 or 8x14 characters)
  uint8_t char_height;
  uint16_t page_size;   // BIOS data 004Ch
  uint8_t pages;
  uint16_t segment;     // B800h, B000h, A000h
  uint8_t misc;
  std::array<uint8_t, 4> seq;    // sequencer 01h-04h
  std::array<uint8_t, 25> crtc;  // 00h-18h
  std::array<uint8_t, 9> gc;     // 00h-08h
  std::array<uint8_t, 20> ac;    // 00h-13h
  DacLoad dac;
};

// The row for a BIOS mode; text modes take the row for `scan_lines` (200, 350, 400).
// Null when the mode is not one of this BIOS.
const VgaModeTable* find_vga_mode(uint8_t mode, uint16_t scan_lines);

// 6-bit DAC contents for 256 entries (entries a table does not load are black).
std::array<uint8_t, 768> dac_contents(DacLoad kind);

}  // namespace pc
