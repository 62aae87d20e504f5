// Add to, the Select/Desel dialogs and the wildcard matcher.
#include "manager/shell/select.h"

#include <algorithm>
#include <array>
#include <string>

#include "manager/boxes/boxes.h"
#include "manager/boxes/rows.h"
#include "manager/core/commands.h"
#include "manager/core/dos_files.h"
#include "platform/dos/dos_names.h"
#include "shared/formats/picture_types.h"
#include "shared/ui/notices.h"

namespace manager {

// ---- the matcher ----

namespace {
// The folding is one-sided: pattern "A" accepts both "a" and "A", but pattern "a" accepts just
// "a".
bool same_letter(uint8_t e, uint8_t p) {
  // A pattern in upper case also matches the lower-case names of files.
  return e == p || pc::dosname::to_upper(static_cast<char>(e)) == static_cast<char>(p);
}

// The extension compare after a dot: three positions of letters, "?" or a closing "*".
bool extension_compare(const std::string& P, std::size_t p, const std::array<uint8_t, 24>& E,
                       std::size_t e) {
  ++p;  // past the dot
  for (int k = 0; k < 3; ++k, ++p, ++e) {
    const uint8_t pc = p < P.size() ? static_cast<uint8_t>(P[p]) : 0;
    if (pc == '*') return true;
    // "?" takes a blank too, so it also covers the unused positions of a short extension.
    if (pc == '?') continue;
    // A pattern that ends before three positions is no match. A blank in the pattern counts as a
    // character and equals a blank in the column, so "gz" plus a blank fits a two-letter
    // extension.
    if (pc == 0 || !same_letter(E[std::min<std::size_t>(e, E.size() - 1)], pc)) return false;
  }
  return true;
}
}  // namespace

// Walks up to eight name positions with p in the pattern and e in the column, then takes one of
// three ways. Eight positions followed by a dot compare the extension; a star, or a dot met at the
// end of a short name, jumps to the extension; otherwise whatever is left of the column must be
// blank.
bool pattern_matches(std::string_view pattern, std::string_view name_column) {
  std::string P(pattern.substr(0, pattern.find('\0')));
  // The name column, its trailing space and NUL, and zeros beyond so no step can run off.
  std::array<uint8_t, 24> E{};
  for (std::size_t i = 0; i < 12; ++i)
    E[i] = i < name_column.size() ? static_cast<uint8_t>(name_column[i]) : ' ';
  E[12] = ' ';
  E[13] = 0;
  constexpr std::size_t kEnd = 13;
  auto pat = [&](std::size_t i) -> uint8_t { return i < P.size() ? static_cast<uint8_t>(P[i]) : 0; };

  std::size_t p = 0, e = 0;
  enum class Next { EndTest, Star } next = Next::EndTest;
  std::size_t star_at = 0;
  bool decided = false;
  for (int pos = 0; pos < 8 && !decided; ++pos) {
    const uint8_t pc = pat(p);
    const uint8_t ec = E[e];
    if (pc == '*') {
      next = Next::Star;
      star_at = p;
      decided = true;
      break;
    }
    if (pc == '?' || (pc != 0 && same_letter(ec, pc) && ec != 0)) {
      ++p;
      if (ec != ' ' && e < kEnd) ++e;
      continue;
    }
    if (pc == 0) {
      next = Next::EndTest;
      decided = true;
      break;
    }
    // A short name ends here, and the dot then acts like a star. For "pic.gif" against pic with
    // extension gif, p and e are both 3; the skip below takes e to the "g", and the loop counts g,
    // i, f up to c = 3.
    if (pc == '.' && ec == ' ') {
      next = Next::Star;
      star_at = p;
      decided = true;
      break;
    }
    return false;
  }
  if (!decided && pat(p) == '.') {
    // Eight name characters and then an extension: compare the extension as well.
    while (e < kEnd && E[e] == ' ') ++e;
    // Only blanks followed the name, so there is no extension, and a pattern with a dot here needs
    // one.
    if (E[e] == 0) return false;
    return extension_compare(P, p, E, e);
  }
  if (next == Next::EndTest) {
    // The pattern has no more to say about the name, so an extension still in the column makes it
    // fail: "pic" does not match pic.gif.
    for (std::size_t i = e; i < kEnd; ++i)
      if (E[i] != ' ') return false;
    return true;
  }
  // The star: the rest of the name is skipped, then the blanks before the extension.
  while (e < kEnd && E[e] != ' ') ++e;
  while (e < kEnd && E[e] == ' ') ++e;
  // With no extension in the column, the star or dot must be the pattern's last character: "*"
  // matches such a name, "*.*" does not.
  if (e >= kEnd) return pat(star_at + 1) == 0;
  int c = 0;
  // Compares what follows the star or dot with the extension; c counts the positions accepted, and
  // three settle it. Each pass advances p, and pat() gives 0 past the end, so the loop always
  // ends.
  for (;;) {
    ++p;
    const uint8_t pc = pat(p);
    if (pc == 0 || pc == ' ') return false;
    if (pc == '*') {
      // The first test covers "pic.*", where the star directly follows star_at; the second covers
      // "pic.g*", where a letter has already matched.
      if (p == star_at + 1 || c > 0) return true;
      continue;
    }
    // Letters follow the matcher's one rule here too, so "PIC.GIF" finds pic.gif.
    if (same_letter(E[e], pc) && E[e] != 0 && E[e] != ' ') {
      ++c;
      if (e < E.size() - 1) ++e;
      if (c == 3) return true;
      continue;
    }
    if (pc == '?') {
      ++c;
      if (e < E.size() - 1) ++e;
      if (pat(p + 1) == ' ' || c == 3) return true;
      continue;
    }
    if (pc == '.') return extension_compare(P, p, E, e);
  }
}

// Type 1 gives false here, so All has to go through select_all.
bool matches_type(const FileEntry& row, int type) {
  // Type 1 is All; the picture types follow in the table's order.
  if (type < 2 || static_cast<std::size_t>(type - 2) >= formats::kPictureTypes.size()) return false;
  const std::string_view t = formats::kPictureTypes[static_cast<std::size_t>(type - 2)].extension;
  const std::string_view ext = extension_of(row);
  for (std::size_t i = 0; i < 3; ++i) {
    if (ext[i] != t[i] && ext[i] != pc::dosname::to_lower(t[i])) return false;
  }
  return true;
}

bool is_picture_row(const FileEntry& row) {
  const std::string_view ext = extension_of(row);
  for (const formats::PictureType& t : formats::kPictureTypes)
    if (ext == pc::dosname::to_lower(t.extension)) return true;
  return false;
}

// ---- the actions ----

namespace {
// Rows count from 1. In the left box the files start after the last non-file row. The end is held
// within the rows array, since row_count can be larger than the number of rows in use:
// add_to_batch never sets it below kVisibleRows.
std::pair<uint16_t, uint16_t> file_rows(const FileBox& box) {
  const uint16_t first = box.side == BoxSide::Left ? static_cast<uint16_t>(box.last_non_file_row + 1) : 1;
  const uint16_t last = std::min<uint16_t>(box.row_count, static_cast<uint16_t>(box.rows.size() - 1));
  return {first, last};
}

template <class Test>
void select_where(ManagerState& s, FileBox& box, SelectMode mode, Test test) {
  const auto [first, last] = file_rows(box);
  // The r >= 1 test ends the loop should the 16-bit counter wrap round to 0.
  for (uint16_t r = first; r <= last && r >= 1; ++r) {
    const FileEntry& e = box.rows[r];
    if (e.is_blank() || e.bytes[1] == 0 || !test(e)) continue;
    if (mode == SelectMode::Select) {
      // A row is never listed twice, and once the list is full further rows are passed over
      // without a notice. New rows go to the end, and add_to_batch later follows this order.
      if (!box.is_selected(r) && box.selection.size() < kMaxBatchRows) box.selection.push_back(r);
    } else {
      auto it = std::find(box.selection.begin(), box.selection.end(), r);
      if (it != box.selection.end()) box.selection.erase(it);
    }
  }
  recompute_selected_bytes(s, box);
}
}  // namespace

void select_by_type(ManagerState& s, FileBox& box, SelectMode mode, int type) {
  select_where(s, box, mode, [type](const FileEntry& e) { return matches_type(e, type); });
}

void select_by_pattern(ManagerState& s, FileBox& box, SelectMode mode, std::string_view pattern) {
  // An empty or blank pattern leaves the selection as it was, in either mode.
  if (pattern.empty() || pattern[0] == '\0' || pattern[0] == ' ') return;
  const std::string p(pattern);
  select_where(s, box, mode, [&p](const FileEntry& e) { return pattern_matches(p, e.name_column()); });
}

void select_all(ManagerState& s, FileBox& box, SelectMode mode) {
  if (mode == SelectMode::Deselect) {
    box.selection.clear();
    box.selected_bytes = 0;
    return;
  }
  const auto [first, last] = file_rows(box);
  // With no file in the first file row the existing selection stays untouched.
  if (first >= box.rows.size() || box.rows[first].is_blank()) return;
  // The list is rebuilt from the top, so rows picked earlier in another order end up in row order.
  box.selection.clear();
  for (uint16_t r = first; r <= last && box.selection.size() < kMaxBatchRows; ++r)
    if (!box.rows[r].is_blank() && box.rows[r].bytes[1] != 0) box.selection.push_back(r);
  recompute_selected_bytes(s, box);
}

// ---- Add to ----

void add_to_batch(ManagerState& s) {
  FileBox& right = s.right_box;
  FileBox& left = s.left_box;
  int n = batch_row_count(s);
  const std::string source = current_directory_path(s.m);
  for (uint16_t r : left.selection) {
    if (r == 0 || r >= left.rows.size()) continue;
    const FileEntry& e = left.rows[r];
    if (!is_picture_row(e)) continue;
    // n starts at the rows already in the batch, so the limit holds for old and new together. The
    // pictures added so far stay, and the left selection is cleared below all the same.
    if (n >= kMaxBatchRows) {
      ui::show_notice(s.tk, ui::Notice::RightBoxFull);
      break;
    }
    append_batch_row(s, e.text(), source, {}, e.size());
    ++n;
  }
  clear_selection(s, left);
  draw_rows(s, left);
  right.row_count = static_cast<uint16_t>(std::max(n, kVisibleRows));
  const uint16_t old_top = right.top;
  // Scrolls so that the last row stands on the bottom line. With n = kVisibleRows + 3, top becomes
  // 3 and rows 4 to n show.
  if (n >= kVisibleRows + 1) right.top = static_cast<uint16_t>(n - kVisibleRows);
  const int moved = right.top - old_top;
  // The current row moves as far as the top did, which keeps the cursor on its screen line where
  // the limits allow.
  right.current_row = static_cast<uint16_t>(std::clamp<int>(right.current_row + moved, 1, right.row_count));
  right.cursor_line = static_cast<uint8_t>(std::clamp<int>(right.current_row - right.top - 1, 0, kVisibleRows - 1));
  // The line may have been clamped, so the row is worked out again from it to keep current_row =
  // top + cursor_line + 1.
  right.current_row = static_cast<uint16_t>(right.top + right.cursor_line + 1);
  redraw_box(s, right);
}

// ---- the dialogs ----

namespace {
// A column of lines in a message box, one of them focused (reversed colours): Up and Down
// move, Enter chooses, Esc cancels; the pointer over a line focuses it, the select button
// chooses the focused line, the other button cancels. Returns the index or -1.
int choose_line(ManagerState& s, uint8_t column, uint8_t first_row,
                const std::vector<std::string>& lines, int focus) {
  ui::Input& in = s.input();
  const uint8_t plain = s.scheme[ui::slot::kMessageBox];
  const uint8_t focused = ui::reversed(plain);
  const int count = static_cast<int>(lines.size());
  uint8_t width = 0;
  // The widest line sets the width of the area in which the pointer can take the focus.
  for (const auto& l : lines) width = std::max<uint8_t>(width, static_cast<uint8_t>(l.size()));
  auto draw = [&](int i, bool on) {
    in.hide_pointer();
    s.tk.write_text(static_cast<uint8_t>(first_row + i), column, on ? focused : plain, lines[static_cast<std::size_t>(i)]);
    in.show_pointer();
  };
  auto move_to = [&](int i) {
    if (i == focus) return;
    draw(focus, false);
    focus = i;
    draw(focus, true);
  };
  draw(focus, true);
  int result = -1;
  const bool mouse = in.mouse.present;
  // A button still held from before must not count as a choice here.
  if (mouse) in.wait_buttons_released();
  // The pointer takes the focus only when it moves (or presses): one resting on a line must
  // not pull the focus back from the keys.
  bool seen = false;
  uint16_t last_x = 0, last_y = 0;
  for (;;) {
    if (mouse) {
      const ui::MouseReading r = in.read_mouse();
      const bool moved = !seen || r.x != last_x || r.y != last_y;
      seen = true;
      last_x = r.x;
      last_y = r.y;
      const int row = r.row() - first_row;
      // A press counts even without movement, so a click on a line chooses that line; a click
      // elsewhere chooses the line already focused.
      if ((moved || r.buttons != 0) && row >= 0 && row < count && r.column() >= column &&
          r.column() < column + width)
        move_to(row);
      if (in.is_click(r)) {
        result = focus;
        break;
      }
      if (in.is_other(r)) break;
    }
    if (!in.key_waiting()) continue;
    const uint16_t key = in.read_key();
    // The focus stops at the first and last line instead of wrapping round.
    if (key == ui::key::kUp) move_to(std::max(0, focus - 1));
    else if (key == ui::key::kDown) move_to(std::min(count - 1, focus + 1));
    else if (ui::key::scan(key) == ui::key::kScanEnter) {
      result = focus;
      break;
    } else if (ui::key::scan(key) == ui::key::kScanEsc) {
      break;
    }
  }
  // Closes the box the caller opened with show_box, whether a line was chosen or not.
  s.tk.close_box();
  if (mouse) in.wait_buttons_released();
  return result;
}
}  // namespace

int choose_select_mode(ManagerState& s, BoxSide side) {
  const bool right = side == BoxSide::Right;
  const std::vector<std::string> lines = {"  Select  ", " Deselect "};
  s.input().hide_pointer();
  s.tk.show_box({.left = static_cast<uint8_t>(right ? 41 : 23), .top = 9, .kind = ui::BoxKind::Message},
                {lines[0], lines[1]});
  s.input().show_pointer();
  // The lines start two rows and two columns inside the box: top 9 gives row 11, left 41 gives
  // column 43. These numbers must change together with the box position.
  return choose_line(s, right ? 43 : 25, 11, lines, 0);
}

int choose_type(ManagerState& s, BoxSide side, SelectMode mode) {
  const bool right = side == BoxSide::Right;
  std::vector<std::string> lines = {"    All    "};
  for (const formats::PictureType& t : formats::kPictureTypes) lines.push_back("    " + std::string(t.extension) + "    ");
  lines.emplace_back("    Set    ");
  // Two filler lines come before the choices, so with top 7 the heading goes on row 9 and the
  // choices start on row 11.
  ui::MessageText block = {std::string(11, ' '), " "};
  block.insert(block.end(), lines.begin(), lines.end());
  s.input().hide_pointer();
  s.tk.show_box({.left = static_cast<uint8_t>(right ? 41 : 23), .top = 7, .kind = ui::BoxKind::Message}, block);
  s.tk.write_text(9, right ? 42 : 24, s.scheme[ui::slot::kMessageBox],
                  mode == SelectMode::Select ? " Select....." : " Deselect...");
  s.input().show_pointer();
  const int chosen = choose_line(s, right ? 43 : 25, 11, lines, 0);
  // Turns the line index into a type: index 0 becomes 1 for All, and Set, on the last line,
  // becomes the number of picture types plus 2.
  return chosen < 0 ? -1 : chosen + 1;
}

bool edit_pattern(ManagerState& s, BoxSide side, SelectMode mode, std::string& pattern) {
  const bool right = side == BoxSide::Right;
  // Resets the shared box first, so nothing set for an earlier box carries over into this one.
  s.tk.box = {};
  s.tk.box.left = static_cast<uint8_t>(right ? 40 : 22);
  s.tk.box.top = 10;
  s.tk.box.kind = ui::BoxKind::Edit;
  s.tk.box.fixed_width = true;
  s.tk.box.width = 12;
  s.tk.editor.purpose = ui::EditPurpose::SelectDeselect;
  s.tk.editor.deselect = mode == SelectMode::Deselect;
  s.tk.editor.right_box = right;
  s.tk.editor.redraw = false;
  s.tk.editor.file_find = false;
  s.tk.editor.options_panel_open = s.focus.options_panel_open;
  // "*.*" and nine blanks fill the 12 columns of the field.
  const ui::EditExit how = s.tk.edit_line({"*.*" + std::string(9, ' ')});
  s.tk.close_box();
  // Bit 5 of the start line switches the text cursor off after editing.
  s.m.video.set_cursor_shape(0x2000);
  // The caller's pattern is changed only when the edit is accepted.
  if (how != ui::EditExit::Accepted) return false;
  pattern = s.tk.editor.result();
  return true;
}

void select_deselect_dialog(ManagerState& s, BoxSide side) {
  FileBox& box = s.box(side);
  const int mode_choice = choose_select_mode(s, side);
  // Leaving any of the dialogs returns before the selection is touched, so a cancel needs no
  // redraw.
  if (mode_choice < 0) return;
  const SelectMode mode = mode_choice == 0 ? SelectMode::Select : SelectMode::Deselect;
  const int type = choose_type(s, side, mode);
  if (type < 0) return;
  // All, one line per picture type, then Set.
  if (type == static_cast<int>(formats::kPictureTypes.size()) + 2) {
    std::string pattern;
    if (!edit_pattern(s, side, mode, pattern)) return;
    select_by_pattern(s, box, mode, pattern);
  } else if (type == 1) {
    select_all(s, box, mode);
  } else {
    select_by_type(s, box, mode, type);
  }
  // The select functions change only the list and the byte total, so the rows and the status have
  // to be drawn again here.
  draw_rows(s, box);
  update_status(s, box);
  if (side == BoxSide::Right && s.focus.options_panel_open) options_panel_restart(s);
}

}  // namespace manager
