// GIF: the first image of a GIF87a or GIF89a stream, decoded row by row onto the screen.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "viewer/control/viewer.h"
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
// The hot loop keeps its state in locals: the code table lives in the object and the
// output is written through byte pointers, which the compiler must otherwise assume can
// change any member, so it would reload every table pointer and counter per pixel. Codes
// are read from the sub-blocks' payload gathered into one run of bytes, eight at a time.
class GifImage {
 public:
  GifImage(Viewer& v, Output out) : v_(v), d_(v.decoders), out_(out) {
    width_ = d_.gif_width;
    height_ = d_.gif_height;
    interlaced_ = (d_.gif_image_flags & 0x40) != 0;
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
      first_[i] = last_[i] = static_cast<uint8_t>(i);
      prefix_[i] = kNoCode;
      length_[i] = 1;
      short_[i] = static_cast<uint8_t>(i);
    }
    // A stream may start without a clear code: begin with the table a clear code sets up.
    reset_table();
    pixels_left_ = width_;

    uint16_t* const prefix = prefix_.data();
    uint8_t* const last = last_.data();
    uint8_t* const first = first_.data();
    uint16_t* const length = length_.data();
    uint64_t* const short_string = short_.data();
    uint8_t* const row = row_.data();
    uint16_t next = next_, limit = limit_, prev = prev_;
    uint32_t bits = width_bits_;
    uint32_t column = 0;
    uint32_t pixels_left = pixels_left_;
    const uint16_t clear = clear_;
    // The bit reader, in locals too: as members every code would store them back.
    uint64_t bit_buffer = 0;
    uint32_t bit_count = 0;
    const uint8_t* const data = data_.data();

    for (;;) {
      // Read a code: the bit buffer is topped up eight bytes at a time while the run of
      // gathered bytes lasts, byte by byte at its end (and from the next sub-blocks).
      if (bit_count < bits) {
        if (data_pos_ + 8 <= data_len_) {
          uint64_t word;
          std::memcpy(&word, data + data_pos_, 8);  // little-endian host
          bit_buffer |= word << bit_count;
          const uint32_t taken = (63 - bit_count) / 8;
          data_pos_ += taken;
          bit_count += taken * 8;
          // The bits above the ones taken came from bytes not consumed yet: drop them.
          bit_buffer &= bit_count >= 64 ? ~uint64_t{0} : (uint64_t{1} << bit_count) - 1;
        } else {
          bit_buffer_ = bit_buffer, bit_count_ = bit_count;
          if (!top_up(bits)) return;
          bit_buffer = bit_buffer_, bit_count = bit_count_;
        }
      }
      const auto code = static_cast<uint16_t>(bit_buffer & ((1u << bits) - 1));
      bit_buffer >>= bits;
      bit_count -= bits;

      if (code >= clear && code <= clear + 1u) {
        if (code != clear) return;  // the end code
        next_ = next;  // keep the table's state in step for reset_table
        reset_table();
        next = next_, limit = limit_, prev = kNoCode;
        bits = width_bits_;
        continue;
      }
      // The new entry is the previous string plus the first byte of this one (of the
      // previous one itself when this is the code about to be made, KwKwK).
      const bool defined = code < next;
      if (!defined && (code != next || prev == kNoCode)) return;  // no sound stream has it
      if (prev != kNoCode && next < kTableSize) {
        const uint8_t added = first[defined ? code : prev];
        const uint32_t prev_length = length[prev];
        prefix[next] = prev;
        last[next] = added;
        first[next] = first[prev];
        length[next] = static_cast<uint16_t>(prev_length + 1);
        if (prev_length < 8)
          short_string[next] = short_string[prev] | uint64_t{added} << (8 * prev_length);
        if (++next >= limit && bits < 12) {
          ++bits;
          limit = static_cast<uint16_t>(limit * 2u);
        }
      } else if (!defined) {
        return;  // the table is full: nothing can be about to be made
      }
      prev = code;
      const uint32_t n = length[code];
      if (n < pixels_left) {
        // The whole string falls inside the current row and does not finish it: write it
        // there directly, as one word when it is short (the row has room past its end for
        // what the word carries beyond the string, and later strings write over that),
        // else last byte first along the prefixes.
        if (n <= 8) {
          std::memcpy(row + column, &short_string[code], 8);
        } else {
          uint8_t* out = row + column + n;
          for (uint16_t c = code; c != kNoCode; c = prefix[c]) *--out = last[c];
        }
        column += n;
        pixels_left -= n;
        continue;
      }
      // The string ends a row (or crosses into the next ones): build it last byte first.
      uint32_t depth = 0;
      for (uint16_t c = code; c != kNoCode; c = prefix[c]) {
        if (depth >= kTableSize) return;  // a string of 4,096 bytes ends the decode
        stack_[depth++] = last[c];
      }
      while (depth > 0) {
        row[column++] = stack_[--depth];
        if (--pixels_left != 0) continue;
        if (row_done(row)) return;
        column = 0;
        pixels_left = width_;
      }
    }
  }

 private:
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
      if (d_.gif_bytes_left == 0) {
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
      const uint32_t n = std::min<uint32_t>({sub_left_, d_.gif_bytes_left, kGather - data_len_});
      std::memcpy(data_.data() + data_len_, d_.input.data() + d_.gif_position, n);
      d_.gif_position = static_cast<uint16_t>(d_.gif_position + n);
      d_.gif_bytes_left = static_cast<uint16_t>(d_.gif_bytes_left - n);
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
  // The code table: each code's prefix code (FFFFh for a root), the last and the first
  // byte of its string, and the string's length, so that a string that fits in the row is
  // written in place.
  std::array<uint16_t, kTableSize> prefix_{};
  std::array<uint8_t, kTableSize> last_{};
  std::array<uint8_t, kTableSize> first_{};
  std::array<uint16_t, kTableSize> length_{};
  // The whole string of each code of up to 8 bytes, first byte lowest.
  std::array<uint64_t, kTableSize> short_{};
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
  uint32_t pixels_left_ = 0;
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
    v.info.header_kind = HeaderKind::Gif;
    show_header_screens(v);
  }
  if (first != 'G' || read_gif_byte(v) != 'I' || read_gif_byte(v) != 'F' ||
      read_gif_byte(v) != '8') {
    close_picture_file(v);
    decoder_fatal(v, FatalError::StreamCorrupt);
  }
  d.gif_version = static_cast<uint8_t>(must_read(v));
  must_read(v);
  d.gif_screen_width = static_cast<uint16_t>(must_read_word(v));
  d.gif_screen_height = static_cast<uint16_t>(must_read_word(v));
  d.gif_flags = static_cast<uint8_t>(must_read(v));
  uint8_t n = static_cast<uint8_t>((d.gif_flags & 7) + 1);
  must_read(v);
  must_read(v);
  if ((d.gif_flags & 0x80) && !read_colour_table(v, n)) {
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

  d.gif_left = static_cast<uint16_t>(must_read_word(v));
  d.gif_top = static_cast<uint16_t>(must_read_word(v));
  d.gif_width = static_cast<uint16_t>(must_read_word(v));
  d.gif_height = static_cast<uint16_t>(must_read_word(v));
  d.gif_image_flags = static_cast<uint8_t>(must_read(v));
  if (d.gif_image_flags & 0x40) v.control.switches.reduce = 0;  // never reduce interlaced
  d.gif_marker = 0;
  // An empty image has nothing to draw; one wider than the row buffer cannot be drawn.
  if (d.gif_width == 0 || d.gif_height == 0) {
    close_picture_file(v);
    decoder_fatal(v, FatalError::StreamCorrupt);
  }
  if (d.gif_width > kMaxRowPixels) {
    close_picture_file(v);
    decoder_fatal(v, FatalError::TooBig);
  }

  PictureInfo& pic = v.display.picture;
  pic.width = d.gif_width;
  pic.height = d.gif_height;
  pic.colour_count = static_cast<uint16_t>(1u << n);

  Output out;
  uint16_t request = v.control.switches.mode_request;
  if (pic.colour_count < 32) {
    v.display.skip_palette_prep = true;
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
  if (d.gif_image_flags & 0x80) decoder_fatal(v, FatalError::MultipleGifs);

  uint8_t min_code_size = static_cast<uint8_t>(must_read(v));
  // The code table and the gathered data are some 40 KB: kept off the program's stack.
  const auto image = std::make_unique<GifImage>(v, out);
  image->run(min_code_size);
  close_picture_file(v);
}

}  // namespace viewer
