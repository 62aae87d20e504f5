/*
 * Gives draw_sample_window an empty body: calling it draws nothing.
 */
#include "manager/find/find.h"
#include "manager/core/commands.h"
namespace manager::find {
void draw_sample_window(ManagerState&) {}
}  // namespace manager::find
