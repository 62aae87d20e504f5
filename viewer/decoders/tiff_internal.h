#pragma once
// Shared by the TIFF directory walk and the picture-data decoders.
#include <cstdint>

namespace viewer {

struct Viewer;

// The directory walk from v.decoders.tiff.directory_position with entries_left entries.
void read_tiff_directory(Viewer& v);

// Runs the decoder of the compression and pixel format in v.decoders.tiff.
void decode_tiff_picture(Viewer& v);

// True for the modes whose 16 colours live in the DAC (12h, 102h, 104h, 106h).

}  // namespace viewer
