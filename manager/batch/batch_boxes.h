#pragma once
// The boxes and DOS helpers of Save Batch and Load Batch: the error boxes that send the
// user back to the name and the question before a batch file is replaced. (The progress
// box and the read-only question are the file copy's own, in manager/fileops.)
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "manager/core/dos_files.h"
#include "manager/core/state.h"
#include "shared/ui/notices.h"
#include "shared/ui/toolkit.h"

namespace manager::batch {

enum class SaveError : uint8_t {
  NameTooLong,     // "File name too long"
  PathNotFound,    // "Path not found for" / "Destination of file" / "Enter valid path name"
  CannotCreate,    // "Can't create file" / "on destination drive "
  NoRoom,          // "No room on destination" / "drive for file"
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
// A stock notice, above whatever box is open (the "Please wait" box of a Load Batch).
void show_notice_above(ManagerState& s, ui::Notice n);

// The desktop character in the Main screen colour over rows 1 and 2 (79 cells each).
void repaint_rows_1_and_2(ManagerState& s);

// "File already exist's" / "Overwrite ?" (OK/CANCEL) with `path`'s file part shown in the
// box. True for OK.
bool ask_replace(ManagerState& s, std::string_view path);


// DOS find-first (4Eh): the found file's size, or empty with the DOS error in `error`.
std::optional<uint32_t> find_file_size(pc::Machine& m, std::string_view pattern,
                                       uint16_t attributes, uint16_t& error);

}  // namespace manager::batch
