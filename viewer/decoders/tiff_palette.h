#pragma once
// The palette preparation that select_mode_16 runs for TIFF pictures, after it has chosen
// the mode and before it sets it (the TIFF decoder hands it over as v.display.palette_prep_16):
// the first 16 entries of v.decoders.picture_palette are turned in place into the hardware
// form of the chosen mode (48 bytes of 6-bit DAC values for modes 12h, 102h, 104h, 106h;
// 16 EGA palette register values otherwise), or replaced by the fixed grey table of a
// 4-bit grey picture that has no colour map.
namespace viewer {

struct Viewer;

void tiff_prepare_palette_16(Viewer& v);

}  // namespace viewer
