#pragma once
// Records of the viewer's control subsystem for one run.

namespace viewer {

struct ControlState {};

}  // namespace viewer
