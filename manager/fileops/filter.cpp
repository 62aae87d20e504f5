// The File Filter dialog: which picture types (and which names of each) the left box lists.
#include <memory>
#include <string_view>

#include "manager/boxes/boxes.h"
#include "manager/core/commands.h"
#include "manager/fileops/boxes.h"
#include "manager/fileops/fileops.h"
#include "shared/formats/picture_types.h"
#include "shared/ui/input.h"

namespace manager::fileops {

namespace {

// The dialog's own order, with batch files among the pictures; every other line is a
// picture type, and every picture type has its line.
constexpr std::array<std::string_view, kFilterTypes> kExtensions = {"GIF", "TIF", "PCX",
                                                                    "PCC", "BAT", "EPS"};
// Compared at compile time: each line but BAT must carry an extension of the shared table, and the
// number of such lines must equal the table's size. With six lines and BAT skipped, the table must
// hold five.
constexpr bool lines_are_the_picture_types() {
  std::size_t pictures = 0;
  for (int k = 0; k < kFilterTypes; ++k) {
    if (k == kBat) continue;
    if (!formats::is_table_extension(kExtensions[static_cast<std::size_t>(k)])) return false;
    ++pictures;
  }
  return pictures == formats::kPictureTypes.size();
}
static_assert(lines_are_the_picture_types(), "the Filter dialog needs a line for each picture type");
// Matches no ordinary file: with nothing ticked the left box lists drives and directories.
constexpr std::string_view kNoMatchPattern = "VORIN.s1";

constexpr uint8_t kLeft = 27;
constexpr uint8_t kTop = 2;
constexpr uint8_t kBoxColumn = 30;
constexpr uint8_t kFieldColumn = 34;
constexpr uint8_t kFieldWidth = 8;
constexpr uint8_t kButtonRow = 19;
constexpr uint8_t kOkColumn = 31;
constexpr uint8_t kCancelColumn = 38;
constexpr int kAll = 0;
constexpr int kOk = 13;
constexpr int kCancel = 14;
// Controls are numbered 0 to 14 in Tab order, and focus, drawing and hit tests share these
// numbers. A further type line would shift OK, Cancel and the ranges in the tests below.
constexpr int kControls = 15;

bool is_check_box(int i) { return i == kAll || (i >= 1 && i <= 11 && i % 2 == 1); }
bool is_name_field(int i) { return i >= 2 && i <= 12 && i % 2 == 0; }
// A type's check box and name field share one index: controls 5 and 6 both give 2, the PCX line.
// All would also give 0, because -1 / 2 truncates to zero, so callers must rule it out first.
int type_of(int i) { return (i - 1) / 2; }  // the check box or name field of a type
// Type lines stand two rows apart from row 7, so control 9 (BAT, type 4) is on row 15. These rows
// must agree with the order of the lines in dialog_text().
uint8_t row_of(int i) {
  if (i == kAll) return 5;
  if (i >= kOk) return kButtonRow;
  return static_cast<uint8_t>(7 + 2 * type_of(i));
}
uint8_t column_of(int i) {
  if (i == kOk) return kOkColumn;
  if (i == kCancel) return kCancelColumn;
  return is_name_field(i) ? kFieldColumn : kBoxColumn;
}

ui::MessageText dialog_text() {
  const std::string cells(kFieldWidth, static_cast<char>(ui::kPlaceholder));
  ui::MessageText t{" ", " [ ] All"};
  for (int k = 0; k < kFilterTypes; ++k) {
    t.emplace_back(" ");
    // The GIF line's trailing blank is in the stored text; it sets the dialog's width.
    t.push_back(" [ ] " + cells + "." + std::string(kExtensions[static_cast<std::size_t>(k)]) +
                (k == kGif ? " " : ""));
  }
  t.emplace_back(" ");
  t.emplace_back("   OK     Cancel");
  return t;
}

// Which control a pointer cell lies on, for hovering and clicks: a check box's three cells
// and the one after, a name field's eight and the one after, a button's first seven.
int control_at(const ui::MouseReading& r, bool for_click) {
  const int row = r.row(), col = r.column();
  if (row == kButtonRow) {
    if (col >= kOkColumn && col < kOkColumn + 7) return kOk;
    if (col >= kCancelColumn && col < kCancelColumn + 7) return kCancel;
    return -1;
  }
  for (int i = 0; i < kOk; ++i) {
    if (row_of(i) != row) continue;
    if (is_check_box(i) && col >= kBoxColumn && col <= kBoxColumn + 3) return i;
    // Hovering skips name fields because focus on one starts the line editor; a pointer merely
    // passing over would begin an edit.
    if (for_click && is_name_field(i) && col >= kFieldColumn && col <= kFieldColumn + kFieldWidth)
      return i;
  }
  return -1;
}

// Works directly on the caller's FilterState, so ticks, accepted names and focus change at once
// and remain after Cancel or Esc. The left box and its pattern list change only through apply(),
// which run() calls for OK.
class FilterDialog {
 public:
  FilterDialog(ManagerState& s, FilterState& f) : s_(s), f_(f) {}
  void run();

 private:
  // Valid for check boxes only; a name field's number would report the tick of its type.
  bool ticked(int i) const { return i == kAll ? f_.all : f_.types[static_cast<std::size_t>(type_of(i))]; }
  void toggle(int i) {
    if (i == kAll)
      f_.all = !f_.all;
    else
      f_.types[static_cast<std::size_t>(type_of(i))] = !f_.types[static_cast<std::size_t>(type_of(i))];
    draw_control(i);
  }
  void draw();
  void draw_field(int type);
  void draw_control(int i);
  void set_focus(int i, bool by_keyboard);
  // Edits the focused name field until its text is accepted; returns the next focus.
  int edit_field();
  void apply();

  ManagerState& s_;
  FilterState& f_;
};

void FilterDialog::draw_field(int type) {
  const uint8_t attr = s_.tk.slot(ui::slot::kFileFindEditField);
  const auto row = static_cast<uint8_t>(7 + 2 * type);
  const std::string& name = f_.names[static_cast<std::size_t>(type)];
  // Writes all eight cells, padding with blanks so that a shorter name leaves nothing of a longer
  // one. Characters past the eighth are not shown.
  for (uint8_t c = 0; c < kFieldWidth; ++c)
    s_.tk.write_cell(row, static_cast<uint8_t>(kFieldColumn + c), attr,
                     c < name.size() ? static_cast<uint8_t>(name[c]) : ' ');
}

// A name field matches neither branch and draws nothing here: its text comes from draw_field() and
// its editing from the line editor.
void FilterDialog::draw_control(int i) {
  const uint8_t text = s_.tk.slot(ui::slot::kFileFindText);
  const bool focused = i == f_.focus;
  s_.input().hide_pointer();
  if (is_check_box(i)) {
    s_.tk.draw_check_box(row_of(i), kBoxColumn, ticked(i), focused, text,
                         s_.tk.slot(ui::slot::kFileFindSelected));
  } else if (i == kOk || i == kCancel) {
    s_.tk.write_text(kButtonRow, column_of(i),
                     focused ? s_.tk.slot(ui::slot::kFileFindSelButton) : text,
                     i == kOk ? " OK " : " Cancel ");
  }
  s_.input().show_pointer();
}

void FilterDialog::draw() {
  s_.input().hide_pointer();
  ui::BoxParams p;
  p.left = kLeft;
  p.top = kTop;
  p.kind = ui::BoxKind::FileFind;
  s_.tk.show_box(p, dialog_text());
  s_.tk.write_text(3, 33, s_.tk.slot(ui::slot::kFileFindTitle), "File Filter");
  for (int k = 0; k < kFilterTypes; ++k) draw_field(k);
  s_.input().show_pointer();
  for (int i = 0; i < kControls; ++i) draw_control(i);
}

void FilterDialog::set_focus(int i, bool by_keyboard) {
  if (i == f_.focus) return;
  const int old = f_.focus;
  // The new focus must be stored before the redraws, since draw_control() compares against it;
  // otherwise the old control would be drawn as focused again.
  f_.focus = i;
  draw_control(old);
  draw_control(i);
  if (by_keyboard && s_.input().mouse.present) {
    // A pointer resting on a check box would pull the focus straight back.
    const ui::MouseReading r = s_.input().read_mouse();
    const int under = control_at(r, false);
    if (under >= 0 && is_check_box(under))
      s_.input().move_pointer(static_cast<uint16_t>(column_of(i) * 8),
                              static_cast<uint16_t>(row_of(i) * 8));
  }
}

int FilterDialog::edit_field() {
  const int type = type_of(f_.focus);
  const uint8_t row = row_of(f_.focus);
  ui::LineEditor& ed = s_.tk.editor;
  // Each round starts from the last accepted name, because a refused text is not stored.
  for (;;) {
    ed.file_find = true;
    ed.redraw = false;
    ed.field_row = row;
    ed.field_column = kFieldColumn;
    ed.field_width = kFieldWidth;
    const ui::EditExit exit = s_.tk.edit_line({f_.names[static_cast<std::size_t>(type)]});
    ed.file_find = false;
    // Whatever ended the edit, the field as it stands is the name part.
    std::string text;
    // The text is taken back from the screen cells, up to the first blank or zero byte, so "AB CD"
    // yields "AB". The mask keeps just the character byte of the cell.
    for (uint8_t c = 0; c < kFieldWidth; ++c) {
      const auto ch = static_cast<char>(s_.tk.read_cell(row, static_cast<uint8_t>(kFieldColumn + c)) & 0xFF);
      if (ch == ' ' || ch == '\0') break;
      text.push_back(ch);
    }
    char bad = 0;
    const NamePartFault fault = check_name_part(text, &bad);
    if (fault != NamePartFault::None) {
      ui::error_tone(s_.m);
      std::string what = fault == NamePartFault::FullStop        ? " full stop character"
                         : fault == NamePartFault::PathCharacter ? "  path character"
                                                                 : std::string("   \"") + bad + "\" character";
      BoxSpec b;
      b.params.left = 25;
      b.params.top = 7;
      b.params.kind = ui::BoxKind::Error;
      b.text = {"       Error!", " ", " Filter string must", "   not contain a", what, " ",
                "   Press any key"};
      // The error box opens above the dialog, so the second-level flag is raised for it and then
      // put back to its earlier value rather than simply cleared.
      const bool level = s_.tk.second_level;
      s_.tk.second_level = true;
      s_.input().hide_pointer();
      s_.tk.show_box(b.params, b.text);
      s_.input().show_pointer();
      s_.tk.wait_any_input_and_close_with_pointer();
      s_.tk.second_level = level;
      continue;
    }
    f_.names[static_cast<std::size_t>(type)] = text;
    // Going back from a name field lands on the check box of the same line, as from 2 to 1. Any
    // other exit goes forward, from 12 to OK at 13.
    if (exit == ui::EditExit::PreviousField) return f_.focus - 1;
    return f_.focus + 1;
  }
}

// Empties the left box and draws it blank before the directory is read with the new patterns.
// Selection, scroll position and cursor are reset first because they refer to rows of the old
// listing.
void FilterDialog::apply() {
  FileBox& box = s_.left_box;
  box.selection.clear();
  box.selected_bytes = 0;
  box.top = 0;
  box.cursor_line = 0;
  box.current_row = 1;
  box.row_count = kVisibleRows;
  box.last_non_file_row = 0;
  std::fill(box.rows.begin(), box.rows.end(), FileEntry::blank());
  draw_rows(s_, box);
  s_.patterns = build_pattern_list(f_);
  {
    const bool level = s_.tk.second_level;
    s_.tk.second_level = true;  // the reader's warnings open above the dialog
    read_directory(s_);
    s_.tk.second_level = level;
  }
  draw_rows(s_, box);
  update_thumb(s_, box);
  const uint8_t attr = s_.tk.slot(ui::slot::kMainScreen);
  s_.input().hide_pointer();
  // Columns 3 to 28 of both status rows are filled with the background character, wiping what they
  // said about the old listing.
  for (uint8_t c = 3; c < 3 + 26; ++c) {
    s_.tk.write_cell(23, c, attr, 0xB0);
    s_.tk.write_cell(22, c, attr, 0xB0);
  }
  s_.input().show_pointer();
  box.selected_bytes = 0;
}

void FilterDialog::run() {
  ui::Input& in = s_.input();
  // A button still held from opening the dialog must not count as a click inside it.
  in.wait_buttons_released();
  bool have_last = false;  // the last mouse position is forgotten at the start
  uint8_t last_row = 0, last_column = 0;
  // The focus is kept between openings and is used to compute type indexes, so a value outside 0
  // to 14 falls back to All.
  if (f_.focus < 0 || f_.focus >= kControls) f_.focus = kAll;
  draw();

  auto close = [&] { s_.tk.close_box(); };
  for (;;) {
    // The editor takes over input while a name field has the focus, so the mouse and key handling
    // below sees only check boxes and buttons.
    if (is_name_field(f_.focus)) {
      const int next = edit_field();
      set_focus(next > kCancel ? kAll : next < kAll ? kCancel : next, true);
      continue;
    }
    if (in.mouse.present) {
      const ui::MouseReading r = in.read_mouse();
      // This way out closes the dialog without apply(), like Esc and Cancel.
      if (in.is_other(r)) {
        in.wait_buttons_released();
        close();
        return;
      }
      if (in.is_click(r)) {
        const int hit = control_at(r, true);
        if (hit >= 0) {
          set_focus(hit, false);
          if (is_check_box(hit)) toggle(hit);
          // Waiting for the release makes one press toggle a box once, instead of again on every
          // pass of the loop.
          in.wait_buttons_released();
          if (hit == kOk) {
            apply();
            close();
            return;
          }
          if (hit == kCancel) {
            close();
            return;
          }
          continue;
        }
      } else if (r.buttons == 0) {
        // Only a pointer that has changed cell may take the focus; a resting one would undo each
        // keyboard move. The first reading counts as a move.
        const bool moved = !have_last || r.row() != last_row || r.column() != last_column;
        have_last = true;
        last_row = r.row();
        last_column = r.column();
        const int hover = moved ? control_at(r, false) : -1;
        if (hover >= 0) set_focus(hover, false);
      }
    }
    if (!in.key_waiting()) continue;
    const uint16_t k = in.read_key();
    const char c = static_cast<char>(ui::key::character(k));
    const int f = f_.focus;
    if (k == ui::key::kEsc) {
      close();
      return;
    }
    if (k == ui::key::kTab || k == ui::key::kRight || c == '6') {
      set_focus(f == kCancel ? kAll : f + 1, true);
    } else if (k == ui::key::kShiftTab || k == ui::key::kLeft || c == '4') {
      set_focus(f == kAll ? kCancel : f - 1, true);
    } else if (k == ui::key::kDown || c == '2') {
      // Two steps down keeps to the check box column: 1, 3 and so on to 11, then OK at 13. From
      // either button the sum passes 14 and wraps to All.
      set_focus(f == kAll ? 1 : (f + 2 > kCancel ? kAll : f + 2), true);
    } else if (k == ui::key::kUp || c == '8') {
      // Up from OK reaches the EPS check box (13 to 11), while Up from Cancel reaches the EPS name
      // field (14 to 12) and so starts its editor.
      set_focus(f == kAll ? kCancel : f == 1 ? kAll : f - 2, true);
    } else if (k == ui::key::kHome || k == ui::key::kPgUp) {
      set_focus(kAll, true);
    } else if (k == ui::key::kEnd || k == ui::key::kPgDn) {
      set_focus(kCancel, true);
    } else if (c == ' ' && is_check_box(f)) {
      toggle(f);
    } else if (k == ui::key::kEnter && f == kOk) {
      apply();
      close();
      return;
    } else if (k == ui::key::kEnter && f == kCancel) {
      close();
      return;
    }
  }
}

}  // namespace

std::vector<std::string> build_pattern_list(const FilterState& f) {
  // All overrides the ticks and names, which stay in the state for when it is unticked.
  if (f.all) return {"*.*"};
  std::vector<std::string> list;
  for (std::size_t k = 0; k < kFilterTypes; ++k) {
    if (!f.types[k]) continue;
    const std::string& n = f.names[k];
    // The explicit length 2 keeps the zero byte in the search set; as a plain literal the set
    // would end before it. A name without blank or zero byte is taken whole.
    std::string part = n.substr(0, n.find_first_of(std::string_view(" \0", 2)));
    if (part.empty()) part = "*";
    list.push_back(part + "." + std::string(kExtensions[k]));
  }
  // The result always holds at least one pattern, even with nothing ticked.
  if (list.empty()) list.emplace_back(kNoMatchPattern);
  return list;
}

// The inverse of build_pattern_list() as far as patterns can tell: types without a pattern come
// back unticked with the name "*". The no-match pattern has an extension found on no line, so it
// gives back a filter with nothing ticked.
FilterState filter_from_patterns(const std::vector<std::string>& patterns) {
  FilterState f;
  if (patterns.size() == 1 && patterns.front() == "*.*") return f;
  f.all = false;
  f.types.fill(false);
  for (const std::string& p : patterns) {
    const auto dot = p.rfind('.');
    if (dot == std::string::npos) continue;
    std::string ext = p.substr(dot + 1);
    for (char& c : ext)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (std::size_t k = 0; k < kFilterTypes; ++k)
      if (ext == kExtensions[k]) {
        // When two patterns share an extension the later one wins: "A*.GIF" followed by "B*.GIF"
        // leaves "B*" as the GIF name.
        f.types[k] = true;
        f.names[k] = p.substr(0, dot);
      }
  }
  return f;
}

// Reports the first refused character and writes to offending only then. Empty text passes, as do
// the wildcards * and ?. Characters are compared as unsigned, so those from 80h up are not
// mistaken for control characters.
NamePartFault check_name_part(std::string_view text, char* offending) {
  for (char c : text) {
    NamePartFault fault = NamePartFault::None;
    if (c == '.')
      fault = NamePartFault::FullStop;
    else if (c == '\\' || c == '/' || c == ':')
      fault = NamePartFault::PathCharacter;
    else if (static_cast<unsigned char>(c) < 0x21 || std::string_view("\"+,;<=>[]|").find(c) != std::string_view::npos)
      fault = NamePartFault::OtherCharacter;
    if (fault != NamePartFault::None) {
      if (offending) *offending = c;
      return fault;
    }
  }
  return NamePartFault::None;
}

void file_filter(ManagerState& s, FilterState& f) { FilterDialog(s, f).run(); }

}  // namespace manager::fileops

namespace manager {
void file_filter_dialog(ManagerState& s) {
  // Made from the pattern list at the first opening, then kept for the run: ticks, the name
  // parts of unticked types and the focus all come back at the next opening.
  if (!s.filter_dialog)
    s.filter_dialog = std::make_shared<fileops::FilterState>(fileops::filter_from_patterns(s.patterns));
  fileops::file_filter(s, *s.filter_dialog);
}
}  // namespace manager
