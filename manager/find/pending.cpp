// Stand-in until File Find is built.
#include "manager/core/commands.h"

namespace manager {
void find_files(ManagerState& s) { show_not_yet(s); }
}  // namespace manager
