#pragma once
// The picture file: opened from v.control.switches.file_name through DOS, or taken from
// the bytes a test or a fuzzer hands the viewer (everything above these primitives runs
// unchanged). The palette saver's parse-only walk reads its own handle through them.
#include <cstdint>
#include <span>

#include "viewer/core/fatal_error.h"

namespace viewer {

struct Viewer;

// Raises a FatalError number; never returns.
[[noreturn]] void decoder_fatal(Viewer& v, FatalError error);

// Opens the current picture (v.control.switches.file_name) for reading. A file that cannot
// be opened is reported straight to the critical-error screen, and the viewer ends.
void open_picture_file(Viewer& v);
void close_picture_file(Viewer& v);

// The four file primitives on the open picture (or the parse-only file of the palette
// saver). `ok` false means DOS reported an error.
struct ReadResult {
  bool ok = false;
  uint16_t count = 0;
};
ReadResult file_read(Viewer& v, std::span<uint8_t> into);
bool file_seek(Viewer& v, uint32_t absolute, uint32_t* reached = nullptr);
bool file_seek_end(Viewer& v, uint32_t& size);

// TIFF-relative offset to the file position (moved by the EPS base inside an EPS file).
uint32_t tiff_file_offset(const Viewer& v, uint32_t offset);

}  // namespace viewer
