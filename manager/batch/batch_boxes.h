#pragma once
// The boxes and DOS helpers of Save Batch and Load Batch: the error boxes that send the
// user back to the name, the two OK/CANCEL questions before a file is replaced, and the
// progress box of a long write (the same "Copying file" box the file copy shows).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "manager/core/state.h"
#include "shared/ui/toolkit.h"

namespace manager::batch {

enum class SaveError : uint8_t {
  NameTooLong,     // "File name too long"
  PathNotFound,    // "Path not found for" / "Destination of file" / "Enter valid path name"
  CannotCreate,    // "Can't create file" / "on destination drive "
  NoRoom,          // "No room on destination" / "drive for file"
  CannotOverwrite, // the read-only attribute could not be cleared
};

struct MessageBox {
  ui::BoxParams params;
  ui::MessageText text;
};
MessageBox save_error_box(SaveError e);

// Draws a box above whatever box is open (on the second save level then), waits for a key
// or a click and closes it again.
void show_message(ManagerState& s, const MessageBox& box);
void show_save_error(ManagerState& s, SaveError e);

// The desktop character in the Main screen colour over rows 1 and 2 (79 cells each).
void repaint_rows_1_and_2(ManagerState& s);

// OK/CANCEL before a file is replaced; `path`'s file part is shown in the box. True for OK.
enum class ReplaceQuestion : uint8_t { Exists, ReadOnly };
bool ask_replace(ManagerState& s, ReplaceQuestion q, std::string_view path);

// The "Copying file" box with a 25-cell bar for `total` bytes.
class ProgressBox {
 public:
  ProgressBox(ManagerState& s, std::string_view file_name, uint32_t total);
  ~ProgressBox();
  ProgressBox(const ProgressBox&) = delete;
  ProgressBox& operator=(const ProgressBox&) = delete;

  // After each piece: false when the user pressed Esc (the "stopped by user" box has then
  // been shown); other keys are discarded. Draws the bar up to `done` bytes.
  bool advance(uint32_t done);
  // The normal end: keyboard flushed, a short pause, the box closed.
  void finish();

  static constexpr uint8_t kBarRow = 12;
  static constexpr uint8_t kBarFirst = 26;
  static constexpr uint8_t kBarEnd = 51;  // the bar ends before this column

 private:
  ManagerState& s_;
  uint32_t step_ = 0;
  uint32_t threshold_ = 0;
  uint8_t column_ = kBarFirst;
  bool open_ = false;
};

// The 8.3 name a box shows: at most 8 name characters, the dot, at most 3 extension ones.
std::string short_name(std::string_view file_name);
// The part after the last ":" or "\".
std::string_view file_part(std::string_view path);

// DOS find-first (4Eh): the found file's size, or empty with the DOS error in `error`.
std::optional<uint32_t> find_file_size(pc::Machine& m, std::string_view pattern,
                                       uint16_t attributes, uint16_t& error);

}  // namespace manager::batch
