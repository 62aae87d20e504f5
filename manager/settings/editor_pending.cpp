// Stand-in until the colour scheme editor is built.
#include "manager/core/commands.h"

namespace manager {
void colour_scheme_editor(ManagerState& s) { show_not_yet(s); }
}  // namespace manager
