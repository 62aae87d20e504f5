// The File Find pieces that are pure rules: search string, path display, row texts.
#include <algorithm>
#include <memory>

#include "manager/batch/colour_count.h"
#include "manager/boxes/boxes.h"
#include "manager/core/commands.h"
#include "manager/find/find.h"
#include "platform/dos/dos_names.h"
#include "shared/formats/picture_types.h"

namespace manager::find {

// The state is made on the first call and kept in the manager state, so later calls get the same
// object with its earlier settings.
DialogState& dialog_state(ManagerState& s) {
  if (!s.find_dialog) s.find_dialog = std::make_shared<DialogState>();
  return *s.find_dialog;
}

namespace {
using pc::dosname::to_lower;

// The cast matters where char is signed: without it a byte from 80h up would be negative and be
// refused as a control character.
bool name_character(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x80) return true;
  if (u <= 0x20) return false;
  return std::string_view("\"*+,./:;<=>?[\\]|").find(c) == std::string_view::npos;
}
}  // namespace

// The first dot decides: at most eight characters may stand before it, wildcards included, and all
// that follows it must be a known picture extension. So "*.GIF" passes as long as GIF is known,
// while a string without a dot fails.
bool valid_search_string(std::string_view text) {
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos || dot >= 12 || dot > 8) return false;
  for (std::size_t i = 0; i < dot; ++i)
    if (!name_character(text[i]) && text[i] != '*' && text[i] != '?') return false;
  return formats::picture_type_of_extension(text.substr(dot + 1)) != nullptr;
}

std::string shown_search_path(std::string_view path) {
  constexpr std::size_t kCells = 36;
  std::string out;
  if (path.size() <= 35) {
    out = path;
  } else {
    const std::size_t second = path.find('\\', 3);
    std::string head(path.substr(0, second == std::string_view::npos ? 3 : second));
    // For a 40-character path starting "C:\PICTURES\", the second backslash is at 11, the head
    // grows to 15 cells and the last 21 characters fill the rest of the 36.
    head += "\\...";
    const std::size_t room = kCells > head.size() ? kCells - head.size() : 0;
    out = head + std::string(path.substr(path.size() - std::min(room, path.size())));
  }
  out.resize(kCells, ' ');
  return out;
}

// The extension is set flush right in 12 cells: "PICTURE.GIF" becomes "picture", two blanks,
// "gif", with one more blank on either side.
std::string hit_row_text(std::string_view name) {
  std::string column(12, ' ');
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, std::min<std::size_t>(dot, 8));
  for (std::size_t i = 0; i < base.size(); ++i) column[i] = to_lower(base[i]);
  if (dot != std::string_view::npos) {
    const std::string_view ext = name.substr(dot + 1, 3);
    for (std::size_t i = 0; i < ext.size(); ++i) column[12 - ext.size() + i] = to_lower(ext[i]);
  }
  return " " + column + " ";
}

// The closing backslash is dropped except for a root, where "C:" alone would mean the drive's
// current directory.
std::string hit_source(std::string_view directory) {
  if (directory.size() <= 3) return std::string(directory);
  return std::string(directory.substr(0, directory.size() - 1));
}

std::string listed_drives(const ManagerState& s) {
  std::string d;
  // Row 0 is passed over, and the first row that is not a letter with a colon ends the list.
  for (std::size_t r = 1; r < s.left_box.rows.size() && d.size() < 26; ++r) {
    const FileEntry& e = s.left_box.rows[r];
    if (e.bytes[2] != ':' || e.bytes[1] < 'A' || e.bytes[1] > 'Z') break;
    d.push_back(static_cast<char>(e.bytes[1]));
  }
  return d;
}

int colour_flag_index(uint16_t count) {
  if (count == batch::kColoursDirect) return 8;
  // Shifting 2 by i gives 2, 4, 8 up to 256, so 16 colours yields index 3; other counts yield -1.
  for (int i = 0; i < 8; ++i)
    if (count == (2u << i)) return i;
  return -1;
}

bool passes_colour_filter(pc::Machine& m, std::string_view path, const std::array<uint8_t, 9>& flags) {
  const int flag = colour_flag_index(batch::probe_colour_count(m, path).colours);
  // A file whose colour count matches no flag is let through, not hidden.
  return flag < 0 || flags[static_cast<std::size_t>(flag)] != 0;
}

void empty_right_box(ManagerState& s) {
  FileBox& box = s.right_box;
  std::fill(box.rows.begin(), box.rows.end(), FileEntry::blank());
  // The batch items run parallel to the rows, so both are blanked together.
  std::fill(s.batch.begin(), s.batch.end(), BatchItem{});
  box.row_count = kVisibleRows;
  box.top = 0;
  box.cursor_line = 0;
  box.current_row = 1;
  clear_selection(s, box);
  draw_rows(s, box);
  update_thumb(s, box);
}

}  // namespace manager::find
