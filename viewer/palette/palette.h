#pragma once
// Palette effects: showing and blanking the hardware palette, fades on the DAC, the EGA
// shutters, and the interactive adjustment.
#include <cstdint>

#include "viewer/display/display_types.h"

namespace viewer {

struct Viewer;

void palette_blank(Viewer& v, PaletteKind kind);
void palette_show(Viewer& v, PaletteKind kind);
void fade_in(Viewer& v, PaletteKind kind);   // Dac16 or Dac256
void fade_out(Viewer& v, PaletteKind kind);  // Dac16 or Dac256
void shutter_in(Viewer& v);
void shutter_out(Viewer& v);
// Returns F2FFh when the wait for a key should follow.
uint16_t adjust_palette(Viewer& v);

}  // namespace viewer
