// GIF: the first image of a GIF87a or GIF89a stream, decoded row by row onto the screen.
#include <array>
#include <vector>

#include "viewer/control/viewer.h"
#include "viewer/decoders/decoders.h"
#include "viewer/decoders/reader.h"
#include "viewer/display/display.h"
#include "viewer/info/info.h"

namespace viewer {

namespace {

constexpr uint8_t kHeaderCorrupt = 8;
constexpr uint8_t kMultipleGifs = 9;
constexpr uint8_t kTooBig = 18;
constexpr uint16_t kMaxRowPixels = 2048;  // the row buffer
constexpr uint16_t kNoCode = 0xFFFF;
constexpr uint16_t kUndefined = 0xFFFE;
constexpr uint16_t kTableSize = 4096;

enum class Output : uint8_t { Planar16, Packed256, Direct };

int must_read(Viewer& v) {
  int b = read_gif_byte(v);
  if (b < 0) {
    close_picture_file(v);
    decoder_fatal(v, kHeaderCorrupt);
  }
  return b;
}

int must_read_word(Viewer& v) {
  int lo = must_read(v);
  return lo | (must_read(v) << 8);
}

// One image's LZW decode: the code reader over the data sub-blocks, the code table, and
// the row assembly with interlacing.
class GifImage {
 public:
  GifImage(Viewer& v, Output out) : v_(v), d_(v.decoders), out_(out) {
    d_.lzw_first.assign(kTableSize, 0);
    d_.lzw_last.assign(kTableSize, 0);
    d_.lzw_prefix.assign(kTableSize, kUndefined);
    width_ = d_.gif_width;
    height_ = d_.gif_height;
    interlaced_ = (d_.gif_image_flags & 0x40) != 0;
    row_.assign(width_, 0);
    if (out_ == Output::Planar16) planes_.assign(2u * kMaxRowPixels + 16, 0);
    if (out_ == Output::Direct) direct_.assign(3u * width_, 0);
  }

  void run(uint8_t min_code_size) {
    // Sizes of 2 to 11 fit the 12-bit table (a clear code of 2^m, codes from m + 1 bits);
    // files with 9 to 11 exist although an index never needs more than 8 bits.
    if (min_code_size < 2 || min_code_size > 11) decoder_fatal(v_, kHeaderCorrupt);
    m_ = min_code_size;
    clear_ = static_cast<uint16_t>(1u << m_);
    end_ = clear_ + 1;
    // A stream may start without a clear code: begin with the table a clear code sets up.
    reset_table();
    pixels_left_ = width_;
    std::array<uint8_t, kTableSize> stack{};
    while (!done_) {
      uint16_t code = read_code();
      if (done_) break;
      if (code == clear_) {
        reset_table();
        continue;
      }
      if (code == end_) break;
      bool defined = d_.lzw_prefix[code] != kUndefined;
      if (!defined) {
        // Only the code about to be made (KwKwK) can stand undefined in a sound stream.
        if (code != next_ || prev_ == kNoCode) break;
        add_entry(prev_, d_.lzw_first[prev_], d_.lzw_first[prev_]);
      } else if (prev_ != kNoCode) {
        add_entry(prev_, d_.lzw_first[code], d_.lzw_first[prev_]);
      }
      prev_ = code;
      const uint16_t length = length_[code];
      if (length < pixels_left_) {
        // The whole string falls inside the current row and does not finish it: write it
        // there directly, last byte first.
        uint8_t* out = row_.data() + column_ + length;
        for (uint16_t c = code; c != kNoCode; c = d_.lzw_prefix[c]) *--out = d_.lzw_last[c];
        column_ = static_cast<uint16_t>(column_ + length);
        pixels_left_ = static_cast<uint16_t>(pixels_left_ - length);
        continue;
      }
      // Build the string last byte first; it ends a row (or crosses into the next ones).
      size_t depth = 0;
      uint16_t c = code;
      while (c != kNoCode) {
        if (depth >= kTableSize) return;  // a string of 4,096 bytes ends the decode
        stack[depth++] = d_.lzw_last[c];
        c = d_.lzw_prefix[c];
      }
      while (depth > 0) {
        put_pixel(stack[--depth]);
        if (done_) return;
      }
    }
  }

 private:
  void reset_table() {
    next_ = clear_ + 2;
    limit_ = static_cast<uint16_t>(2u * clear_);
    for (uint16_t i = 0; i < clear_; ++i) {
      d_.lzw_first[i] = d_.lzw_last[i] = static_cast<uint8_t>(i);
      d_.lzw_prefix[i] = kNoCode;
      length_[i] = 1;
    }
    for (uint32_t i = clear_; i < kTableSize; ++i) d_.lzw_prefix[i] = kUndefined;
    width_bits_ = static_cast<uint8_t>(m_ + 1);
    prev_ = kNoCode;
  }

  void add_entry(uint16_t prefix, uint8_t last, uint8_t first) {
    // A full table stays as it is until the next clear code.
    if (next_ >= kTableSize) return;
    d_.lzw_prefix[next_] = prefix;
    d_.lzw_last[next_] = last;
    d_.lzw_first[next_] = first;
    length_[next_] = static_cast<uint16_t>(length_[prefix] + 1);
    ++next_;
    if (next_ >= limit_ && width_bits_ < 12) {
      ++width_bits_;
      limit_ = static_cast<uint16_t>(limit_ * 2u);
    }
  }

  uint8_t fetch_byte() {
    // Most bytes come straight out of the block already in the buffer.
    if (sub_left_ != 0 && d_.gif_bytes_left != 0) {
      --sub_left_;
      --d_.gif_bytes_left;
      return d_.input[d_.gif_position++];
    }
    if (sub_left_ == 0) {
      int len = read_gif_byte(v_);
      if (len <= 0) return data_ended();
      sub_left_ = static_cast<uint8_t>(len);
    }
    int b = read_gif_byte(v_);
    if (b < 0) return data_ended();
    --sub_left_;
    return static_cast<uint8_t>(b);
  }

  // The image data ran out before an end code. A picture that has been drawn whole just
  // lacks its end code; one that has not is a broken file.
  uint8_t data_ended() {
    if (rows_completed_ < height_) decoder_fatal(v_, kHeaderCorrupt);
    done_ = true;
    return 0;
  }

  uint16_t read_code() {
    while (bit_count_ < width_bits_) {
      uint8_t b = fetch_byte();
      if (done_) return 0;
      bit_buffer_ |= static_cast<uint32_t>(b) << bit_count_;
      bit_count_ += 8;
    }
    uint16_t code = static_cast<uint16_t>(bit_buffer_ & ((1u << width_bits_) - 1));
    bit_buffer_ >>= width_bits_;
    bit_count_ -= width_bits_;
    return code;
  }

  void put_pixel(uint8_t value) {
    row_[column_++] = value;
    if (--pixels_left_ != 0) return;
    hand_over_row();
    // Once every row is drawn the picture is complete: data after it (and the end code)
    // would only start over at the top and paint over it.
    ++rows_completed_;
    if (escape_pressed(v_) || rows_completed_ >= height_) {
      done_ = true;
      return;
    }
    column_ = 0;
    pixels_left_ = width_;
    next_row();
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

  void hand_over_row() {
    switch (out_) {
      case Output::Planar16:
        pixels_to_planes(v_, row_.data(), width_, planes_.data());
        hand_row(v_, planes_.data(), static_cast<uint16_t>(width_ / 8), row_number_);
        break;
      case Output::Packed256:
        hand_row(v_, row_.data(), width_, row_number_);
        break;
      case Output::Direct:
        for (size_t i = 0; i < width_; ++i)
          direct_[3 * i] = direct_[3 * i + 1] = direct_[3 * i + 2] = row_[i];
        hand_row(v_, direct_.data(), width_, row_number_);
        break;
    }
  }

  Viewer& v_;
  DecoderState& d_;
  Output out_;
  uint16_t width_ = 0, height_ = 0;
  bool interlaced_ = false;
  std::vector<uint8_t> row_, planes_, direct_;
  // Length of each code's string, so that a string that fits in the row is written in place.
  std::vector<uint16_t> length_ = std::vector<uint16_t>(kTableSize, 0);
  uint8_t m_ = 0;
  uint16_t clear_ = 0, end_ = 0, next_ = 0, limit_ = 0, prev_ = kNoCode;
  uint8_t width_bits_ = 0;
  bool done_ = false;
  uint32_t bit_buffer_ = 0;
  uint8_t bit_count_ = 0;
  uint8_t sub_left_ = 0;
  uint16_t column_ = 0, pixels_left_ = 0, row_number_ = 0;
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
    decoder_fatal(v, kHeaderCorrupt);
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
    decoder_fatal(v, kHeaderCorrupt);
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
      decoder_fatal(v, kHeaderCorrupt);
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
    decoder_fatal(v, kHeaderCorrupt);
  }
  if (d.gif_width > kMaxRowPixels) {
    close_picture_file(v);
    decoder_fatal(v, kTooBig);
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
  } else if (select_mode_direct(v) != 0xFFFF) {
    out = Output::Direct;
  } else {
    select_mode_256(v);
    out = Output::Packed256;
  }
  centre_picture(v);
  if (v.control.switches.reduce) setup_reduction(v);
  if (out != Output::Direct) {
    std::array<uint8_t, 768> converted{};
    convert_palette(v, d.picture_palette.data(), pic.colour_count, converted.data());
    store_palette(v, converted.data());
  }
  if (d.gif_image_flags & 0x80) decoder_fatal(v, kMultipleGifs);

  uint8_t min_code_size = static_cast<uint8_t>(must_read(v));
  GifImage image(v, out);
  image.run(min_code_size);
  close_picture_file(v);
}

}  // namespace viewer
