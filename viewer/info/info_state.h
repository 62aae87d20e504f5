#pragma once
// Records of the viewer's header pages for one run.
#include "viewer/info/info.h"

namespace viewer {

struct InfoState {
  HeaderKind header_kind = HeaderKind::None;
  bool in_eps = false;
};

}  // namespace viewer
