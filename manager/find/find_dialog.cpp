// The File Find dialog: its 35 controls, keys and mouse, the Colour Select box, the search
// with its progress, Stop and Resume, the 500 limit dialog and "Search complete!".
#include <algorithm>
#include <numeric>

#include "manager/batch/batch_line.h"
#include "manager/boxes/boxes.h"
#include "manager/chooser/chooser.h"
#include "manager/core/commands.h"
#include "manager/find/find.h"
#include "shared/formats/picture_types.h"
#include "shared/ui/notices.h"

namespace manager::find {

namespace {

namespace key = ui::key;
namespace sl = ui::slot;

constexpr uint8_t kLeft = 15, kTop = 3;
constexpr int kAllDrives = 0, kDefaultDrive = 1, kOverwrite = 2, kAppend = 3;
constexpr int kFirstDrive = 4, kLastDrive = 29, kField = 30, kStart = 31, kStop = 32,
              kResume = 33, kCancel = 34, kControls = 35;
constexpr uint8_t kFieldRow = 13, kFieldColumn = 18, kFieldWidth = 12;
constexpr uint8_t kButtonRow = 18;
constexpr std::array<std::string_view, 4> kButtonLabels = {" Start ", " Stop ", " Resume ", " Cancel "};
constexpr std::array<uint8_t, 4> kButtonColumns = {18, 27, 35, 44};

struct Place {
  uint8_t column, row;
};

Place place_of(int c) {
  if (c == kAllDrives) return {18, 6};
  if (c == kDefaultDrive) return {34, 6};
  if (c == kOverwrite) return {18, 7};
  if (c == kAppend) return {34, 7};
  if (c >= kFirstDrive && c <= kLastDrive) {
    const int j = c - kFirstDrive;
    return {static_cast<uint8_t>(18 + 4 * (j % 9)), static_cast<uint8_t>(9 + j / 9)};
  }
  if (c == kField) return {kFieldColumn, kFieldRow};
  return {kButtonColumns[static_cast<std::size_t>(c - kStart)], kButtonRow};
}

bool is_check_box(int c) { return c >= kAllDrives && c <= kLastDrive; }
bool is_button(int c) { return c >= kStart && c <= kCancel; }

ui::MessageText window_text() {
  return {" ",
          " [ ] All drives  [ ] Default drive",
          " [ ] Overwrite   [ ] Append ",
          " ",
          " [ ] [ ] [ ] [ ] [ ] [ ] [ ] [ ] [ ]",
          " [ ] [ ] [ ] [ ] [ ] [ ] [ ] [ ] [ ]",
          " [ ] [ ] [ ] [ ] [ ] [ ] [ ] [ ]",
          " ",
          " " + std::string(kFieldWidth, static_cast<char>(ui::kPlaceholder)) +
              " : " + formats::extension_list(".", ""),
          "               Total in box:",
          " Search path :        Found:",
          " ",
          " ",
          "  Start    Stop    Resume   Cancel"};
}

// Critical errors answered Fail without a window, or shown again.
void quiet_errors(ManagerState& s, bool quiet) {
  if (!s.critical) return;
  s.critical->always_show = !quiet;
  s.critical->error_state = quiet ? 1 : 0;
}

class Dialog {
 public:
  Dialog(ManagerState& st, bool sample = false)
      : s(st), tk(st.tk), d(dialog_state(st)), drives_(listed_drives(st)), sample_(sample) {}

  void run();
  void draw_window();

 private:
  ManagerState& s;
  ui::Toolkit& tk;
  DialogState& d;
  std::string drives_;  // the left box's drive rows, in order
  bool sample_ = false;
  SearchState walk_;
  uint32_t found_ = 0;   // "Found:", over the searches of this opening
  uint16_t hits_ = 0;    // hits of this search
  bool searching_ = false;
  bool closed_ = false;
  uint16_t last_x_ = 0xFFFF, last_y_ = 0xFFFF;

  uint8_t a(uint8_t n) const { return tk.slot(n); }
  bool mouse() const { return tk.input.mouse.present; }
  bool drive_exists(int c) const {
    return c < kFirstDrive || c > kLastDrive || static_cast<std::size_t>(c - kFirstDrive) < drives_.size();
  }
  char drive_letter(int c) const { return drives_[static_cast<std::size_t>(c - kFirstDrive)]; }
  bool focusable(int c) const {
    if (!drive_exists(c)) return false;
    if (c == kStart && walk_.stopped) return false;
    return true;
  }

  // ---- drawing ----
  void draw_ticks();
  void draw_drives();
  void draw_field();
  void draw_control(int c, bool focused);
  void draw_counts();
  void draw_path(std::string_view path);
  void draw_start();
  void set_focus(int c, bool by_keyboard);

  // ---- focus moves ----
  int next_of(int c) const;
  int previous_of(int c) const;
  int down_of(int c) const;
  int up_of(int c) const;
  int control_at(uint8_t row, uint8_t column, bool hover) const;

  // ---- actions ----
  void space_on(int c);
  void activate(int c);
  void edit_field();
  bool colour_select();
  void start_search(bool resume);
  HitAnswer take_hit(const Hit& h);
  HitAnswer limit_dialog();
  bool save_to_batch();
  bool stop_requested();
  bool handle_key(uint16_t k, bool during_search);
  void handle_mouse();

  // A box above the window, on the second save level.
  template <class F>
  void above(F&& f) {
    const bool level = tk.second_level;
    tk.second_level = true;
    f();
    tk.second_level = level;
  }
};

// ---------------------------------------------------------------- drawing

void Dialog::draw_window() {
  tk.input.hide_pointer();
  ui::BoxParams p{.left = kLeft, .top = kTop, .kind = ui::BoxKind::FileFind};
  p.sample = sample_;
  tk.show_box(p, window_text());
  if (sample_) tk.window().open = false;
  tk.write_text(4, 17, a(sl::kFileFindTitle), "              File Find");
  draw_drives();
  draw_field();
  draw_ticks();
  draw_path(sample_ ? std::string_view("D:\\TORV\\SOFTWARE") : std::string_view());
  if (!sample_) draw_counts();
  for (int c = kStart; c <= kCancel; ++c) draw_control(c, sample_ ? c == kStart : false);
  if (!sample_) draw_control(d.focus, true);
  tk.input.show_pointer();
}

void Dialog::draw_ticks() {
  const auto tick = [&](int c, bool on) {
    const Place p = place_of(c);
    tk.write_cell(p.row, static_cast<uint8_t>(p.column + 1), on ? a(sl::kFileFindSelected) : a(sl::kFileFindText),
                  on ? '*' : ' ');
  };
  tick(kAllDrives, d.drive_mode == DriveMode::All);
  tick(kDefaultDrive, d.drive_mode == DriveMode::Default);
  tick(kOverwrite, !d.append);
  tick(kAppend, d.append);
}

void Dialog::draw_drives() {
  for (int c = kFirstDrive; c <= kLastDrive && drive_exists(c); ++c) {
    const Place p = place_of(c);
    const char letter = drive_letter(c);
    const bool on = d.drives[static_cast<std::size_t>(letter - 'A')] != 0;
    tk.write_cell(p.row, static_cast<uint8_t>(p.column + 1),
                  on ? a(sl::kFileFindSelected) : a(sl::kFileFindDriveLetter),
                  static_cast<uint8_t>(letter));
  }
}

void Dialog::draw_field() {
  std::string cells = d.search;
  cells.resize(kFieldWidth, ' ');
  tk.write_text(kFieldRow, kFieldColumn, a(sl::kFileFindEditField), cells);
}

void Dialog::draw_control(int c, bool focused) {
  const Place p = place_of(c);
  if (is_check_box(c)) {
    const uint8_t brackets = focused ? a(sl::kFileFindSelected) : a(sl::kFileFindText);
    tk.write_cell(p.row, p.column, brackets, '[');
    tk.write_cell(p.row, static_cast<uint8_t>(p.column + 2), brackets, ']');
  } else if (is_button(c)) {
    if (c == kStart && walk_.stopped) {
      tk.write_text(kButtonRow, 19, a(sl::kFileFindText), "     ");
      return;
    }
    tk.write_text(p.row, p.column, focused ? a(sl::kFileFindSelButton) : a(sl::kFileFindText),
                  kButtonLabels[static_cast<std::size_t>(c - kStart)]);
  }
}

void Dialog::draw_start() {
  tk.input.hide_pointer();
  draw_control(kStart, d.focus == kStart);
  tk.input.show_pointer();
}

void Dialog::draw_counts() {
  tk.input.hide_pointer();
  std::string found = found_ ? std::to_string(found_) : std::string();
  found.resize(8, ' ');
  tk.write_text(15, 46, a(sl::kFileFindSearchPath), found);
  std::string total = std::to_string(std::max(batch_row_count(s), 0));
  total.resize(8, ' ');
  tk.write_text(14, 46, a(sl::kFileFindSearchPath), total);
  tk.input.show_pointer();
}

void Dialog::draw_path(std::string_view path) {
  tk.input.hide_pointer();
  tk.write_text(16, 18, a(sl::kFileFindSearchPath), shown_search_path(path));
  tk.input.show_pointer();
}

void Dialog::set_focus(int c, bool by_keyboard) {
  if (c == d.focus) return;
  tk.input.hide_pointer();
  draw_control(d.focus, false);
  d.focus = c;
  draw_control(d.focus, true);
  tk.input.show_pointer();
  if (by_keyboard && mouse()) {
    const ui::MouseReading r = tk.input.read_mouse();
    if (control_at(r.row(), r.column(), false) >= 0) {
      const Place p = place_of(c);
      last_x_ = static_cast<uint16_t>(p.column * 8);
      last_y_ = static_cast<uint16_t>(p.row * 8);
      tk.input.move_pointer(last_x_, last_y_);
    }
  }
}

// ---------------------------------------------------------------- focus moves

int Dialog::next_of(int c) const {
  for (int i = 0; i < kControls; ++i) {
    c = (c + 1) % kControls;
    if (focusable(c)) return c;
  }
  return c;
}

int Dialog::previous_of(int c) const {
  for (int i = 0; i < kControls; ++i) {
    c = (c + kControls - 1) % kControls;
    if (c == kStart && walk_.stopped) return kField;
    if (focusable(c)) return c;
  }
  return c;
}

int Dialog::down_of(int c) const {
  if (c == kAllDrives) return kOverwrite;
  if (c == kDefaultDrive) return kAppend;
  if (c == kOverwrite) return drive_exists(kFirstDrive) ? kFirstDrive : kField;
  if (c == kAppend) {
    for (int t = kFirstDrive + 4; t >= kFirstDrive; --t)
      if (drive_exists(t)) return t;
    return kField;
  }
  if (c >= kFirstDrive && c <= kLastDrive) {
    const int j = c - kFirstDrive;
    if (j >= 17) return kField;  // the third row and the second row's last box
    for (int t = c + 9; t <= kLastDrive; ++t)
      if (drive_exists(t)) return t;
    return kField;
  }
  return c;  // the field and the buttons
}

int Dialog::up_of(int c) const {
  if (c >= kField) return kField;
  if (c == kOverwrite) return kAllDrives;
  if (c == kAppend) return kDefaultDrive;
  if (c >= kFirstDrive && c <= kLastDrive) {
    const int j = c - kFirstDrive;
    if (j < 9) return place_of(c).column <= 30 ? kOverwrite : kAppend;
    for (int t = c - 9; t >= kFirstDrive; --t)
      if (drive_exists(t)) return t;
  }
  return c;
}

// The control under a cell: a check box's three cells and the one after, a button's first
// seven cells; with `hover` only what hovering may focus.
int Dialog::control_at(uint8_t row, uint8_t column, bool hover) const {
  for (int c = 0; c < kControls; ++c) {
    if (c == kField || !drive_exists(c)) continue;
    if (hover && c == kStart && walk_.stopped) continue;
    const Place p = place_of(c);
    const int width = is_check_box(c) ? 4 : 7;
    if (row == p.row && column >= p.column && column < p.column + width) return c;
  }
  return -1;
}

// ---------------------------------------------------------------- actions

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
  } else if (c >= kFirstDrive && c <= kLastDrive && drive_exists(c)) {
    d.drive_mode = DriveMode::Individual;
    uint8_t& f = d.drives[static_cast<std::size_t>(drive_letter(c) - 'A')];
    f = f ? 0 : 1;
  } else {
    return;
  }
  tk.input.hide_pointer();
  draw_ticks();
  draw_drives();
  tk.input.show_pointer();
}

void Dialog::activate(int c) {
  if (c == kStart && !walk_.stopped) start_search(false);
  else if (c == kResume && walk_.stopped) start_search(true);
  else if (c == kCancel) closed_ = true;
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
      above([&] {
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
    draw_field();
    tk.input.show_pointer();
    // Leaving backwards goes to the control before the field; every other way forwards
    // to Start (past it to Stop while Start is hidden).
    set_focus(exit == ui::EditExit::PreviousField ? previous_of(kField) : next_of(kField), true);
    return;
  }
}

bool Dialog::colour_select() {
  std::vector<chooser::ChooserItem> items;
  static constexpr std::array<std::string_view, 9> kCounts = {"2", "4", "8", "16", "32", "64", "128", "256", "16M"};
  chooser::ChooserSettings cs;
  cs.kind = ui::BoxKind::FileFind;
  cs.check_boxes = true;
  cs.cancel = chooser::Cancel::NotAllowed;
  ui::MessageText text{" Colour Select ", " "};
  for (std::size_t i = 0; i < 9; ++i) {
    text.push_back("   [ ] " + std::string(kCounts[i]));
    items.push_back({static_cast<uint8_t>(9 + i), 30, 3, d.colours[i] ? "[*]" : "[ ]"});
    cs.checks.push_back(d.colours[i]);
  }
  text.push_back(" ");
  text.push_back("      OK");
  items.push_back({19, 32, 4, " OK "});
  cs.checks.push_back(0);
  above([&] {
    tk.input.hide_pointer();
    tk.show_box({.left = 25, .top = 5, .kind = ui::BoxKind::FileFind}, text);
    for (std::size_t i = 0; i < 9; ++i)
      if (d.colours[i]) tk.write_cell(static_cast<uint8_t>(9 + i), 31, a(sl::kFileFindSelected), '*');
    tk.input.show_pointer();
    chooser::choose_item(tk, items, cs);
  });
  for (std::size_t i = 0; i < 9; ++i) d.colours[i] = cs.checks.size() > i && cs.checks[i] ? 1 : 0;
  return std::any_of(d.colours.begin(), d.colours.end(), [](uint8_t f) { return f != 0; });
}

void Dialog::start_search(bool resume) {
  if (!resume && d.append && batch_row_count(s) >= kMaxBatchRows) {
    above([&] { ui::show_notice(tk, ui::Notice::RightBoxFull); });
    return;
  }
  // The colours are asked before the right box is emptied, so that a search that is not
  // made leaves the list as it was.
  if (!colour_select()) return;
  if (!resume) {
    if (!d.append) {
      empty_right_box(s);
      found_ = 0;
    }
    walk_.reset();
    draw_counts();
  }
  if (!resume) hits_ = 0;
  tk.input.hide_pointer();
  for (uint8_t r = 1; r <= 2; ++r)
    for (uint8_t c = 0; c < 79; ++c) tk.write_cell(r, c, a(sl::kMainScreen), 0xB0);
  tk.input.show_pointer();

  searching_ = true;
  WalkHooks hooks;
  hooks.show_path = [this](const std::string& p) { draw_path(p); };
  hooks.hit = [this](const Hit& h) { return take_hit(h); };
  hooks.stop_requested = [this] { return stop_requested(); };
  const WalkEnd end = walk(s.m, walk_, d.drives, d.search, hooks);
  searching_ = false;

  if (end == WalkEnd::Stopped) {
    above([&] {
      tk.input.hide_pointer();
      tk.show_box({.left = 24, .top = 9, .kind = ui::BoxKind::Message},
                  {"Search stopped", " ", "  Press any key"});
      tk.input.show_pointer();
      ui::attention_tone(s.m);
      tk.wait_any_input_and_close();
    });
    if (d.focus == kStart) set_focus(kResume, false);
    draw_start();
    draw_counts();
    return;
  }
  if (end == WalkEnd::Complete) {
    above([&] {
      tk.input.hide_pointer();
      tk.show_box({.left = 24, .top = 7, .kind = ui::BoxKind::Message},
                  {"   Search complete!", " ", "Number of files found:", " ", " ",
                   "    Press any key"});
      tk.write_text(12, 35, a(sl::kMessageBox), std::to_string(hits_));
      tk.input.show_pointer();
      ui::attention_tone(s.m);
      tk.wait_any_input_and_close();
    });
  }
  draw_counts();
  draw_start();
}

HitAnswer Dialog::take_hit(const Hit& h) {
  const std::string path = h.directory + h.name;
  if (!passes_colour_filter(s.m, path, d.colours)) return HitAnswer::Go;
  if (!append_batch_row(s, hit_row_text(h.name), hit_source(h.directory), {}, h.size))
    return limit_dialog();
  draw_rows(s, s.right_box);
  ++found_;
  ++hits_;
  draw_counts();
  if (batch_row_count(s) >= kMaxBatchRows) return limit_dialog();
  return HitAnswer::Go;
}

HitAnswer Dialog::limit_dialog() {
  const std::string path = walk_.directory + d.search;
  for (;;) {
    chooser::ChooserSettings cs;
    cs.kind = ui::BoxKind::Warning;
    cs.cancel = chooser::Cancel::NotAllowed;
    chooser::ChooserResult r;
    above([&] {
      tk.input.hide_pointer();
      tk.show_box({.left = 16, .top = 8, .kind = ui::BoxKind::Warning},
                  {"               Warning!", " ", "       500 Limit has been reached ", " ",
                   " Save to batch  Clear and Resume  Stop "});
      tk.input.show_pointer();
      r = chooser::choose_item(tk,
                               {{14, 18, 14, " Save to batch "},
                                {14, 33, 17, " Clear and Resume "},
                                {14, 51, 6, " Stop "}},
                               cs);
    });
    if (r.item == 2) return HitAnswer::End;
    if (r.item == 1) {
      empty_right_box(s);
      draw_counts();
      draw_path(path);
      return HitAnswer::Go;
    }
    if (!save_to_batch()) continue;  // nothing is thrown away that was not saved
    chooser::ChooserSettings yn;
    yn.kind = ui::BoxKind::Message;
    yn.cancel = chooser::Cancel::NotAllowed;
    chooser::ChooserResult q;
    above([&] {
      tk.input.hide_pointer();
      tk.show_box({.left = 26, .top = 8, .kind = ui::BoxKind::Message},
                  {" Do you wish to ", "    continue", "    Filefind", " ", "   Yes     No"});
      tk.input.show_pointer();
      q = chooser::choose_item(tk, {{14, 30, 5, " Yes "}, {14, 38, 4, " No "}}, yn);
    });
    draw_path(path);
    if (q.item == 1) return HitAnswer::End;
    empty_right_box(s);
    draw_counts();
    return HitAnswer::Go;
  }
}

// Runs Save Batch on every row of the right box and tells whether the file it wrote holds
// every line: the file named in the edit box is read back and compared line for line.
bool Dialog::save_to_batch() {
  FileBox& box = s.right_box;
  std::vector<uint16_t> all(kMaxBatchRows);
  std::iota(all.begin(), all.end(), uint16_t{1});
  box.selection = all;
  recompute_selected_bytes(s, box);
  std::string expected;
  for (uint16_t r : all) expected += batch::batch_line(box.rows[r], s.batch[r]);

  // Save Batch opens its own boxes; the File Find window's saved background stays ours.
  const bool level = tk.second_level;
  tk.second_level = false;
  const ui::TextWindow first = tk.window();
  tk.second_level = true;
  const ui::TextWindow second = tk.window();
  tk.second_level = level;

  tk.editor.exit = ui::EditExit::None;
  quiet_errors(s, false);
  save_batch(s);
  quiet_errors(s, true);
  const bool named = tk.editor.exit == ui::EditExit::Accepted;
  const std::string name = tk.editor.result();

  tk.second_level = false;
  tk.window() = first;
  tk.second_level = true;
  tk.window() = second;
  tk.second_level = level;

  tk.input.hide_pointer();
  const ui::BoxAttributes ba = tk.attributes(ui::BoxKind::FileFind);
  for (uint8_t r = 6; r <= 18; ++r) {
    tk.write_cell(r, kLeft, ba.frame, 0xB3);
    tk.write_cell(r, kLeft + 1, ba.fill, ' ');
  }
  tk.input.show_pointer();
  clear_selection(s, box);

  if (!named || name.empty()) return false;
  auto opened = s.m.dos.open(name, 0x00);
  if (!opened.ok()) return false;
  std::string got;
  std::vector<uint8_t> buf(4096);
  for (;;) {
    auto rd = s.m.dos.read(opened.ax, buf);
    if (!rd.ok() || rd.ax == 0) break;
    got.append(reinterpret_cast<const char*>(buf.data()), rd.ax);
    if (got.size() > expected.size()) break;
  }
  s.m.dos.close(opened.ax);
  return got == expected;
}

bool Dialog::stop_requested() {
  if (mouse()) {
    const ui::MouseReading r = tk.input.read_mouse();
    if (tk.input.is_click(r)) {
      tk.input.wait_buttons_released();
      const int c = control_at(r.row(), r.column(), true);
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
  if (k == key::kTab || k == key::kRight || ch == '6') to = next_of(d.focus);
  else if (k == key::kShiftTab || k == key::kLeft || ch == '4') to = previous_of(d.focus);
  else if (k == key::kHome || k == key::kPgUp) to = kAllDrives;
  else if (k == key::kEnd || k == key::kPgDn) to = kCancel;
  else if (k == key::kDown || ch == '2') to = down_of(d.focus);
  else if (k == key::kUp || ch == '8') to = up_of(d.focus);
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
    const int c = control_at(row, col, false);
    if (c < 0) return;
    if (is_check_box(c)) {
      set_focus(c, false);
      space_on(c);
    } else if (c == kStart || c == kResume || c == kCancel) {
      if (focusable(c)) set_focus(c, false);
      activate(c);
    } else {
      set_focus(c, false);
    }
    return;
  }
  if (r.x == last_x_ && r.y == last_y_) return;
  last_x_ = r.x;
  last_y_ = r.y;
  const int c = control_at(r.row(), r.column(), true);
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
  if (!focusable(d.focus)) d.focus = kAllDrives;
  draw_window();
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

void draw_sample_window(ManagerState& s) { Dialog(s, true).draw_window(); }

}  // namespace manager::find

namespace manager {
void find_files(ManagerState& s) { find::run_find_dialog(s); }
}  // namespace manager
