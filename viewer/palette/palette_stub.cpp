// Stand-ins until the palette effects land: palettes are shown and blanked at once.
#include "viewer/control/viewer.h"
#include "viewer/palette/palette.h"

namespace viewer {

void palette_blank(Viewer&, PaletteKind) {}
void palette_show(Viewer&, PaletteKind) {}
void fade_in(Viewer& v, PaletteKind kind) { palette_show(v, kind); }
void fade_out(Viewer& v, PaletteKind kind) { palette_blank(v, kind); }
void shutter_in(Viewer& v) { palette_show(v, PaletteKind::EgaRegisters); }
void shutter_out(Viewer& v) { palette_blank(v, PaletteKind::EgaRegisters); }
uint16_t adjust_palette(Viewer&) { return 0xF2FF; }

}  // namespace viewer
