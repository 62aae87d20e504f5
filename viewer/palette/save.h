#pragma once
// Saving the adjusted palette into a picture file: the dialog that asks for the
// destination, the drive probe, the copy of the shown picture and the palette write.
#include <cstdint>

#include "viewer/core/palette_state.h"

namespace viewer {

struct Viewer;

// Runs the whole dialog (Alt-S in the adjustment). Returns when the user cancels the name,
// after a completed save, or after a copy error; the screen is in text mode then. Returns
// the key word that started it (Alt-S), so the caller skips the wait.
uint16_t save_palette_dialog(Viewer& v);

// Drive number d (1 = A:): removable drives are probed with up to three sector reads.
DriveError check_drive(Viewer& v, uint8_t d);

// Writes the working palette into the destination file (its name in v.palette.save).
PaletteWrite write_palette(Viewer& v);

}  // namespace viewer
