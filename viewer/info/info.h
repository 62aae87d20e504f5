#pragma once
// Header information pages (/h) and their printout.
#include <cstdint>

#include "shared/formats/picture_types.h"

namespace viewer {

struct Viewer;

// Called by a decoder with v.info.header_kind (and, for TIFF inside EPS, v.info.in_eps) set
// to the decoder whose pages are shown; never returns: it ends through exit_viewer.
[[noreturn]] void show_header_screens(Viewer& v);

}  // namespace viewer
