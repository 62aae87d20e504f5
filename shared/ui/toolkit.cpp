/*
 * Draws framed dialogs over a text screen, waits for an answer and puts back the cells they
 * covered. show_box sizes a box from its lines, saves what lies underneath, then paints shadow,
 * frame, fill and text; close_box undoes this from the saved cells. Both work on the window that
 * level() picks at the time of the call, so second_level must have the same value at the close as
 * at the opening. Confirmation and waiting boxes poll mouse and keyboard in one loop and close
 * their own box, while status boxes stay until close_box.
 */
#include "shared/ui/toolkit.h"

#include <algorithm>

namespace ui {

namespace {
// Both tables are indexed by draw_frame in this order: top left, horizontal edge, top right,
// vertical edge, bottom right, bottom left.
constexpr std::array<uint8_t, 6> kSingleFrame = {0xDA, 0xC4, 0xBF, 0xB3, 0xD9, 0xC0};
constexpr std::array<uint8_t, 6> kDoubleFrame = {0xC9, 0xCD, 0xBB, 0xBA, 0xBC, 0xC8};
constexpr std::size_t kMaxLine = 80;
constexpr uint16_t kBlank = 0x20;
}  // namespace

Toolkit::Toolkit(pc::Machine& machine, ToolkitSettings s)
    : m(machine), settings(std::move(s)), input(machine) {}

// ---- cells ----

TextPage Toolkit::page() const {
  return TextPage(m, settings.video_segment, settings.page_offset, settings.row_width);
}

void Toolkit::write_word(uint8_t row, uint8_t column, uint16_t word) {
  if (quiet) return;
  page().word(row, column, word);
}

void Toolkit::write_cell(uint8_t row, uint8_t column, uint8_t attribute, uint8_t character) {
  if (quiet) return;
  page().cell(row, column, attribute, character);
}

void Toolkit::write_text(uint8_t row, uint8_t column, uint8_t attribute,
                         std::string_view text) {
  if (quiet) return;
  // Columns are 8-bit here: a text that runs past column 255 goes on from column 0 of the
  // same row, as the programs' byte-wide column counter did.
  const TextPage p = page();
  for (char c : text) {
    if (c == '\0') break;
    p.cell(row, column++, attribute, static_cast<uint8_t>(c));
  }
}

// Not affected by quiet: cells can still be saved while writes are switched off.
uint16_t Toolkit::read_cell(uint8_t row, uint8_t column) { return page().read(row, column); }

// ---- colours ----

uint8_t Toolkit::slot(uint8_t n) const {
  // Without a scheme the built-in defaults apply; a slot number of 39 or more gives 0x07 instead
  // of reading past the table.
  const SchemeBytes& s = scheme ? *scheme : kDefaultScheme;
  return n < s.size() ? s[n] : 0x07;
}

BoxAttributes Toolkit::attributes(BoxKind kind) const {
  if (settings.style.colours == ColourSource::FixedNumbers) {
    const auto& c = colours;
    // The default numbers give 0x47 for the frame, 0x44 for the fill and 0x47 for the text.
    return {static_cast<uint8_t>(c.frame_bg << 4 | c.frame_fg),
            static_cast<uint8_t>(c.fill_bg << 4 | c.frame_bg),
            static_cast<uint8_t>(c.text_bg << 4 | c.text_fg)};
  }
  switch (kind) {
    case BoxKind::Edit:
      return {slot(slot::kEditBoxBorder), slot(slot::kEditBoxDisplay),
              slot(slot::kEditBoxEditfield)};
    case BoxKind::Message:
      return {slot(slot::kMessageBox), slot(slot::kMessageBox), slot(slot::kMessageBox)};
    case BoxKind::Warning:
      return {slot(slot::kWarningBox), slot(slot::kWarningBox), slot(slot::kWarningBox)};
    case BoxKind::Error:
      return {slot(slot::kErrorBox), slot(slot::kErrorBox), slot(slot::kErrorBox)};
    case BoxKind::Help:
      return {slot(slot::kHelpFrame), slot(slot::kHelpText), slot(slot::kHelpText)};
    case BoxKind::FileFind:
      return {slot(slot::kFileFindBox), slot(slot::kFileFindBox), slot(slot::kFileFindText)};
  }
  return {0x07, 0x07, 0x07};
}

// ---- save and restore ----

void Toolkit::save_box_area() {
  TextWindow& w = window();
  // The buffer is refilled row by row, left to right. restore_box_area walks the same rectangle in
  // the same order, so the window's edges must not change between the two.
  w.area.clear();
  for (int r = w.top; r <= w.bottom; ++r)
    for (int c = w.left; c <= w.right; ++c)
      w.area.push_back(read_cell(static_cast<uint8_t>(r), static_cast<uint8_t>(c)));
}

void Toolkit::restore_box_area() {
  TextWindow& w = window();
  std::size_t i = 0;
  for (int r = w.top; r <= w.bottom; ++r)
    for (int c = w.left; c <= w.right && i < w.area.size(); ++c)
      write_word(static_cast<uint8_t>(r), static_cast<uint8_t>(c), w.area[i++]);
}

void Toolkit::save_shadow_area() {
  TextWindow& w = window();
  w.shadow.clear();
  // The rectangle starts one row lower than the box and ends one row below and two columns right
  // of it. It overlaps most of the box, which is why the order of the restores matters.
  for (int r = w.top + 1; r <= w.bottom + 1; ++r)
    for (int c = w.shadow_left; c <= w.right + 2; ++c)
      w.shadow.push_back(read_cell(static_cast<uint8_t>(r), static_cast<uint8_t>(c)));
}

void Toolkit::restore_shadow_area(bool shadowed) {
  TextWindow& w = window();
  std::size_t i = 0;
  for (int r = w.top + 1; r <= w.bottom + 1; ++r)
    for (int c = w.shadow_left; c <= w.right + 2 && i < w.shadow.size(); ++c) {
      uint16_t cell = w.shadow[i++];
      // Keeps the character in the low byte and replaces the attribute: 0x1741 becomes 0x0841.
      if (shadowed) cell = static_cast<uint16_t>((cell & 0xFF) | (kShadowAttribute << 8));
      write_word(static_cast<uint8_t>(r), static_cast<uint8_t>(c), cell);
    }
}

void Toolkit::open_box_area() {
  // Both areas are read before anything is painted; a save made after the darkening would bring
  // the shadow back when the box closes.
  save_box_area();
  save_shadow_area();
  // Darken the whole moved rectangle, then put the box's own rectangle back: what stays
  // dark is the band under the box and the band at its right.
  restore_shadow_area(true);
  restore_box_area();
}

void Toolkit::close_box_area() {
  // Shadow first: the cells both rectangles share come back from the area buffer, which
  // holds what really lay under the box.
  restore_shadow_area(false);
  restore_box_area();
}

// ---- drawing ----

std::vector<uint8_t> Toolkit::measure(const MessageText& text) {
  std::vector<uint8_t> lengths;
  for (const auto& line : text) {
    std::size_t n = std::min(line.size(), kMaxLine);
    std::size_t nul = line.find('\0');
    if (nul != std::string::npos) n = std::min(n, nul);
    // Only a line with no characters, or one starting with a NUL, ends the block: "abc", "", "def"
    // gives the single length 3, while a line of one space counts as 1.
    if (n == 0) break;
    lengths.push_back(static_cast<uint8_t>(n));
  }
  return lengths;
}

void Toolkit::draw_frame(const TextWindow& w, uint8_t attribute, FrameStyle style) {
  const auto& ch =
      (style == FrameStyle::Double && settings.style.double_frames) ? kDoubleFrame : kSingleFrame;
  write_cell(w.top, w.left, attribute, ch[0]);
  write_cell(w.top, w.right, attribute, ch[2]);
  write_cell(w.bottom, w.right, attribute, ch[4]);
  write_cell(w.bottom, w.left, attribute, ch[5]);
  // The edges run strictly between the corners, so the corner cells written above are kept.
  for (int c = w.left + 1; c < w.right; ++c) {
    write_cell(w.top, static_cast<uint8_t>(c), attribute, ch[1]);
    write_cell(w.bottom, static_cast<uint8_t>(c), attribute, ch[1]);
  }
  for (int r = w.top + 1; r < w.bottom; ++r) {
    write_cell(static_cast<uint8_t>(r), w.left, attribute, ch[3]);
    write_cell(static_cast<uint8_t>(r), w.right, attribute, ch[3]);
  }
}

void Toolkit::fill_rect(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right,
                        uint8_t attr) {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c)
      write_cell(static_cast<uint8_t>(r), static_cast<uint8_t>(c), attr, kBlank);
}

void Toolkit::show_box(const MessageText& text) {
  TextWindow& w = window();
  w.open = true;
  const auto lengths = measure(text);
  const std::size_t longest =
      lengths.empty() ? 0 : *std::max_element(lengths.begin(), lengths.end());
  // The check comes before the rectangle is computed and before any cell is saved or painted.
  if (settings.style.width_check && !box.fixed_width && longest > box.width && settings.width_error)
    settings.width_error();

  // Besides the text, a box has one border and one blank column on each side, and a border and a
  // blank row above and below. The wait box at column 28, row 8 holds one line of 17 characters,
  // so right is 28 + 17 + 3 = 48 and bottom is 8 + 1 + 3 = 12; its text starts at row 10, column
  // 30.
  const uint8_t width = box.fixed_width ? box.width : static_cast<uint8_t>(longest);
  w.top = box.top;
  w.left = box.left;
  w.bottom = static_cast<uint8_t>(box.top + lengths.size() + 3);
  w.right = static_cast<uint8_t>(box.left + width + 3);
  w.shadow_left = static_cast<uint8_t>(box.left + (narrow_shadow ? 3 : 2));

  if (!box.sample) open_box_area();

  const BoxAttributes a = attributes(box.kind);
  w.colour = a.frame;
  draw_frame(w, a.frame, box.frame);
  w.colour = a.fill;
  // The edges are 8-bit sums, so a box placed too far right can wrap: left 250 with width 10 gives
  // right 7. Such a box has no interior to fill.
  if (w.bottom > w.top + 1 && w.right > w.left + 1)
    fill_rect(static_cast<uint8_t>(w.top + 1), static_cast<uint8_t>(w.left + 1),
              static_cast<uint8_t>(w.bottom - 1), static_cast<uint8_t>(w.right - 1), a.fill);
  // Columns left + 2 to right - 2 are exactly box.width cells; width 0 leaves right at left + 3
  // and no field row. In a box that is not compact this is also the row of the last text line, so
  // it has to be painted before the text.
  if (box.fixed_width && settings.style.field_row_in_box && w.right >= w.left + 4)
    fill_rect(static_cast<uint8_t>(w.bottom - 2), static_cast<uint8_t>(w.left + 2),
              static_cast<uint8_t>(w.bottom - 2), static_cast<uint8_t>(w.right - 2),
              slot(slot::kEditBoxEditfield));

  w.colour = a.text;
  const int first_row = w.top + (box.compact ? 1 : 2);
  for (std::size_t i = 0; i < lengths.size(); ++i)
    write_text(static_cast<uint8_t>(first_row + i), static_cast<uint8_t>(w.left + 2), a.text,
               std::string_view(text[i]).substr(0, lengths[i]));
  box.compact = false;
}

void Toolkit::close_box(bool pointer_already_hidden) {
  TextWindow& w = window();
  // A repeated close on the same level stops here, before it touches the pointer or the screen.
  if (!w.open) return;
  // The pointer is shown again below in either case. A caller that has already hidden it passes
  // true, so that one hide is matched by one show.
  if (!pointer_already_hidden) input.hide_pointer();
  close_box_area();
  // Lets the next show_wait_box or show_deleting_box draw again.
  status_box_shown = false;
  input.show_pointer();
  w.open = false;
}

void Toolkit::wait_any_input_and_close() {
  const bool mouse = mouse_on();
  // A button still held from the action that opened the box must come up first, or it could count
  // as the click that closes it.
  if (mouse) input.wait_buttons_released();
  for (;;) {
    if (mouse) {
      auto r = input.read_mouse();
      if (input.is_click(r)) {
        input.wait_buttons_change(r.buttons);
        break;
      }
    }
    if (input.key_waiting()) {
      // The key is taken out of the keyboard queue, so the next reader does not see it.
      input.read_key();
      break;
    }
  }
  close_box();
}

void Toolkit::wait_any_input_and_close_with_pointer() {
  const bool mouse = mouse_on();
  if (mouse) {
    input.show_pointer();
    input.wait_buttons_released();
  }
  for (;;) {
    if (mouse) {
      auto r = input.read_mouse();
      if (input.is_click(r)) {
        input.wait_buttons_released();
        break;
      }
    }
    if (input.key_waiting()) {
      input.read_key();
      break;
    }
  }
  close_box();
}

void Toolkit::draw_confirm_buttons(const ConfirmBox& spec, int focus, uint8_t attribute) {
  // Hides and shows the pointer itself because confirm_box calls it from its loop, where the
  // pointer is visible. The focused label has its nibbles exchanged, so 0x47 is drawn as 0x74.
  input.hide_pointer();
  for (int i = 0; i < 2; ++i) {
    const auto& b = spec.buttons[static_cast<std::size_t>(i)];
    write_text(b.row, b.column, i == focus ? reversed(attribute) : attribute, b.label);
  }
  input.show_pointer();
}

int Toolkit::confirm_box(const ConfirmBox& spec) {
  const bool mouse = mouse_on();
  input.hide_pointer();
  show_box(spec.box, spec.text);
  // Runs while the pointer is still hidden and the box is already painted, so whatever it draws
  // lands on top of the box.
  if (spec.decorate) spec.decorate();
  input.show_pointer();
  if (spec.wait_release_first && mouse) input.wait_buttons_released();

  const uint8_t attribute = attributes(spec.box.kind).text;
  // The first button has the focus at the start, so Enter pressed at once confirms.
  int focus = 0;
  draw_confirm_buttons(spec, focus, attribute);

  auto over = [&](const MouseReading& r, int i) {
    const auto& b = spec.buttons[static_cast<std::size_t>(i)];
    return r.over(b.row, b.hit_first, b.hit_last);
  };
  auto move_focus = [&](int to) {
    if (to == focus) return;
    if (mouse) {
      // Push the pointer off the button that lost the focus, so that hovering does not
      // pull the focus straight back.
      auto r = input.read_mouse();
      // The pointer moves only if it lies on the button losing the focus. The mouse driver counts
      // 8 units per text column, so push_column 40 becomes x = 320; the row stays as it was.
      if (over(r, focus))
        input.move_pointer(static_cast<uint16_t>(
                               spec.buttons[static_cast<std::size_t>(focus)].push_column * 8),
                           r.y);
    }
    focus = to;
    draw_confirm_buttons(spec, focus, attribute);
  };

  // Polls without blocking, mouse first. Hovering moves the focus and a click answers at once; a
  // click outside both buttons does nothing.
  for (;;) {
    if (mouse) {
      auto r = input.read_mouse();
      if (over(r, 0)) {
        if (input.is_click(r)) {
          close_box();
          return kConfirmed;
        }
        // Redraws only when the focus really changes, otherwise a resting pointer would repaint
        // the buttons on every pass.
        if (focus != 0) {
          focus = 0;
          draw_confirm_buttons(spec, focus, attribute);
        }
      } else if (over(r, 1)) {
        if (input.is_click(r)) {
          close_box();
          // The box is gone before this wait, so the screen is already restored while the button
          // is still down.
          input.wait_buttons_released();
          return kCancelled;
        }
        if (focus != 1) {
          focus = 1;
          draw_confirm_buttons(spec, focus, attribute);
        }
      }
    }
    if (!input.key_waiting()) continue;
    const uint16_t k = input.read_key();
    // Named keys are compared as whole key words, digits by character alone. The digits follow the
    // numeric keypad: 6, 9 and 3 share keys with Right, PgUp and PgDn, while 4, 7 and 1 share keys
    // with Left, Home and End.
    const uint8_t c = key::character(k);
    if (k == key::kEnter) {
      close_box();
      return focus == 0 ? kConfirmed : kCancelled;
    }
    if (k == key::kEsc) {
      close_box();
      return kCancelled;
    }
    if (k == key::kTab) {
      move_focus(1 - focus);
    } else if (k == key::kRight || k == key::kPgUp || k == key::kPgDn || c == '6' ||
               c == '9' || c == '3') {
      move_focus(1);
    } else if (k == key::kLeft || k == key::kHome || k == key::kEnd || c == '4' || c == '7' ||
               c == '1') {
      move_focus(0);
    }
  }
}

void Toolkit::draw_check_box(uint8_t row, uint8_t column, bool ticked, bool focused,
                             uint8_t text_attribute, uint8_t focus_attribute) {
  const uint8_t brackets = focused ? focus_attribute : text_attribute;
  write_cell(row, column, brackets, '[');
  write_cell(row, static_cast<uint8_t>(column + 1), focus_attribute, ticked ? '*' : ' ');
  write_cell(row, static_cast<uint8_t>(column + 2), brackets, ']');
}

void Toolkit::show_wait_box() {
  // Both status boxes use this one flag, so a request for either is ignored while the other is up.
  if (status_box_shown) return;
  input.hide_pointer();
  show_box({.left = 28, .top = 8, .kind = BoxKind::Message}, {"  Please wait... "});
  input.show_pointer();
  status_box_shown = true;
}

void Toolkit::show_deleting_box() {
  if (status_box_shown) return;
  input.hide_pointer();
  // The two single spaces keep the block going, so the box gets three text rows and its bottom
  // edge falls at 8 + 3 + 3 = 14.
  show_box({.left = 28, .top = 8, .kind = BoxKind::Message}, {" Deleting file ", " ", " "});
  input.show_pointer();
  status_box_shown = true;
}

void Toolkit::fill_screen_background() {
  constexpr uint16_t kInputStatus = 0x3DA;
  // Bit 3 is set during vertical retrace. Waiting first for it to clear skips a retrace already in
  // progress, so the second loop ends at the start of a new one and not somewhere in the middle.
  while (m.io.in8(kInputStatus) & 0x08) {
  }
  while (!(m.io.in8(kInputStatus) & 0x08)) {
  }
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c)
      write_cell(static_cast<uint8_t>(r), static_cast<uint8_t>(c), 0x01, 0xB0);
}

}  // namespace ui
