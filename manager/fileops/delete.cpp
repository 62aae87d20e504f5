// Delete: one confirmation, the Deleting box with each name, a second question for each
// read-only file, then the left box without the deleted rows.
#include <algorithm>
#include <optional>

#include "manager/boxes/boxes.h"
#include "manager/core/commands.h"
#include "manager/fileops/boxes.h"
#include "manager/fileops/fileops.h"
#include "manager/fileops/paths.h"
#include "shared/ui/input.h"

namespace manager::fileops {

namespace {

// The button cells are fixed on screen row 13, so the text has to put its button line there: top
// plus the number of text lines must stay 12 (7 and 5 lines, or 6 and 6).
ui::ConfirmBox delete_box(uint8_t top, ui::MessageText text) {
  ui::ConfirmBox c;
  c.box.left = 24;
  c.box.top = top;
  c.box.kind = ui::BoxKind::Warning;
  c.text = std::move(text);
  c.buttons[0] = {" DELETE ", 13, 29, 29, 36, 40};
  c.buttons[1] = {" CANCEL ", 13, 40, 40, 47, 29};
  return c;
}

ui::ConfirmBox confirmation(DeleteMode mode) {
  if (mode == DeleteMode::MoveDelete)
    return delete_box(6, {"        Warning !", " ", "    Confirm to delete    ",
                          "  source of files moved", " ", "    DELETE     CANCEL"});
  return delete_box(7, {"        Warning !", " ", " Confirm to Delete files ", " ",
                        "    DELETE     CANCEL"});
}

bool ask_delete_read_only(ManagerState& s, const std::string& name) {
  ui::ConfirmBox c = delete_box(6, {"        Warning !", " ", "  File marked READ ONLY  ", " ",
                                    " ", "    DELETE     CANCEL"});
  // Runs after this function has set up the box, so it holds its own copy of the name. The name
  // goes over the blank fourth text line, centred on column 38: eight characters start at column
  // 34.
  c.decorate = [&s, name] {
    const auto n = static_cast<int>(name.size());
    s.tk.write_text(11, static_cast<uint8_t>(38 - n / 2), s.tk.slot(ui::slot::kWarningBox), name);
  };
  c.wait_release_first = true;
  return s.tk.confirm_box(c) == ui::kConfirmed;
}

// The file's name centred in the Deleting box's third line (15 cells of row 12).
void show_deleting_name(ManagerState& s, std::string_view name) {
  const uint8_t attr = s.tk.slot(ui::slot::kMessageBox);
  std::string line(15, ' ');
  const auto n = static_cast<int>(std::min<std::size_t>(name.size(), 14));
  // Offset 8 - n/2 keeps the name centred: 12 characters fill offsets 2 to 13, and the cap of 14
  // fills 1 to 14. The blanks around it wipe a longer name shown before.
  const int at = 1 + (7 - n / 2);
  for (int i = 0; i < n && at + i < 15; ++i) line[static_cast<std::size_t>(at + i)] = name[static_cast<std::size_t>(i)];
  s.input().hide_pointer();
  s.tk.write_text(12, 29, attr, line);
  s.input().show_pointer();
}

void blank_status_lines(ManagerState& s) {
  const uint8_t attr = s.tk.slot(ui::slot::kMainScreen);
  s.input().hide_pointer();
  for (uint8_t c = 2; c <= 41; ++c) s.tk.write_cell(22, c, attr, 0xB0);
  for (uint8_t c = 3; c <= 22; ++c) s.tk.write_cell(23, c, attr, 0xB0);
  s.input().show_pointer();
}

// Closes the gaps the deletion left, keeping the order of the other rows; a list shorter
// than a box gets blank rows up to row 13.
void compact_left_box(ManagerState& s, uint16_t highest) {
  FileBox& box = s.left_box;
  const FileEntry absent = FileEntry::absent();
  std::vector<FileEntry> kept;
  // The count from before the deletion is needed here, because row_count has already been lowered
  // for the removed rows and would cut off the end of the list. Row 0 holds no file.
  const auto last = std::min<std::size_t>(highest, box.rows.size() - 1);
  for (std::size_t r = 1; r <= last; ++r)
    if (box.rows[r] != absent) kept.push_back(box.rows[r]);
  std::size_t r = 1;
  for (const FileEntry& e : kept) box.rows[r++] = e;
  // With 20 rows and 3 deleted, 17 move up and rows 18 to 20 are blanked; otherwise their old
  // entries would show twice.
  for (; r <= std::max<std::size_t>(last, kVisibleRows) && r < box.rows.size(); ++r)
    box.rows[r] = FileEntry::blank();
  box.row_count = static_cast<uint16_t>(std::max<std::size_t>(kept.size(), kVisibleRows));
  box.top = 0;
  // The list is scrolled to its top but the cursor keeps its screen line, so the current row has
  // to be worked out again from that line.
  box.current_row = static_cast<uint16_t>(box.cursor_line + 1);
  // The selection holds row numbers, which no longer point at the same files once the gaps are
  // closed.
  box.selection.clear();
  box.selected_bytes = 0;
}

}  // namespace

bool delete_selected_files(ManagerState& s, DeleteMode mode, std::vector<uint16_t>* failed) {
  FileBox& box = s.left_box;
  if (s.tk.confirm_box(confirmation(mode)) != ui::kConfirmed) return false;

  CriticalErrorsRestored restore(s);
  pc::Machine& m = s.m;
  const std::string dir = current_directory_path(m);
  const uint16_t highest = box.row_count;
  const std::vector<uint16_t> failed_before = failed ? *failed : std::vector<uint16_t>{};

  std::vector<uint16_t> list = box.selection;
  s.tk.show_deleting_box();
  for (uint16_t& slot : list) {
    const uint16_t row = slot;
    if (row == 0) break;
    slot = 0;
    if (row >= box.rows.size()) continue;
    const std::string name = entry_file_name(box.rows[row]);
    const std::string path = join_path(dir, name);
    bool stop = false;
    // The attributes to put back when the file stays after the user let its read-only bit
    // go for the delete: a file the user did not see deleted is not left writable.
    std::optional<uint16_t> put_back;
    for (;;) {
      s.tk.show_deleting_box();
      show_deleting_name(s, name);
      arm_critical_errors(s);
      if (!m.dos.remove(path).ok()) {
        const bool refused = critical_error_refused(s);
        // (After a refused critical error the disk cannot take the bit either.)
        if (put_back && !refused) m.dos.set_attributes(path, *put_back);
        if (refused) {
          // Terminate or Return in the critical-error window ends the whole deletion.
          if (s.critical) {
            s.critical->always_show = true;
            s.critical->error_state = 0;
          }
          stop = true;
          break;
        }
        const pc::DosResult a = m.dos.get_attributes(path);
        if (!put_back && a.ok() && (a.ax & 0x01)) {
          s.tk.close_box();
          if (ask_delete_read_only(s, name) && m.dos.set_attributes(path, 0x20).ok()) {
            put_back = static_cast<uint16_t>(a.ax & 0x27);
            continue;  // the same file again, now writable
          }
        }
        break;  // the file stays
      }
      if (s.critical && s.critical->box_closed_by_error) {
        s.critical->always_show = true;
        s.critical->error_state = 0;
        s.critical->box_closed_by_error = false;
        s.tk.show_deleting_box();
      }
      box.rows[row] = FileEntry::absent();
      if (mode == DeleteMode::MoveDelete && failed)
        for (std::size_t j = 0; j < failed_before.size() && j < failed->size(); ++j)
          if (failed_before[j] > row) --(*failed)[j];
      if (box.row_count > kVisibleRows) --box.row_count;
      break;
    }
    if (stop) break;
  }
  s.tk.close_box();
  s.input().wait_buttons_released();

  compact_left_box(s, highest);
  draw_rows(s, box);
  update_thumb(s, box);
  blank_status_lines(s);
  return true;
}

}  // namespace manager::fileops

namespace manager {
void delete_files(ManagerState& s) { fileops::delete_selected_files(s); }
}  // namespace manager
