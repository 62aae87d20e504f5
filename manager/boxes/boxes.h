#pragma once
// The two file boxes beyond the services every operation calls (commands.h): the frame,
// the scroll bar, the cursor, selection, the source line of the right box, the insertion
// marker and the Insert move, and the input loop of the active box.
#include <cstdint>
#include <string>
#include <string_view>

#include "manager/core/commands.h"

namespace manager {

// Frame, shadow and track. `first` draws the drop shadow and the frame as well (the first
// drawing of the screen); later calls clear the left box's interior and redraw the track.
void draw_box_frame(ManagerState& s, FileBox& box, bool first);
void draw_scroll_track(ManagerState& s, FileBox& box);
// Puts the thumb where the current row says, moving it from where it was.
void update_thumb(ManagerState& s, FileBox& box);
// One visible line (0-12) in its selection colour, or as the cursor bar when asked.
void draw_line(ManagerState& s, FileBox& box, int line, bool cursor_bar);
// The source directory of the current right-box row on row 3, columns 41-78.
void show_item_source(ManagerState& s);
// The same for a path, as a pure function: the 38 cells of columns 41-78.
std::string source_line_cells(std::string_view path);
// The path line's cells from column 5 on for a directory (without drive), 32 at most.
std::string path_line_text(std::string_view directory);

void toggle_selection(ManagerState& s, FileBox& box);
// Selection list maintenance.
void add_to_selection(FileBox& box, uint16_t row, uint32_t size);
void remove_from_selection(FileBox& box, uint16_t row, uint32_t size);
uint32_t row_size(const ManagerState& s, const FileBox& box, uint16_t row);
void recompute_selected_bytes(ManagerState& s, FileBox& box);

void draw_insert_marker(ManagerState& s);
void clear_insert_marker(ManagerState& s);
// The Insert move: the selected right-box rows go, in selection order, directly after the
// current row; then the selection is cleared and insert mode ends.
void move_selected_to_marker(ManagerState& s);
// The move itself on rows and records, without drawing (for tests and the above).
void insert_move(std::vector<FileEntry>& rows, std::vector<BatchItem>& items,
                 std::vector<uint16_t> selection, uint16_t insertion_point);

// The cursor keys of a box (Up, Down, PgUp, PgDn, Home, End) on top, cursor line and
// current row; redraws what moved. Returns false for other keys.
bool move_cursor_key(ManagerState& s, FileBox& box, uint16_t key);
// Sets the cursor to a visible line directly (redraws what moved).
void set_cursor_line(ManagerState& s, FileBox& box, int line);
// Scrolls the list to a new top keeping the cursor line, then redraws everything.
void redraw_box(ManagerState& s, FileBox& box);

// Keeps the mouse inside the main screen's pointer area (columns 3-75, rows 5-19; the
// right edge at column 65 while inserting in the right box).
void set_main_pointer_limits(ManagerState& s);

enum class BoxExit : uint8_t { ToButtonsLeft, ToButtonsRight, PointerLeft, Open };
// The main screen's mouse reading: a press kept for this zone (FocusState::held_press) is
// handed out once, at the place it was made, before the driver is read again.
ui::MouseReading read_main_mouse(ManagerState& s);
// The input loop of the active box; returns why it ended.
BoxExit box_input(ManagerState& s, FileBox& box);

// The drives the left box lists: A and B from the equipment word (and CMOS on an AT),
// C on from DOS's current-directory table.
std::string build_drive_list(pc::Machine& m);

// The desktop character in the Main screen colour over cells of a row.
void fill_desktop(ManagerState& s, uint8_t row, uint8_t first, uint8_t last);

// Two waits for the start of a vertical retrace: what paces scrolling with the mouse.
void wait_two_retraces(ManagerState& s);

}  // namespace manager
