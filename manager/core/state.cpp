/*
 * Builds the run state with every list row blank, and answers small questions about rows,
 * selections and the start directory.
 */
#include "manager/core/state.h"

#include <algorithm>

namespace manager {

FileEntry FileEntry::blank() {
  FileEntry e;
  // Byte 14 and the size bytes keep the zeros of the initialised array.
  std::fill(e.bytes.begin(), e.bytes.begin() + 14, static_cast<uint8_t>(' '));
  return e;
}

FileEntry FileEntry::absent() { return FileEntry{}; }

bool FileEntry::is_blank() const {
  return std::all_of(bytes.begin(), bytes.begin() + 14, [](uint8_t b) { return b == ' '; });
}

bool FileBox::is_selected(uint16_t row) const {
  return std::find(selection.begin(), selection.end(), row) != selection.end();
}

ManagerState::ManagerState(pc::Machine& machine)
    : m(machine), tk(machine, ui::ToolkitSettings::manager()) {
  // The toolkit points into this object, so the state must stay at one address.
  tk.scheme = &scheme.slots;
  left_box.side = BoxSide::Left;
  left_box.left = 1;
  left_box.rows.assign(kLeftCapacity, FileEntry::blank());
  right_box.side = BoxSide::Right;
  right_box.left = 57;
  right_box.rows.assign(kRightCapacity, FileEntry::blank());
  batch.assign(kRightCapacity, BatchItem{});
}

std::string start_directory_path(const ManagerState& s) {
  std::string p;
  // Drive 2 gives 'C'.
  p.push_back(static_cast<char>('A' + s.start.drive));
  p += ":\\";
  p += s.start.directory;
  return p;
}

}  // namespace manager
