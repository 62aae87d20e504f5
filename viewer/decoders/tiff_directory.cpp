// TIFF (Intel byte order): the header, the first directory and its tag checks.
#include <algorithm>
#include <array>

#include "viewer/core/viewer.h"
#include "viewer/decoders/decoders.h"
#include "viewer/decoders/reader.h"
#include "viewer/decoders/tiff_internal.h"
#include "viewer/info/info.h"

namespace viewer {

namespace {


// Turns the start of an Intel-order TIFF into decoder state and then hands over to the picture
// decoder. decode_tiff resets the state, checks the header, seeks to the directory and runs
// read_tiff_directory, which passes 12-byte entries one at a time to Walk::handle. Walk checks an
// entry and stores its result in v.decoders.tiff. Reading an entry's outside data moves the file
// position, so directory_position remembers where the next entry starts. The code after a failed
// check relies on decoder_fatal not returning, since there is no other way out.
constexpr uint16_t kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5;

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// The bytes are widened before the shift, because p[3] << 24 on a plain int could reach the sign
// bit. Bytes 10 02 00 00 (hex) give 0x210.
uint32_t le32(const uint8_t* p) {
  return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Returns the bytes per value of a type and remembers them in previous_value_size, so the result
// can depend on earlier entries. After a kShort entry, a type missing from the switch also counts
// as 2 bytes.
uint16_t value_size(Viewer& v, uint16_t type) {
  uint16_t& prev = v.decoders.tiff.previous_value_size;
  switch (type) {
    case kByte: case kAscii: prev = 1; break;
    case kShort: prev = 2; break;
    case kLong: prev = 4; break;
    case kRational: prev = 8; break;
    default: break;  // other types keep the size of the entry before
  }
  return prev;
}

// Handles one directory entry at a time; the helpers work on the entry held in e_, with size_ and
// fits_ derived from it, so handle must set these three before calling them.
class Walk {
 public:
  explicit Walk(Viewer& v) : v_(v), d_(v.decoders), t_(v.decoders.tiff) {}

  // Returns false when the walk is to end (parse-only after the ColorMap).
  bool handle(const TiffEntry& e) {
    e_ = e;
    // Runs even for tags that the switch ignores, because it leaves the size that a later entry of
    // another type takes over.
    size_ = value_size(v_, e.type);
    // Decides whether e.value holds the data itself or a file offset to it. Two shorts take 2 x 2
    // = 4 bytes and fit; three take 6 and do not.
    fits_ = uint32_t{static_cast<uint16_t>(e.count & 0xFFFF)} * size_ <= 4;
    switch (e.tag) {
      case 254:
        count_is(1, FatalError::TiffUnexpectedDataType);
        type_is_short_or_long();
        if (first_value() > 1) decoder_fatal(v_, FatalError::TiffTypeNotSupported);
        return true;
      case 255:
        count_is(1, FatalError::TiffUnexpectedDataType);
        type_is_short();
        if (first_value() > 2) decoder_fatal(v_, FatalError::TiffTypeNotSupported);
        return true;
      case 256:
      case 257: {
        count_is(1, FatalError::TiffUnexpectedDataType);
        type_is_short_or_long();
        // Unsigned on purpose: a size of 0 wraps to 0xFFFFFFFF and fails the same test as one that
        // is too large. The largest size accepted is 1701, stored as 1700.
        uint32_t minus_1 = first_value() - 1u;
        if (minus_1 > 1700) decoder_fatal(v_, FatalError::TooBig);
        if (e.tag == 256) {
          t_.width_minus_1 = minus_1;
          t_.width_seen = true;
        } else {
          t_.length_minus_1 = minus_1;
          t_.length_seen = true;
        }
        return true;
      }
      case 258:
        if (e.count != 1 && e.count != 3) decoder_fatal(v_, FatalError::TiffNotSupportedYet);
        type_is_short();
        if (e.count == 3) {
          // Three shorts take 6 bytes, more than the 4 in the entry, so e.value is an offset here.
          // One depth is stored for the whole picture, so 8, 8, 8 passes and 5, 6, 5 is refused.
          std::array<uint8_t, 6> three{};
          if (!file_seek(v_, tiff_file_offset(v_, e.value))) decoder_fatal(v_, FatalError::TiffNotIntel);
          ReadResult r = file_read(v_, std::span(three));
          if (!r.ok || r.count < 6) decoder_fatal(v_, FatalError::TiffNotIntel);
          seek_back();
          uint16_t a = le16(&three[0]), b = le16(&three[2]), c = le16(&three[4]);
          if (a != b || b != c) decoder_fatal(v_, FatalError::TiffNotSupportedYet);
          t_.bits_per_sample = a;
        } else {
          t_.bits_per_sample = static_cast<uint16_t>(first_value());
        }
        return true;
      case 259: {
        count_is(1, FatalError::TiffNotSupportedYet);
        type_is_short();
        uint32_t c = first_value();
        if (c != 1 && c != 5 && c != 32773) decoder_fatal(v_, FatalError::TiffCompressionNotSupported);
        t_.compression = static_cast<uint16_t>(c);
        return true;
      }
      case 262: {
        count_is(1, FatalError::TiffNotSupportedYet);
        type_is_short();
        uint32_t p = first_value();
        if (p > 3) decoder_fatal(v_, FatalError::TiffTypeNotSupported);
        t_.photometric = static_cast<uint16_t>(p);
        // Zero is an accepted photometric value, so a separate flag is needed to tell that the tag
        // was met.
        t_.photometric_seen = true;
        return true;
      }
      case 273:
        type_is_short_or_long();
        record_source(d_.tiff.strips.offsets);
        // In-line values can stand for at most the strips they hold.
        d_.tiff.strips.strip_count = d_.tiff.strips.offsets.in_array
                                    ? e.count
                                    : std::min<uint32_t>(e.count, d_.tiff.strips.offsets.inline_count);
        return true;
      case 277: {
        count_is(1, FatalError::TiffNotSupportedYet);
        type_is_short();
        uint32_t s = first_value();
        if (s != 1 && s != 3) decoder_fatal(v_, FatalError::TiffNotSupportedYet);
        t_.samples_per_pixel = static_cast<uint16_t>(s);
        return true;
      }
      case 278:
        count_is(1, FatalError::TiffNotSupportedYet);
        type_is_short_or_long();
        t_.rows_per_strip = first_value();
        return true;
      case 279:
        type_is_short_or_long();
        record_source(d_.tiff.strips.counts);
        d_.tiff.strips.counts_present = true;
        return true;
      case 317:
        count_is(1, FatalError::TiffNotSupportedYet);
        type_is_short();
        if (first_value() != 1) decoder_fatal(v_, FatalError::TiffTypeNotSupported);
        return true;
      case 320:
        return colour_map();
      default:
        return true;
    }
  }

 private:
  void count_is(uint32_t n, FatalError error) {
    if (e_.count != n) decoder_fatal(v_, error);
  }
  void type_is_short() {
    if (e_.type != kShort) decoder_fatal(v_, FatalError::TiffUnexpectedDataType);
  }
  void type_is_short_or_long() {
    if (e_.type != kShort && e_.type != kLong) decoder_fatal(v_, FatalError::TiffUnexpectedDataType);
  }

  // Puts the file back at the next entry after a read elsewhere. read_tiff_directory has already
  // moved directory_position past the current entry, so the walk does not meet it again.
  void seek_back() {
    // The directory position is already a file position: no EPS base again.
    if (!file_seek(v_, d_.tiff.directory_position)) decoder_fatal(v_, FatalError::TiffNotIntel);
  }

  // The entry's first value, read from the file when it does not fit in the entry.
  uint32_t first_value() {
    if (fits_) return e_.type == kShort ? (e_.value & 0xFFFF) : e_.value;
    if (!file_seek(v_, tiff_file_offset(v_, e_.value))) decoder_fatal(v_, FatalError::TiffNotIntel);
    std::array<uint8_t, 8> raw{};
    ReadResult r = file_read(v_, std::span(raw).first(size_));
    if (!r.ok || r.count < size_) decoder_fatal(v_, FatalError::UnableToRead);
    seek_back();
    return e_.type == kShort ? le16(raw.data()) : le32(raw.data());
  }

  // Records where the strip values are to be found without reading an array: either up to two
  // values from the entry itself, or the offset of the array. Starting from a fresh
  // StripValueSource keeps a repeated tag from mixing with the earlier one.
  void record_source(StripValueSource& src) {
    src = StripValueSource{};
    src.element_size = e_.type == kShort ? 2 : 4;
    if (fits_) {
      src.in_array = false;
      if (e_.type == kShort && (e_.count & 0xFFFF) == 2) {
        // The first short is the low half in Intel order: 0x00140010 gives 0x10, then 0x14.
        src.inline_values = {e_.value & 0xFFFF, e_.value >> 16};
        src.inline_count = 2;
      } else {
        src.inline_values = {e_.type == kShort ? (e_.value & 0xFFFF) : e_.value, 0};
        src.inline_count = 1;
      }
    } else {
      src.in_array = true;
      src.array_offset = e_.value;
    }
  }

  // Reads the colour map into picture_palette as 8-bit R, G, B triples. In parse-only mode it ends
  // the walk instead, also for an empty map.
  bool colour_map() {
    uint32_t count = e_.count;
    if (count == 0) {
      t_.colour_count = 0;
      t_.colour_map_count = 0;
      return !d_.tiff.parse_only;
    }
    if (count > 768) count = 768;
    // A 4-bit picture with an odd-sized map, say 60 values, is read as 16 colours x 3 = 48. This
    // needs bits_per_sample from an entry met earlier in the directory.
    if (count != 768 && count != 48 && t_.bits_per_sample == 4) count = 48;
    type_is_short();
    t_.colour_map_count = static_cast<uint16_t>(count);
    if (!file_seek(v_, tiff_file_offset(v_, e_.value))) decoder_fatal(v_, FatalError::TiffNotIntel);
    if (d_.tiff.parse_only) return false;  // left positioned at the colour map
    // With count held to 768, n is at most 256, so one colour component takes at most 512 bytes,
    // the size of the buffer.
    uint32_t n = count / 3;
    std::array<uint8_t, 512> values{};
    // The file stores the reds together, then the greens, then the blues; the index 3 * i + c
    // interleaves them. Green of colour 5 goes to byte 16.
    for (uint32_t c = 0; c < 3; ++c) {
      ReadResult r = file_read(v_, std::span(values).first(2 * n));
      if (!r.ok || r.count < 2 * n) decoder_fatal(v_, FatalError::UnableToRead);
      for (uint32_t i = 0; i < n; ++i) {
        uint8_t lo = values[2 * i], hi = values[2 * i + 1];
        // The high byte is the 8-bit level of a 16-bit value, but a map may hold 8-bit levels in
        // the low byte: 0x8000 and 0x0080 both give 0x80.
        d_.picture_palette[3 * i + c] = hi != 0 ? hi : lo;
      }
    }
    seek_back();
    t_.colour_map_present = true;
    t_.colour_count = static_cast<uint16_t>(n);
    return true;
  }

  Viewer& v_;
  DecoderState& d_;
  TiffPicture& t_;
  TiffEntry e_;
  uint16_t size_ = 1;
  bool fits_ = true;
};

}  // namespace

void read_tiff_directory(Viewer& v) {
  DecoderState& d = v.decoders;
  Walk walk(v);
  while (d.tiff.entries_left > 0) {
    std::array<uint8_t, 12> raw{};
    ReadResult r = file_read(v, std::span(raw));
    if (!r.ok) decoder_fatal(v, FatalError::UnableToRead);
    if (r.count < 12) {
      if (d.eps.inside) break;  // a cut directory inside an EPS file: go on with what was read
      decoder_fatal(v, FatalError::UnableToRead);
    }
    // Must come before handle, whose seek_back returns to this position.
    d.tiff.directory_position += 12;
    --d.tiff.entries_left;
    TiffEntry e{le16(&raw[0]), le16(&raw[2]), le32(&raw[4]), le32(&raw[8])};
    if (!walk.handle(e)) break;
  }
}

void decode_tiff(Viewer& v) {
  DecoderState& d = v.decoders;
  TiffPicture& t = d.tiff;
  d.tiff.shown = true;
  if (!d.tiff.parse_only && !d.eps.inside) open_picture_file(v);
  d.error_context = FileErrorContext::DecodingPicture;
  t = TiffPicture{};
  d.tiff.strips = StripReader{};
  // A directory that begins with an unlisted type then counts 1 byte per value instead of a size
  // left by the previous picture.
  d.tiff.previous_value_size = 1;

  ReadResult r = file_read(v, std::span(d.tiff.header));
  if (!r.ok || r.count < 8) decoder_fatal(v, FatalError::UnableToRead);
  // Comes before the signature checks, so the header screens are reached even for a header that
  // those checks refuse.
  if (v.control.switches.show_header && !d.tiff.parse_only) {
    close_picture_file(v);
    d.tiff.header_screen = true;
    v.info.header_kind = formats::Decoder::Tiff;
    v.info.in_eps = d.eps.inside;
    show_header_screens(v);
  }
  if (le16(&d.tiff.header[0]) != 0x4949) decoder_fatal(v, FatalError::TiffNotIntel);
  if (le16(&d.tiff.header[2]) != 42) decoder_fatal(v, FatalError::HeaderCorrupt);
  uint32_t reached = 0;
  if (!file_seek(v, tiff_file_offset(v, le32(&d.tiff.header[4])), &reached))
    decoder_fatal(v, FatalError::TiffNotIntel);
  // Keeps the position that file_seek reports, not the offset from the header, so that later seeks
  // need no further conversion.
  d.tiff.directory_position = reached;
  std::array<uint8_t, 2> count{};
  r = file_read(v, std::span(count));
  if (!r.ok || r.count < 2) decoder_fatal(v, FatalError::UnableToRead);
  d.tiff.entries_left = le16(count.data());
  d.tiff.directory_position += 2;
  read_tiff_directory(v);
  if (d.tiff.parse_only) return;

  StripValueSource& counts = d.tiff.strips.counts;
  // In-line byte counts that are all zero give no usable strip length, so the largest 32-bit value
  // replaces them. With two values both must be zero: 0 and 500 stay as they are.
  if (!counts.in_array && counts.inline_values[0] == 0 &&
      (counts.inline_count == 1 || counts.inline_values[1] == 0)) {
    counts.inline_values = {0xFFFFFFFFu, 0xFFFFFFFFu};
    counts.inline_count = 1;
  }
  decode_tiff_picture(v);

  // Inside an EPS file this function did not open the file, so it leaves it open.
  if (!d.eps.inside) close_picture_file(v);
  d.tiff.entries_left = 0;
  t.colour_map_present = false;
  d.tiff.header_screen = false;
}

}  // namespace viewer
