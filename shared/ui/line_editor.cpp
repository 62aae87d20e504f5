// The one-line editor: a field editor (edit_field) and the decorations each purpose draws
// around it (edit_decoration). The field lives on the screen: characters are kept in the
// cells while editing and read back from them on Enter.
#include <algorithm>
#include <array>

#include "shared/ui/toolkit.h"

namespace ui {

namespace {
constexpr uint16_t kUnderlineCursor = 0x0607;
constexpr uint16_t kBlockCursor = 0x000E;
constexpr uint16_t kHiddenCursor = 0x2000;
constexpr std::string_view kInsertLabel = "  Insert   ";
constexpr std::string_view kOverwriteLabel = " Overwrite ";
constexpr uint8_t kDesktopCharacter = 0xB0;

// "~" is taken too: the machine shows long host names under aliases such as HOLIDA~1.GIF,
// and a name the screen shows must be one the user can type.
bool typeable(uint8_t c) {
  return (c >= 0x20 && c <= 0x7B && c != 0x40 && c != 0x60) || c == 0x7E || c == 0x9C;
}
bool blank(uint16_t cell) {
  uint8_t c = static_cast<uint8_t>(cell & 0xFF);
  return c == 0x20 || c == 0x00;
}
std::size_t last_separator(const std::string& text) {
  auto p = text.find_last_of(":\\");
  return p == std::string::npos ? 0 : p;
}

using From = BoxSpot::From;
constexpr BoxSpot spot(From row_from, int16_t row, From column_from, int16_t column) {
  return {row_from, row, column_from, column};
}

// The manager's edit box: the field two rows above the bottom frame, the mode label on the
// bottom frame 12 columns in from the right, the title on the top frame.
EditDecoration manager_box(EditPurpose purpose, std::string_view title, BoxSpot title_at) {
  EditDecoration d;
  d.purpose = purpose;
  d.title = title;
  d.title_at = title_at;
  d.title_colour = Colour::slot(slot::kEditBoxTitle);
  d.mode_label = spot(From::Far, 0, From::Far, -12);
  d.label_colour = Colour::slot(slot::kEditBoxBorder);
  d.field_at = spot(From::Far, -2, From::Near, 2);
  d.field_colour = Colour::slot(slot::kEditBoxEditfield);
  d.cursor = CursorStart::AfterLastSeparator;
  d.repaint_desktop = true;
  return d;
}

const EditLabel kEscLabel{" ESC to cancel ", spot(From::Far, 0, From::Near, 2),
                          Colour::slot(slot::kEditBoxBorder)};

std::array<EditDecoration, 5> make_decorations() {
  const BoxSpot centred = spot(From::Near, 0, From::Centre, 0);

  EditDecoration save_batch = manager_box(EditPurpose::SaveBatch, " Save Batch ", centred);
  save_batch.labels = {kEscLabel};

  // The Select box stands at column 22 (left box) or 40 (right box); its title at 26 or 44.
  EditDecoration select =
      manager_box(EditPurpose::SelectDeselect, " Select ", spot(From::Near, 0, From::Near, 4));
  select.deselect_title = "DeSelect";
  select.cursor = CursorStart::FieldStart;

  EditDecoration move = manager_box(EditPurpose::MoveRename, " Move/Rename file ", centred);
  const Colour display = Colour::slot(slot::kEditBoxDisplay);
  move.labels = {kEscLabel,
                 {"Source:", spot(From::Near, 2, From::Near, 2), display},
                 {"Destination:", spot(From::Near, 5, From::Near, 2), display}};
  move.source_path = true;

  // A field of a dialog the caller drew: no box, no labels, the dialog's field colour.
  EditDecoration file_find;
  file_find.purpose = EditPurpose::FileFind;
  file_find.draws_box = false;
  file_find.field_colour = Colour::slot(slot::kFileFindEditField);
  file_find.cursor = CursorStart::OnLastSeparator;
  file_find.keys.leave_by_tab_and_arrows = true;

  // The viewer's palette file name: the field is the first text row, in fixed colours.
  EditDecoration palette;
  palette.purpose = EditPurpose::SavePalette;
  palette.title = " Save Palette ";
  palette.title_at = spot(From::Screen, 10, From::Screen, 31);
  palette.title_colour = Colour::attribute(0x6E);
  palette.mode_label = spot(From::Near, 4, From::Far, -12);
  palette.label_colour = Colour::attribute(0x6C);
  palette.field_at = spot(From::Near, 2, From::Near, 2);
  palette.field_colour = Colour::attribute(0x71);
  palette.recolour_field = true;
  palette.initial_is_first_line = true;
  palette.keys.flush_after_keys = false;

  return {save_batch, select, move, file_find, palette};
}
}  // namespace

const EditDecoration& edit_decoration(EditPurpose purpose) {
  static const std::array<EditDecoration, 5> table = make_decorations();
  for (const auto& d : table)
    if (d.purpose == purpose) return d;
  return table[0];
}

std::string LineEditor::result() const {
  std::string out;
  for (uint8_t b : buffer) {
    if (b == 0) break;
    out.push_back(static_cast<char>(b));
  }
  return out;
}

MessageText LineEditor::previous_block() const {
  std::size_t last = 0;
  bool any = false;
  for (std::size_t i = 0; i < buffer.size(); ++i)
    if (buffer[i] != 0) {
      last = i;
      any = true;
    }
  // An empty field comes back as one blank.
  std::string line(1, ' ');
  if (any) {
    line.clear();
    for (std::size_t i = 0; i <= last; ++i)
      line.push_back(buffer[i] ? static_cast<char>(buffer[i]) : ' ');
  }
  const std::string ph(1, static_cast<char>(kPlaceholder));
  return {ph, ph, ph, ph, line};
}

uint8_t Toolkit::spot_row(const BoxSpot& s, const TextWindow& w) const {
  switch (s.row_from) {
    case From::Far: return static_cast<uint8_t>(w.bottom + s.row);
    case From::Screen: return static_cast<uint8_t>(s.row);
    case From::Near:
    case From::Centre: break;
  }
  return static_cast<uint8_t>(w.top + s.row);
}

uint8_t Toolkit::spot_column(const BoxSpot& s, const TextWindow& w, std::size_t length) const {
  switch (s.column_from) {
    case From::Far: return static_cast<uint8_t>(w.right + s.column);
    case From::Screen: return static_cast<uint8_t>(s.column);
    case From::Centre:
      return static_cast<uint8_t>(w.left + w.right / 2 - length / 2 + static_cast<std::size_t>(s.column));
    case From::Near: break;
  }
  return static_cast<uint8_t>(w.left + s.column);
}

EditPurpose Toolkit::edit_purpose() const {
  if (editor.file_find) return EditPurpose::FileFind;
  if (settings.style.only_purpose) return *settings.style.only_purpose;
  return editor.purpose;
}

void Toolkit::decorate_edit_box(const EditDecoration& d, const TextWindow& w) {
  const std::string_view title =
      editor.deselect && !d.deselect_title.empty() ? d.deselect_title : d.title;
  if (!title.empty())
    write_text(spot_row(d.title_at, w), spot_column(d.title_at, w, title.size()),
               colour(d.title_colour), title);
  if (d.mode_label)
    write_text(spot_row(*d.mode_label, w), spot_column(*d.mode_label, w, kInsertLabel.size()),
               colour(d.label_colour), kInsertLabel);
  for (const auto& label : d.labels)
    write_text(spot_row(label.at, w), spot_column(label.at, w, label.text.size()),
               colour(label.colour), label.text);
  if (d.source_path) {
    // Under "Source:" the path, then a blank row over the placeholder line before
    // "Destination:".
    const uint8_t display = slot(slot::kEditBoxDisplay);
    const auto column = static_cast<uint8_t>(w.left + 2);
    write_text(static_cast<uint8_t>(w.top + 3), column, display, editor.source_path);
    for (uint8_t c = column; c + 2 <= w.right; ++c)
      write_cell(static_cast<uint8_t>(w.top + 4), c, display, ' ');
  }
  if (d.repaint_desktop) {
    // The full-width boxes' shadows wrap onto the start of the row below the shadow band;
    // those two cells belong to the desktop (or to the open options panel).
    const auto below = static_cast<uint8_t>(w.bottom + 2);
    write_cell(below, 0, slot(slot::kMainScreen), kDesktopCharacter);
    if (editor.options_panel_open)
      write_cell(below, 1, slot(slot::kOptionsSwitchTitles), ' ');
    else
      write_cell(below, 1, slot(slot::kMainScreen), kDesktopCharacter);
  }
}

EditExit Toolkit::edit_line(const MessageText& initial) {
  LineEditor& ed = editor;
  const EditDecoration& d = edit_decoration(edit_purpose());
  box.frame = FrameStyle::Single;

  const bool draw = d.draws_box && !ed.redraw;
  input.hide_pointer();
  if (draw) {
    box.kind = BoxKind::Edit;
    box.fixed_width = true;
    show_box(initial);
  }
  const TextWindow& w = window();

  FieldSpec f;
  f.attribute = colour(d.field_colour);
  uint8_t width = 0;
  if (d.draws_box) {
    f.row = spot_row(d.field_at, w);
    f.first = spot_column(d.field_at, w, 0);
    width = static_cast<uint8_t>(w.right - w.left - 3);
  } else {
    f.row = ed.field_row;
    f.first = ed.field_column;
    width = ed.field_width;
  }
  if (width == 0) width = 1;
  // A field that would run past column 255 stops there: the bounds must stay ordered.
  if (f.first + width - 1 > 0xFF) width = static_cast<uint8_t>(0x100 - f.first);
  f.width = width;
  if (d.draws_box && d.mode_label) {
    f.mode_label = true;
    f.label_row = spot_row(*d.mode_label, w);
    f.label_column = spot_column(*d.mode_label, w, kInsertLabel.size());
    f.label_attribute = colour(d.label_colour);
  }
  f.keys = d.keys;

  if (draw) {
    if (d.recolour_field)
      for (int i = 0; i < f.width; ++i) {
        const auto c = static_cast<uint8_t>(f.first + i);
        write_word(f.row, c, static_cast<uint16_t>((read_cell(f.row, c) & 0xFF) | (f.attribute << 8)));
      }
    decorate_edit_box(d, w);
  }
  input.show_pointer();

  std::string start_text;
  if (!initial.empty()) start_text = d.initial_is_first_line ? initial.front() : initial.back();
  switch (d.cursor) {
    case CursorStart::FieldStart: f.cursor = f.first; break;
    case CursorStart::OnLastSeparator:
      f.cursor = static_cast<uint8_t>(f.first + last_separator(start_text));
      break;
    case CursorStart::AfterLastSeparator:
      f.cursor = static_cast<uint8_t>(f.first + 1 + last_separator(start_text));
      break;
  }
  return edit_field(f);
}

EditExit Toolkit::edit_field(const FieldSpec& f) {
  LineEditor& ed = editor;
  ed.insert = true;
  ed.exit = EditExit::None;
  const uint8_t row = f.row;
  const uint8_t first = f.first;
  const uint8_t width = std::max<uint8_t>(f.width, 1);
  const auto last = static_cast<uint8_t>(std::min(first + width - 1, 0xFF));
  ed.cursor = std::clamp(f.cursor, first, last);

  auto put = [&](uint8_t c, uint16_t cell) {
    input.hide_pointer();
    write_word(row, c, cell);
    input.show_pointer();
  };
  const auto blank_cell = static_cast<uint16_t>(0x20 | (f.attribute << 8));
  auto del = [&]() {
    for (uint8_t c = ed.cursor; c < last; ++c) put(c, read_cell(row, static_cast<uint8_t>(c + 1)));
    put(last, blank_cell);
  };

  m.video.set_cursor_shape(kUnderlineCursor);
  while (ed.exit == EditExit::None) {
    m.video.set_cursor_position(0, row, ed.cursor);
    const uint16_t k = input.read_key();
    // The editing keys go by scan code alone, so the keypad's edit keys work with NumLock
    // on; Up and Down go by the whole word, so keypad 8 and 2 type their digits.
    const uint8_t scan = key::scan(k);
    if (scan == key::kScanHome) {
      ed.cursor = first;
    } else if (scan == key::kScanEnd) {
      int found = -1;
      for (int c = last; c >= first; --c)
        if (!blank(read_cell(row, static_cast<uint8_t>(c)))) {
          found = c;
          break;
        }
      if (found >= 0) ed.cursor = static_cast<uint8_t>(std::min<int>(found + 1, last));
    } else if (scan == key::kScanLeft) {
      if (ed.cursor > first) --ed.cursor;
    } else if (scan == key::kScanRight) {
      if (ed.cursor < last) ++ed.cursor;
    } else if (scan == key::kScanIns) {
      ed.insert = !ed.insert;
      if (f.mode_label) {
        input.hide_pointer();
        write_text(f.label_row, f.label_column, f.label_attribute,
                   ed.insert ? kInsertLabel : kOverwriteLabel);
        input.show_pointer();
      }
      m.video.set_cursor_shape(ed.insert ? kUnderlineCursor : kBlockCursor);
      if (f.keys.flush_after_keys) flush_keyboard(m);
    } else if (scan == key::kScanDel) {
      del();
    } else if (scan == key::kScanBackspace) {
      if (ed.cursor > first) {
        --ed.cursor;
        del();
      }
    } else if (scan == key::kScanEnter) {
      ed.buffer.fill(0);
      for (uint8_t i = 0; i < width && i < ed.buffer.size(); ++i) {
        uint16_t cell = read_cell(row, static_cast<uint8_t>(first + i));
        ed.buffer[i] = blank(cell) ? 0 : static_cast<uint8_t>(cell & 0xFF);
      }
      ed.exit = EditExit::Accepted;
    } else if (scan == key::kScanEsc) {
      ed.exit = EditExit::Cancelled;
    } else if (f.keys.leave_by_tab_and_arrows && (k == key::kTab || k == key::kDown)) {
      ed.exit = EditExit::NextField;
    } else if (f.keys.leave_by_tab_and_arrows && (k == key::kShiftTab || k == key::kUp)) {
      ed.exit = EditExit::PreviousField;
    } else if (typeable(key::character(k))) {
      const uint8_t ch = key::character(k);
      if (ed.insert) {
        if (!blank(read_cell(row, last))) {
          click(m);
          flush_keyboard(m);
          continue;
        }
        for (uint8_t c = last; c > ed.cursor; --c)
          put(c, read_cell(row, static_cast<uint8_t>(c - 1)));
      }
      put(ed.cursor, static_cast<uint16_t>(ch | (f.attribute << 8)));
      if (ed.cursor < last) ++ed.cursor;
      if (f.keys.flush_after_keys) flush_keyboard(m);
    }
  }

  m.video.set_cursor_shape(kHiddenCursor);
  m.video.set_cursor_position(0, 0, 0);
  return ed.exit;
}

}  // namespace ui
