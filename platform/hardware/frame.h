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
  // The attribute controller reads attributes by the monochrome rules (text_cell_look).
  bool mono_attributes = false;
  // The monitor is monochrome: it shows grey levels only (colours below are grey).
  bool mono_monitor = false;
  // The 16 colours the attribute values map to through the palette and DAC, 0x00RRGGBB.
  uint32_t colours[16] = {};
};

// What the attribute controller makes of a text attribute: the colour numbers (0-15, looked
// up in the palette) of the glyph's dots and of the rest of the cell, and whether the
// underline scan line is drawn in the glyph's colour.
//
// Colour attributes: the low nibble is the foreground, the high nibble the background (bit
// 7 blinks instead while blinking is on). Monochrome attributes know only the looks of the
// monochrome display: 00h, 08h, 80h and 88h show nothing, 70h is reverse video, foreground
// 1 on background 0 is underlined, and every other value is normal video on black. Bit 3
// makes the glyph intense and, with blinking off, bit 7 a reverse background; neither
// lights a dark part. Normal video is colour 7 and intense colour 15, so the mode's palette
// still decides the shades.
struct TextCellLook {
  uint8_t fg = 7;
  uint8_t bg = 0;
  bool underline = false;
};

constexpr TextCellLook text_cell_look(uint8_t attr, bool mono_attributes, bool blink_enabled) {
  TextCellLook l;
  if (!mono_attributes) {
    l.fg = attr & 0x0F;
    l.bg = static_cast<uint8_t>(blink_enabled ? (attr >> 4) & 7 : attr >> 4);
    return l;
  }
  const uint8_t intense = attr & 0x08;
  const uint8_t intense_bg = !blink_enabled && (attr & 0x80) ? 0x08 : 0x00;
  if ((attr & 0x77) == 0x00) {
    l.fg = 0;
    l.bg = 0;
  } else if ((attr & 0x77) == 0x70) {
    l.fg = 0;
    l.bg = static_cast<uint8_t>(7 | intense_bg);
  } else {
    l.fg = static_cast<uint8_t>(7 | intense);
    l.bg = 0;
    l.underline = (attr & 0x77) == 0x01;
  }
  return l;
}

}  // namespace pc
