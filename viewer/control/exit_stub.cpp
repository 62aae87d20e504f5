// Stand-in until the control code lands: end the process.
#include "viewer/control/exit.h"
#include "viewer/control/viewer.h"

namespace viewer {

void exit_viewer(Viewer& v) { v.m.dos.exit(0); }
void show_fatal_message(Viewer& v, uint8_t) { exit_viewer(v); }

}  // namespace viewer
