#pragma once
// Writing a file whole or not at all, with the "Copying file" progress box: the pieces the
// Move/Rename command copies with, and that every writer of a user's file reuses.
//
//   ReplacementFile out(s);                 // a temporary file beside the destination
//   out.create("C:\\PICS\\SUNSET.GIF");     // DOS 5Bh on a fresh name in that directory
//   CopyProgress bar(s, "SUNSET.GIF", total);
//   bar.open();
//   ... write through out.handle(); bar.update(done) after each piece (false: Esc) ...
//   bar.finish();
//   out.commit();                           // the old file goes, the new one takes its name
// Leaving the scope without commit() (Esc, an error, the program being ended) closes and
// removes the temporary file, so an existing destination stays exactly as it was.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "manager/core/state.h"

namespace manager::fileops {

// The progress box: kind 2 at column 23, row 6, the file's name centred on its third line,
// a bar of 25 cells on row 12 from column 26 that grows one cell (DBh, yellow on black)
// per 4 % of the total, and "'ESC' Abort Copy".
class CopyProgress {
 public:
  CopyProgress(ManagerState& s, std::string_view file_name, uint32_t total);

  // Draws the box with the bar as far as it has come: at the start, and again after the
  // critical-error window closed it for a Retry. The pointer stays hidden while the box is
  // up; closing the box shows it again.
  void open();
  bool is_open() const;
  // After each piece read: Esc stops (false); any other key waiting is read and dropped.
  // Then the bar advances to `done` bytes.
  bool update(uint32_t done);
  // The normal end: keyboard flushed, 5 ticks shown, closed.
  void finish();
  void close();

  uint8_t bar_column() const { return column_; }
  static ui::MessageText text(std::string_view file_name);

 private:
  void draw_cell(uint8_t column);

  ManagerState& s_;
  std::string name_;
  uint32_t step_ = 0;
  uint32_t threshold_ = 0;
  uint8_t column_ = kBarStart;
  bool open_ = false;

  static constexpr uint8_t kBarRow = 12;
  static constexpr uint8_t kBarStart = 26;
  static constexpr uint8_t kBarEnd = 51;  // the bar ends before this column
};

// "Copy stopped by user" / " Press any key to continue " (kind 3 at column 23, row 9, over
// the progress box), then the keyboard is flushed.
void show_copy_stopped(ManagerState& s);

// Before an existing file is replaced: when it is read-only, asks "File marked READ ONLY"
// / "Overwrite ?". Confirmed on OK: the bit itself is left alone until the new file is
// put in place (put_file_in_place with read_only_confirmed), so a copy that fails later
// leaves the old file read-only as it was. Shows the "Can't open destination" box itself
// when the attributes cannot be read.
enum class ReadOnlyCheck : uint8_t { Writable, Confirmed, Declined, Failed };
ReadOnlyCheck confirm_read_only(ManagerState& s, std::string_view path);

// "The old file is kept as" and its name, when a replacement could not be rolled back.
void show_kept_as(ManagerState& s, std::string_view path);

// A new file written beside its destination and put in its place only when complete.
class ReplacementFile {
 public:
  explicit ReplacementFile(ManagerState& s) : s_(s) {}
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates the temporary file (DOS 5Bh, normal attribute) under a fresh name in the
  // destination's directory. The DOS error of the create on failure.
  pc::DosResult create(std::string_view destination);
  uint16_t handle() const { return handle_; }
  const std::string& temporary_path() const { return temp_; }
  // Closes the temporary file and puts it in place of the destination (put_file_in_place:
  // an existing destination is kept until the new file has its name and is on the disk; a
  // read-only one only when read_only_confirmed). On failure the temporary file is removed
  // and the destination is as it was (or `kept_as` names where the old file stays).
  pc::DosResult commit(bool read_only_confirmed = false, std::string* kept_as = nullptr);
  // Closes and removes the temporary file (no critical-error window for it).
  void discard();

 private:
  ManagerState& s_;
  std::string destination_;
  std::string temp_;
  uint16_t handle_ = 0;
  bool open_ = false;
  bool active_ = false;
};

// A test seam: called after each piece has been read and written, with the bytes copied
// so far (a test presses Esc or fills the disk at a chosen point).
using CopyObserver = std::function<void(uint32_t copied)>;

// Copies `source` to `destination` with the progress box; kOperationCancelled on any
// failure or when stopped (Esc), 0 on success. The copy is a success only when every byte
// read was written and the total equals the size found at the start. Until then the data
// goes into a temporary file beside the destination; an existing destination is replaced
// only at the end. The new file keeps the source's date and time (5700h, 5701h). The
// caller has asked about replacing an existing destination.
int copy_one_file(ManagerState& s, std::string_view source, std::string_view destination,
                  const CopyObserver& observer = {});

}  // namespace manager::fileops
