// The main loop: the focus between the left box, the buttons and the right box; running a
// button; the buttons the shell runs itself; opening a drive or directory.
#include <algorithm>
#include <string>
#include <vector>

#include "manager/batch/batch.h"
#include "manager/boxes/boxes.h"
#include "manager/boxes/rows.h"
#include "manager/core/commands.h"
#include "manager/core/dos_files.h"
#include "manager/find/find.h"
#include "manager/settings/colour_editor.h"
#include "manager/shell/shell.h"

namespace manager {

namespace {

bool in_right_column(int index) { return button_column(index) == outer_button_column(+1); }

void pointer_to_button(ManagerState& s, int index) {
  if (!s.input().mouse.present) return;
  const CommandButton& b = button(index);
  s.input().move_pointer(static_cast<uint16_t>((b.column + 6) * 8), static_cast<uint16_t>(b.row * 8));
}

// Into a box at the line of a screen row (rows 5 and 19 count as 6 and 18).
void enter_box(ManagerState& s, BoxSide side, uint8_t screen_row) {
  FileBox& box = s.box(side);
  const int row = std::clamp<int>(screen_row, 6, 18);
  s.focus.zone = side == BoxSide::Left ? FocusZone::LeftBox : FocusZone::RightBox;
  set_cursor_line(s, box, row - 6);
  set_main_pointer_limits(s);
  if (s.input().mouse.present) {
    // Both values lie inside the zones of zone_of_pointer (below 160, above 456), so the pointer
    // agrees with the new focus.
    const uint16_t x = side == BoxSide::Left ? 80 : 520;
    s.input().move_pointer(x, static_cast<uint16_t>((6 + box.cursor_line) * 8));
  }
}

// Out of a box with Right (left box) or Left (right box): the button in the column last
// focused whose row is the cursor's, or the nearest one above it.
void leave_box(ManagerState& s, const FileBox& box) {
  const uint8_t row = static_cast<uint8_t>(6 + box.cursor_line);
  const int index = button_in_column(button_column(s.focus.button), row);
  s.focus.zone = FocusZone::Buttons;
  focus_button(s, index);
  pointer_to_button(s, index);
}

// The limits are pixels, and 160 and 456 themselves still belong to the buttons.
FocusZone zone_of_pointer(const ui::MouseReading& r) {
  if (r.x < 160) return FocusZone::LeftBox;
  if (r.x > 456) return FocusZone::RightBox;
  return FocusZone::Buttons;
}

// The keyboard's moves on the button panel. Returns true when the key was one of them.
bool button_key(ManagerState& s, uint16_t key) {
  const int at = s.focus.button;
  int target = 0;
  switch (key) {
    case ui::key::kUp: target = button_above_below(at, -1); break;
    case ui::key::kDown: target = button_above_below(at, +1); break;
    case ui::key::kHome:
    case ui::key::kPgUp: target = button_column_end(at, -1); break;
    case ui::key::kEnd:
    case ui::key::kPgDn: target = button_column_end(at, +1); break;
    case ui::key::kLeft:
    case ui::key::kRight: {
      const int side = key == ui::key::kLeft ? -1 : +1;
      target = button_beside(at, side);
      if (target == 0) {
        // Past the outermost column: into the box on that side, at the button's row.
        enter_box(s, side < 0 ? BoxSide::Left : BoxSide::Right,
                  at ? s.focus.button_row : button(button_column_end(0, -1)).row);
        return true;
      }
      break;
    }
    default:
      return false;
  }
  if (target >= 1 && target <= kButtonCount) {
    focus_button(s, target);
    pointer_to_button(s, target);
  }
  return true;
}

bool options_panel_has_input(ManagerState& s, const ui::MouseReading* r) {
  if (!s.focus.options_panel_open) return false;
  const bool right_column = s.focus.zone == FocusZone::Buttons && in_right_column(s.focus.button);
  if (!right_column) return true;
  return r && r->x <= 298;
}

// The button panel's input until something happens that the main loop must see: a button
// ran, the focus went into a box, or a key moved the focus.
void button_panel(ManagerState& s) {
  ui::Input& in = s.input();
  const bool mouse = in.mouse.present;
  uint16_t last_x = 0xFFFF, last_y = 0xFFFF;
  for (;;) {
    ui::MouseReading r;
    if (mouse) r = read_main_mouse(s);
    uint16_t key = 0;
    if (in.key_waiting()) {
      key = in.read_key();
      if (ui::key::scan(key) == ui::key::kScanEnter) s.focus.enter_latch = true;
    }

    if (options_panel_has_input(s, mouse ? &r : nullptr)) {
      // The pointer over a button of the right column takes the focus there, as hovering
      // does on the open screen; the panel keeps everything else.
      if (mouse && r.x > 298 && r.buttons == 0 && !key) {
        const int under = button_at(r.row(), r.column());
        if (under && in_right_column(under)) {
          s.focus.zone = FocusZone::Buttons;
          focus_button(s, under);
          continue;
        }
        if (r.x > 456) {
          s.focus.zone = FocusZone::RightBox;
          return;
        }
      }
      const bool pressed = mouse && r.buttons != 0;
      if (key || pressed) {
        options_panel_input(s, key, r, mouse);
        return;
      }
      // The panel hears the pointer only when it moved, so a still pointer lets the
      // program wait.
      if (mouse && (r.x != last_x || r.y != last_y)) {
        last_x = r.x;
        last_y = r.y;
        options_panel_input(s, 0, r, true);
      }
      continue;
    }

    if (mouse) {
      const FocusZone z = zone_of_pointer(r);
      if (z != FocusZone::Buttons && !(z == FocusZone::LeftBox && s.focus.options_panel_open)) {
        s.focus.zone = z;
        return;
      }
      const int under = button_at(r.row(), r.column());
      if (under && (under != s.focus.button || s.focus.highlighted_row == 0)) focus_button(s, under);
      if (in.is_click(r)) {
        // A click beside every button counts for nothing.
        if (under) dispatch_button(s, under);
        else in.wait_buttons_released();
        return;
      }
      if (key == ui::key::kEnter) {
        if (under) dispatch_button(s, under);
        s.focus.enter_latch = false;
        return;
      }
      if (key && button_key(s, key)) return;
      continue;
    }

    if (key == ui::key::kEnter) {
      if (s.focus.button) dispatch_button(s, s.focus.button);
      s.focus.enter_latch = false;
      return;
    }
    if (key && button_key(s, key)) return;
  }
}
}  // namespace

void load_selected_batches(ManagerState& s) {
  s.tk.show_wait_box();
  std::string dir = current_directory_path(s.m);
  if (dir.back() != '\\') dir.push_back('\\');
  // One command over all the chosen files: only its first picture line replaces the right
  // box's selection, so the missing pictures of every file come back selected.
  std::vector<std::string> paths;
  for (uint16_t r : s.left_box.selection) {
    if (r == 0 || r >= s.left_box.rows.size()) continue;
    const FileEntry& e = s.left_box.rows[r];
    if (extension_of(e) != "bat") continue;
    paths.push_back(dir + name_from_column(e.name_column()));
  }
  batch::load_batch_files(s, paths);
  s.tk.close_box();
  clear_selection(s, s.left_box);
  draw_rows(s, s.left_box);
  redraw_box(s, s.right_box);
}

void colour_scheme_editor(ManagerState& s) {
  edit_colour_scheme(s, {.file_find = find::draw_sample_window});
}

void start_insert_mode(ManagerState& s) {
  s.focus.insert_mode = true;
  const PointerHidden ph(s);
  draw_insert_marker(s);
}

void exit_program(ManagerState& s) { exit_manager(s, 0); }

void dispatch_button(ManagerState& s, int index) {
  if (index < 1 || index > kButtonCount) return;
  focus_button(s, index);
  s.input().wait_buttons_released();
  const CommandButton& b = button(index);
  if (!b.ready || b.ready(s)) b.run(s);
  s.focus.enter_latch = false;
  s.input().wait_buttons_released();
}

// Removes the selected rows from the right box and their items from the batch. box.rows and
// s.batch share one numbering from 1, so each step must treat both alike.
void clear_batch_selection(ManagerState& s) {
  FileBox& box = s.right_box;
  if (s.focus.options_panel_open) {
    // Row 3 is cleared first: the panel shows its picture's name there.
    fill_desktop(s, 3, 1, 40);
    options_panel_draw(s);
  }
  // Taken now because the selection is emptied before the end, while top and current_row still
  // need the count.
  const std::size_t removed = box.selection.size();
  for (uint16_t r : box.selection) {
    if (r == 0 || r >= box.rows.size()) continue;
    box.rows[r] = FileEntry::blank();
    s.batch[r].deleting = true;
  }
  // Close the gaps, keeping the order of what stays.
  std::size_t out = 1;
  // out is the next row to fill and never passes r, so nothing is overwritten before it is copied.
  // With rows A B C D and B and C selected, D moves from row 4 to row 2 and out ends at 3, leaving
  // two rows.
  for (std::size_t r = 1; r < box.rows.size(); ++r) {
    if (s.batch[r].deleting || box.rows[r].is_blank()) continue;
    if (out != r) {
      box.rows[out] = box.rows[r];
      s.batch[out] = s.batch[r];
    }
    ++out;
  }
  for (std::size_t r = out; r < box.rows.size(); ++r) {
    box.rows[r] = FileEntry::blank();
    // A fresh item also drops the deleting mark, which would otherwise remain on the emptied rows.
    s.batch[r] = BatchItem{};
  }
  const int left = static_cast<int>(out) - 1;
  // row_count doesn't fall below the visible height, even with fewer pictures left; the
  // subtraction for top further down relies on that to stay at 0 or above.
  box.row_count = static_cast<uint16_t>(std::max(left, kVisibleRows));
  box.top = static_cast<uint16_t>(std::max<int>(0, box.top - static_cast<int>(removed)));
  // Cursor and scroll position both move up by the number removed, wherever those rows were. With
  // 3 removed, top 2 and current_row 5 become 0 and 2, so cursor_line is 1.
  int current = std::max<int>(1, box.current_row - static_cast<int>(removed));
  current = std::min<int>(current, box.row_count);
  box.current_row = static_cast<uint16_t>(current);
  if (box.top + kVisibleRows > box.row_count) box.top = static_cast<uint16_t>(box.row_count - kVisibleRows);
  // top counts the rows scrolled off above, so the first visible row is top + 1 and the cursor
  // must not be above it.
  if (box.current_row <= box.top) box.top = static_cast<uint16_t>(box.current_row - 1);
  box.cursor_line = static_cast<uint8_t>(box.current_row - box.top - 1);
  box.selection.clear();
  box.selected_bytes = 0;
  redraw_box(s, box);
  update_status(s, box);
  if (s.focus.options_panel_open) options_panel_restart(s);
}

void open_left_entry(ManagerState& s) {
  pc::Machine& m = s.m;
  FileBox& box = s.left_box;
  if (box.current_row == 0 || box.current_row >= box.rows.size()) return;
  // A copy, so the entry stays valid whatever happens to the box's rows.
  const FileEntry e = box.rows[box.current_row];
  // The name starts at byte 1: a drive has its letter there and a colon after it.
  const bool drive = e.bytes[2] == ':';
  if (drive) {
    const std::string probe = std::string(1, static_cast<char>(e.bytes[1])) + ":*.*";
    const pc::DosResult r = m.dos.find_first(probe, 0x10);
    // A drive that answers "no more files" is ready but empty.
    if (!r.ok() && r.ax != 0x12) return;
  }
  {
    PointerHidden ph(s);
    fill_desktop(s, 22, 3, 42);
    fill_desktop(s, 23, 3, 42);
  }
  box.selected_bytes = 0;
  if (drive) {
    // DOS numbers drives from 0, so A gives 0 and C gives 2.
    m.dos.select_drive(static_cast<uint8_t>(e.bytes[1] - 'A'));
  } else if (e.bytes[1] == '.' && e.bytes[2] == '.') {
    std::string dir;
    m.dos.current_directory(0, dir);
    const std::size_t cut = dir.rfind('\\');
    // DOS gives the current directory without drive or leading backslash. TAM\PICS is cut to TAM
    // and becomes \TAM; plain TAM has no backslash to cut at, so the root is chosen.
    m.dos.change_directory("\\" + (cut == std::string::npos ? std::string() : dir.substr(0, cut)));
  } else if (box.current_row <= box.last_non_file_row) {
    std::string dir;
    m.dos.current_directory(0, dir);
    const std::string name = name_from_column(e.name_column());
    // When the directory can't be entered the old list stays, as the rebuild below is skipped.
    if (!m.dos.change_directory("\\" + (dir.empty() ? std::string() : dir + "\\") + name).ok())
      return;
  } else {
    return;
  }
  rebuild_left_box(s);
}

// Each pass hands the input to one owner, chosen from s.focus, and looks again when it returns.
// The handlers therefore change zones just by setting s.focus.zone and returning.
void main_loop(ManagerState& s) {
  for (;;) {
    {
      PointerHidden ph(s);
      fill_desktop(s, 1, 0, 78);
      fill_desktop(s, 2, 0, 78);
    }
    // The drawn flag limits this to one drawing for each time it is cleared.
    if (s.focus.options_panel_open && !s.focus.options_panel_drawn) {
      // Row 3 is refilled before the panel is drawn, so the picture name it shows there
      // stays on the screen.
      {
        PointerHidden ph(s);
        fill_desktop(s, 3, 1, 40);
      }
      options_panel_draw(s);
      s.focus.options_panel_drawn = true;
    }
    if (s.focus.zone == FocusZone::LeftBox && s.focus.insert_mode) {
      s.focus.insert_mode = false;
      clear_insert_marker(s);
      set_main_pointer_limits(s);
    }
    const bool box_zone = s.focus.zone == FocusZone::RightBox ||
                          (s.focus.zone == FocusZone::LeftBox && !s.focus.options_panel_open);
    if (box_zone) {
      FileBox& box = s.focus.zone == FocusZone::LeftBox ? s.left_box : s.right_box;
      set_main_pointer_limits(s);
      const BoxExit why = box_input(s, box);
      switch (why) {
        case BoxExit::Open:
          open_left_entry(s);
          break;
        case BoxExit::ToButtonsLeft:
        case BoxExit::ToButtonsRight:
          leave_box(s, box);
          break;
        case BoxExit::PointerLeft: {
          // A press the box has kept for later is where the pointer counts as being, since the
          // mouse may have moved on since.
          const FocusZone z = zone_of_pointer(s.focus.press_held ? s.focus.held_press : s.input().read_mouse());
          // If the pointer still reads as inside the zone just left, the buttons take over, so the
          // same box isn't entered again at once.
          s.focus.zone = z == s.focus.zone ? FocusZone::Buttons : z;
          break;
        }
      }
      continue;
    }
    button_panel(s);
  }
}

}  // namespace manager
