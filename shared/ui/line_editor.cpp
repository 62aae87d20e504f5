// The one-line editor. The field lives on the screen: characters are kept in the cells
// while editing and read back from them on Enter.
#include <algorithm>

#include "shared/ui/toolkit.h"

namespace ui {

namespace {
constexpr uint16_t kUnderlineCursor = 0x0607;
constexpr uint16_t kBlockCursor = 0x000E;
constexpr uint16_t kHiddenCursor = 0x2000;
constexpr std::string_view kInsertLabel = "  Insert   ";
constexpr std::string_view kOverwriteLabel = " Overwrite ";
constexpr uint8_t kViewerFieldAttribute = 0x71;
constexpr uint8_t kViewerLabelAttribute = 0x6C;
constexpr uint8_t kViewerTitleAttribute = 0x6E;

bool typeable(uint8_t c) {
  return (c >= 0x20 && c <= 0x7B && c != 0x40 && c != 0x60) || c == 0x9C;
}
bool blank(uint16_t cell) {
  uint8_t c = static_cast<uint8_t>(cell & 0xFF);
  return c == 0x20 || c == 0x00;
}
std::size_t last_separator(const std::string& text) {
  auto p = text.find_last_of(":\\");
  return p == std::string::npos ? 0 : p;
}
}  // namespace

std::string LineEditor::result() const {
  std::string out;
  for (uint8_t b : buffer) {
    if (b == 0) break;
    out.push_back(static_cast<char>(b));
  }
  return out;
}

MessageText LineEditor::previous_block() const {
  std::array<uint8_t, 80> shown = buffer;
  std::size_t last = 0;
  bool any = false;
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (shown[i] != 0) {
      last = i;
      any = true;
    }
  // An empty field comes back as one blank.
  std::string line(1, ' ');
  if (any) {
    line.clear();
    for (std::size_t i = 0; i <= last; ++i) line.push_back(shown[i] ? static_cast<char>(shown[i]) : ' ');
  }
  const std::string ph(1, static_cast<char>(kPlaceholder));
  return {ph, ph, ph, ph, line};
}

EditExit Toolkit::edit_line(const MessageText& initial) {
  LineEditor& ed = editor;
  const bool viewer = settings.viewer_copy;
  ed.insert = true;
  ed.exit = EditExit::None;
  box.frame = FrameStyle::Single;

  const uint8_t field_attr = viewer          ? kViewerFieldAttribute
                             : ed.file_find ? slot(slot::kFileFindEditField)
                                            : slot(slot::kEditBoxEditfield);
  const uint8_t border_attr = viewer ? kViewerLabelAttribute : slot(slot::kEditBoxBorder);

  input.hide_pointer();
  if (!ed.redraw && !ed.file_find) {
    box.kind = BoxKind::Edit;
    box.fixed_width = true;
    show_box(initial);
  }
  const TextWindow& w = window();

  // The field's row, first column and width.
  uint8_t row = 0, first = 0, width = 0;
  if (ed.file_find) {
    row = ed.field_row;
    first = ed.field_column;
    width = ed.field_width;
  } else {
    row = viewer ? static_cast<uint8_t>(w.top + 2) : static_cast<uint8_t>(w.bottom - 2);
    first = static_cast<uint8_t>(w.left + 2);
    width = static_cast<uint8_t>(w.right - w.left - 3);
  }
  if (width == 0) width = 1;
  // A field that would run past column 255 stops there: the bounds must stay ordered.
  if (first + width - 1 > 0xFF) width = static_cast<uint8_t>(0x100 - first);
  const uint8_t last = static_cast<uint8_t>(first + width - 1);

  // Where the labels of the mode go: the bottom frame, 12 columns in from the right.
  const uint8_t label_row = viewer ? static_cast<uint8_t>(w.top + 4) : w.bottom;
  const uint8_t label_column = viewer ? static_cast<uint8_t>(w.left + box.width - 9)
                                      : static_cast<uint8_t>(w.right - 12);

  if (!ed.redraw && !ed.file_find) {
    if (viewer) {
      for (uint8_t c = first; c <= last; ++c)
        write_word(row, c, static_cast<uint16_t>((read_cell(row, c) & 0xFF) | (field_attr << 8)));
      write_text(10, 31, kViewerTitleAttribute, " Save Palette ");
      write_text(label_row, label_column, border_attr, kInsertLabel);
    } else {
      const uint8_t title_attr = slot(slot::kEditBoxTitle);
      std::string_view title = ed.purpose == EditPurpose::SaveBatch    ? " Save Batch "
                               : ed.purpose == EditPurpose::MoveRename ? " Move/Rename file "
                               : ed.deselect                           ? "DeSelect"
                                                                       : " Select ";
      uint8_t title_column =
          ed.purpose == EditPurpose::SelectDeselect
              ? (ed.right_box ? 44 : 26)
              : static_cast<uint8_t>(w.left + w.right / 2 - title.size() / 2);
      write_text(w.top, title_column, title_attr, title);
      write_text(label_row, label_column, border_attr, kInsertLabel);
      if (ed.purpose == EditPurpose::MoveRename) {
        const uint8_t display = slot(slot::kEditBoxDisplay);
        const auto col = static_cast<uint8_t>(w.left + 2);
        write_text(static_cast<uint8_t>(w.top + 2), col, display, "Source:");
        write_text(static_cast<uint8_t>(w.top + 3), col, display, ed.source_path);
        for (uint8_t c = col; c + 2 <= w.right; ++c)
          write_cell(static_cast<uint8_t>(w.top + 4), c, display, ' ');
        write_text(static_cast<uint8_t>(w.top + 5), col, display, "Destination:");
      }
      if (ed.purpose != EditPurpose::SelectDeselect)
        write_text(w.bottom, static_cast<uint8_t>(w.left + 2), border_attr, " ESC to cancel ");
      // The full-width boxes' shadows wrap onto the start of the row below the shadow
      // band; those two cells belong to the desktop.
      const auto below = static_cast<uint8_t>(w.bottom + 2);
      write_cell(below, 0, slot(slot::kMainScreen), 0xB0);
      if (ed.options_panel_open)
        write_cell(below, 1, slot(slot::kOptionsSwitchTitles), ' ');
      else
        write_cell(below, 1, slot(slot::kMainScreen), 0xB0);
    }
  }
  input.show_pointer();

  m.video.set_cursor_shape(kUnderlineCursor);
  const std::string start_text = initial.empty() ? std::string() : initial.back();
  if (viewer || ed.purpose == EditPurpose::SelectDeselect) {
    ed.cursor = first;
  } else if (ed.file_find) {
    ed.cursor = static_cast<uint8_t>(first + last_separator(start_text));
  } else {
    ed.cursor = static_cast<uint8_t>(w.left + 3 + last_separator(start_text));
  }
  ed.cursor = std::clamp(ed.cursor, first, last);

  auto put = [&](uint8_t c, uint16_t cell) {
    input.hide_pointer();
    write_word(row, c, cell);
    input.show_pointer();
  };
  auto blank_cell = static_cast<uint16_t>(0x20 | (field_attr << 8));
  auto del = [&]() {
    for (uint8_t c = ed.cursor; c < last; ++c) put(c, read_cell(row, static_cast<uint8_t>(c + 1)));
    put(last, blank_cell);
  };

  while (ed.exit == EditExit::None) {
    m.video.set_cursor_position(0, row, ed.cursor);
    const uint16_t k = input.read_key();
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
      if (!ed.file_find) {
        input.hide_pointer();
        write_text(label_row, label_column, border_attr,
                   ed.insert ? kInsertLabel : kOverwriteLabel);
        input.show_pointer();
      }
      m.video.set_cursor_shape(ed.insert ? kUnderlineCursor : kBlockCursor);
      if (!viewer) flush_keyboard(m);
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
    } else if (ed.file_find && (k == key::kTab || k == key::kDown)) {
      ed.exit = EditExit::NextField;
    } else if (ed.file_find && (k == key::kShiftTab || k == key::kUp)) {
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
      put(ed.cursor, static_cast<uint16_t>(ch | (field_attr << 8)));
      if (ed.cursor < last) ++ed.cursor;
      if (!viewer) flush_keyboard(m);
    }
  }

  m.video.set_cursor_shape(kHiddenCursor);
  m.video.set_cursor_position(0, 0, 0);
  return ed.exit;
}

}  // namespace ui
