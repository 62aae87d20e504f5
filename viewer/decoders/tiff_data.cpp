// TIFF picture data: mode and palette set-up per pixel format, and the three compression
// families (none, PackBits, LZW) that feed one shared row builder.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "viewer/control/viewer.h"
#include "viewer/decoders/reader.h"
#include "viewer/decoders/tiff_internal.h"
#include "viewer/display/display.h"

namespace viewer {

namespace {


enum class Member : uint8_t { Bit1, Bit4, Palette8, Direct8 };

// The strings of an LZW code are a few bytes each: one 8-byte move beats a call into the
// library's memmove, which the decoder would otherwise make twice per code. Both buffers
// have room for the 8 bytes past the end of what is copied, and what lands there beyond
// the string is written over by what follows it.
constexpr uint32_t kCopySlack = 8;
inline void copy_bytes(uint8_t* to, const uint8_t* from, uint32_t n) {
  if (n <= kCopySlack) {
    uint8_t word[kCopySlack];
    std::memcpy(word, from, kCopySlack);
    std::memcpy(to, word, kCopySlack);
    return;
  }
  std::copy_n(from, n, to);
}

// Takes the decoded bytes of the picture one by one and hands every complete row over.
class RowBuilder {
 public:
  RowBuilder(Viewer& v, Member member)
      : v_(v), member_(member), spp_(v.decoders.tiff.samples_per_pixel),
        // A WhiteIsZero grey picture in direct colour: its samples are inverted as the
        // palette path's grey ramp inverts them, or it would show as its own negative.
        invert_(spp_ == 1 && v.decoders.tiff.photometric == 0) {
    width_ = static_cast<uint16_t>(v.decoders.tiff.width_minus_1 + 1);
    last_row_ = static_cast<uint16_t>(v.decoders.tiff.length_minus_1);
    switch (member) {
      case Member::Bit1: row_bytes_ = (uint32_t{width_} + 7) / 8; break;
      case Member::Bit4: row_bytes_ = (uint32_t{width_} + 1) / 2; break;
      default: row_bytes_ = uint32_t{width_} * spp_; break;
    }
    pixels_.assign((member == Member::Direct8 ? 3u * width_ : width_) + kCopySlack, 0);
    if (member == Member::Bit1 || member == Member::Bit4) planes_.assign(4200, 0);
  }

  // False once decoding is to end (last row handed over, or ESC).
  bool put(uint8_t b) {
    uint32_t k = in_row_;
    switch (member_) {
      case Member::Bit1:
        for (uint32_t i = 0, x = k * 8; i < 8 && x < width_; ++i, ++x)
          pixels_[x] = (b >> (7 - i)) & 1;
        break;
      case Member::Bit4: {
        uint32_t x = k * 2;
        if (x < width_) pixels_[x] = b >> 4;
        if (x + 1 < width_) pixels_[x + 1] = b & 0x0F;
        break;
      }
      case Member::Palette8:
        if (sample_ == 0) pixels_[pixel_] = b;
        break;
      case Member::Direct8:
        if (spp_ == 1)
          pixels_[3 * pixel_] = pixels_[3 * pixel_ + 1] = pixels_[3 * pixel_ + 2] =
              invert_ ? static_cast<uint8_t>(255 - b) : b;
        else
          pixels_[3 * pixel_ + 2 - sample_] = b;  // red, green, blue stored blue first
        break;
    }
    if (++sample_ >= spp_) {
      sample_ = 0;
      ++pixel_;
    }
    if (++in_row_ < row_bytes_) return true;
    return end_row();
  }

  // put for each of n bytes; a one-sample palette picture takes them a row piece at a
  // time (the LZW strings of a photograph are a few bytes each, a byte at a time costs).
  bool put_run(const uint8_t* bytes, uint32_t n) {
    if (member_ != Member::Palette8 || spp_ != 1) {
      for (uint32_t i = 0; i < n; ++i)
        if (!put(bytes[i])) return false;
      return true;
    }
    while (n > 0) {
      const uint32_t take = std::min(n, row_bytes_ - in_row_);
      copy_bytes(pixels_.data() + pixel_, bytes, take);
      pixel_ += take;
      in_row_ += take;
      bytes += take;
      n -= take;
      if (in_row_ >= row_bytes_ && !end_row()) return false;
    }
    return true;
  }

  uint32_t bytes_left_in_row() const { return row_bytes_ - in_row_; }

  // The data has ended: a row begun is shown as far as it got.
  void finish() {
    if (in_row_ > 0) hand_over();
  }

 private:
  bool end_row() {
    hand_over();
    in_row_ = 0;
    pixel_ = 0;
    sample_ = 0;
    std::fill(pixels_.begin(), pixels_.end(), 0);
    if (row_ >= last_row_) return false;
    ++row_;
    return !escape_pressed(v_);
  }

  void hand_over() {
    switch (member_) {
      case Member::Bit1:
      case Member::Bit4:
        pixels_to_planes(v_, pixels_.data(), width_, planes_.data());
        hand_row(v_, planes_.data(), static_cast<uint16_t>(width_ / 8), row_);
        break;
      default:
        hand_row(v_, pixels_.data(), width_, row_);
        break;
    }
  }

  Viewer& v_;
  Member member_;
  uint16_t spp_;
  bool invert_;
  uint16_t width_ = 0, last_row_ = 0, row_ = 0;
  uint32_t row_bytes_ = 0, in_row_ = 0, pixel_ = 0;
  uint16_t sample_ = 0;
  std::vector<uint8_t> pixels_, planes_;
};

// Strip bytes in order; -1 once no strips are left.
int next_strip_byte(Viewer& v) {
  StripReader& s = v.decoders.strips;
  if (s.bytes_taken >= s.bytes_valid && !strip_refill(v)) return -1;
  return v.decoders.input[s.bytes_taken++];
}

void uncompressed(Viewer& v, RowBuilder& rows) {
  for (;;) {
    int b = next_strip_byte(v);
    if (b < 0) break;
    if (!rows.put(static_cast<uint8_t>(b))) return;
  }
  rows.finish();
}

void packbits(Viewer& v, RowBuilder& rows) {
  for (;;) {
    int n = next_strip_byte(v);
    if (n < 0) break;
    if (n < 128) {
      for (int i = 0; i <= n; ++i) {
        int b = next_strip_byte(v);
        if (b < 0) {
          rows.finish();
          return;
        }
        if (!rows.put(static_cast<uint8_t>(b))) return;
      }
    } else if (n > 128) {
      int b = next_strip_byte(v);
      if (b < 0) break;
      // Rows are packed separately: a repeat stops at the end of its row.
      uint32_t count = std::min<uint32_t>(257u - static_cast<uint32_t>(n), rows.bytes_left_in_row());
      for (uint32_t i = 0; i < count; ++i)
        if (!rows.put(static_cast<uint8_t>(b))) return;
    }
  }
  rows.finish();
}

class TiffLzw {
 public:
  static constexpr uint16_t kClear = 256, kEnd = 257;
  static constexpr uint32_t kStoreLimit = 65000;

  TiffLzw(Viewer& v, RowBuilder& rows) : v_(v), d_(v.decoders), s_(v.decoders.strips), rows_(rows) {
    d_.tiff_lzw_offset.assign(kEntries, 0xFFFF);
    d_.tiff_lzw_length.assign(kEntries, 0);
    d_.tiff_lzw_store.assign(kStoreLimit + 2 * kEntries + 16, 0);
    for (uint16_t i = 0; i < 256; ++i) d_.tiff_lzw_store[i] = static_cast<uint8_t>(i);
  }

  void run() {
    if (!strip_refill(v_)) return rows_.finish();
    for (;;) {
      Step step = strip();
      if (step == Step::Stop) return;
      if (step == Step::Finish) return rows_.finish();
      // Next strip: whatever is left of this one is dropped.
      s_.bytes_left_in_strip = 0;
      s_.bytes_taken = s_.bytes_valid;
      if (!strip_refill(v_)) return rows_.finish();
    }
  }

 private:
  static constexpr uint32_t kEntries = 4098;
  enum class Step : uint8_t { NextStrip, Stop, Finish };

  void reset() {
    std::fill(d_.tiff_lzw_offset.begin() + 258, d_.tiff_lzw_offset.end(), 0xFFFF);
    for (uint16_t i = 0; i < 256; ++i) {
      d_.tiff_lzw_offset[i] = i;
      d_.tiff_lzw_length[i] = 1;
    }
    next_ = 258;
    store_next_ = 258;
    width_ = 9;
    limit_ = 510;
  }

  // One strip from its first code. Stop: decoding is over, the rows builder said so.
  Step strip() {
    reset();
    bits_ = 0;
    bit_count_ = 0;
    uint16_t code = 0;
    if (!read_code(code)) return Step::NextStrip;
    if (code == kEnd) return Step::Finish;
    if (code != kClear) decoder_fatal(v_, FatalError::UnableToRead);
    for (;;) {
      if (code == kClear) {
        reset();
        if (!read_code(code)) return Step::NextStrip;
        if (code == kClear) continue;
        if (code == kEnd || is_late_end(code)) return Step::NextStrip;
        // Right after a clear code only the single bytes are defined.
        if (code > 255) return Step::Finish;
        if (!produce(code)) return Step::Stop;
        prev_ = code;
      } else if (code == kEnd || is_late_end(code)) {
        return Step::NextStrip;
      } else if (d_.tiff_lzw_offset[code] != 0xFFFF) {
        if (!produce(code)) return Step::Stop;
        add(prev_, d_.tiff_lzw_store[d_.tiff_lzw_offset[code]]);
        prev_ = code;
      } else {
        // Only the code about to be made can be used before it is defined.
        if (code != next_) return Step::Finish;
        add(prev_, d_.tiff_lzw_store[d_.tiff_lzw_offset[prev_]]);
        if (!produce(code)) return Step::Stop;
        prev_ = code;
      }
      if (store_next_ > kStoreLimit || next_ >= 4097) return Step::Finish;
      if (!read_code(code)) return Step::NextStrip;
    }
  }

  bool read_code(uint16_t& code) {
    while (bit_count_ < width_) {
      if (s_.bytes_taken >= s_.bytes_valid) {
        // A code that straddles the end of a block is completed from the next block of
        // the same strip; at the end of the strip it has no more bits.
        if (s_.bytes_left_in_strip == 0) return false;
        next_strip_buffer(v_);
        if (s_.bytes_valid == 0) return false;
      }
      bits_ = (bits_ << 8) | d_.input[s_.bytes_taken++];
      bit_count_ += 8;
    }
    bit_count_ -= width_;
    code = static_cast<uint16_t>((bits_ >> bit_count_) & ((1u << width_) - 1));
    if (next_ == limit_) {
      ++width_;
      limit_ = limit_ == 2046 ? 4098 : static_cast<uint16_t>(2 * (limit_ + 2) - 2);
    }
    return true;
  }

  // An end code written with the width before the last growth, at the very end of a strip.
  bool is_late_end(uint16_t code) const {
    return (code == 0x202 || code == 0x404) && s_.bytes_left_in_strip == 0 &&
           s_.bytes_taken >= s_.bytes_valid && bit_count_ < 8;
  }

  void add(uint16_t prefix, uint8_t byte) {
    if (next_ >= kEntries) return;
    uint32_t len = d_.tiff_lzw_length[prefix];
    uint8_t* store = d_.tiff_lzw_store.data();
    copy_bytes(store + store_next_, store + d_.tiff_lzw_offset[prefix], len);
    store[store_next_ + len] = byte;
    d_.tiff_lzw_offset[next_] = static_cast<uint16_t>(store_next_);
    d_.tiff_lzw_length[next_] = static_cast<uint16_t>(len + 1);
    store_next_ += len + 1;
    ++next_;
  }

  bool produce(uint16_t code) {
    const uint8_t* p = d_.tiff_lzw_store.data() + d_.tiff_lzw_offset[code];
    if (!rows_.put_run(p, d_.tiff_lzw_length[code])) return false;
    return true;
  }

  Viewer& v_;
  DecoderState& d_;
  StripReader& s_;
  RowBuilder& rows_;
  uint16_t next_ = 258, width_ = 9, limit_ = 510, prev_ = 0;
  uint32_t store_next_ = 258;
  uint32_t bits_ = 0;
  uint8_t bit_count_ = 0;
};

void put_white(Viewer& v, uint8_t entry) {
  auto& pal = v.decoders.picture_palette;
  if (palette_kind(v) == PaletteKind::Dac16)
    pal[3 * entry] = pal[3 * entry + 1] = pal[3 * entry + 2] = 0x3F;
  else
    pal[entry] = 0x3F;
}

// The palette of an 8-bit picture shown in the 256-colour mode already chosen.
void setup_palette_8(Viewer& v) {
  TiffPicture& t = v.decoders.tiff;
  auto& pal = v.decoders.picture_palette;
  for (uint8_t& b : pal) b = static_cast<uint8_t>(b >> 2);
  if (!t.colour_map_present && t.photometric <= 1)
    for (int i = 0; i < 256; ++i) {
      uint8_t g = static_cast<uint8_t>((t.photometric == 1 ? i : 255 - i) / 4);
      pal[3 * i] = pal[3 * i + 1] = pal[3 * i + 2] = g;
    }
  centre_picture(v);
  store_palette(v, pal.data());
  if (v.control.switches.reduce) setup_reduction(v);
}

}  // namespace

void decode_tiff_picture(Viewer& v) {
  TiffPicture& t = v.decoders.tiff;
  // Width and length have no defaults; a picture without them cannot be laid out.
  if (!t.width_seen || !t.length_seen) decoder_fatal(v, FatalError::HeaderCorrupt);
  if (!t.photometric_seen) {
    t.photometric = t.samples_per_pixel == 3 ? 2 : t.colour_map_present ? 3 : 1;
  }
  uint16_t bits = t.bits_per_sample;
  // 1 and 4 bits are palette formats: a three-sample picture of them is not one.
  if ((bits != 1 && bits != 4 && bits != 8) || (bits != 8 && t.samples_per_pixel != 1))
    decoder_fatal(v, FatalError::TiffNotSupportedYet);

  PictureInfo& pic = v.display.picture;
  pic.width = static_cast<uint16_t>(t.width_minus_1 + 1);
  pic.height = static_cast<uint16_t>(t.length_minus_1 + 1);
  // Without a colour map the picture still has its full range of levels.
  pic.colour_count = t.colour_count != 0 ? t.colour_count : static_cast<uint16_t>(1u << bits);
  pic.plane_stride = 0;

  Member member;
  if (bits == 1 || bits == 4) {
    member = bits == 1 ? Member::Bit1 : Member::Bit4;
    v.display.skip_palette_prep = false;
    select_mode_16(v);
    // A bilevel palette picture shows both entries of its colour map; otherwise 0 or 1 is
    // white by the photometric interpretation.
    if (bits == 1 && !(t.photometric == 3 && t.colour_map_present)) {
      if (t.photometric == 1)
        for (uint8_t i = 1; i < 16; ++i) put_white(v, i);
      else
        put_white(v, 0);
    }
    centre_picture(v);
    store_palette(v, v.decoders.picture_palette.data());
    if (v.control.switches.reduce) setup_reduction(v);
  } else {
    const bool want_direct = t.samples_per_pixel == 3 || v.control.switches.mode_request >= 17;
    Output out = Output::Packed256;
    if (want_direct)
      out = select_mode_direct_or_256(v);
    else
      select_mode_256(v);
    if (out == Output::Direct) {
      member = Member::Direct8;
      centre_picture(v);
      if (v.control.switches.reduce) setup_reduction(v);
    } else {
      if (want_direct) t.photometric = 1;  // three samples on a palette mode: the first as grey
      member = Member::Palette8;
      setup_palette_8(v);
    }
  }

  RowBuilder rows(v, member);
  switch (t.compression) {
    case 1: uncompressed(v, rows); break;
    case 32773: packbits(v, rows); break;
    case 5: TiffLzw(v, rows).run(); break;
    default: break;
  }
}

}  // namespace viewer
