#pragma once
// File Find: searches whole drives for pictures matching a pattern and of the chosen
// colour counts, and puts every hit into the right box with its directory and size.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "manager/core/state.h"
#include "manager/find/walker.h"

namespace manager::find {

enum class DriveMode : uint8_t { All, Default, Individual };

// What the dialog shows when it opens again: kept for the whole run.
struct DialogState {
  DriveMode drive_mode = DriveMode::Default;
  bool append = false;
  std::array<uint8_t, 26> drives{};  // by letter, 1 = selected
  std::string search = "*.gif";
  std::array<uint8_t, 9> colours{1, 1, 1, 1, 1, 1, 1, 1, 1};  // 2 4 8 16 32 64 128 256 16M
  int focus = 0;
};

// The dialog state of one run of the manager, made at the first opening.
DialogState& dialog_state(ManagerState& s);

// The File Find dialog (the Find Files button).
void run_find_dialog(ManagerState& s);

// The File Find window as the colour editor shows it: drive letters, the search field,
// " Start " focused and a sample search path, in the current colours. Drawn without
// saving what lies under it.
void draw_sample_window(ManagerState& s);

// ---- pieces with rules of their own ----

// A search string the walk can take: a DOS name of name characters, "*" and "?", then
// ".GIF", ".PCX", ".PCC", ".TIF" or ".EPS" (any case) and nothing after it.
bool valid_search_string(std::string_view text);
// The 36 cells of the search path display.
std::string shown_search_path(std::string_view path);
// The right-box row text of a found file: a space, the name column (name left, extension
// in columns 9-11, lower case) and a space.
std::string hit_row_text(std::string_view name);
// The source directory of a hit: the search directory without its last "\", except for
// a root ("C:\").
std::string hit_source(std::string_view directory);
// The drives the left box lists at its top, in its order.
std::string listed_drives(const ManagerState& s);
// The colour-count flag a count belongs to (0 for 2 colours ... 7 for 256, 8 for 16M), or
// -1 for an unknown count.
int colour_flag_index(uint16_t count);
// The colour test of a hit: its count read from its header as the options panel reads it;
// a file whose count cannot be told always passes.
bool passes_colour_filter(pc::Machine& m, std::string_view path, const std::array<uint8_t, 9>& flags);
// Empties the right box: every row blank, every record zeroed, the selection and its
// status lines cleared, the list at its top; redrawn.
void empty_right_box(ManagerState& s);

}  // namespace manager::find
