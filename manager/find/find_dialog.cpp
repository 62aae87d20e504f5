// The File Find dialog: the focus over its controls with the keys and the mouse, the
// search field, the check boxes and the buttons; the search itself is find_search.cpp's,
// the drawing find_window.cpp's.
#include "manager/core/commands.h"
#include "manager/find/find.h"
#include "manager/find/find_controls.h"
#include "manager/find/find_search.h"
#include "manager/find/find_window.h"
#include "shared/formats/picture_types.h"
#include "shared/ui/notices.h"

namespace manager::find {

namespace {

namespace key = ui::key;

class Dialog {
 public:
  explicit Dialog(ManagerState& st)
      : s(st),
        tk(st.tk),
        d(dialog_state(st)),
        drives_(listed_drives(st)),
        search_(st, d, window_, [this] { return stop_requested(); }),
        controls_(drives_.size(), search_.stopped()),
        window_(st, d, drives_, controls_) {}

  void run();

 private:
  ManagerState& s;
  ui::Toolkit& tk;
  DialogState& d;
  std::string drives_;  // the left box's drive rows, in order
  Search search_;
  Controls controls_;
  FindWindow window_;
  bool closed_ = false;
  // Last known pointer position in mouse units, eight to a cell. handle_mouse compares against it
  // to tell a real move from a resting pointer.
  uint16_t last_x_ = 0xFFFF, last_y_ = 0xFFFF;

  bool mouse() const { return tk.input.mouse.present; }
  void set_focus(int c, bool by_keyboard);
  void space_on(int c);
  void activate(int c);
  void start_search(bool resume);
  void edit_field();
  bool stop_requested();
  bool handle_key(uint16_t k, bool during_search);
  void handle_mouse();
};

void Dialog::set_focus(int c, bool by_keyboard) {
  if (c == d.focus) return;
  window_.move_focus(d.focus, c);
  d.focus = c;
  if (by_keyboard && mouse()) {
    // The pointer follows a focus the keys moved, when it rests on a control.
    const ui::MouseReading r = tk.input.read_mouse();
    if (controls_.at(r.row(), r.column(), false) >= 0) {
      const Place p = place_of(c);
      last_x_ = static_cast<uint16_t>(p.column * 8);
      last_y_ = static_cast<uint16_t>(p.row * 8);
      tk.input.move_pointer(last_x_, last_y_);
    }
  }
}

void Dialog::space_on(int c) {
  if (c == kAllDrives) {
    d.drive_mode = DriveMode::All;
    d.drives = {};
    for (char l : drives_) d.drives[static_cast<std::size_t>(l - 'A')] = 1;
  } else if (c == kDefaultDrive) {
    d.drive_mode = DriveMode::Default;
    d.drives = {};
    d.drives[s.m.dos.current_drive() % 26] = 1;
  } else if (c == kOverwrite || c == kAppend) {
    d.append = c == kAppend;
  } else if (c >= kFirstDrive && c <= kLastDrive && controls_.exists(c)) {
    d.drive_mode = DriveMode::Individual;
    uint8_t& f = d.drives[static_cast<std::size_t>(drives_[static_cast<std::size_t>(c - kFirstDrive)] - 'A')];
    f = f ? 0 : 1;
  } else {
    return;
  }
  tk.input.hide_pointer();
  window_.draw_ticks();
  window_.draw_drives();
  tk.input.show_pointer();
}

void Dialog::activate(int c) {
  if (c == kStart && !search_.stopped()) start_search(false);
  else if (c == kResume && search_.stopped()) start_search(true);
  else if (c == kCancel) closed_ = true;
}

void Dialog::start_search(bool resume) {
  const SearchEnd end = search_.run(resume);
  if (end == SearchEnd::NotStarted) return;
  if (end == SearchEnd::Stopped) {
    if (d.focus == kStart) set_focus(kResume, false);
    window_.draw_start();
    window_.draw_counts(search_.found());
    return;
  }
  window_.draw_counts(search_.found());
  window_.draw_start();
}

void Dialog::edit_field() {
  ui::LineEditor& ed = tk.editor;
  const auto field_text = [&] {
    std::string text;
    for (uint8_t c = 0; c < kFieldWidth; ++c) {
      const auto ch = static_cast<char>(tk.read_cell(kFieldRow, static_cast<uint8_t>(kFieldColumn + c)) & 0xFF);
      if (ch == ' ' || ch == '\0') break;
      text.push_back(ch);
    }
    return text;
  };
  for (;;) {
    // A refused string stays in the field to be put right.
    ed.file_find = true;
    ed.redraw = false;
    ed.field_row = kFieldRow;
    ed.field_column = kFieldColumn;
    ed.field_width = kFieldWidth;
    const ui::EditExit exit = tk.edit_line({field_text()});
    ed.file_find = false;
    const std::string text = field_text();
    if (!valid_search_string(text)) {
      ui::error_tone(s.m);
      above_window(tk, [&] {
        tk.input.hide_pointer();
        tk.show_box({.left = 21, .top = 7, .kind = ui::BoxKind::Error},
                    {"         Error!", " ", "   Search string must ", "        end with",
                     formats::extension_list(".", " "), " ", "      Press any key"});
        tk.input.show_pointer();
        tk.wait_any_input_and_close();
      });
      continue;
    }
    d.search = text;
    tk.input.hide_pointer();
    window_.draw_field();
    tk.input.show_pointer();
    // Leaving backwards goes to the control before the field; every other way forwards
    // to Start (past it to Stop while Start is hidden).
    set_focus(exit == ui::EditExit::PreviousField ? controls_.previous(kField) : controls_.next(kField), true);
    return;
  }
}

// Asked by the walk after every directory: a click on Stop, Esc, or Enter on Stop stop
// it; the other keys and clicks move the focus as they do between searches.
bool Dialog::stop_requested() {
  if (mouse()) {
    const ui::MouseReading r = tk.input.read_mouse();
    if (tk.input.is_click(r)) {
      tk.input.wait_buttons_released();
      const int c = controls_.at(r.row(), r.column(), true);
      if (c == kStop) return true;
      if (c >= 0) set_focus(c, false);
    }
  }
  if (!tk.input.key_waiting()) return false;
  const uint16_t k = tk.input.read_key();
  if (k == key::kEsc) return true;
  if (k == key::kEnter) return d.focus == kStop;
  handle_key(k, true);
  return false;
}

// Focus keys, Space and Enter; true when the key was one of the dialog's.
bool Dialog::handle_key(uint16_t k, bool during_search) {
  const char ch = static_cast<char>(key::character(k));
  int to = -1;
  if (k == key::kTab || k == key::kRight || ch == '6') to = controls_.next(d.focus);
  else if (k == key::kShiftTab || k == key::kLeft || ch == '4') to = controls_.previous(d.focus);
  else if (k == key::kHome || k == key::kPgUp) to = kAllDrives;
  else if (k == key::kEnd || k == key::kPgDn) to = kCancel;
  else if (k == key::kDown || ch == '2') to = controls_.down(d.focus);
  else if (k == key::kUp || ch == '8') to = controls_.up(d.focus);
  if (to >= 0) {
    // While searching the field is only focused, not edited.
    if (to == kField && during_search) to = d.focus;
    set_focus(to, true);
    return true;
  }
  if (during_search) return false;
  if (k == key::kEsc) {
    closed_ = true;
    return true;
  }
  if (ch == ' ' && is_check_box(d.focus)) {
    space_on(d.focus);
    return true;
  }
  if (k == key::kEnter) {
    activate(d.focus);
    return true;
  }
  return false;
}

void Dialog::handle_mouse() {
  const ui::MouseReading r = tk.input.read_mouse();
  if (tk.input.is_other(r)) {
    tk.input.wait_buttons_released();
    closed_ = true;
    return;
  }
  if (tk.input.is_click(r)) {
    tk.input.wait_buttons_released();
    const uint8_t row = r.row(), col = r.column();
    if ((row == 13 || row == 14) && col >= 16 && col <= 28) {
      set_focus(kField, false);
      return;
    }
    const int c = controls_.at(row, col, false);
    if (c < 0) return;
    if (is_check_box(c)) {
      set_focus(c, false);
      space_on(c);
    } else if (c == kStart || c == kResume || c == kCancel) {
      if (controls_.focusable(c)) set_focus(c, false);
      activate(c);
    } else {
      set_focus(c, false);
    }
    return;
  }
  if (r.x == last_x_ && r.y == last_y_) return;
  last_x_ = r.x;
  last_y_ = r.y;
  const int c = controls_.at(r.row(), r.column(), true);
  if (c >= 0) set_focus(c, false);
}

void Dialog::run() {
  if (batch_row_count(s) >= kMaxBatchRows) {
    ui::show_notice(tk, ui::Notice::RightBoxFull);
    return;
  }
  quiet_errors(s, true);
  // Default drive follows the left box; All takes every listed drive.
  if (d.drive_mode == DriveMode::Default) {
    d.drives = {};
    d.drives[s.m.dos.current_drive() % 26] = 1;
  } else if (d.drive_mode == DriveMode::All) {
    d.drives = {};
    for (char l : drives_) d.drives[static_cast<std::size_t>(l - 'A')] = 1;
  }
  if (!controls_.focusable(d.focus)) d.focus = kAllDrives;
  window_.draw(false);
  // Only a move of the pointer takes the focus along; where it rests now does not count.
  if (mouse()) {
    const ui::MouseReading r = tk.input.read_mouse();
    last_x_ = r.x;
    last_y_ = r.y;
  }
  while (!closed_) {
    if (d.focus == kField) {
      edit_field();
      continue;
    }
    if (mouse()) {
      handle_mouse();
      if (closed_) break;
    }
    if (tk.input.key_waiting()) handle_key(tk.input.read_key(), false);
  }
  tk.close_box();
  tk.editor.file_find = false;
  quiet_errors(s, false);
}

}  // namespace

void run_find_dialog(ManagerState& s) { Dialog(s).run(); }

void draw_sample_window(ManagerState& s) {
  const std::string drives = listed_drives(s);
  const bool start_shown = false;
  const Controls controls(drives.size(), start_shown);
  FindWindow(s, dialog_state(s), drives, controls).draw(true);
}

}  // namespace manager::find

namespace manager {
void find_files(ManagerState& s) { find::run_find_dialog(s); }
}  // namespace manager
