#pragma once
// Records of the viewer's info subsystem for one run.

namespace viewer {

struct InfoState {};

}  // namespace viewer
