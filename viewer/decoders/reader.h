#pragma once
// The picture file reader shared by every decoder: one handle, one input buffer
// (v.decoders.input, 19,456 bytes) and three refill disciplines, the GIF byte stream
// (16,384-byte blocks), the PCX block reader (19,456-byte blocks) and the TIFF strip
// reader (at most 19,455 bytes per read, offsets moved by the EPS base inside an EPS file).
//
// Everything goes through DOS (open, read, seek, close) except when the test seam
// the run was handed the picture's bytes (ViewerSeams), which stands in for those four calls only.
#include <cstdint>
#include <span>

#include "viewer/core/picture_file.h"

namespace viewer {

struct Viewer;

// GIF byte stream: 0-255, or -1 when the read fails or the file has ended.
int read_gif_byte(Viewer& v);
// 2^n entries of R, G, B into the picture palette table; false when the file ended first.
bool read_colour_table(Viewer& v, uint8_t n);

// PCX block reader: the next 19,456 bytes from the current position.
void fill_pcx_block(Viewer& v);

// TIFF strip reader: refills the buffer from the current strip or starts the next one.
void next_strip_buffer(Viewer& v);
// next_strip_buffer until a block has bytes or no strips remain; false when none remain.
bool strip_refill(Viewer& v);

// Hands a finished row to the display (write_scan_line).
void hand_row(Viewer& v, const uint8_t* line, uint16_t n, uint16_t y);

// Reads a key if one is waiting; true when it was ESC.
bool escape_pressed(Viewer& v);

}  // namespace viewer
