#pragma once
// The mouse pointer as the driver shows it, drawn over a frame: an inverted cell in text
// modes, an arrow in graphics modes.
#include "platform/hardware/frame.h"

namespace pc {

// Draws the pointer at (x, y): in a text mode a cell (column, row), whose colours are
// inverted; in a graphics mode a pixel of the frame, where the arrow's tip goes.
void draw_pointer(Frame& frame, const TextScreen& text, int x, int y);

}  // namespace pc
