#pragma once
// The manager's mouse hand: a marker file TAM.LEF in the current directory swaps the mouse
// buttons everywhere (the right button selects, the left one stands for Esc). Only the
// file's existence counts; the manager never reads or writes it.
#include "platform/machine.h"
#include "shared/ui/input.h"

namespace manager {

// DOS find-first for TAM.LEF with attribute 02h, so a hidden marker counts too.
bool left_handed_marker_present(pc::Machine& m);
// Sets the input's button masks from the marker (select 2 and other 1 when it exists).
// Returns whether the buttons were swapped.
bool apply_mouse_hand(pc::Machine& m, ui::Input& input);

}  // namespace manager
