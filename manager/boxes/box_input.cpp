// The input loop of the active box: cursor keys, selection, opening, the mouse over the list
// and the scroll bar.
#include <algorithm>
#include <string>

#include "manager/boxes/boxes.h"
#include "manager/boxes/rows.h"
#include "manager/core/dos_files.h"

namespace manager {

namespace {
constexpr int kLast = kVisibleRows - 1;

bool has_focus(const ManagerState& s, const FileBox& box) {
  return s.focus.zone == (box.side == BoxSide::Left ? FocusZone::LeftBox : FocusZone::RightBox);
}

// Tells the host which host file the entry under the cursor stands for, for the title: a
// box shows 8.3 names, and two long names (HOLIDA~1.TIF, HOLIDA~2.TIF) look alike there.
// A drive, "..", or a blank row names nothing; where the machine cannot tell, the title
// stays as it is. Nothing on the screen changes.
void name_cursor_entry(ManagerState& s, const FileBox& box) {
  const uint16_t r = box.current_row;
  std::string path;
  if (r >= 1 && r <= box.row_count && r < box.rows.size()) {
    const FileEntry& e = box.rows[r];
    const bool left = box.side == BoxSide::Left;
    const bool drive_or_parent = e.bytes[2] == ':' || (e.bytes[1] == '.' && e.bytes[2] == '.');
    if (!e.is_blank() && e.bytes[1] != 0 && !(left && drive_or_parent)) {
      const std::string dir = left ? current_directory_path(s.m)
                                   : (r < s.batch.size() ? s.batch[r].source : std::string());
      if (!dir.empty()) path = join_path(dir, name_from_column(e.name_column()));
    }
  }
  if (path.empty()) {
    s.m.dos.tell_subject("");
  } else if (auto host = s.m.dos.host_name_of(path)) {
    s.m.dos.tell_subject(*host);
  }
}

void after_move(ManagerState& s, FileBox& box, uint16_t old_top, int old_line) {
  const bool bar = !s.input().mouse.present;
  if (box.top != old_top || (box.side == BoxSide::Right && s.focus.insert_mode)) {
    draw_rows(s, box);
  } else if (old_line != box.cursor_line) {
    PointerHidden ph(s);
    draw_line(s, box, old_line, false);
    draw_line(s, box, box.cursor_line, bar);
  }
  update_thumb(s, box);
  if (box.side == BoxSide::Right) show_item_source(s);
  if (has_focus(s, box)) name_cursor_entry(s, box);
}

void home(FileBox& box) {
  box.top = 0;
  box.current_row = 1;
  box.cursor_line = 0;
}

void end(FileBox& box) {
  box.top = static_cast<uint16_t>(box.row_count - kVisibleRows);
  box.current_row = box.row_count;
  box.cursor_line = kLast;
}

bool openable(const FileBox& box) {
  if (box.side != BoxSide::Left) return false;
  const uint16_t r = box.current_row;
  return r >= 1 && r <= box.last_non_file_row && r < box.rows.size() && !box.rows[r].is_blank();
}

// The pointer follows the cursor line (the box keeps its column).
void pointer_to_cursor(ManagerState& s, FileBox& box) {
  if (!s.input().mouse.present) return;
  const ui::MouseReading r = s.input().read_mouse();
  s.input().move_pointer(r.x, static_cast<uint16_t>((6 + box.cursor_line) * 8));
}
}  // namespace

ui::MouseReading read_main_mouse(ManagerState& s) {
  if (s.focus.press_held) {
    s.focus.press_held = false;
    return s.focus.held_press;
  }
  return s.input().read_mouse();
}

void redraw_box(ManagerState& s, FileBox& box) {
  draw_rows(s, box);
  update_thumb(s, box);
  if (box.side == BoxSide::Right) show_item_source(s);
}

void set_cursor_line(ManagerState& s, FileBox& box, int line) {
  line = std::clamp(line, 0, kLast);
  // Never past the last row.
  while (line > 0 && box.top + line + 1 > box.row_count) --line;
  const uint16_t old_top = box.top;
  const int old_line = box.cursor_line;
  box.cursor_line = static_cast<uint8_t>(line);
  box.current_row = static_cast<uint16_t>(box.top + line + 1);
  after_move(s, box, old_top, old_line);
}

bool move_cursor_key(ManagerState& s, FileBox& box, uint16_t key) {
  const uint16_t old_top = box.top;
  const int old_line = box.cursor_line;
  switch (key) {
    case ui::key::kUp:
      if (box.cursor_line > 0) {
        --box.cursor_line;
        --box.current_row;
      } else if (box.top > 0) {
        --box.top;
        --box.current_row;
      }
      break;
    case ui::key::kDown:
      if (box.current_row < box.row_count) {
        if (box.cursor_line < kLast) ++box.cursor_line;
        else ++box.top;
        ++box.current_row;
      }
      break;
    case ui::key::kPgUp:
      if (box.top < kVisibleRows) {
        home(box);
      } else {
        box.top = static_cast<uint16_t>(box.top - kVisibleRows);
        box.current_row = static_cast<uint16_t>(box.current_row - kVisibleRows);
      }
      break;
    case ui::key::kPgDn:
      if (box.current_row >= box.row_count) break;
      if (box.top + kVisibleRows + kVisibleRows > box.row_count) {
        end(box);
      } else {
        box.top = static_cast<uint16_t>(box.top + kVisibleRows);
        box.current_row = static_cast<uint16_t>(box.current_row + kVisibleRows);
      }
      break;
    case ui::key::kHome:
      home(box);
      break;
    case ui::key::kEnd:
      end(box);
      break;
    default:
      return false;
  }
  // With a mouse, a scroll step with no key behind it waits for two retraces: what paces
  // scrolling by the scroll bar (a held key's repeats are not held back).
  if (box.top != old_top && s.input().mouse.present && !s.input().key_waiting())
    wait_two_retraces(s);
  after_move(s, box, old_top, old_line);
  return true;
}

BoxExit box_input(ManagerState& s, FileBox& box) {
  ui::Input& in = s.input();
  const bool mouse = in.mouse.present;
  int last_toggled_row = -1;
  int paging = 0;  // -1 up, +1 down while the select button stays down on the track
  bool hold_select = false;
  if (box.side == BoxSide::Right) show_item_source(s);
  name_cursor_entry(s, box);
  for (;;) {
    if (mouse) {
      const ui::MouseReading r = read_main_mouse(s);
      const bool inside = box.side == BoxSide::Left ? (r.x >= 16 && r.x <= 159)
                                                    : (r.x > 456 && r.x <= 607);
      // Leaving the box's columns hands the input on at once, a button held or not: a press
      // that lands outside (the pointer jumped there with the button already down, as a
      // quick click or a terminal's report gives it) belongs to what lies under it, and is
      // kept for it until it reads the mouse.
      if (!inside) {
        if (r.buttons != 0) {
          s.focus.press_held = true;
          s.focus.held_press = r;
        }
        return BoxExit::PointerLeft;
      }
      const int row = r.row();
      const int line = row - 6;
      const bool on_list = line >= 0 && line <= kLast;
      if (r.buttons == 0) {
        box.drag = DragState::None;
        last_toggled_row = -1;
        paging = 0;
        hold_select = false;
        if (inside && on_list && line != box.cursor_line &&
            box.top + line + 1 <= box.row_count)
          set_cursor_line(s, box, box.cursor_line + (line > box.cursor_line ? 1 : -1));
      } else if (in.is_other(r) && inside) {
        if (on_list && row != last_toggled_row && box.top + line + 1 <= box.row_count) {
          last_toggled_row = row;
          if (line != box.cursor_line) set_cursor_line(s, box, line);
          toggle_selection(s, box);
          if (box.side == BoxSide::Right && !s.focus.insert_mode) show_item_source(s);
        }
      } else if (in.is_click(r) && inside && on_list && !hold_select) {
        const int col = r.column();
        if (col < box.left + 15) {
          if (box.top + line + 1 <= box.row_count && line != box.cursor_line)
            set_cursor_line(s, box, line);
          if (openable(box) && box.current_row == box.top + line + 1) {
            // One press, one action: the pointer stays put until the button is up.
            s.m.mouse.set_x_limits(r.x, r.x);
            s.m.mouse.set_y_limits(r.y, r.y);
            in.wait_buttons_released();
            set_main_pointer_limits(s);
            return BoxExit::Open;
          }
          hold_select = true;
        } else {
          const int thumb = box.thumb;
          if (line == thumb) {
            if (paging == 0) {
              if (thumb == 0) move_cursor_key(s, box, ui::key::kHome);
              else if (thumb == kLast) move_cursor_key(s, box, ui::key::kEnd);
            }
            hold_select = true;
          } else {
            const int dir = line < thumb ? -1 : 1;
            if (paging == 0 || paging == dir) {
              paging = dir;
              move_cursor_key(s, box, dir < 0 ? ui::key::kPgUp : ui::key::kPgDn);
            }
          }
        }
      }
    }
    if (in.key_waiting()) {
      const uint16_t key = in.read_key();
      if (ui::key::scan(key) == ui::key::kScanEnter) s.focus.enter_latch = true;
      if (move_cursor_key(s, box, key)) {
        pointer_to_cursor(s, box);
        continue;
      }
      switch (key) {
        case ui::key::kIns: {
          toggle_selection(s, box);
          if (!mouse) box.drag = DragState::None;
          move_cursor_key(s, box, ui::key::kDown);
          pointer_to_cursor(s, box);
          break;
        }
        case ui::key::kEnter:
          if (openable(box)) return BoxExit::Open;
          break;
        case ui::key::kRight:
          if (box.side == BoxSide::Left) return BoxExit::ToButtonsRight;
          break;
        case ui::key::kLeft:
          if (box.side == BoxSide::Right) return BoxExit::ToButtonsLeft;
          break;
        default:
          break;
      }
    }
  }
}

}  // namespace manager
