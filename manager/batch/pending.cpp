// Stand-ins until the batch files, the options panel and the preview are built.
#include "manager/core/commands.h"

namespace manager {
void open_options_panel(ManagerState& s) { show_not_yet(s); }
void load_batch_file(ManagerState& s, std::string_view) { show_not_yet(s); }
void save_batch(ManagerState& s) { show_not_yet(s); }
void preview(ManagerState& s) { show_not_yet(s); }
void options_panel_draw(ManagerState&) {}
void options_panel_input(ManagerState&, uint16_t, const ui::MouseReading&, bool) {}
void options_panel_restart(ManagerState&) {}
}  // namespace manager
