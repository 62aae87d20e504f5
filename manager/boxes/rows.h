#pragma once
// The rows of the file boxes as bytes: the name-column layouts of files, directories and
// drives, the ordering of the left box (heap sort of whole rows, then the pass that puts
// letter-named directories before digit and symbol names), and the scroll-bar thumb.
// Pure functions of their arguments, so they can be tried without a machine.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "manager/core/state.h"

namespace manager {

using NameColumn = std::array<char, 12>;

// A file as the left box shows it: lower case (A-Z only), the name from column 0 and the
// extension right-aligned to end at column 11. Longer parts are cut to 8 and 3.
NameColumn file_name_column(std::string_view dos_name);
// A directory: the name as DOS gives it, the extension at columns 9-11; names beginning
// with "." stay as they are.
NameColumn directory_name_column(std::string_view dos_name);
// A row: a space, the name column, a space, NUL, the size.
FileEntry make_entry(const NameColumn& column, uint32_t size);
FileEntry drive_entry(char letter);
FileEntry parent_entry();
// The DOS name back from a name column: the first blank becomes ".", later blanks are
// dropped; a name without extension gets no dot.
std::string name_from_column(std::string_view column);

// Ascending bottom-up heap sort of rows[first .. first + n - 1], comparing all 19 bytes.
void sort_entries(std::vector<FileEntry>& rows, std::size_t first, std::size_t n);
// One walk of the fix-up pass over rows[1 .. count]; true when it exchanged two rows.
bool group_entries(std::vector<FileEntry>& rows, std::size_t count);
// The walk repeated until it makes no exchange.
void group_all(std::vector<FileEntry>& rows, std::size_t count);

// The whole ordering of the left box's rows 1..count whose first `drives` rows are drives:
// the sort of everything after them, the fix-up pass, and then every directory (a name
// column in `directories`) moved, in its order, before the files. The last step only
// matters for directories whose names start with a digit or a symbol: the fix-up pass
// leaves them among the files, where they would be taken for files.
void order_rows(std::vector<FileEntry>& rows, std::size_t drives, std::size_t count,
                const std::vector<NameColumn>& directories);

// The thumb line (0-12) for a box of `count` rows whose current row is `current`.
uint8_t thumb_line(uint16_t count, uint16_t current);

// The extension columns 9-11 of a row's name column.
std::string_view extension_of(const FileEntry& e);

}  // namespace manager
