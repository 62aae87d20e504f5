#pragma once
// Helpers shared by the save dialog and the palette write.
#include <cstdint>

#include "shared/ui/toolkit.h"

namespace viewer {

struct Viewer;

namespace save_detail {

// The dialog keeps the cursor hidden at row 16, column 0 between its boxes.
void cursor_back(Viewer& v);
ui::Toolkit& toolkit(Viewer& v);
// A box of the dialog (closing any box still open: the viewer's toolkit has one level).
void show_box(Viewer& v, uint8_t row, uint8_t column, const ui::MessageText& lines);
// The same, waiting for a key, then closing it.
void box_until_key(Viewer& v, uint8_t row, uint8_t column, const ui::MessageText& lines);
// timed_wait for a number of seconds (a key cuts it short).
void wait_seconds(Viewer& v, uint16_t seconds);
void close_handle(Viewer& v, uint16_t& handle);
// Deletes the destination when this dialog made it.
void delete_copy(Viewer& v);

// Creates the temporary copy beside the destination (DOS 5Bh under the first free name
// ~PALnnnn.TMP) and notes it as made by this save; false when none can be made.
bool create_temporary_copy(Viewer& v);

enum class CopyEnd : uint8_t { Done, Aborted, Failed };
// Copies the open file `from` to the open file `to` in 16,384-byte blocks through the
// input buffer, counting the bytes in the save state; more than `limit` bytes, a read
// error or a short write fail it. After each block read, `after_block` (when given) may
// stop the copy.
CopyEnd copy_blocks(Viewer& v, uint16_t from, uint16_t to, uint32_t limit, bool (*after_block)(Viewer&));

}  // namespace save_detail
}  // namespace viewer
