/*
 * Puts up a one-line message box for commands without an implementation and closes it on any
 * input.
 */
#include "manager/core/commands.h"

namespace manager {

void show_not_yet(ManagerState& s) {
  ui::BoxParams p;
  p.left = 30;
  p.top = 8;
  p.kind = ui::BoxKind::Message;
  s.input().hide_pointer();
  s.tk.show_box(p, {" Not yet built "});
  s.input().show_pointer();
  s.tk.wait_any_input_and_close_with_pointer();
}

}  // namespace manager
