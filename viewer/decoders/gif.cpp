// GIF: the first image of a GIF87a or GIF89a stream, decoded row by row onto the screen.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "viewer/core/viewer.h"
#include "viewer/decoders/decoders.h"
#include "viewer/decoders/reader.h"
#include "viewer/display/display.h"
#include "viewer/info/info.h"

namespace viewer {

namespace {

constexpr uint16_t kMaxRowPixels = 2048;  // the row buffer
constexpr uint16_t kNoCode = 0xFFFF;
constexpr uint16_t kTableSize = 4096;

int must_read(Viewer& v) {
  int b = read_gif_byte(v);
  if (b < 0) {
    close_picture_file(v);
    decoder_fatal(v, FatalError::StreamCorrupt);
  }
  return b;
}

int must_read_word(Viewer& v) {
  int lo = must_read(v);
  return lo | (must_read(v) << 8);
}

// One image's LZW decode: the code reader over the data sub-blocks, the code table, and
// the row assembly with interlacing.
//
// The hot loop keeps its counters, row pointers and bit reader in locals: the output is
// written through byte pointers, which the compiler must assume can change any member, so
// members would be reloaded per code. The tables stay members, reached from the object
// through one register. Codes are read from the sub-blocks' payload gathered into one run
// of bytes, eight at a time.
class GifImage {
 public:
  GifImage(Viewer& v, Output out) : v_(v), d_(v.decoders), out_(out) {
    width_ = d_.gif.width;
    height_ = d_.gif.height;
    interlaced_ = (d_.gif.image_flags & 0x40) != 0;
    row_.assign(width_ + 8u, 0);
    if (out_ == Output::Planar16) planes_.assign(2u * kMaxRowPixels + 16, 0);
    if (out_ == Output::Direct) direct_.assign(3u * width_, 0);
  }

  void run(uint8_t min_code_size) {
    // Sizes of 2 to 11 fit the 12-bit table (a clear code of 2^m, codes from m + 1 bits);
    // files with 9 to 11 exist although an index never needs more than 8 bits.
    if (min_code_size < 2 || min_code_size > 11) decoder_fatal(v_, FatalError::StreamCorrupt);
    m_ = min_code_size;
    clear_ = static_cast<uint16_t>(1u << m_);
    for (uint16_t i = 0; i < clear_; ++i) {
      last_[i] = static_cast<uint8_t>(i);
      prefix_[i] = kNoCode;
      length_[i] = 1;
      head_[i] = static_cast<uint8_t>(i);
    }
    // A stream may start without a clear code: begin with the table a clear code sets up.
    reset_table();

    // Only scalars live in locals; the tables are reached from the object, one base
    // register for all of them, which leaves registers for the state of the loop.
    uint8_t* const row = row_.data();
    uint8_t* out = row;
    uint8_t* row_end = row + width_;
    uint32_t next = next_, limit = limit_, prev = prev_;
    uint32_t bits = width_bits_;
    uint32_t mask = (1u << bits) - 1;
    const uint32_t clear = clear_;
    uint64_t bit_buffer = 0;
    uint32_t bit_count = 0;
    const uint8_t* const data = data_.data();
    uint32_t pos = data_pos_, len = data_len_;

    for (;;) {
      // Read a code: the bit buffer is topped up eight bytes at a time while the run of
      // gathered bytes lasts, byte by byte at its end (and from the next sub-blocks).
      if (bit_count < bits) {
        if (pos + 8 <= len) {
          uint64_t word;
          std::memcpy(&word, data + pos, 8);  // little-endian host
          bit_buffer |= word << bit_count;
          const uint32_t taken = (63 - bit_count) / 8;
          pos += taken;
          bit_count += taken * 8;
          // The bits above the ones taken came from bytes not consumed yet: drop them.
          bit_buffer &= bit_count >= 64 ? ~uint64_t{0} : (uint64_t{1} << bit_count) - 1;
        } else {
          bit_buffer_ = bit_buffer, bit_count_ = bit_count, data_pos_ = pos;
          if (!top_up(bits)) return;
          bit_buffer = bit_buffer_, bit_count = bit_count_, pos = data_pos_, len = data_len_;
        }
      }
      const uint32_t code = static_cast<uint32_t>(bit_buffer) & mask;
      bit_buffer >>= bits;
      bit_count -= bits;

      if (code - clear <= 1u) [[unlikely]] {
        if (code != clear) return;  // the end code
        reset_table();
        next = next_, limit = limit_, prev = kNoCode;
        bits = width_bits_;
        mask = (1u << bits) - 1;
        continue;
      }
      // The new entry is the previous string plus the first byte of this one (of the
      // previous one itself when this is the code about to be made, KwKwK). Once the
      // table is full, next stays at its end and the entries made go to a spare slot
      // past it that no code reaches.
      if (code >= next || prev == kNoCode) [[unlikely]] {
        if (prev == kNoCode) {
          if (code >= next) return;  // no sound stream has it
        } else {
          if (code != next || next >= kTableSize) return;
          add_entry(next, prev, static_cast<uint8_t>(head_[prev]));
          ++next;
          if (next >= limit && bits < 12) {
            ++bits;
            mask = (1u << bits) - 1;
            limit *= 2;
          }
        }
      } else {
        add_entry(next, prev, static_cast<uint8_t>(head_[code]));
        next += next < kTableSize;
        if (next >= limit && bits < 12) {
          ++bits;
          mask = (1u << bits) - 1;
          limit *= 2;
        }
      }
      prev = code;
      const uint32_t n = length_[code];
      if (out + n < row_end) {
        // The whole string falls inside the current row and does not finish it: write it
        // there directly. Its first eight bytes go as one word (the row has room past its
        // end for what the word carries beyond a shorter string, and later strings write
        // over that); the bytes after them come last first along the prefixes.
        std::memcpy(out, &head_[code], 8);
        if (n > 8) [[unlikely]] {
          uint8_t* tail = out + n;
          uint32_t c = code;
          for (uint32_t k = n; k > 8; --k, c = prefix_[c]) *--tail = last_[c];
        }
        out += n;
        continue;
      }
      // The string ends a row (or crosses into the next ones): build it last byte first.
      uint32_t depth = 0;
      for (uint32_t c = code; c != kNoCode; c = prefix_[c]) {
        if (depth >= kTableSize) return;  // a string of 4,096 bytes ends the decode
        stack_[depth++] = last_[c];
      }
      while (depth > 0) {
        *out++ = stack_[--depth];
        if (out != row_end) continue;
        if (row_done(row)) return;
        out = row;
        row_end = row + width_;
      }
    }
  }

 private:
  // Code `at` becomes the string of `from` followed by `added`.
  void add_entry(uint32_t at, uint32_t from, uint8_t added) {
    const uint32_t from_length = length_[from];
    head_[at] = head_[from] | (from_length < 8 ? uint64_t{added} << (8 * from_length) : 0);
    length_[at] = static_cast<uint16_t>(from_length + 1);
    prefix_[at] = static_cast<uint16_t>(from);
    last_[at] = added;
  }

  void reset_table() {
    next_ = clear_ + 2;
    limit_ = static_cast<uint16_t>(2u * clear_);
    width_bits_ = static_cast<uint8_t>(m_ + 1);
    prev_ = kNoCode;
  }

  // Gathers the next sub-blocks' payload into data_; false when the image data has ended
  // (its terminating block or the end of the file).
  bool gather() {
    data_pos_ = data_len_ = 0;
    while (data_len_ < kGather) {
      if (sub_left_ == 0) {
        if (data_ended_) break;
        const int len = read_gif_byte(v_);
        if (len <= 0) {
          data_ended_ = true;
          break;
        }
        sub_left_ = static_cast<uint8_t>(len);
      }
      if (d_.gif.bytes_left == 0) {
        const int b = read_gif_byte(v_);  // refills the input buffer
        if (b < 0) {
          data_ended_ = true;
          sub_left_ = 0;
          break;
        }
        data_[data_len_++] = static_cast<uint8_t>(b);
        --sub_left_;
        continue;
      }
      const uint32_t n = std::min<uint32_t>({sub_left_, d_.gif.bytes_left, kGather - data_len_});
      std::memcpy(data_.data() + data_len_, d_.input.data() + d_.gif.position, n);
      d_.gif.position = static_cast<uint16_t>(d_.gif.position + n);
      d_.gif.bytes_left = static_cast<uint16_t>(d_.gif.bytes_left - n);
      sub_left_ = static_cast<uint8_t>(sub_left_ - n);
      data_len_ += n;
    }
    return data_len_ > 0;
  }

  // Makes at least `need` bits available; false when the data has run out (a picture
  // drawn whole just lacks its end code; one that is not is a broken file).
  [[gnu::noinline]] bool top_up(uint32_t need) {
    while (bit_count_ < need) {
      if (data_pos_ + 8 <= data_len_) {
        uint64_t word = 0;
        std::memcpy(&word, data_.data() + data_pos_, 8);  // little-endian host
        bit_buffer_ |= word << bit_count_;
        const uint32_t taken = (63 - bit_count_) / 8;
        data_pos_ += taken;
        bit_count_ += taken * 8;
        // The bits above the ones taken came from bytes not consumed yet: drop them.
        bit_buffer_ &= bit_count_ >= 64 ? ~uint64_t{0} : (uint64_t{1} << bit_count_) - 1;
        continue;
      }
      if (data_pos_ == data_len_ && !gather()) {
        if (rows_completed_ < height_) decoder_fatal(v_, FatalError::StreamCorrupt);
        return false;
      }
      if (data_pos_ + 8 <= data_len_) continue;
      bit_buffer_ |= uint64_t{data_[data_pos_++]} << bit_count_;
      bit_count_ += 8;
    }
    return true;
  }

  // A row is complete: hand it over and go on to the next. True when decoding ends here
  // (every row drawn, or ESC).
  bool row_done(const uint8_t* pixels) {
    hand_over_row(pixels);
    // Once every row is drawn the picture is complete: data after it (and the end code)
    // would only start over at the top and paint over it.
    ++rows_completed_;
    if (escape_pressed(v_) || rows_completed_ >= height_) return true;
    next_row();
    return false;
  }

  void next_row() {
    static constexpr uint8_t kStep[4] = {8, 8, 4, 2};
    static constexpr uint8_t kFirst[4] = {0, 4, 2, 1};
    if (!interlaced_) {
      if (++row_number_ >= height_) row_number_ = 0;
      return;
    }
    uint32_t r = uint32_t{row_number_} + kStep[pass_];
    // Small pictures have passes with no rows at all: skip them.
    while (r >= height_) {
      pass_ = static_cast<uint8_t>((pass_ + 1) & 3);
      r = kFirst[pass_];
    }
    row_number_ = static_cast<uint16_t>(r);
  }

  void hand_over_row(const uint8_t* pixels) {
    switch (out_) {
      case Output::Planar16:
        pixels_to_planes(v_, pixels, width_, planes_.data());
        hand_row(v_, planes_.data(), static_cast<uint16_t>(width_ / 8), row_number_);
        break;
      case Output::Packed256:
        hand_row(v_, pixels, width_, row_number_);
        break;
      case Output::Direct:
        for (size_t i = 0; i < width_; ++i)
          direct_[3 * i] = direct_[3 * i + 1] = direct_[3 * i + 2] = pixels[i];
        hand_row(v_, direct_.data(), width_, row_number_);
        break;
    }
  }

  static constexpr uint32_t kGather = 4096;
  static_assert(std::endian::native == std::endian::little, "the code reader loads words little-endian");

  Viewer& v_;
  DecoderState& d_;
  Output out_;
  uint16_t width_ = 0, height_ = 0;
  bool interlaced_ = false;
  std::vector<uint8_t> row_, planes_, direct_;
  // The code table: each code's prefix code (FFFFh for a root), the last byte of its
  // string and the string's length, and its first eight bytes (all of a shorter string),
  // first byte lowest, so that a string that fits in the row is written in place. One
  // slot past the codes takes the entries made while the table is full.
  std::array<uint64_t, kTableSize + 1> head_{};
  std::array<uint16_t, kTableSize + 1> prefix_{};
  std::array<uint16_t, kTableSize + 1> length_{};
  std::array<uint8_t, kTableSize + 1> last_{};
  std::array<uint8_t, kTableSize> stack_{};
  uint8_t m_ = 0;
  uint16_t clear_ = 0, next_ = 0, limit_ = 0, prev_ = kNoCode;
  uint8_t width_bits_ = 0;
  uint64_t bit_buffer_ = 0;
  uint32_t bit_count_ = 0;
  // The image data's payload, gathered out of its sub-blocks.
  std::array<uint8_t, kGather> data_{};
  uint32_t data_pos_ = 0, data_len_ = 0;
  uint8_t sub_left_ = 0;
  bool data_ended_ = false;
  uint16_t row_number_ = 0;
  uint8_t pass_ = 0;
  uint32_t rows_completed_ = 0;
};

}  // namespace

void decode_gif(Viewer& v) {
  DecoderState& d = v.decoders;
  v.display.picture.plane_stride = 0;
  open_picture_file(v);

  int first = read_gif_byte(v);
  if (v.control.switches.show_header) {
    close_picture_file(v);
    v.info.header_kind = formats::Decoder::Gif;
    show_header_screens(v);
  }
  if (first != 'G' || read_gif_byte(v) != 'I' || read_gif_byte(v) != 'F' ||
      read_gif_byte(v) != '8') {
    close_picture_file(v);
    decoder_fatal(v, FatalError::StreamCorrupt);
  }
  d.gif.version = static_cast<uint8_t>(must_read(v));
  must_read(v);
  d.gif.screen_width = static_cast<uint16_t>(must_read_word(v));
  d.gif.screen_height = static_cast<uint16_t>(must_read_word(v));
  d.gif.flags = static_cast<uint8_t>(must_read(v));
  uint8_t n = static_cast<uint8_t>((d.gif.flags & 7) + 1);
  must_read(v);
  must_read(v);
  if ((d.gif.flags & 0x80) && !read_colour_table(v, n)) {
    close_picture_file(v);
    decoder_fatal(v, FatalError::StreamCorrupt);
  }

  for (;;) {
    int block = read_gif_byte(v);
    if (block < 0 || block == 0x3B) {
      close_picture_file(v);
      return;
    }
    if (block == 0x2C) break;
    if (block != 0x21) {
      close_picture_file(v);
      decoder_fatal(v, FatalError::StreamCorrupt);
    }
    must_read(v);  // label: every extension is skipped alike
    for (int len = must_read(v); len != 0; len = must_read(v))
      for (int i = 0; i < len; ++i) must_read(v);
  }

  d.gif.left = static_cast<uint16_t>(must_read_word(v));
  d.gif.top = static_cast<uint16_t>(must_read_word(v));
  d.gif.width = static_cast<uint16_t>(must_read_word(v));
  d.gif.height = static_cast<uint16_t>(must_read_word(v));
  d.gif.image_flags = static_cast<uint8_t>(must_read(v));
  if (d.gif.image_flags & 0x40) v.control.switches.reduce = 0;  // never reduce interlaced
  d.gif.marker = 0;
  // An empty image has nothing to draw; one wider than the row buffer cannot be drawn.
  if (d.gif.width == 0 || d.gif.height == 0) {
    close_picture_file(v);
    decoder_fatal(v, FatalError::StreamCorrupt);
  }
  if (d.gif.width > kMaxRowPixels) {
    close_picture_file(v);
    decoder_fatal(v, FatalError::TooBig);
  }

  PictureInfo& pic = v.display.picture;
  pic.width = d.gif.width;
  pic.height = d.gif.height;
  pic.colour_count = static_cast<uint16_t>(1u << n);

  Output out;
  uint16_t request = v.control.switches.mode_request;
  if (pic.colour_count < 32) {
    v.display.palette_prep_16 = nullptr;
    select_mode_16(v);
    out = Output::Planar16;
  } else if (request < 17 || request > 31) {
    select_mode_256(v);
    out = Output::Packed256;
  } else {
    out = select_mode_direct_or_256(v);
  }
  centre_picture(v);
  if (v.control.switches.reduce) setup_reduction(v);
  if (out != Output::Direct) {
    std::array<uint8_t, 768> converted{};
    convert_palette(v, d.picture_palette.data(), pic.colour_count, converted.data());
    store_palette(v, converted.data());
  }
  if (d.gif.image_flags & 0x80) decoder_fatal(v, FatalError::MultipleGifs);

  uint8_t min_code_size = static_cast<uint8_t>(must_read(v));
  // The code table and the gathered data are some 40 KB: kept off the program's stack.
  const auto image = std::make_unique<GifImage>(v, out);
  image->run(min_code_size);
  close_picture_file(v);
}

}  // namespace viewer
