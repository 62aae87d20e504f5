#pragma once
// Records of the viewer's palette subsystem for one run.

namespace viewer {

struct PaletteState {};

}  // namespace viewer
