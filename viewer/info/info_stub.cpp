// Stand-in until the header pages land: leave as after a picture.
#include "viewer/control/exit.h"
#include "viewer/control/viewer.h"
#include "viewer/info/info.h"

namespace viewer {

void show_header_screens(Viewer& v) { exit_viewer(v); }

}  // namespace viewer
