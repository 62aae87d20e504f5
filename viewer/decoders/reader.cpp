#include "viewer/decoders/reader.h"

#include <algorithm>
#include <cstring>

#include "shared/ui/input.h"
#include "viewer/control/exit.h"
#include "viewer/control/viewer.h"
#include "viewer/decoders/open_failure.h"
#include "viewer/display/display.h"

namespace viewer {

void decoder_fatal(Viewer& v, FatalError error) {
  v.control.error = error;
  show_fatal_message(v, error);
}

namespace {

uint16_t handle_in_use(const Viewer& v) {
  return v.decoders.parse_only ? v.decoders.parse_handle : v.decoders.file_handle;
}

}  // namespace

void open_picture_file(Viewer& v) {
  DecoderState& d = v.decoders;
  d.error_context = FileErrorContext::OpeningPicture;
  if (d.memory_file.active) {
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
  if (d.memory_file.active) {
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
  if (mf.active) {
    if (!mf.open) return {false, 0};
    size_t size = mf.bytes.size();
    size_t pos = std::min<size_t>(mf.position, size);
    size_t n = std::min<size_t>(into.size(), size - pos);
    n = std::min<size_t>(n, 0xFFFF);
    if (n) std::memcpy(into.data(), mf.bytes.data() + pos, n);
    mf.position = static_cast<uint32_t>(pos + n);
    return {true, static_cast<uint16_t>(n)};
  }
  if (into.size() > 0xFFFF) into = into.first(0xFFFF);
  DecoderState& d = v.decoders;
  pc::DosResult r = v.m.dos.read(handle_in_use(v), into);
  // The parse-only walk reads another handle: the picture file's position stays as it was.
  if (!r.ok()) {
    if (!d.parse_only) d.position_known = false;
    return {false, 0};
  }
  const auto count = static_cast<uint16_t>(std::min<size_t>(r.ax, into.size()));
  if (!d.parse_only) d.file_position += count;
  return {true, count};
}

bool file_seek(Viewer& v, uint32_t absolute, uint32_t* reached) {
  MemoryFile& mf = v.decoders.memory_file;
  if (mf.active) {
    if (!mf.open) return false;
    // DOS lets a handle be positioned past the end; reads there deliver nothing.
    mf.position = absolute;
    if (reached) *reached = absolute;
    return true;
  }
  DecoderState& d = v.decoders;
  const bool followed = !d.parse_only;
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
  if (mf.active) {
    if (!mf.open) return false;
    size = static_cast<uint32_t>(std::min<size_t>(mf.bytes.size(), 0xFFFFFFFFu));
    mf.position = size;
    return true;
  }
  pc::DosResult r = v.m.dos.seek(handle_in_use(v), 2, 0, size);
  if (!v.decoders.parse_only) {
    v.decoders.position_known = r.ok();
    v.decoders.file_position = size;
  }
  return r.ok();
}

int read_gif_byte(Viewer& v) {
  DecoderState& d = v.decoders;
  if (d.gif_bytes_left == 0) {
    // Once a read has come back empty the file has ended; nothing read earlier is handed
    // out again.
    if (d.gif_at_end) return -1;
    ReadResult r = file_read(v, std::span(d.input).first(DecoderState::kGifBlockSize));
    if (!r.ok) return -1;
    if (r.count == 0) {
      d.gif_at_end = true;
      return -1;
    }
    d.gif_bytes_left = r.count;
    d.gif_position = 0;
  }
  uint8_t b = d.input[d.gif_position];
  ++d.gif_position;
  --d.gif_bytes_left;
  return b;
}

bool read_colour_table(Viewer& v, uint8_t n) {
  size_t entries = size_t{1} << std::clamp<uint8_t>(n, 1, 8);
  for (size_t i = 0; i < entries * 3; ++i) {
    int b = read_gif_byte(v);
    if (b < 0) return false;
    v.decoders.picture_palette[i] = static_cast<uint8_t>(b);
  }
  return true;
}

void fill_pcx_block(Viewer& v) {
  DecoderState& d = v.decoders;
  ReadResult r = file_read(v, std::span(d.input));
  // A short or failed read leaves the rest of the buffer as it was; the decoder stops at
  // pcx_valid instead of taking those stale bytes.
  d.pcx_valid = r.ok ? r.count : 0;
  d.pcx_position = 0;
  d.pcx_taken = 0;
}

namespace {

uint32_t tiff_to_file(const Viewer& v, uint32_t offset) {
  return v.decoders.in_eps ? offset + v.decoders.eps_base_offset : offset;
}

// One value of a strip offsets or counts source for the strip being started.
uint32_t next_strip_value(Viewer& v, StripValueSource& src, uint32_t strip_number) {
  if (!src.in_array) {
    uint32_t i = std::min<uint32_t>(strip_number, src.inline_count - 1u);
    return src.inline_values[std::min<uint32_t>(i, 1)];
  }
  // An element not wholly among the bytes read ahead is read afresh from its own offset,
  // with the read-ahead after it: the errors are those of reading the element alone.
  const uint32_t at = src.array_offset;
  if (at < src.ahead_start || at - src.ahead_start + src.element_size > src.ahead_bytes) {
    src.ahead_bytes = 0;
    if (!file_seek(v, tiff_to_file(v, at))) decoder_fatal(v, FatalError::TiffNotIntel);
    ReadResult r = file_read(v, std::span(src.ahead));
    if (!r.ok || r.count < src.element_size) decoder_fatal(v, FatalError::UnableToRead);
    src.ahead_start = at;
    src.ahead_bytes = r.count;
  }
  const uint8_t* raw = src.ahead.data() + (at - src.ahead_start);
  src.array_offset += src.element_size;
  uint32_t value = raw[0] | (uint32_t{raw[1]} << 8);
  if (src.element_size == 4) value |= (uint32_t{raw[2]} << 16) | (uint32_t{raw[3]} << 24);
  return value;
}

}  // namespace

void next_strip_buffer(Viewer& v) {
  DecoderState& d = v.decoders;
  StripReader& s = d.strips;
  s.bytes_taken = 0;
  s.bytes_valid = 0;
  if (s.bytes_left_in_strip == 0) {
    if (s.strip_index >= s.strip_count) {
      s.no_more_strips = true;
      return;
    }
    uint32_t number = s.strip_index;
    ++s.strip_index;
    s.strip_position = next_strip_value(v, s.offsets, number);
    s.bytes_left_in_strip = next_strip_value(v, s.counts, number);
    if (s.bytes_left_in_strip == 0) return;  // an empty strip: the caller asks again
  }
  if (!file_seek(v, tiff_to_file(v, s.strip_position))) decoder_fatal(v, FatalError::TiffNotIntel);
  uint32_t want = std::min<uint32_t>(DecoderState::kStripBlockSize, s.bytes_left_in_strip);
  ReadResult r = file_read(v, std::span(d.input).first(want));
  if (!r.ok) decoder_fatal(v, FatalError::TiffNotIntel);
  s.strip_position += r.count;
  s.bytes_valid = r.count;
  s.bytes_left_in_strip -= r.count;
  // A strip that runs past the end of the file (the usual case without StripByteCounts)
  // ends where the file ends.
  if (r.count == 0) s.bytes_left_in_strip = 0;
}

bool strip_refill(Viewer& v) {
  StripReader& s = v.decoders.strips;
  do {
    next_strip_buffer(v);
    if (s.no_more_strips) return false;
  } while (s.bytes_valid == 0);
  return true;
}

void hand_row(Viewer& v, const uint8_t* line, uint16_t n, uint16_t y) {
  if (v.decoders.on_row) v.decoders.on_row(line, n, y);
  // Decoding a row is work even when the row lies below the screen and nothing is written:
  // the look at the keyboard once per row must not pass for a program waiting for input.
  v.m.hw.activity.work();
  write_scan_line(v, line, n, y);
}

bool escape_pressed(Viewer& v) {
  if (!v.m.bios.peek_key()) return false;
  return v.m.bios.read_key() == ui::key::kEsc;
}

}  // namespace viewer
