// The left box's directory: reading it (files by pattern, directories, drives), its order,
// the rebuild after a directory change and the refresh after other programs wrote files.
#include <algorithm>
#include <set>
#include <string>

#include "manager/boxes/boxes.h"
#include "manager/boxes/rows.h"
#include "manager/core/dos_files.h"
#include "shared/ui/notices.h"

namespace manager {

namespace {

bool is_path_start(pc::Machine& m, uint32_t at) {
  const uint8_t l = m.mem.read8(at);
  return l >= 'A' && l <= 'Z' && m.mem.read8(at + 1) == ':' && m.mem.read8(at + 2) == '\\';
}

}  // namespace

std::string build_drive_list(pc::Machine& m) {
  std::string list;
  const uint16_t equipment = m.bios.equipment();
  // Bit 0 of the equipment word says that diskette drives exist, and bits 6-7 hold their number
  // less one, so any value but 0 there means a second drive.
  bool a = equipment & 0x0001;
  bool b = a && (equipment & 0x00C0) != 0;
  const pc::SystemConfig cfg = m.bios.system_config();
  // Model byte FCh marks an AT, whose CMOS byte 10h holds the type of drive A in the high half and
  // of B in the low half, 0 meaning none. A value of 40h keeps A and drops B. The index must go to
  // port 70h before port 71h is read.
  if (!cfg.carry && m.mem.read8(cfg.table + 2) == 0xFC) {
    m.io.out8(0x70, 0x10);
    const uint8_t types = m.io.in8(0x71);
    a = a && (types & 0xF0) != 0;
    b = b && (types & 0x0F) != 0;
  }
  if (a) list.push_back('A');
  if (b) list.push_back('B');

  // Drives from C on: DOS's current-directory table, its entry length measured between the
  // first two path starts.
  const uint32_t lol = m.dos.list_of_lists();
  // The list of lists holds a far pointer to the table at 16h, offset first and then segment. If
  // no path starts where it points, the diskette drives alone are returned.
  const uint16_t off = m.mem.read16(lol + 0x16);
  const uint16_t seg = m.mem.read16(lol + 0x18);
  const uint32_t table = (static_cast<uint32_t>(seg) << 4) + off;
  if (!is_path_start(m, table)) return list;
  uint32_t length = 0;
  // Entry sizes differ between DOS versions, hence the measuring. The search begins at 3, just
  // past the first "A:\", and gives up below 200h.
  for (uint32_t d = 3; d < 0x200; ++d)
    if (is_path_start(m, table + d)) {
      length = d;
      break;
    }
  if (length == 0) return list;
  for (uint32_t i = 0; i < 26; ++i) {
    const uint32_t e = table + i * length;
    if (!is_path_start(m, e)) break;
    // A and B were settled from the hardware above, but their entries must still look valid for
    // the walk to reach C.
    if (i < 2) continue;
    const uint8_t flags = m.mem.read8(e + 0x44);
    const char own = static_cast<char>('A' + i);
    // In this flag byte 80h alone is a network drive and 40h alone a physical one. A substituted
    // drive has a further bit set but holds a path under another letter: E: standing for C:\WORK
    // starts with C, not E, and is listed through the last test. An unused entry has neither.
    if (flags == 0x40 || flags == 0x80 || m.mem.read8(e) != static_cast<uint8_t>(own))
      list.push_back(own);
  }
  return list;
}

void read_directory(ManagerState& s) {
  pc::Machine& m = s.m;
  FileBox& box = s.left_box;
  std::vector<FileEntry> files;
  std::set<NameColumn> seen;
  bool too_many = false;
  for (const std::string& pattern : s.patterns) {
    if (too_many || files.size() >= kMaxLeftFiles) break;
    // Attribute 06h makes DOS return hidden and system files along with the ordinary ones.
    for (pc::DosResult r = m.dos.find_first(pattern, 0x06); r.ok(); r = m.dos.find_next()) {
      const FoundFile f = read_found_file(m);
      if (f.attributes & 0x18) continue;  // a directory or the volume label
      const NameColumn col = file_name_column(f.name);
      // A file two patterns both match is still one file.
      if (!seen.insert(col).second) continue;
      // The limit is tested after the duplicate check, so a name found a second time in a full
      // list does not bring up the notice.
      if (files.size() >= kMaxLeftFiles) {
        too_many = true;
        break;
      }
      files.push_back(make_entry(col, f.size));
    }
  }
  if (too_many) ui::show_notice(s.tk, ui::Notice::LeftBoxFull);

  std::vector<FileEntry> dirs;
  std::vector<NameColumn> dir_columns;
  for (pc::DosResult r = m.dos.find_first("*.*", 0x10); r.ok(); r = m.dos.find_next()) {
    const FoundFile f = read_found_file(m);
    // A search with attribute 10h returns directories in addition to ordinary files, so the files
    // have to be filtered out here.
    if (!(f.attributes & 0x10)) continue;
    if (dirs.size() >= kMaxLeftDirectories) {
      ui::show_notice(s.tk, ui::Notice::TooManyDirectories);
      break;
    }
    dirs.push_back(make_entry(directory_name_column(f.name), 0));
    dir_columns.push_back(directory_name_column(f.name));
  }

  s.drive_list = build_drive_list(m);
  std::vector<FileEntry>& rows = box.rows;
  // Every row is blanked first, so a shorter directory leaves nothing of the last one behind.
  // Filling starts at row 1: 3 drives, 4 directories and 10 files take rows 1-3, 4-7 and 8-17, and
  // count is 17.
  std::fill(rows.begin(), rows.end(), FileEntry::blank());
  std::size_t n = 1;
  for (char d : s.drive_list) rows[n++] = drive_entry(d);
  const std::size_t drives = s.drive_list.size();
  for (const FileEntry& e : dirs) rows[n++] = e;
  for (const FileEntry& e : files) rows[n++] = e;
  std::size_t count = n - 1;
  order_rows(rows, drives, count, dir_columns);

  std::size_t directories = dirs.size();
  const auto dotted = [](const FileEntry& e) { return e.bytes[1] == '.'; };
  // The "." and ".." entries are taken out and one parent entry goes in right behind the drives.
  // With 3 drives and 6 directories including both, 2 are removed, directories becomes 5, the
  // parent sits on row 4 and last_non_file_row is 8. A root directory has neither and gets no
  // parent row.
  if (std::any_of(rows.begin() + 1, rows.begin() + static_cast<std::ptrdiff_t>(count + 1), dotted)) {
    std::vector<FileEntry> kept;
    kept.reserve(count);
    std::size_t removed = 0;
    for (std::size_t i = 1; i <= count; ++i) {
      if (dotted(rows[i])) {
        ++removed;
        continue;
      }
      kept.push_back(rows[i]);
    }
    kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(drives), parent_entry());
    std::fill(rows.begin() + 1, rows.end(), FileEntry::blank());
    std::copy(kept.begin(), kept.end(), rows.begin() + 1);
    count = kept.size();
    directories = directories - removed + 1;
  }
  box.last_non_file_row = static_cast<uint16_t>(drives + directories);
  box.row_count = static_cast<uint16_t>(std::max<std::size_t>(count, kVisibleRows));
}

void rebuild_left_box(ManagerState& s) {
  FileBox& box = s.left_box;
  // The selection consists of row numbers, which mean nothing once the rows are read anew, so it
  // is emptied before the directory is read.
  box.selection.clear();
  box.selected_bytes = 0;
  box.drag = DragState::None;
  {
    PointerHidden ph(s);
    fill_desktop(s, 22, 3, 42);
    fill_desktop(s, 23, 3, 42);
  }
  read_directory(s);
  box.top = 0;
  // The cursor keeps its screen line while the list returns to the top. That row exists even in a
  // short directory, because row_count is at least 13.
  box.current_row = static_cast<uint16_t>(box.cursor_line + 1);
  draw_path_line(s);
  // This clears the interior of the box and places the thumb for the new row_count, so it has to
  // follow read_directory and precede draw_rows.
  draw_box_frame(s, box, false);
  draw_rows(s, box);
}

// ---- the refresh after files were written ----

namespace {
constexpr uint8_t kUntagged13 = 0x20;
constexpr uint8_t kUntagged14 = 0x00;

void set_tag(FileEntry& e, uint16_t k) {
  // A tag is the selection slot, low byte first, in bytes 13-14: slot 300 is 2Ch, 01h. Slot 32
  // would come out as 20h, 00h, the very pattern of an untagged row, so it is written as 20h, FFh
  // instead.
  if (k == 32) {
    e.bytes[13] = 0x20;
    e.bytes[14] = 0xFF;
    return;
  }
  e.bytes[13] = static_cast<uint8_t>(k);
  e.bytes[14] = static_cast<uint8_t>(k >> 8);
}

// Reads the tags back into the selection list (slot k gets the row tagged k) and makes
// every row untagged again.
void rebuild_from_tags(FileBox& box, std::size_t count) {
  std::vector<uint16_t> slots(box.selection.size(), 0);
  for (std::size_t r = 1; r <= count && r < box.rows.size(); ++r) {
    FileEntry& e = box.rows[r];
    if (e.bytes[13] == kUntagged13 && e.bytes[14] == kUntagged14) continue;
    if (e.is_blank() || (e.bytes[1] == 0 && e.bytes[13] == 0 && e.bytes[14] == 0)) continue;
    const uint16_t k = (e.bytes[13] == 0x20 && e.bytes[14] == 0xFF)
                           ? 32
                           : static_cast<uint16_t>(e.bytes[13] | e.bytes[14] << 8);
    e.bytes[13] = kUntagged13;
    e.bytes[14] = kUntagged14;
    if (k >= 1 && k <= slots.size()) slots[k - 1] = static_cast<uint16_t>(r);
  }
  std::vector<uint16_t> list;
  // A slot still at 0 found no row and is dropped. The others close up in their old order, so the
  // order of picking survives the sort.
  for (uint16_t r : slots)
    if (r) list.push_back(r);
  box.selection = std::move(list);
}
}  // namespace

void rescan_after_viewer(ManagerState& s) {
  if (s.focus.options_panel_open) return;
  pc::Machine& m = s.m;
  FileBox& box = s.left_box;
  std::vector<FileEntry>& rows = box.rows;
  // Sorting below may move any file row, which would leave the selection's numbers pointing at
  // other files. The tags travel with the entries, and rebuild_from_tags turns them back into row
  // numbers.
  for (std::size_t k = 0; k < box.selection.size(); ++k) {
    const uint16_t r = box.selection[k];
    if (r > 0 && r < rows.size()) set_tag(rows[r], static_cast<uint16_t>(k + 1));
  }
  const std::size_t first_file = box.last_non_file_row + 1u;
  auto first_blank = [&] {
    std::size_t r = first_file;
    while (r < rows.size() && !rows[r].is_blank() && rows[r].bytes[1] != 0) ++r;
    return r;
  };
  bool appended = false;
  bool full = false;
  for (const std::string& pattern : s.patterns) {
    if (full) break;
    for (pc::DosResult r = m.dos.find_first(pattern, 0x02); r.ok(); r = m.dos.find_next()) {
      const FoundFile f = read_found_file(m);
      if (f.attributes & 0x18) continue;
      const NameColumn col = file_name_column(f.name);
      const std::size_t end = first_blank();
      bool present = false;
      for (std::size_t i = first_file; i < end; ++i)
        if (std::equal(col.begin(), col.end(), rows[i].bytes.begin() + 1)) {
          if (rows[i].size() != f.size) rows[i].set_size(f.size);
          present = true;
          break;
        }
      if (present) continue;
      if (end - first_file >= kMaxLeftFiles || end >= rows.size()) {
        ui::show_notice(s.tk, ui::Notice::LeftBoxFull);
        full = true;
        break;
      }
      FileEntry& e = rows[end];
      e.bytes[0] = ' ';
      for (std::size_t i = 0; i < 12; ++i) e.bytes[1 + i] = static_cast<uint8_t>(col[i]);
      e.bytes[13] = ' ';
      e.set_size(f.size);
      appended = true;
      const std::size_t non_blank = end;
      // New files first use up the blank padding, so row_count grows only when one lands beyond
      // it.
      if (non_blank > box.row_count) box.row_count = static_cast<uint16_t>(non_blank);
    }
    if (first_blank() - first_file >= kMaxLeftFiles) full = true;
  }
  std::size_t count = box.row_count;
  if (appended) {
    // A count of exactly 13 may include padding. The last row that is not blank gives the real
    // count, so with 9 filled rows order_rows is given 9. The padding is marked absent meanwhile
    // and made blank again afterwards.
    if (count == kVisibleRows) {
      std::size_t real = 0;
      for (std::size_t r = 1; r <= kVisibleRows; ++r) {
        if (rows[r].is_blank()) rows[r] = FileEntry::absent();
        else real = r;
      }
      count = real;
    }
    const std::size_t drives = s.drive_list.size();
    std::vector<NameColumn> dir_columns;
    for (std::size_t r = drives + 1; r <= box.last_non_file_row && r < rows.size(); ++r) {
      NameColumn c;
      std::copy(rows[r].bytes.begin() + 1, rows[r].bytes.begin() + 13, c.begin());
      dir_columns.push_back(c);
    }
    order_rows(rows, drives, count, dir_columns);
    if (count < kVisibleRows) {
      for (std::size_t r = 1; r <= kVisibleRows; ++r)
        if (rows[r] == FileEntry::absent()) rows[r] = FileEntry::blank();
      count = kVisibleRows;
    }
    box.row_count = static_cast<uint16_t>(count);
    // The tags can be read only after sorting, when the rows have their final numbers, and must be
    // read before drawing, since draw_line takes the colours from the selection.
    rebuild_from_tags(box, count);
    draw_rows(s, box);
  } else {
    // No row moved, so the selection keeps its numbers, but the tags still have to come off the
    // entries.
    rebuild_from_tags(box, count);
  }
}

}  // namespace manager
