/*
 * Looks for the marker file afresh on each call and passes the answer straight on to the input's
 * button setting.
 */
#include "manager/settings/mouse_hand.h"

namespace manager {

namespace {
constexpr uint8_t kHidden = 0x02;
}

bool left_handed_marker_present(pc::Machine& m) { return m.dos.find_first("TAM.LEF", kHidden).ok(); }

bool apply_mouse_hand(pc::Machine& m, ui::Input& input) {
  const bool left_handed = left_handed_marker_present(m);
  input.set_left_handed(left_handed);
  return left_handed;
}

}  // namespace manager
