#pragma once
// Records of the viewer's display subsystem for one run.

namespace viewer {

struct DisplayState {};

}  // namespace viewer
