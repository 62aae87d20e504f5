#pragma once
// How a frontend places the mouse: script and window positions are text cells in text
// modes and screen pixels in graphics modes; the driver counts in its virtual pixels
// (8x8 per cell in 80-column text, x doubled in 320-pixel modes).
#include "platform/hardware/hardware.h"

namespace pc::host_access {

// Turns a cell (text modes) or screen pixel (graphics modes) into driver coordinates for
// the current mode.
inline void screen_to_driver(const Mouse& mouse, int& x, int& y) {
  MouseScreen s = mouse.virtual_screen();
  if (s.text) {
    x *= s.cell_width;
    y *= s.cell_height;
  } else {
    x *= s.x_scale;
  }
}

// Driver coordinates of the pointer as screen pixels of a frame (graphics modes) or as a
// cell (text modes), for drawing it.
inline void driver_to_screen(const Mouse& mouse, int& x, int& y) {
  MouseScreen s = mouse.virtual_screen();
  if (s.text) {
    x /= s.cell_width > 0 ? s.cell_width : 8;
    y /= s.cell_height > 0 ? s.cell_height : 8;
  } else if (s.x_scale > 1) {
    x /= s.x_scale;
  }
}

}  // namespace pc::host_access
