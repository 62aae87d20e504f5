#pragma once
// The colour editor ("Set Environ "): walks the 60 foreground and background items of the
// colour scheme, changes one colour at a time and shows it at once on the real screen or
// on a sample box; Alt-S keeps the scheme in TAM.PAL, Alt-D brings back the defaults.
#include <cstdint>
#include <string>

#include "manager/core/state.h"

namespace manager {

// The samples of screens the editor shows but does not own, each drawn over the screen
// in the current colours without saving what lies under it; the shell, which knows every
// screen, hands them in. A sample left null is not drawn.
struct ColourSamples {
  void (*file_find)(ManagerState&) = nullptr;  // the File Find window
};

// The editor; returns on Esc with the derived colours applied.
void edit_colour_scheme(ManagerState& s, const ColourSamples& samples);

// Keeps the colours that follow others consistent: the selected rows, the insertion marker
// and the cursor bar follow the box text's background; the File Find texts follow the
// File Find box's background.
void apply_box_derived_colours(ColourScheme& scheme);
void apply_find_derived_colours(ColourScheme& scheme);

// TAM.PAL in the start directory ("C:\TAM\TAM.PAL").
std::string colour_file_path(const ManagerState& s);

// Writes the 39 bytes to TAM.PAL whole or not at all: a temporary file beside it is
// written, checked and closed, then put in place of the old one. False on any failure
// (the old file is then as it was and no temporary file is left; should the old file not
// go back under its name, `kept_as` receives the name it stays under).
bool write_colour_file(pc::Machine& m, const std::string& path, const ColourScheme& scheme,
                       std::string* kept_as = nullptr);

// The editor's value step for one item: the new nibble after Left (-1) or Right (+1),
// kept within 0-15 for a foreground, 0-7 for a background.
uint8_t stepped_value(uint8_t value, int step, bool background);

}  // namespace manager
