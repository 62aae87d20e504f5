#pragma once
// Header information pages (/h) and their printout.
#include <cstdint>

namespace viewer {

struct Viewer;

// Which header the decoder handed over.
enum class HeaderKind : uint8_t { None, Gif, Pcx, Tiff };

// Called by a decoder with v.info.header_kind (and, for TIFF inside EPS, v.info.in_eps) set;
// never returns: it ends through exit_viewer.
[[noreturn]] void show_header_screens(Viewer& v);

}  // namespace viewer
