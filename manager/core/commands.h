#pragma once
// The operations the main screen's buttons start, and the box services they call back.
// Each is defined in the folder that owns it; the shell only dispatches. The button's
// preconditions (something selected, room in the right box) are tested by the shell before
// the call, so an operation may take them as given.
#include <cstdint>
#include <string_view>

#include "manager/core/state.h"

namespace manager {

// ---- box services (manager/boxes) ----
// Reads the current drive and directory into the left box (patterns, drives, sort).
void read_directory(ManagerState& s);
// The directory-change rebuild: reset the left box (selection, totals, insertion state),
// read the directory again, redraw the path line, the box and its frame.
void rebuild_left_box(ManagerState& s);
void draw_path_line(ManagerState& s);
void draw_rows(ManagerState& s, FileBox& box);
void update_status(ManagerState& s, FileBox& box);
// Forgets a box's selection: list, count, byte total and its two status rows.
void clear_selection(ManagerState& s, FileBox& box);
// Refreshes sizes and adds new files to the left box after files were written.
void rescan_after_viewer(ManagerState& s);
// Appends one right-box row and its record; false (nothing changed) when the box already
// holds 500 entries. `visible` is the 14-character row text (a space, the name column, a
// space). The box is not redrawn: callers redraw once after a run of appends.
bool append_batch_row(ManagerState& s, std::string_view visible, std::string_view source,
                      std::string_view switches, uint32_t size);
// Number of right-box rows holding an entry.
int batch_row_count(const ManagerState& s);

// ---- what the buttons run (core/buttons.h's table; owner folder in brackets) ----
void add_to_batch(ManagerState& s);                          // [shell]
void move_rename_files(ManagerState& s);                     // [fileops]
void delete_files(ManagerState& s);                          // [fileops]
void select_deselect_dialog(ManagerState& s, BoxSide side);  // [shell]
void file_filter_dialog(ManagerState& s);                    // [fileops]
void help_pages(ManagerState& s);                            // [help]
void open_options_panel(ManagerState& s);                    // [batch]
void colour_scheme_editor(ManagerState& s);                  // [shell, over settings]
// Loads one batch file (a DOS path) into the right box as a Load Batch command of its own.
void load_batch_file(ManagerState& s, std::string_view dos_path);  // [batch]
// Loads every selected "bat" file of the left box as one Load Batch command.
void load_selected_batches(ManagerState& s);                 // [shell]
void save_batch(ManagerState& s);                            // [batch]
// Insert: the right box's insertion marker appears; the next Enter there moves the selection.
void start_insert_mode(ManagerState& s);                     // [shell]
void find_files(ManagerState& s);                            // [find]
void preview(ManagerState& s);                               // [batch]
// Clear: removes the selected entries from the batch.
void clear_batch_selection(ManagerState& s);                 // [shell]
// Exit Program: ends the run, giving back the start drive, directory and screen.
void exit_program(ManagerState& s);                          // [shell]

// ---- the options panel inside the main loop (manager/batch) ----
// Draws the panel when it is open and not yet drawn in this state.
void options_panel_draw(ManagerState& s);
// Input while the panel is open; the shell hands over every key and mouse reading that
// is not for the right button column.
void options_panel_input(ManagerState& s, uint16_t key, const ui::MouseReading& mouse,
                         bool mouse_valid);
// Stores the panel's switches into the entry it shows, then brings the panel back to the
// first selected entry. Every command that changes the right box's selection while the
// panel is open calls this first. A no-op when the panel is closed.
void options_panel_restart(ManagerState& s);
// Stores the panel's switches into the entry it shows (when it is still there), for a
// command about to move or change the right box's rows; a no-op when the panel is closed.
void options_panel_store(ManagerState& s);
// Brings an open panel back to the first selected entry without storing: for after such a
// command, which stored first.
void options_panel_start_again(ManagerState& s);

}  // namespace manager
