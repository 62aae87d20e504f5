// Stand-in until the help pages are built.
#include "manager/core/commands.h"

namespace manager {
void help_pages(ManagerState& s) { show_not_yet(s); }
}  // namespace manager
