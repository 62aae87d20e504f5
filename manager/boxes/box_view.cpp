// Drawing the two boxes: frame, rows, scroll bar, status lines, the source line; the
// selection list; the right box's rows and records.
#include <algorithm>
#include <string>

#include "manager/boxes/boxes.h"
#include "manager/boxes/rows.h"
#include "shared/ui/notices.h"

namespace manager {

namespace {
constexpr uint8_t kDesktop = 0xB0;
constexpr uint8_t kFullBlock = 0xDB;
constexpr uint8_t kTrack = 0xB2;
// List line k is drawn on screen row 6 + k, so the 13 visible lines take rows 6 to 18, between the
// frame's rows 5 and 19.
constexpr uint8_t kFirstListRow = 6;

uint8_t attr(const ManagerState& s, uint8_t slot) { return s.scheme[slot]; }

// A box's status lines reach 40 cells from their column, cut at the screen's edge.
uint8_t status_last_column(const FileBox& box) {
  // A status column of 50 gives min(79, 89) = 79, which leaves 30 cells for the text instead of
  // 40.
  return static_cast<uint8_t>(std::min(79, box.status_column() + 39));
}

}  // namespace

void fill_desktop(ManagerState& s, uint8_t row, uint8_t first, uint8_t last) {
  const uint8_t a = attr(s, ui::slot::kMainScreen);
  for (int c = first; c <= last; ++c) s.tk.write_cell(row, static_cast<uint8_t>(c), a, kDesktop);
}

// Paints the whole track and sets box.thumb without looking at its old value, so it is the one to
// call when the screen no longer matches that field. It does not hide the mouse pointer itself;
// draw_box_frame does that around the call.
void draw_scroll_track(ManagerState& s, FileBox& box) {
  const uint8_t a = attr(s, ui::slot::kScrollBar);
  for (int r = kFirstListRow; r < kFirstListRow + kVisibleRows; ++r)
    s.tk.write_cell(static_cast<uint8_t>(r), box.scroll_column(), a, kTrack);
  box.thumb = thumb_line(box.row_count, box.current_row);
  s.tk.write_cell(static_cast<uint8_t>(kFirstListRow + box.thumb), box.scroll_column(),
                  attr(s, ui::slot::kScrollBarIndicator), kFullBlock);
}

void update_thumb(ManagerState& s, FileBox& box) {
  const uint8_t next = thumb_line(box.row_count, box.current_row);
  // box.thumb remembers the line where the thumb was last painted. If it has not moved, nothing is
  // written and the pointer does not flicker.
  if (next == box.thumb) return;
  PointerHidden ph(s);
  // The old cell must turn back into track before box.thumb is overwritten, because that field is
  // the only record of where the thumb stands.
  s.tk.write_cell(static_cast<uint8_t>(kFirstListRow + box.thumb), box.scroll_column(),
                  attr(s, ui::slot::kScrollBar), kTrack);
  box.thumb = next;
  s.tk.write_cell(static_cast<uint8_t>(kFirstListRow + box.thumb), box.scroll_column(),
                  attr(s, ui::slot::kScrollBarIndicator), kFullBlock);
}

void draw_box_frame(ManagerState& s, FileBox& box, bool first) {
  PointerHidden ph(s);
  const int L = box.left;
  if (first) {
    // The narrow drop shadow: row 20 from L+3 to L+20, columns L+19 and L+20 of rows 6-19.
    auto shade = [&](int r, int c) {
      // A screen cell holds its character in the low byte. Writing that character back with the
      // shadow attribute darkens the cell while the desktop pattern stays visible through it.
      const uint16_t cell = s.tk.read_cell(static_cast<uint8_t>(r), static_cast<uint8_t>(c));
      s.tk.write_cell(static_cast<uint8_t>(r), static_cast<uint8_t>(c), ui::kShadowAttribute,
                      static_cast<uint8_t>(cell & 0xFF));
    };
    for (int c = L + 3; c <= L + 20; ++c) shade(20, c);
    for (int r = 6; r <= 19; ++r) {
      shade(r, L + 19);
      shade(r, L + 20);
    }
    const uint8_t b = attr(s, ui::slot::kBoxBorder);
    for (int c = L + 1; c <= L + 18; ++c) {
      s.tk.write_cell(5, static_cast<uint8_t>(c), b, kFullBlock);
      s.tk.write_cell(19, static_cast<uint8_t>(c), b, kFullBlock);
    }
    // The verticals are the left edge, the divider between list and scroll bar, and the right
    // edge. Between the first two lie the 14 cells L+2 to L+15, the width of the text that
    // draw_line writes.
    for (int r = 5; r <= 19; ++r)
      for (int c : {L + 1, L + 16, L + 18})
        s.tk.write_cell(static_cast<uint8_t>(r), static_cast<uint8_t>(c), b, kFullBlock);
  }
  // As in the BIOS call, a scroll by 0 lines clears the whole window. After the first drawing the
  // right box's list is left alone here and changes only when its lines are drawn again.
  if (first || box.side == BoxSide::Left)
    s.m.video.scroll_up(0, attr(s, ui::slot::kBoxWindowText), 6, static_cast<uint8_t>(L + 2),
                        18, static_cast<uint8_t>(L + 15));
  draw_scroll_track(s, box);
}

void draw_line(ManagerState& s, FileBox& box, int line, bool cursor_bar) {
  const uint16_t row = static_cast<uint16_t>(box.top + line + 1);
  std::string text(14, ' ');
  if (row < box.rows.size()) {
    const FileEntry& e = box.rows[row];
    for (std::size_t i = 0; i < 14; ++i) text[i] = e.bytes[i] ? static_cast<char>(e.bytes[i]) : ' ';
    // A tag over bytes 13-14 (the rescan) never shows.
    text[13] = ' ';
  }
  const bool selected = box.is_selected(row);
  uint8_t a = attr(s, selected ? ui::slot::kFilesSelected : ui::slot::kBoxWindowText);
  if (cursor_bar) {
    const uint8_t bar = attr(s, ui::slot::kBoxCursor);
    // A selected row under the bar takes the bar's background and the selected colour's
    // foreground: a bar of 0x70 and a selected colour of 0x1E give 0x7E, so both states stay
    // visible.
    a = selected ? static_cast<uint8_t>((bar & 0xF0) | (attr(s, ui::slot::kFilesSelected) & 0x0F))
                 : bar;
  }
  s.tk.write_text(static_cast<uint8_t>(kFirstListRow + line), box.text_column(), a, text);
}

void draw_rows(ManagerState& s, FileBox& box) {
  PointerHidden ph(s);
  // The bar is drawn only on machines without a mouse; with one, the pointer itself marks the
  // cursor line.
  const bool bar = !s.input().mouse.present;
  for (int k = 0; k < kVisibleRows; ++k)
    draw_line(s, box, k, bar && box.current_row == box.top + k + 1);
  // The marker goes on after the lines, since drawing them paints over it. clear_insert_marker
  // depends on exactly that to erase it.
  if (box.side == BoxSide::Right && s.focus.insert_mode) draw_insert_marker(s);
}

void update_status(ManagerState& s, FileBox& box) {
  PointerHidden ph(s);
  const uint8_t col = box.status_column();
  const uint8_t last = status_last_column(box);
  if (box.selection.empty()) {
    // An empty selection also forces the byte total to 0, so a difference left over from earlier
    // additions and removals cannot carry into the next selection.
    box.selected_bytes = 0;
    fill_desktop(s, 22, col, last);
    fill_desktop(s, 23, col, last);
    return;
  }
  const uint8_t a = attr(s, ui::slot::kSelected);
  std::string count = std::to_string(box.selection.size()) +
                      (box.selection.size() == 1 ? " file selected" : " files selected");
  std::string bytes = std::to_string(box.selected_bytes) + " bytes";
  auto put = [&](uint8_t row, const std::string& t) {
    const std::size_t room = static_cast<std::size_t>(last - col + 1);
    // Text longer than the room is cut, and the cells behind a shorter one go back to desktop, so
    // "9 files selected" leaves nothing of "10 files selected". When the text fills the room
    // exactly there is nothing left to fill.
    const std::string shown = t.substr(0, room);
    s.tk.write_text(row, col, a, shown);
    if (col + shown.size() <= last) fill_desktop(s, row, static_cast<uint8_t>(col + shown.size()), last);
  };
  put(22, count);
  put(23, bytes);
}

void clear_selection(ManagerState& s, FileBox& box) {
  box.selection.clear();
  box.selected_bytes = 0;
  box.drag = DragState::None;
  update_status(s, box);
}

// A left-box entry carries its own size, while a right-box size lives in s.batch under the same
// row number. A row out of range counts as 0 bytes.
uint32_t row_size(const ManagerState& s, const FileBox& box, uint16_t row) {
  if (box.side == BoxSide::Left) return row < box.rows.size() ? box.rows[row].size() : 0;
  return row < s.batch.size() ? s.batch[row].size : 0;
}

void add_to_selection(FileBox& box, uint16_t row, uint32_t size) {
  // A full list or a row already in it is ignored without a word, and the total then stays
  // unchanged too. Rows are kept in the order they were picked, which insert_move later uses as
  // the order of arrival.
  if (box.selection.size() >= kMaxBatchRows || box.is_selected(row)) return;
  box.selection.push_back(row);
  box.selected_bytes += size;
}

void remove_from_selection(FileBox& box, uint16_t row, uint32_t size) {
  auto it = std::find(box.selection.begin(), box.selection.end(), row);
  if (it == box.selection.end()) return;
  box.selection.erase(it);
  // The subtraction is capped because the total is unsigned: taking 150 from a total of 100 gives
  // 0 instead of wrapping to a huge number.
  box.selected_bytes -= std::min(box.selected_bytes, size);
}

void recompute_selected_bytes(ManagerState& s, FileBox& box) {
  // Sums the sizes afresh instead of adjusting the old total, so the result is right even if sizes
  // changed after their rows were selected.
  uint32_t total = 0;
  for (uint16_t r : box.selection) total += row_size(s, box, r);
  box.selected_bytes = total;
}

void toggle_selection(ManagerState& s, FileBox& box) {
  // In insert mode the selection key or button means "drop here": the rows already selected are
  // moved and the current row's own selection is not toggled.
  if (box.side == BoxSide::Right && s.focus.insert_mode) {
    move_selected_to_marker(s);
    return;
  }
  const uint16_t row = box.current_row;
  if (row == 0 || row > box.row_count || row >= box.rows.size()) return;
  const FileEntry& e = box.rows[row];
  // row_count is padded to at least 13, so the cursor can stand on an empty row; there is nothing
  // there to select.
  if (e.is_blank() || e.bytes[1] == 0) return;
  // In the left box the drives and directories come first, up to last_non_file_row, and cannot be
  // selected.
  if (box.side == BoxSide::Left && row <= box.last_non_file_row) return;
  const uint32_t size = row_size(s, box, row);
  const int line = row - box.top - 1;
  const bool bar = !s.input().mouse.present;
  if (box.is_selected(row)) {
    // The first row touched decides what a drag does. While it is selecting, rows already selected
    // are passed over, and while deselecting, unselected ones are, so sweeping back over a row
    // does not flip it again. box_input resets the state when the buttons are up.
    if (box.drag == DragState::Selecting) return;
    remove_from_selection(box, row, size);
    box.drag = DragState::Deselecting;
  } else {
    if (box.drag == DragState::Deselecting) return;
    if (box.selection.size() >= kMaxBatchRows) return;
    add_to_selection(box, row, size);
    box.drag = DragState::Selecting;
  }
  if (line >= 0 && line < kVisibleRows) {
    PointerHidden ph(s);
    draw_line(s, box, line, bar);
  }
  update_status(s, box);
}

// ---- path and source lines ----

std::string path_line_text(std::string_view directory) {
  if (directory.size() < 34) return std::string(directory);
  const std::size_t slash = directory.find('\\');
  // A long path keeps its first directory and its tail, 32 characters in total: with PROJECTS in
  // front, "PROJECTS\..." takes 12 and the last 20 characters of the path follow. The tail may
  // begin in the middle of a name.
  std::string head(directory.substr(0, slash));
  // A first directory of more than 27 characters is dropped, leaving "\..." and a tail of 28. A
  // long text without any backslash ends up here as well, since the whole of it became the head.
  if (head.size() + 4 > 31) head.clear();
  std::string out = head + "\\...";
  const std::size_t room = 32 - out.size();
  out += directory.substr(directory.size() - room);
  return out;
}

void draw_path_line(ManagerState& s) {
  PointerHidden ph(s);
  fill_desktop(s, 3, 2, 39);
  const uint8_t drive = s.m.dos.current_drive();
  std::string dir;
  s.m.dos.current_directory(0, dir);
  const uint8_t a = attr(s, ui::slot::kPath);
  s.tk.write_cell(3, 2, a, static_cast<uint8_t>('A' + drive));
  s.tk.write_cell(3, 3, a, ':');
  // DOS returns the current directory without drive or leading backslash, so those three cells are
  // written separately and the text starts at column 5. In a root directory the text is empty and
  // the line reads like "C:\".
  s.tk.write_cell(3, 4, a, '\\');
  s.tk.write_text(3, 5, a, path_line_text(dir));
}

std::string source_line_cells(std::string_view path) {
  constexpr std::size_t kWidth = 38;  // columns 41-78
  constexpr std::size_t kLongest = 36;
  std::string shown;
  if (path.size() >= 37) {
    std::string head(path.substr(0, 3));
    const std::size_t slash = path.find('\\', 3);
    if (slash != std::string_view::npos) head += path.substr(3, slash - 3);
    // The head may take 24 characters at most before it shrinks to drive and root. Normally a
    // 50-character path under C:\WORK becomes "C:\WORK\..." (11) and its last 25 characters, 36 in
    // all.
    if (head.size() + 4 > kLongest - 8) head = std::string(path.substr(0, 3));
    shown = head + "\\...";
    shown += path.substr(path.size() - (kLongest - shown.size()));
  } else {
    shown = std::string(path);
  }
  std::string cells(kWidth, static_cast<char>(kDesktop));
  // Up to 20 characters start at column 58; longer text is pushed against the right end instead. A
  // path of 30 starts at index 8, which is column 49.
  const std::size_t start = path.size() <= 20 ? 58 - 41 : kWidth - shown.size();
  cells.replace(start, shown.size(), shown);
  return cells;
}

void show_item_source(ManagerState& s) {
  const FileBox& box = s.right_box;
  std::string_view src;
  if (box.current_row < s.batch.size()) src = s.batch[box.current_row].source;
  const std::string cells = source_line_cells(src);
  PointerHidden ph(s);
  const uint8_t path = attr(s, ui::slot::kPath);
  const uint8_t desk = attr(s, ui::slot::kMainScreen);
  // The cells carry no colours, so the span of the text is worked out again here. The limits 37,
  // 36 and 20 must stay the same as in source_line_cells, or path and desktop colours land on the
  // wrong cells.
  const std::size_t len = src.size() >= 37 ? 36 : src.size();
  const std::size_t start = src.size() <= 20 ? 58 - 41 : cells.size() - len;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const bool text = i >= start && i < start + len;
    s.tk.write_cell(3, static_cast<uint8_t>(41 + i), text ? path : desk,
                    static_cast<uint8_t>(cells[i]));
  }
}

// ---- the right box's rows and records ----

int batch_row_count(const ManagerState& s) {
  int n = 0;
  // Counting stops at the first row whose name byte is a space or 0, so batch rows must stay
  // contiguous from row 1; a gap would hide everything behind it.
  for (std::size_t r = 1; r < s.right_box.rows.size(); ++r) {
    const uint8_t ch = s.right_box.rows[r].bytes[1];
    if (ch == ' ' || ch == 0) break;
    ++n;
  }
  return n;
}

bool append_batch_row(ManagerState& s, std::string_view visible, std::string_view source,
                      std::string_view switches, uint32_t size) {
  const int n = batch_row_count(s);
  if (n >= kMaxBatchRows) return false;
  // The entry and its BatchItem go under the same index, and that shared row number is the only
  // link between them. Whatever moves one has to move the other.
  const std::size_t row = static_cast<std::size_t>(n + 1);
  FileEntry e = FileEntry::blank();
  for (std::size_t i = 0; i < 14 && i < visible.size(); ++i)
    e.bytes[i] = static_cast<uint8_t>(visible[i]);
  e.bytes[14] = 0;
  s.right_box.rows[row] = e;
  BatchItem item;
  item.set_source(source);
  item.set_switches(switches);
  item.size = size;
  s.batch[row] = item;
  // Short lists are padded to the height of the box: 3 items give a row_count of 13, 20 items give
  // 20.
  s.right_box.row_count = static_cast<uint16_t>(std::max<int>(kVisibleRows, n + 1));
  return true;
}

// ---- the insertion marker and the Insert move ----

void draw_insert_marker(ManagerState& s) {
  const FileBox& box = s.right_box;
  const uint8_t a = attr(s, ui::slot::kInsertCursor);
  const uint8_t row = static_cast<uint8_t>(kFirstListRow + box.cursor_line);
  // A lower half block on the cursor row meets an upper half block on the next one, so the marker
  // straddles the border where the moved rows will go.
  s.tk.write_cell(row, 59, a, 0xDC);
  // On the last line the lower half would land on the frame: the upper half alone shows it.
  if (box.cursor_line < kVisibleRows - 1) s.tk.write_cell(static_cast<uint8_t>(row + 1), 59, a, 0xDF);
}

void clear_insert_marker(ManagerState& s) {
  const bool was = s.focus.insert_mode;
  // draw_rows paints the marker whenever insert mode is on, so the mode is switched off just for
  // this redraw and then restored. Only the screen changes.
  s.focus.insert_mode = false;
  draw_rows(s, s.right_box);
  s.focus.insert_mode = was;
}

// Each selected row travels by swaps of neighbours, entry and item together, to the place behind
// the insertion point. With rows A B C D E, selection 5, 1 and point 2, E goes to row 3 (A B E C
// D), then A goes behind it (B E A C D). The selection is a copy because its numbers are adjusted
// on the way. Items must be at least as long as rows, since only rows is checked.
void insert_move(std::vector<FileEntry>& rows, std::vector<BatchItem>& items,
                 std::vector<uint16_t> selection, uint16_t insertion_point) {
  std::size_t ip = insertion_point;
  auto exchange = [&](std::size_t a, std::size_t b) {
    std::swap(rows[a], rows[b]);
    std::swap(items[a], items[b]);
  };
  for (std::size_t k = 0; k < selection.size(); ++k) {
    std::size_t sel = selection[k];
    if (sel == 0 || sel >= rows.size() || ip >= rows.size()) continue;
    if (sel > ip) {
      // Coming from below, the row lands at ip + 1 and those it passed slide down by one, so
      // waiting selections among them are raised. The point then advances to the moved row, which
      // keeps the next one behind it.
      for (std::size_t r = sel; r > ip + 1; --r) exchange(r, r - 1);
      for (std::size_t j = k + 1; j < selection.size(); ++j)
        if (selection[j] > ip && selection[j] < sel) ++selection[j];
      ++ip;
    } else {
      // Coming from above, the passed rows slide up, the insertion point's own row included, and
      // the moved row lands exactly at ip. The point therefore stays, and waiting selections in
      // between drop by one.
      for (std::size_t r = sel; r < ip; ++r) exchange(r, r + 1);
      for (std::size_t j = k + 1; j < selection.size(); ++j)
        if (selection[j] > sel && selection[j] <= ip) --selection[j];
    }
  }
}

void move_selected_to_marker(ManagerState& s) {
  FileBox& box = s.right_box;
  s.tk.show_wait_box();
  uint16_t ip = box.current_row;
  // In a padded list the cursor may stand on an empty row. Stepping back to the last real one
  // keeps the batch free of gaps: with 3 items and the cursor on row 9 the point becomes 3.
  if (box.row_count <= kVisibleRows) {
    while (ip > 0 && ip < box.rows.size() && box.rows[ip].is_blank()) --ip;
  }
  // An open options panel keeps its edits in the entry it shows before that entry moves.
  options_panel_store(s);
  insert_move(box.rows, s.batch, box.selection, ip);
  s.tk.close_box();
  // Insert mode has to end before the redraw, which would paint the marker again, and before the
  // pointer limits are set, which would keep the narrower right edge.
  s.focus.insert_mode = false;
  box.selection.clear();
  box.selected_bytes = 0;
  box.drag = DragState::None;
  draw_rows(s, box);
  update_status(s, box);
  set_main_pointer_limits(s);
  options_panel_start_again(s);
}

void set_main_pointer_limits(ManagerState& s) {
  if (!s.input().mouse.present) return;
  const bool inserting = s.focus.insert_mode && s.focus.zone == FocusZone::RightBox;
  s.m.mouse.set_x_limits(30, inserting ? 520 : 604);
  s.m.mouse.set_y_limits(40, 152);
}

void wait_two_retraces(ManagerState& s) {
  // The input status port beside the controller's (3DAh in colour, 3BAh on a monochrome
  // adapter). Bounded loops: a display that never shows the bit must not stop the program.
  const uint16_t status = static_cast<uint16_t>(s.m.mem.read16(0x0463) + 6);
  for (int n = 0; n < 2; ++n) {
    // Bit 3 is set during vertical retrace. The first loop lets a retrace already running finish
    // and the second waits for the next to begin; without the first, both rounds could pass within
    // a single retrace.
    for (int i = 0; i < 100000 && (s.m.io.in8(status) & 0x08); ++i) {
    }
    for (int i = 0; i < 100000 && !(s.m.io.in8(status) & 0x08); ++i) {
    }
  }
}

}  // namespace manager
