// The picture file: one DOS handle (or the bytes a test gives instead), opened and closed
// here alone, and the four primitives every reader of the picture goes through.
#include "viewer/core/picture_file.h"

#include <algorithm>
#include <cstring>

#include "viewer/core/exit.h"
#include "viewer/core/open_failure.h"
#include "viewer/core/viewer.h"

namespace viewer {

void decoder_fatal(Viewer& v, FatalError error) {
  v.control.error = error;
  show_fatal_message(v, error);
}

namespace {

uint16_t handle_in_use(const Viewer& v) {
  return v.decoders.tiff.parse_only ? v.decoders.tiff.parse_handle : v.decoders.file_handle;
}

}  // namespace

void open_picture_file(Viewer& v) {
  DecoderState& d = v.decoders;
  d.error_context = FileErrorContext::OpeningPicture;
  if (v.seams.picture_bytes) {
    d.memory_file.open = true;
    d.memory_file.position = 0;
    d.error_context = FileErrorContext::DecodingPicture;
    return;
  }
  pc::DosResult r = v.m.dos.open(v.control.switches.file_name, 0);
  if (!r.ok()) report_open_failure(v, r.ax);
  v.decoders.file_handle = r.ax;
  d.file_position = 0;
  d.position_known = true;
  d.error_context = FileErrorContext::DecodingPicture;
}

void close_picture_file(Viewer& v) {
  DecoderState& d = v.decoders;
  // With the picture file closed, a disk error (the slide show's next find) is no longer
  // one of the picture's: the error window offers DOS's own answers again.
  d.error_context = FileErrorContext::None;
  d.position_known = false;
  if (v.seams.picture_bytes) {
    d.memory_file.open = false;
    return;
  }
  if (d.file_handle != 0) {
    v.m.dos.close(d.file_handle);
    d.file_handle = 0;
  }
}

ReadResult file_read(Viewer& v, std::span<uint8_t> into) {
  MemoryFile& mf = v.decoders.memory_file;
  if (v.seams.picture_bytes) {
    const std::span<const uint8_t> bytes = *v.seams.picture_bytes;
    if (!mf.open) return {false, 0};
    size_t size = bytes.size();
    size_t pos = std::min<size_t>(mf.position, size);
    size_t n = std::min<size_t>(into.size(), size - pos);
    n = std::min<size_t>(n, 0xFFFF);
    if (n) std::memcpy(into.data(), bytes.data() + pos, n);
    mf.position = static_cast<uint32_t>(pos + n);
    return {true, static_cast<uint16_t>(n)};
  }
  if (into.size() > 0xFFFF) into = into.first(0xFFFF);
  DecoderState& d = v.decoders;
  pc::DosResult r = v.m.dos.read(handle_in_use(v), into);
  // The parse-only walk reads another handle: the picture file's position stays as it was.
  if (!r.ok()) {
    if (!d.tiff.parse_only) d.position_known = false;
    return {false, 0};
  }
  const auto count = static_cast<uint16_t>(std::min<size_t>(r.ax, into.size()));
  if (!d.tiff.parse_only) d.file_position += count;
  return {true, count};
}

bool file_seek(Viewer& v, uint32_t absolute, uint32_t* reached) {
  MemoryFile& mf = v.decoders.memory_file;
  if (v.seams.picture_bytes) {
    if (!mf.open) return false;
    // DOS lets a handle be positioned past the end; reads there deliver nothing.
    mf.position = absolute;
    if (reached) *reached = absolute;
    return true;
  }
  DecoderState& d = v.decoders;
  const bool followed = !d.tiff.parse_only;
  if (followed && d.position_known && d.file_position == absolute) {
    if (reached) *reached = absolute;
    return true;
  }
  uint32_t pos = 0;
  // The offset travels as CX:DX, a 32-bit value; DOS takes it as unsigned from the start.
  pc::DosResult r =
      v.m.dos.seek(handle_in_use(v), 0, static_cast<int32_t>(absolute), pos);
  if (reached) *reached = pos;
  if (followed) {
    d.position_known = r.ok();
    d.file_position = pos;
  }
  return r.ok();
}

bool file_seek_end(Viewer& v, uint32_t& size) {
  MemoryFile& mf = v.decoders.memory_file;
  if (v.seams.picture_bytes) {
    const std::span<const uint8_t> bytes = *v.seams.picture_bytes;
    if (!mf.open) return false;
    size = static_cast<uint32_t>(std::min<size_t>(bytes.size(), 0xFFFFFFFFu));
    mf.position = size;
    return true;
  }
  pc::DosResult r = v.m.dos.seek(handle_in_use(v), 2, 0, size);
  if (!v.decoders.tiff.parse_only) {
    v.decoders.position_known = r.ok();
    v.decoders.file_position = size;
  }
  return r.ok();
}

uint32_t tiff_file_offset(const Viewer& v, uint32_t offset) {
  return v.decoders.eps.inside ? offset + v.decoders.eps.base_offset : offset;
}

}  // namespace viewer
