#pragma once
// How many colours a picture file holds, read from its header alone: the options panel
// shows it as a legend and offers the video modes of that colour class; File Find shows
// it beside each file it finds.
//
// The format is told by the name's extension, through the table of picture types; each
// type's probe reads the header. A name of no picture type, any open, read or seek
// failure, and any header the rules do not cover, give kColoursUnknown.
#include <cstdint>
#include <string_view>

#include "platform/machine.h"
#include "shared/formats/colour_probe.h"

namespace manager::batch {

inline constexpr uint16_t kColoursUnknown = formats::kColoursUnknown;
inline constexpr uint16_t kColoursDirect = formats::kColoursDirect;  // 16M colours

struct ColourCount {
  // 2, 4, 8, 16, 32, 64, 128, 256, kColoursDirect or kColoursUnknown.
  uint16_t colours = kColoursUnknown;
  bool gif = false;  // a GIF file: never offered the direct-colour modes
};

// Reads the header of the picture at `dos_path` through DOS (open read-only, read, seek,
// close; the file is always closed again).
ColourCount probe_colour_count(pc::Machine& m, std::string_view dos_path);

// The 8-character legend: "Unknown ", "16M Cols", "256 Cols" ... "2 Cols  ".
std::string_view colour_legend(uint16_t colours);

}  // namespace manager::batch
