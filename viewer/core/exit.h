#pragma once
// The viewer's ways out. Neither returns.
#include <cstdint>

#include "viewer/core/fatal_error.h"

namespace viewer {

struct Viewer;

// Ends the run, or goes on with the next picture of a running slide show.
[[noreturn]] void exit_viewer(Viewer& v);
// Shows the message of a FatalError number and leaves through exit_viewer.
[[noreturn]] void show_fatal_message(Viewer& v, FatalError error);

}  // namespace viewer
