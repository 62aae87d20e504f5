#pragma once
// Palette effects: the fades on the DAC, the EGA shutters, and the interactive adjustment
// (blanking and showing the hardware palette are the display's).
#include <cstdint>

#include "viewer/core/display_types.h"

namespace viewer {

struct Viewer;

void fade_in(Viewer& v, PaletteKind kind);   // Dac16 or Dac256
void fade_out(Viewer& v, PaletteKind kind);  // Dac16 or Dac256
void shutter_in(Viewer& v);
void shutter_out(Viewer& v);
// Returns F2FFh when the wait for a key should follow.
uint16_t adjust_palette(Viewer& v);

}  // namespace viewer
