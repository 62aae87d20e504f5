#pragma once
// The OPTIONS panel: edits the viewer switches of the right box's selected entries, one
// entry at a time in selection order, over the left half of the main screen. It stays open
// while the focus visits the main screen's right button column, and only Ok closes it.
//
// The panel remembers the entry it shows (its row, row text and directory) and stores its
// switches only into that entry while it is still there: a command that changed the right
// box under the panel can never receive another entry's switches.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "manager/batch/colour_count.h"
#include "manager/batch/options_form.h"
#include "manager/core/state.h"

namespace manager::batch {

// Current item numbers beyond the switch items 1-14.
inline constexpr int kSetAll = 17;
inline constexpr int kNext = 18;
inline constexpr int kPrevious = 19;
inline constexpr int kOk = 20;

struct OptionsPanel {
  bool open = false;
  bool has_input = false;  // false while the focus is on the main screen's buttons
  uint16_t position = 0;   // in the right box's selection list
  bool no_entry = true;    // nothing selected at the position: only the buttons act
  uint16_t shown_row = 0;
  FileEntry shown_entry;
  std::string shown_source;
  int current = 1;
  bool previous_reached_by_down = false;
  PictureSwitches form;
  ColourCount colours;
  std::vector<uint16_t> saved_cells;  // rows 3-20, columns 1-40
  ModeAvailability modes{};
  bool modes_probed = false;
  // Where the pointer was last seen: only a pointer that moves (or presses) takes the
  // current item, so a resting one leaves the keyboard's choice alone.
  bool pointer_seen = false;
  uint16_t pointer_x = 0;
  uint16_t pointer_y = 0;
};

// The panel state of a manager run.
OptionsPanel& options_panel(ManagerState& s);

// Writes the form into the entry the panel shows, when that entry is still where it was.
void store_switches(ManagerState& s);
// The same, for callers outside the panel (File Find before it takes the screen, Load
// Batch before it changes the selection); a no-op when the panel is closed.
void options_store_shown(ManagerState& s);

}  // namespace manager::batch
