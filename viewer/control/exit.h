#pragma once
// The viewer's ways out. Neither returns.
#include <cstdint>

namespace viewer {

struct Viewer;

// Ends the run, or goes on with the next picture of a running slide show.
[[noreturn]] void exit_viewer(Viewer& v);
// Shows the message of a FatalError number and leaves through exit_viewer.
[[noreturn]] void show_fatal_message(Viewer& v, uint8_t error);

}  // namespace viewer
