#include "viewer/decoders/reader.h"

#include <algorithm>
#include <cstring>

#include "shared/ui/input.h"
#include "viewer/core/viewer.h"
#include "viewer/display/display.h"

namespace viewer {

int read_gif_byte(Viewer& v) {
  DecoderState& d = v.decoders;
  if (d.gif.bytes_left == 0) {
    // Once a read has come back empty the file has ended; nothing read earlier is handed
    // out again.
    if (d.gif.at_end) return -1;
    ReadResult r = file_read(v, std::span(d.input).first(DecoderState::kGifBlockSize));
    if (!r.ok) return -1;
    if (r.count == 0) {
      d.gif.at_end = true;
      return -1;
    }
    d.gif.bytes_left = r.count;
    d.gif.position = 0;
  }
  uint8_t b = d.input[d.gif.position];
  ++d.gif.position;
  --d.gif.bytes_left;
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
  d.pcx.valid = r.ok ? r.count : 0;
  d.pcx.position = 0;
  d.pcx.taken = 0;
}

namespace {

// One value of a strip offsets or counts source for the strip being started.
uint32_t next_strip_value(Viewer& v, StripValueSource& src, uint32_t strip_number) {
  if (!src.in_array) {
    uint32_t i = std::min<uint32_t>(strip_number, src.inline_count - 1u);
    return src.inline_values[std::min<uint32_t>(i, 1)];
  }
  // An element not wholly among the bytes read ahead is read afresh from its own offset,
  // with the read-ahead after it: the errors are those of reading the element alone.
  const uint32_t at = src.array_offset;
  const uint64_t into_ahead = uint64_t{at} - src.ahead_start;  // huge when at lies before it
  if (at < src.ahead_start || into_ahead + src.element_size > src.ahead_bytes) {
    src.ahead_bytes = 0;
    if (!file_seek(v, tiff_file_offset(v, at))) decoder_fatal(v, FatalError::TiffNotIntel);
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
  StripReader& s = d.tiff.strips;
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
  if (!file_seek(v, tiff_file_offset(v, s.strip_position))) decoder_fatal(v, FatalError::TiffNotIntel);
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
  StripReader& s = v.decoders.tiff.strips;
  do {
    next_strip_buffer(v);
    if (s.no_more_strips) return false;
  } while (s.bytes_valid == 0);
  return true;
}

void hand_row(Viewer& v, const uint8_t* line, uint16_t n, uint16_t y) {
  if (v.seams.on_row) v.seams.on_row(line, n, y);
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
