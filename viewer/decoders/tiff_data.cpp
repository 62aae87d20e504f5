// TIFF picture data: mode and palette set-up per pixel format, and the three compression
// families (none, PackBits, LZW) that feed one shared row builder.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "viewer/core/viewer.h"
#include "viewer/decoders/reader.h"
#include "viewer/decoders/tiff_internal.h"
#include "viewer/decoders/tiff_palette.h"
#include "viewer/display/display.h"

namespace viewer {

namespace {

static_assert(std::endian::native == std::endian::little, "codes and pixels are read as little-endian words");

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
// The same for a source with no room past its end (the input buffer).
inline void copy_bytes_exact(uint8_t* to, const uint8_t* from, uint32_t n) { std::memcpy(to, from, n); }

// Takes the decoded bytes of the picture, one by one or in runs, and hands every complete
// row over. Runs of a one-sample palette picture go straight into the row; the bytes of a
// direct-colour row are gathered as they come and turned into the display's blue, green,
// red order once the row is complete, so no byte costs a branch of its own.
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
    if (member == Member::Direct8) raw_.assign(row_bytes_ + kCopySlack, 0);
    if (member == Member::Direct8) run_into_ = raw_.data();
    if (member == Member::Palette8 && spp_ == 1) run_into_ = pixels_.data();
  }

  // The row cursor for a loop that keeps it in a register (the LZW strings): where runs
  // go byte for byte (null when the picture's bytes do not), how many the row has, and its
  // length. A string that does not finish the row may be copied to run_into() + filled()
  // by the loop itself, which tells the new count with set_filled before any other call.
  uint8_t* run_into() const { return run_into_; }
  uint32_t filled() const { return in_row_; }
  uint32_t row_bytes() const { return row_bytes_; }
  void set_filled(uint32_t n) {
    in_row_ = n;
    pixel_ = n;  // one byte, one pixel for both kinds of run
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
        raw_[k] = b;
        break;
    }
    if (++sample_ >= spp_) {
      sample_ = 0;
      ++pixel_;
    }
    if (++in_row_ < row_bytes_) return true;
    return end_row();
  }

  // put for each of n bytes; a one-sample palette picture and a direct-colour one take
  // them a row piece at a time (the LZW strings of a photograph are a few bytes each, a byte
  // at a time costs). Slack: the source has kCopySlack readable bytes past its end.
  template <bool Slack = true>
  bool put_run(const uint8_t* bytes, uint32_t n) {
    constexpr auto copy = Slack ? copy_bytes : copy_bytes_exact;
    if (member_ == Member::Direct8) {
      while (n > 0) {
        const uint32_t take = std::min(n, row_bytes_ - in_row_);
        copy(raw_.data() + in_row_, bytes, take);
        in_row_ += take;
        bytes += take;
        n -= take;
        if (in_row_ >= row_bytes_ && !end_row()) return false;
      }
      return true;
    }
    if (member_ != Member::Palette8 || spp_ != 1) {
      for (uint32_t i = 0; i < n; ++i)
        if (!put(bytes[i])) return false;
      return true;
    }
    while (n > 0) {
      const uint32_t take = std::min(n, row_bytes_ - in_row_);
      copy(pixels_.data() + pixel_, bytes, take);
      pixel_ += take;
      in_row_ += take;
      bytes += take;
      n -= take;
      if (in_row_ >= row_bytes_ && !end_row()) return false;
    }
    return true;
  }

  uint32_t bytes_left_in_row() const { return row_bytes_ - in_row_; }

  // The data has ended: a row begun is shown as far as it got, black after that (the
  // 8-byte moves of the runs may have left bytes past the last one).
  void finish() {
    if (in_row_ == 0) return;
    if (member_ == Member::Palette8 && spp_ == 1) std::fill(pixels_.begin() + in_row_, pixels_.end(), 0);
    hand_over();
  }

 private:
  bool end_row() {
    hand_over();
    in_row_ = 0;
    pixel_ = 0;
    sample_ = 0;
    // A direct row is written whole from the gathered bytes (a short last row clears the
    // rest itself); the other rows are built in place and start cleared.
    if (member_ != Member::Direct8) std::fill(pixels_.begin(), pixels_.end(), 0);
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
      case Member::Direct8:
        direct_row();
        hand_row(v_, pixels_.data(), width_, row_);
        break;
      default:
        hand_row(v_, pixels_.data(), width_, row_);
        break;
    }
  }

  // The gathered bytes of the row as blue, green, red pixels; a grey sample goes to all
  // three (inverted for WhiteIsZero). A row cut short keeps what arrived, a pixel cut in
  // its middle its samples so far, and is black after them.
  void direct_row() {
    uint8_t* out = pixels_.data();
    const uint8_t* in = raw_.data();
    const uint32_t got = in_row_;
    if (spp_ == 1) {
      const uint8_t flip = invert_ ? 0xFF : 0x00;
      for (uint32_t x = 0; x < got; ++x, out += 3) out[0] = out[1] = out[2] = static_cast<uint8_t>(in[x] ^ flip);
    } else {
      // A pixel a 4-byte move: its red, green, blue and the next byte turned round are the
      // next byte, blue, green, red, of which the last three are kept. Both rows have room
      // for the byte past their end, and the next pixel writes over the one past its own.
      const uint32_t whole = got / 3;
      for (uint32_t x = 0; x < whole; ++x, out += 3, in += 3) {
        uint32_t word;
        std::memcpy(&word, in, 4);
        word = __builtin_bswap32(word) >> 8;
        std::memcpy(out, &word, 4);
      }
      const uint32_t part = got % 3;
      if (part > 0) {
        out[0] = 0;
        out[1] = part > 1 ? in[1] : 0;
        out[2] = in[0];
        out += 3;
      }
    }
    std::fill(out, pixels_.data() + 3u * width_, 0);
  }

  Viewer& v_;
  Member member_;
  uint16_t spp_;
  bool invert_;
  uint16_t width_ = 0, last_row_ = 0, row_ = 0;
  uint32_t row_bytes_ = 0, in_row_ = 0, pixel_ = 0;
  uint16_t sample_ = 0;
  std::vector<uint8_t> pixels_, planes_, raw_;
  // Where runs go byte for byte (the gathered direct row or the palette row), else null.
  uint8_t* run_into_ = nullptr;
};

// Strip bytes in order; -1 once no strips are left.
int next_strip_byte(Viewer& v) {
  StripReader& s = v.decoders.tiff.strips;
  if (s.bytes_taken >= s.bytes_valid && !strip_refill(v)) return -1;
  return v.decoders.input[s.bytes_taken++];
}

// Each block of strip bytes as one run.
void uncompressed(Viewer& v, RowBuilder& rows) {
  StripReader& s = v.decoders.tiff.strips;
  for (;;) {
    if (s.bytes_taken >= s.bytes_valid && !strip_refill(v)) break;
    const uint8_t* block = v.decoders.input.data() + s.bytes_taken;
    const uint32_t n = static_cast<uint32_t>(s.bytes_valid - s.bytes_taken);
    s.bytes_taken = s.bytes_valid;
    if (!rows.put_run<false>(block, n)) return;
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

  TiffLzw(Viewer& v, RowBuilder& rows) : v_(v), d_(v.decoders), s_(v.decoders.tiff.strips), rows_(rows) {
    d_.tiff.lzw_store.assign(kStoreLimit + 2 * kEntries + 16, 0);
    for (uint16_t i = 0; i < 256; ++i) d_.tiff.lzw_store[i] = static_cast<uint8_t>(i);
    store_ = d_.tiff.lzw_store.data();
    table_.assign(kEntries, Entry{});
    for (uint32_t i = 0; i < 256; ++i) table_[i] = Entry{i, i, 1};
    entries_ = table_.data();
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
  // One entry a code: the first eight bytes of its string (all of a shorter one, zeros
  // after it), so that the strings of a photograph, a few bytes each, are written without
  // reading the store, and where the whole string lies in the store. One table rather than
  // three: the loop keeps one base register for it, and a code's entry is one cache line.
  struct Entry {
    uint64_t head;
    uint32_t offset;
    uint32_t length;
  };
  // More: ordinary_codes met a code for the general loop (already read).
  enum class Step : uint8_t { NextStrip, Stop, Finish, More };

  // The single bytes never change; the codes from 258 on are defined below next_ only.
  void reset() {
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
    loaded_ = s_.bytes_taken;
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
      } else {
        const Step step = ordinary_codes(code);
        if (step != Step::More) return step;
        continue;
      }
      if (store_next_ > kStoreLimit || next_ >= 4097) return Step::Finish;
      if (!read_code(code)) return Step::NextStrip;
    }
  }

  // From an ordinary code (neither clear nor end) on, every code until one that may be
  // clear or end, which is left in `code` for the general loop. The state this loop
  // changes lives in locals: the strings are written through byte pointers, which the
  // compiler must assume may change any member, so members would be reloaded per code.
  // The members are brought up to date around every call that reads them.
  //
  // Codes are taken straight from the block by their bit position: four bytes from the
  // byte the code starts in hold it whole (at most 7 bits before it, 12 of its own), so
  // the only state carried from one code to the next is the position, not a bit buffer
  // whose shifts the next code would wait for. The last bytes of a block, and a code
  // running into the next block, are left to the general reader.
  Step ordinary_codes(uint16_t& code_out) {
    uint32_t code = code_out;
    uint32_t next = next_, store_next = store_next_, width = width_, limit = limit_, prev = prev_;
    const uint8_t* const block = d_.input.data();
    // The bits left in the general reader's buffer are the last ones of the bytes it has
    // loaded, all of them from this block.
    uint32_t pos = loaded_ * 8 - bit_count_;
    // A code starting in a byte from here on is left to the general reader.
    const uint32_t slow_from = s_.bytes_valid >= 4 ? s_.bytes_valid - 3u : 0u;
    Entry* const table = entries_;
    uint8_t* const store = store_;
    uint8_t* const row_end = rows_.run_into() == nullptr ? nullptr : rows_.run_into() + rows_.row_bytes();
    uint8_t* out = rows_.run_into() == nullptr ? nullptr : rows_.run_into() + rows_.filled();
    // A string that does not finish the row goes straight into it; any other one through
    // the row builder, which hands finished rows over.
    const auto put = [&](uint32_t c) {
      const Entry& e = table[c];
      const uint32_t n = e.length;
      if (n < static_cast<uint32_t>(row_end - out)) [[likely]] {
        if (n <= kCopySlack) [[likely]] std::memcpy(out, &e.head, 8);
        else copy_bytes(out, store + e.offset, n);
        out += n;
        return true;
      }
      const Resume r = put_slow(c, out);
      out = r.out;
      return r.more;
    };
    // The general reader's state for the position: the bytes of which a bit has been
    // used are loaded, and the unused bits of the last of them are in the buffer.
    const auto save = [&] {
      code_out = static_cast<uint16_t>(code);
      if (rows_.run_into() != nullptr) rows_.set_filled(static_cast<uint32_t>(out - rows_.run_into()));
      next_ = static_cast<uint16_t>(next), store_next_ = store_next, width_ = static_cast<uint16_t>(width);
      limit_ = static_cast<uint16_t>(limit), prev_ = static_cast<uint16_t>(prev);
      loaded_ = (pos + 7) / 8;
      bit_count_ = loaded_ * 8 - pos;
      bits_ = bit_count_ == 0 ? 0 : block[loaded_ - 1] & ((1u << bit_count_) - 1);
    };
    // The loop is entered with next below 4097 and leaves once it gets there, so the
    // table (4098 entries) always has room for the entry made.
    const auto add_entry = [&](const Entry& from, uint8_t byte) {
      const uint32_t len = from.length;
      Entry& to = table[next];
      if (len < kCopySlack) [[likely]] {
        const uint64_t word = from.head | uint64_t{byte} << (8 * len);
        to.head = word;
        std::memcpy(store + store_next, &word, 8);
      } else {
        to.head = from.head;
        copy_bytes(store + store_next, store + from.offset, len);
        store[store_next + len] = byte;
      }
      to.offset = store_next;
      to.length = len + 1;
      store_next += len + 1;
      ++next;
    };
    for (;;) {
      // Every code below next is defined (clear and end never get here); of the others
      // only the code about to be made can be used before it is defined.
      if (code < next) [[likely]] {
        if (!put(code)) return save(), Step::Stop;
        add_entry(table[prev], static_cast<uint8_t>(table[code].head));  // the string's first byte
      } else {
        if (code != next) return save(), Step::Finish;
        add_entry(table[prev], static_cast<uint8_t>(table[prev].head));
        if (!put(code)) return save(), Step::Stop;
      }
      prev = code;
      if (store_next > kStoreLimit || next >= 4097) [[unlikely]] return save(), Step::Finish;
      if (pos / 8 >= slow_from) [[unlikely]] {
        save();
        return read_code(code_out) ? Step::More : Step::NextStrip;
      }
      uint32_t word;
      std::memcpy(&word, block + pos / 8, 4);
      code = (__builtin_bswap32(word) << (pos % 8)) >> (32 - width);
      pos += width;
      if (next == limit) [[unlikely]] {
        ++width;
        limit = limit == 2046 ? 4098 : 2 * (limit + 2) - 2;
      }
      // A code read here has bytes of the block after it, so it is never a late end code
      // (which needs every byte taken): only clear and end leave the loop.
      if (code - kClear < 2u) [[unlikely]] return save(), Step::More;
    }
  }

  // A string through the row builder, which hands finished rows over (kept out of the
  // loop above, whose registers it would cost).
  // Where the row goes on (its cursor, as for the loop) and whether decoding does.
  struct Resume {
    uint8_t* out;
    bool more;
  };
  [[gnu::noinline]] Resume put_slow(uint32_t code, uint8_t* out) {
    uint8_t* const row = rows_.run_into();
    if (row != nullptr) rows_.set_filled(static_cast<uint32_t>(out - row));
    const bool more = rows_.put_run(store_ + entries_[code].offset, entries_[code].length);
    return {row != nullptr ? row + rows_.filled() : nullptr, more};
  }

  // Codes are read most significant bit first. The bit buffer is topped up four bytes at a
  // time while the block has them and byte by byte at its end; the strip reader's count of
  // bytes taken is brought up to date (the bytes of which a bit has been used) whenever a
  // code may end the strip or the block runs out, so it reads as if bytes were taken one
  // at a time.
  bool read_code(uint16_t& code) {
    while (bit_count_ < width_) {
      if (loaded_ + 4 <= s_.bytes_valid && bit_count_ <= 32) {
        const uint8_t* p = d_.input.data() + loaded_;
        bits_ = (bits_ << 32) | (uint64_t{p[0]} << 24 | uint64_t{p[1]} << 16 | uint64_t{p[2]} << 8 | p[3]);
        loaded_ += 4;
        bit_count_ += 32;
        continue;
      }
      if (loaded_ >= s_.bytes_valid) {
        // A code that straddles the end of a block is completed from the next block of
        // the same strip; at the end of the strip it has no more bits.
        s_.bytes_taken = static_cast<uint16_t>(loaded_);
        if (s_.bytes_left_in_strip == 0) return false;
        next_strip_buffer(v_);
        loaded_ = s_.bytes_taken;
        if (s_.bytes_valid == 0) return false;
      }
      bits_ = (bits_ << 8) | d_.input[loaded_++];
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

  // An end code written with the width before the last growth, at the very end of a strip:
  // every byte of the block has been taken and none of the bits left is a whole one.
  bool is_late_end(uint16_t code) {
    if (code != 0x202 && code != 0x404) return false;
    s_.bytes_taken = static_cast<uint16_t>(loaded_ - bit_count_ / 8);
    return s_.bytes_left_in_strip == 0 && s_.bytes_taken >= s_.bytes_valid;
  }

  bool produce(uint16_t code) { return rows_.put_run(store_ + entries_[code].offset, entries_[code].length); }

  Viewer& v_;
  DecoderState& d_;
  StripReader& s_;
  RowBuilder& rows_;
  uint16_t next_ = 258, width_ = 9, limit_ = 510, prev_ = 0;
  uint32_t store_next_ = 258;
  uint8_t* store_ = nullptr;
  std::vector<Entry> table_;
  Entry* entries_ = nullptr;
  uint64_t bits_ = 0;
  uint32_t bit_count_ = 0;
  uint32_t loaded_ = 0;  // bytes of the block in the bit buffer or used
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
    v.display.palette_prep_16 = tiff_prepare_palette_16;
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
