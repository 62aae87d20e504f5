// Stand-ins until the file operations are built.
#include "manager/core/commands.h"

namespace manager {
void move_rename_files(ManagerState& s) { show_not_yet(s); }
void delete_files(ManagerState& s) { show_not_yet(s); }
void file_filter_dialog(ManagerState& s) { show_not_yet(s); }
}  // namespace manager
