/*
 * Paints the File Find window cell by cell from the dialog state. A full draw lays down the box
 * with its fixed text and then writes the drives, field, ticks, path, counts and focus over it;
 * the other methods repaint one part after a change. Those for the path, the counts, the Start
 * button and a focus move hide the mouse pointer themselves, while those for ticks, drives, field
 * and a single control leave that to the caller.
 */
#include "manager/find/find_window.h"

#include <algorithm>

#include "manager/core/commands.h"
#include "shared/formats/picture_types.h"

namespace manager::find {

namespace {

namespace sl = ui::slot;

// The brackets are left empty for the draw methods to fill. The three drive lines hold 9, 9 and 8
// boxes, one for each of 26 letters.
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

}  // namespace

void FindWindow::draw(bool sample) {
  tk_.input.hide_pointer();
  ui::BoxParams p{.left = kWindowLeft, .top = kWindowTop, .kind = ui::BoxKind::FileFind};
  p.sample = sample;
  tk_.show_box(p, window_text());
  // No screen was saved under the sample, so its window is not left marked as open.
  if (sample) tk_.window().open = false;
  tk_.write_text(4, 17, a(sl::kFileFindTitle), "              File Find");
  draw_drives();
  draw_field();
  draw_ticks();
  draw_path(sample ? std::string_view("D:\\TORV\\SOFTWARE") : std::string_view());
  if (!sample) draw_counts(0);
  for (int c = kStart; c <= kCancel; ++c) draw_control(c, sample ? c == kStart : false);
  // The focus goes on last, because the loop before it draws the buttons unfocused and the focused
  // control may be a check box.
  if (!sample) draw_control(d_.focus, true);
  tk_.input.show_pointer();
}

void FindWindow::draw_ticks() {
  const auto tick = [&](int c, bool on) {
    const Place p = place_of(c);
    tk_.write_cell(p.row, static_cast<uint8_t>(p.column + 1), on ? a(sl::kFileFindSelected) : a(sl::kFileFindText),
                   on ? '*' : ' ');
  };
  tick(kAllDrives, d_.drive_mode == DriveMode::All);
  tick(kDefaultDrive, d_.drive_mode == DriveMode::Default);
  tick(kOverwrite, !d_.append);
  tick(kAppend, d_.append);
}

void FindWindow::draw_drives() {
  for (int c = kFirstDrive; c <= kLastDrive && controls_.exists(c); ++c) {
    const Place p = place_of(c);
    const char letter = drives_[static_cast<std::size_t>(c - kFirstDrive)];
    // The control's place gives the letter, and the letter gives the flag: with drives "ACD" the
    // second control shows C and reads flag 2. Letters must be A to Z to stay inside the array.
    const bool on = d_.drives[static_cast<std::size_t>(letter - 'A')] != 0;
    tk_.write_cell(p.row, static_cast<uint8_t>(p.column + 1),
                   on ? a(sl::kFileFindSelected) : a(sl::kFileFindDriveLetter), static_cast<uint8_t>(letter));
  }
}

void FindWindow::draw_field() {
  std::string cells = d_.search;
  // Padding to the full width wipes what a longer earlier string left behind.
  cells.resize(kFieldWidth, ' ');
  tk_.write_text(kFieldRow, kFieldColumn, a(sl::kFileFindEditField), cells);
}

void FindWindow::draw_control(int c, bool focused) {
  const Place p = place_of(c);
  if (is_check_box(c)) {
    const uint8_t brackets = focused ? a(sl::kFileFindSelected) : a(sl::kFileFindText);
    tk_.write_cell(p.row, p.column, brackets, '[');
    tk_.write_cell(p.row, static_cast<uint8_t>(p.column + 2), brackets, ']');
  } else if (is_button(c)) {
    if (c == kStart && !controls_.focusable(kStart)) {
      // The box text already contains the word Start, so hiding the button means writing five
      // blanks over it.
      tk_.write_text(kButtonRow, 19, a(sl::kFileFindText), "     ");
      return;
    }
    tk_.write_text(p.row, p.column, focused ? a(sl::kFileFindSelButton) : a(sl::kFileFindText),
                   kButtonLabels[static_cast<std::size_t>(c - kStart)]);
  }
}

void FindWindow::move_focus(int from, int to) {
  tk_.input.hide_pointer();
  // The old mark is removed first, so a move from a control to itself still leaves it focused.
  draw_control(from, false);
  draw_control(to, true);
  tk_.input.show_pointer();
}

void FindWindow::draw_start() {
  tk_.input.hide_pointer();
  draw_control(kStart, d_.focus == kStart);
  tk_.input.show_pointer();
}

void FindWindow::draw_counts(uint32_t found) {
  tk_.input.hide_pointer();
  std::string shown = found ? std::to_string(found) : std::string();
  // Eight cells are always written, so a shorter number covers a longer one, and a count of zero
  // blanks the field.
  shown.resize(8, ' ');
  tk_.write_text(15, 46, a(sl::kFileFindSearchPath), shown);
  // A negative row count is shown as 0.
  std::string total = std::to_string(std::max(batch_row_count(s_), 0));
  total.resize(8, ' ');
  tk_.write_text(14, 46, a(sl::kFileFindSearchPath), total);
  tk_.input.show_pointer();
}

void FindWindow::draw_path(std::string_view path) {
  tk_.input.hide_pointer();
  // The text is always 36 cells long, so it covers the previous path completely.
  tk_.write_text(16, 18, a(sl::kFileFindSearchPath), shown_search_path(path));
  tk_.input.show_pointer();
}

}  // namespace manager::find
