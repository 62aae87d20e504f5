/*
 * Turns DOS names into 12-cell columns, packs them into rows and orders the rows by their raw
 * bytes. A name goes through split into a column, and make_entry puts the column at bytes 1 to 12
 * of a row; name_from_column goes the opposite way. File names are lowered while directory names
 * keep their letters as given, and kind_of relies on that case to tell them apart. order_rows
 * sorts, then groups, then partitions, and leaves row 0 alone.
 */
#include "manager/boxes/rows.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/dos_names.h"

namespace manager {

namespace {

NameColumn blank_column() {
  NameColumn c;
  c.fill(' ');
  return c;
}

using pc::dosname::to_lower;

// Cuts at the first dot, so "A.B.C" gives base "A" and extension "B.C". Without a dot the whole
// name is the base.
void split(std::string_view name, std::string_view& base, std::string_view& ext) {
  const std::size_t dot = name.find('.');
  base = name.substr(0, dot);
  ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  base = base.substr(0, 8);
  ext = ext.substr(0, 3);
}

// memcmp compares unsigned bytes, so digits sort before capitals and capitals before small
// letters.
bool less_row(const FileEntry& a, const FileEntry& b) {
  return std::memcmp(a.bytes.data(), b.bytes.data(), a.bytes.size()) < 0;
}
bool greater_row(const FileEntry& a, const FileEntry& b) { return less_row(b, a); }

}  // namespace

NameColumn file_name_column(std::string_view dos_name) {
  NameColumn c = blank_column();
  std::string_view base, ext;
  split(dos_name, base, ext);
  for (std::size_t i = 0; i < base.size(); ++i) c[i] = to_lower(base[i]);
  // "c" lands in column 11, "txt" in 9 to 11. Column 8 stays blank, so name_from_column finds a
  // place for the dot even after an eight-letter base.
  for (std::size_t i = 0; i < ext.size(); ++i) c[12 - ext.size() + i] = to_lower(ext[i]);
  return c;
}

NameColumn directory_name_column(std::string_view dos_name) {
  NameColumn c = blank_column();
  if (!dos_name.empty() && dos_name.front() == '.') {
    for (std::size_t i = 0; i < dos_name.size() && i < 12; ++i) c[i] = dos_name[i];
    return c;
  }
  std::string_view base, ext;
  split(dos_name, base, ext);
  for (std::size_t i = 0; i < base.size(); ++i) c[i] = base[i];
  for (std::size_t i = 0; i < ext.size(); ++i) c[9 + i] = ext[i];
  return c;
}

FileEntry make_entry(const NameColumn& column, uint32_t size) {
  FileEntry e = FileEntry::blank();
  for (std::size_t i = 0; i < 12; ++i) e.bytes[1 + i] = static_cast<uint8_t>(column[i]);
  e.bytes[14] = 0;
  e.set_size(size);
  return e;
}

FileEntry drive_entry(char letter) {
  FileEntry e = FileEntry::blank();
  e.bytes[1] = static_cast<uint8_t>(letter);
  e.bytes[2] = ':';
  return e;
}

FileEntry parent_entry() {
  FileEntry e = FileEntry::blank();
  e.bytes[1] = '.';
  e.bytes[2] = '.';
  return e;
}

std::string name_from_column(std::string_view column) {
  std::string out;
  bool dotted = false;
  for (char ch : column) {
    if (ch == ' ' || ch == '\0') {
      if (!dotted && !out.empty()) {
        out.push_back('.');
        dotted = true;
      }
      continue;
    }
    out.push_back(ch);
  }
  // Without an extension the dot added at the first blank is left at the end and goes here; ".."
  // has become "..." and comes back as "..".
  if (!out.empty() && out.back() == '.') out.pop_back();
  return out;
}

// Positions are 1-based inside the sorted range, as the heap's arithmetic wants them.
void sort_entries(std::vector<FileEntry>& rows, std::size_t first, std::size_t n) {
  if (n < 2 || first + n > rows.size()) return;
  FileEntry* a = rows.data() + first - 1;  // a[1] is rows[first]
  // Re-seats a[i] when both its subtrees are already heaps. Going down costs one comparison a
  // level, because the saved row is not looked at until the climb back.
  auto sift = [a](std::size_t i, std::size_t size) {
    const FileEntry saved = a[i];
    std::size_t j = i;
    // Down to a leaf along the larger child; on equal children the left one.
    while (2 * j <= size) {
      std::size_t c = 2 * j;
      if (c + 1 <= size && greater_row(a[c + 1], a[c])) ++c;
      a[j] = a[c];
      j = c;
    }
    // Back up: a parent greater than the saved row stays, an equal or smaller one moves down.
    while (j > i) {
      const std::size_t p = j / 2;
      if (greater_row(a[p], saved)) break;
      a[j] = a[p];
      j = p;
    }
    a[j] = saved;
  };
  // Builds the heap from the last parents up to the root; the loop below then moves the largest
  // row behind the shrinking heap.
  for (std::size_t i = n / 2 + 1; i >= 1; --i) sift(i, n);
  for (std::size_t size = n; size > 1; --size) {
    std::swap(a[1], a[size]);
    sift(1, size - 1);
  }
}

namespace {
enum class RowKind { DirectoryLike, File, Other };
RowKind kind_of(const FileEntry& e) {
  const uint8_t ch = e.bytes[1];
  if (ch == '.' || (ch >= 'A' && ch <= 'Z')) return RowKind::DirectoryLike;
  if (ch >= 'a' && ch <= 'z') return RowKind::File;
  return RowKind::Other;
}
}  // namespace

// Neighbours are exchanged only when a directory-like row follows another kind, so directories
// keep their order among themselves. Rows must not be empty, as the last index is size() - 1.
bool group_entries(std::vector<FileEntry>& rows, std::size_t count) {
  count = std::min(count, rows.size() - 1);
  bool exchanged = false;
  std::size_t i = 1;
  while (i < count) {
    const RowKind here = kind_of(rows[i]);
    const RowKind next = kind_of(rows[i + 1]);
    // In sorted rows no capital follows a small letter, so two files in a row end the walk.
    if (here == RowKind::File && next == RowKind::File) break;
    if (here != RowKind::DirectoryLike && next == RowKind::DirectoryLike) {
      std::swap(rows[i], rows[i + 1]);
      exchanged = true;
      i = 1;
      continue;
    }
    ++i;
  }
  return exchanged;
}

void group_all(std::vector<FileEntry>& rows, std::size_t count) {
  while (group_entries(rows, count)) {
  }
}

void order_rows(std::vector<FileEntry>& rows, std::size_t drives, std::size_t count,
                const std::vector<NameColumn>& directories) {
  if (count >= rows.size()) count = rows.size() - 1;
  if (count > drives) sort_entries(rows, drives + 1, count - drives);
  group_all(rows, count);
  auto is_dir = [&](const FileEntry& e) {
    if (e.bytes[2] == ':' && e.bytes[1] >= 'A' && e.bytes[1] <= 'Z' && e.bytes[3] == ' ') return true;
    return std::any_of(directories.begin(), directories.end(), [&](const NameColumn& c) {
      return std::equal(c.begin(), c.end(), e.bytes.begin() + 1);
    });
  };
  // Being stable, the partition keeps the sorted order within the directories and within the
  // files.
  std::stable_partition(rows.begin() + 1, rows.begin() + static_cast<std::ptrdiff_t>(count + 1), is_dir);
}

uint8_t thumb_line(uint16_t count, uint16_t current) {
  static constexpr std::array<uint32_t, 13> kThresholds = {100, 92, 84, 76, 69, 61, 53,
                                                           46,  38, 30, 23, 15, 7};
  const uint32_t n = count <= 12 ? 13 : count;
  // Tested before the top-row case, so a box with a single row gives 12, not 0.
  if (current == count) return 12;
  if (current <= 1) return 0;
  uint32_t d = n * 100;
  if (current != 0) d /= current;
  const uint32_t p = d == 0 ? 10000 : 10000 / d;
  int line = 0;
  for (std::size_t i = 0; i < kThresholds.size(); ++i)
    if (p > kThresholds[i]) {
      line = 13 - static_cast<int>(i + 1);
      break;
    }
  if (n <= 13 && line > 0) --line;
  return static_cast<uint8_t>(std::clamp(line, 0, 12));
}

// Column 9 is byte 10 of the row. The view points into e and must not outlive it.
std::string_view extension_of(const FileEntry& e) {
  return {reinterpret_cast<const char*>(e.bytes.data() + 10), 3};
}

}  // namespace manager
