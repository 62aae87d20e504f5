/*
 * Holds the table of command buttons and does the lookup, focus movement and drawing for it.
 * Buttons are numbered from 1 in table order and 0 stands for no button, so most functions either
 * accept 0 as a start or return it for a miss. Movement is worked out from the rows and columns in
 * the table, not from the order of its entries. The highlight is kept in s.focus as a screen
 * position, with row 0 for none, and only one button is highlighted at a time.
 */
#include "manager/core/buttons.h"

#include <algorithm>
#include <cstdlib>

#include "manager/core/commands.h"
#include "shared/ui/notices.h"

namespace manager {

namespace {

// What buttons need. Each tells the user what is missing; `tone` adds the error tone.
bool left_selected(ManagerState& s, bool tone) {
  // A selection passes silently; the tone and notice come only on refusal.
  if (!s.left_box.selection.empty()) return true;
  if (tone) ui::error_tone(s.m);
  ui::show_notice(s.tk, ui::Notice::NothingSelectedLeft);
  return false;
}
bool right_selected(ManagerState& s) {
  if (!s.right_box.selection.empty()) return true;
  ui::error_tone(s.m);
  ui::show_notice(s.tk, ui::Notice::NothingSelectedRight);
  return false;
}
bool right_has_room(ManagerState& s, bool tone) {
  if (batch_row_count(s) < kMaxBatchRows) return true;
  if (tone) ui::error_tone(s.m);
  ui::show_notice(s.tk, ui::Notice::RightBoxFull);
  return false;
}

bool needs_left_selection(ManagerState& s) { return left_selected(s, true); }
bool needs_right_selection(ManagerState& s) { return right_selected(s); }
// Add to is refused quietly when the right box is full, Load Batch with the tone.
bool needs_room_quietly_and_left_selection(ManagerState& s) {
  // Room is checked first and && stops there, so the user gets one notice even when both
  // conditions fail.
  return right_has_room(s, false) && left_selected(s, true);
}
bool needs_room_and_left_selection(ManagerState& s) {
  return right_has_room(s, true) && left_selected(s, true);
}
// The viewer is not started after the low-memory warning of start-up.
bool needs_right_selection_and_memory(ManagerState& s) {
  // The selection is checked first; the memory notice appears only when there is something to
  // preview.
  if (!right_selected(s)) return false;
  if (!s.start.memory_warning_given) return true;
  ui::show_notice(s.tk, ui::Notice::LowMemory);
  return false;
}

void select_left(ManagerState& s) { select_deselect_dialog(s, BoxSide::Left); }
void select_right(ManagerState& s) { select_deselect_dialog(s, BoxSide::Right); }
// File Find fills the right box: an open options panel keeps what it shows first.
void find_with_panel_stored(ManagerState& s) {
  if (s.focus.options_panel_open) options_panel_restart(s);
  find_files(s);
}

}  // namespace

// Each label is 12 characters, padded with blanks, and fills the cells between the two ends. A
// null check marks a button that needs nothing. The buttons stand in two columns, 23 and 41, on
// rows 5 to 19 in steps of two. Reordering entries changes their numbers.
const std::array<CommandButton, kButtonCount> kButtons = {{
    {"   Add to   ", 5, 23, needs_room_quietly_and_left_selection, add_to_batch, "Add to"},
    {"MovRen File ", 7, 23, needs_left_selection, move_rename_files, "MovRen File"},
    {"Delete File ", 9, 23, needs_left_selection, delete_files, "Delete File"},
    {"Select/Desel", 11, 23, nullptr, select_left, "Select/Desel"},
    {"   Filter   ", 13, 23, nullptr, file_filter_dialog, "Filter"},
    {" Help/Info  ", 15, 23, nullptr, help_pages, "Help/Info"},
    {"  Options   ", 17, 23, needs_right_selection, open_options_panel, "Options"},
    {"Set Environ ", 19, 23, nullptr, colour_scheme_editor, "Set Environ"},
    {" Load Batch ", 5, 41, needs_room_and_left_selection, load_selected_batches, "Load Batch"},
    {" Save Batch ", 7, 41, needs_right_selection, save_batch, "Save Batch"},
    {"   Insert   ", 9, 41, needs_right_selection, start_insert_mode, "Insert"},
    {"Select/Desel", 11, 41, nullptr, select_right, "Select/Desel"},
    {" Find Files ", 13, 41, nullptr, find_with_panel_stored, "Find Files"},
    {"  Preview   ", 15, 41, needs_right_selection_and_memory, preview, "Preview"},
    {"   Clear    ", 17, 41, needs_right_selection, clear_batch_selection, "Clear and Exit Program"},
    {"Exit Program", 19, 41, nullptr, exit_program, "Clear and Exit Program"},
}};

// Strips the padding: in "   Add to   " the first letter is at 3 and the last at 8, which gives 6
// characters. The result is a view into label.
std::string_view CommandButton::name() const {
  const std::size_t first = label.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return label.substr(first, label.find_last_not_of(' ') - first + 1);
}

// Index 0 wraps to a huge position, so at() throws for it just as for a number past the end.
const CommandButton& button(int index) { return kButtons.at(static_cast<std::size_t>(index - 1)); }

// A button covers 14 cells, both ends included: column 23 reaches to 36. The rows between buttons
// and the gap from 37 to 40 give 0.
int button_at(uint8_t row, uint8_t column) {
  for (int i = 1; i <= kButtonCount; ++i) {
    const CommandButton& b = button(i);
    if (b.row == row && column >= b.column && column <= b.column + 13) return i;
  }
  return 0;
}

// Compares function addresses, which is why the two Select/Desel buttons have separate wrapper
// functions.
int button_running(void (*run)(ManagerState&)) {
  for (int i = 1; i <= kButtonCount; ++i)
    if (button(i).run == run) return i;
  return 0;
}

uint8_t outer_button_column(int side) {
  uint8_t c = kButtons.front().column;
  for (const CommandButton& b : kButtons) c = side < 0 ? std::min(c, b.column) : std::max(c, b.column);
  return c;
}

// With no button yet, moves start from the leftmost column.
uint8_t button_column(int index) { return index == 0 ? outer_button_column(-1) : button(index).column; }

namespace {
// The row a move starts from: no button yet counts as the top of the first column.
uint8_t start_row(int index) {
  return index == 0 ? button(button_column_end(0, -1)).row : button(index).row;
}
}  // namespace

// Finds the button on the given row, else the nearest one above it, else the top of the column. In
// column 41, row 10 gives Insert on row 9, and row 3 gives Load Batch on row 5. A column without
// buttons gives 0.
int button_in_column(uint8_t column, uint8_t row) {
  int at_or_above = 0, top = 0;
  for (int i = 1; i <= kButtonCount; ++i) {
    const CommandButton& b = button(i);
    if (b.column != column) continue;
    if (b.row <= row && (at_or_above == 0 || b.row > button(at_or_above).row)) at_or_above = i;
    if (top == 0 || b.row < button(top).row) top = i;
  }
  return at_or_above ? at_or_above : top;
}

// Takes the nearest button beyond the current row in the same column. There is no wrapping: at
// either end the index comes back unchanged.
int button_above_below(int index, int step) {
  if (index == 0) return button_column_end(0, -1);
  const CommandButton& from = button(index);
  int next = 0;
  for (int i = 1; i <= kButtonCount; ++i) {
    const CommandButton& b = button(i);
    if (b.column != from.column) continue;
    const bool beyond = step < 0 ? b.row < from.row : b.row > from.row;
    if (!beyond) continue;
    if (next == 0 || (step < 0 ? b.row > button(next).row : b.row < button(next).row)) next = i;
  }
  return next ? next : index;
}

// A negative end finds the top button, otherwise the bottom one: from button 1, end +1 gives 8,
// Set Environ.
int button_column_end(int index, int end) {
  const uint8_t column = button_column(index);
  int found = 0;
  for (int i = 1; i <= kButtonCount; ++i) {
    const CommandButton& b = button(i);
    if (b.column != column) continue;
    if (found == 0 || (end < 0 ? b.row < button(found).row : b.row > button(found).row)) found = i;
  }
  return found;
}

// From Delete File (row 9, column 23) to the right, the nearest column is 41 and row 9 there is
// Insert. Past the outer columns the result is 0, so callers must be ready for no button.
int button_beside(int index, int side) {
  const uint8_t column = button_column(index);
  int neighbour = -1;  // the nearest column on that side
  for (const CommandButton& b : kButtons) {
    const bool beyond = side < 0 ? b.column < column : b.column > column;
    if (beyond && (neighbour < 0 || std::abs(b.column - column) < std::abs(neighbour - column)))
      neighbour = b.column;
  }
  if (neighbour < 0) return 0;
  return button_in_column(static_cast<uint8_t>(neighbour), start_row(index));
}

// Paints the ends in their plain colour but leaves the recorded highlight as it is. To highlight
// the same button after a redraw, call unhighlight_button first, or highlight_button returns
// early.
void draw_button(ManagerState& s, int index) {
  if (index < 1 || index > kButtonCount) return;
  const CommandButton& b = button(index);
  const uint8_t ends = s.scheme[ui::slot::kButtonEnds];
  PointerHidden ph(s);
  s.tk.write_cell(b.row, b.column, ends, 0xDD);
  s.tk.write_text(b.row, static_cast<uint8_t>(b.column + 1), s.scheme[ui::slot::kButtonText], b.label);
  s.tk.write_cell(b.row, static_cast<uint8_t>(b.column + 13), ends, 0xDE);
}

void draw_all_buttons(ManagerState& s) {
  for (int i = 1; i <= kButtonCount; ++i) draw_button(s, i);
}

void highlight_button(ManagerState& s, uint8_t row, uint8_t column) {
  if (s.focus.highlighted_row == row && s.focus.highlighted_column == column) return;
  // Has to run before the new position is recorded, because it repaints the ends at the old one.
  unhighlight_button(s);
  const uint8_t hi = s.scheme[ui::slot::kButtonHiEnds];
  {
    PointerHidden ph(s);
    s.tk.write_cell(row, column, hi, 0xDD);
    s.tk.write_cell(row, static_cast<uint8_t>(column + 13), hi, 0xDE);
  }
  s.focus.highlighted_row = row;
  s.focus.highlighted_column = column;
}

void highlight_button(ManagerState& s, int index) {
  const CommandButton& b = button(index);
  highlight_button(s, b.row, b.column);
}

// Works from the recorded position alone, so it needs no button number. Clearing the record
// afterwards makes a second call do nothing.
void unhighlight_button(ManagerState& s) {
  if (s.focus.highlighted_row == 0) return;
  const uint8_t ends = s.scheme[ui::slot::kButtonEnds];
  {
    PointerHidden ph(s);
    s.tk.write_cell(s.focus.highlighted_row, s.focus.highlighted_column, ends, 0xDD);
    s.tk.write_cell(s.focus.highlighted_row, static_cast<uint8_t>(s.focus.highlighted_column + 13),
                    ends, 0xDE);
  }
  s.focus.highlighted_row = 0;
  s.focus.highlighted_column = 0;
}

// button() throws on a bad index before any focus state has changed.
void focus_button(ManagerState& s, int index) {
  const CommandButton& b = button(index);
  s.focus.button = static_cast<uint8_t>(index);
  s.focus.button_row = b.row;
  highlight_button(s, b.row, b.column);
}

}  // namespace manager
