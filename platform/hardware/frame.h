#pragma once
// What a monitor sees: the picture the scanout computes from the adapter's state, and the
// text cells of a text mode (for text dumps and the terminal frontend).
#include <cstdint>
#include <vector>

namespace pc {

struct Frame {
  int width = 0;
  int height = 0;
  // 0x00RRGGBB per pixel, row by row.
  std::vector<uint32_t> pixels;
  // Vertical refresh of the mode, Hz.
  double refresh_hz = 70.0;
};

struct TextCell {
  uint8_t ch = 0x20;
  uint8_t attr = 0x07;
};

struct TextScreen {
  bool text_mode = false;  // false: the adapter is in a graphics mode; cells is empty
  int columns = 0;
  int rows = 0;
  std::vector<TextCell> cells;  // rows x columns of the displayed page
  bool cursor_visible = false;
  int cursor_row = 0;
  int cursor_column = 0;
  bool blink_enabled = true;  // attribute bit 7: blink (true) or bright background
  // The 16 colours the attribute values map to through the palette and DAC, 0x00RRGGBB.
  uint32_t colours[16] = {};
};

}  // namespace pc
