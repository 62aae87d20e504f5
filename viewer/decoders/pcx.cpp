// PCX and PCC: the 128-byte header, the 256-colour palette at the end of the file, the
// eight layouts by bits per pixel and planes, and the run-length-encoded scan lines.
#include <algorithm>
#include <array>
#include <vector>

#include "viewer/core/viewer.h"
#include "viewer/decoders/decoders.h"
#include "viewer/decoders/pcx_layout.h"
#include "viewer/decoders/reader.h"
#include "viewer/display/display.h"
#include "viewer/info/info.h"

namespace viewer {

namespace {

// Sides of 1700 pass and 1701 is refused; decode_pcx checks this before PcxRows sizes its row
// buffers from the width.
constexpr uint16_t kMaxSide = 1700;

// Header words are stored low byte first: the bytes 0x7F 0x02 give 0x027F, which is 639.
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Turns the encoded data into rows, one scan line at a time: decode_line expands the runs, put
// places each byte by layout, and hand_over passes the finished row on. The header and the
// picture's width and height must be set before construction, and the file must stand at the
// picture data before run.
class PcxRows {
 public:
  PcxRows(Viewer& v, uint8_t layout, Output out)
      : v_(v), d_(v.decoders), layout_(layout), out_(out) {
    const uint8_t* h = d_.pcx.header.data();
    width_ = v.display.picture.width;
    height_ = v.display.picture.height;
    bpl_ = le16(h + 66);
    // A plane count of 0 is taken as 1, so that it cannot make the scan line zero bytes long.
    planes_ = std::max<uint8_t>(h[65], 1);
    // Bytes of one decoded scan line: one plane for the packed layouts, every plane for
    // the others. An 8-bit picture with extra planes keeps only its first.
    line_bytes_ = (layout == 0 || layout == 1 || layout == 3) ? bpl_ : uint32_t{bpl_} * planes_;
    row_.assign(width_, 0);
    plane_buf_.assign(4200, 0);
    if (layout == 2 || layout == 5 || layout == 6)
      plane_len_ = plane_length(v, static_cast<uint16_t>(width_ / 8));
    if (layout == 7) {
      green_.assign(width_, 0);
      blue_.assign(width_, 0);
    }
    if (out == Output::Direct) direct_.assign(3u * width_, 0);
  }

  void run() {
    uint32_t screen_height = v_.display.geometry.height;
    uint32_t last_row = std::min<uint32_t>(height_ - 1u, screen_height);
    // The first block has to be loaded here: take refills only after a whole buffer has been used,
    // so with the counters at zero it would report the end of the file at once.
    fill_pcx_block(v_);
    for (uint32_t row = 0;; ++row) {
      if (!decode_line()) return;  // the file ended: what was drawn stays
      hand_over(static_cast<uint16_t>(row));
      if (row >= last_row) return;
      // This takes any waiting key out of the keyboard buffer; a key other than ESC is lost and
      // decoding goes on.
      if (escape_pressed(v_)) return;
    }
  }

 private:
  // Next file byte, or -1 at the end. A new block is read only once all 19,456 bytes have been
  // taken, so a short block is the last one: position stops at valid and later calls keep
  // returning -1.
  int take() {
    if (d_.pcx.taken >= DecoderState::kInputBufferSize) fill_pcx_block(v_);
    if (d_.pcx.position >= d_.pcx.valid) return -1;
    ++d_.pcx.taken;
    return d_.input[d_.pcx.position++];
  }

  bool decode_line() {
    std::fill(row_.begin(), row_.end(), 0);
    // All four planes are cleared, so the planes that layouts 5 and 6 do not have stay 0.
    if (layout_ == 2 || layout_ == 5 || layout_ == 6)
      std::fill(plane_buf_.begin(), plane_buf_.begin() + 4 * plane_len_, 0);
    pos_ = 0;
    plane_ = 0;
    in_plane_ = 0;
    while (pos_ < line_bytes_) {
      int b = take();
      if (b < 0) return false;
      // Two set top bits mark a run with its length in the low six: 0xC5 0x07 puts five bytes of
      // 7. A data byte of 0xC0 or more must therefore be stored as a run, and 0xC0 itself uses up
      // its value byte but puts nothing.
      if ((b & 0xC0) == 0xC0) {
        uint32_t count = b & 0x3F;
        int value = take();
        if (value < 0) return false;
        // A run may pass from one plane into the next but not beyond the scan line: with 320 bytes
        // a line and 318 done, a count of 2 fits and 3 is an error.
        if (pos_ + count > line_bytes_) decoder_fatal(v_, FatalError::StreamCorrupt);
        for (uint32_t i = 0; i < count; ++i) put(static_cast<uint8_t>(value));
      } else {
        put(static_cast<uint8_t>(b));
      }
    }
    return true;
  }

  void put(uint8_t b) {
    uint32_t p = pos_++;
    switch (layout_) {
      case 0:
        // The top bit is the leftmost pixel. Padding is dropped by the width test: at width 10 the
        // second byte covers pixels 8 to 15 and only 8 and 9 are kept.
        for (uint32_t k = 0, x = p * 8; k < 8 && x < width_; ++k, ++x)
          row_[x] = (b >> (7 - k)) & 1;
        return;
      case 1:
        // Four pixels a byte, leftmost in the top bits: 0x1B gives 0, 1, 2, 3.
        for (uint32_t k = 0, x = p * 4; k < 4 && x < width_; ++k, ++x)
          row_[x] = (b >> (6 - 2 * k)) & 3;
        return;
      case 3:
        for (uint32_t k = 0, x = p * 2; k < 2 && x < width_; ++k, ++x)
          row_[x] = (b >> (4 - 4 * k)) & 0x0F;
        return;
      default:
        break;
    }
    // The plane and offset are saved before the counters move on, so the last byte of a plane
    // still lands in that plane.
    uint32_t j = in_plane_;
    uint32_t plane = plane_;
    if (++in_plane_ >= bpl_) {
      in_plane_ = 0;
      ++plane_;
    }
    if (layout_ == 2 || layout_ == 5 || layout_ == 6) {
      // Index of the last byte that holds pixels. At width 10 it is 1, and the mask below becomes
      // 0xC0, which clears the six padding bits after pixel 9.
      uint32_t q = (uint32_t{width_} + 7) / 8 - 1;
      if (plane >= 4 || j > q || j >= plane_len_) return;
      if (j == q && (width_ & 7)) b &= static_cast<uint8_t>(0xFF << (8 - (width_ & 7)));
      plane_buf_[plane * plane_len_ + j] = b;
      return;
    }
    if (j >= width_) return;
    if (plane == 0)
      row_[j] = b;
    else if (layout_ == 7 && plane == 1)
      green_[j] = b;
    else if (layout_ == 7 && plane == 2)
      blue_[j] = b;
  }

  void hand_over(uint16_t y) {
    uint16_t n = static_cast<uint16_t>(width_ / 8);
    switch (layout_) {
      case 0:
      case 1:
      case 3:
        // The packed layouts never decode into plane_buf_, so it is free to receive the converted
        // row.
        pixels_to_planes(v_, row_.data(), width_, plane_buf_.data());
        v_.display.picture.line_pixels = width_;
        hand_row(v_, plane_buf_.data(), n, y);
        return;
      case 2:
      case 5:
      case 6:
        v_.display.picture.line_pixels = width_;
        hand_row(v_, plane_buf_.data(), n, y);
        return;
      default:
        break;
    }
    if (out_ != Output::Direct) {
      hand_row(v_, row_.data(), n, y);  // layout 7: the red plane, as grey
      return;
    }
    for (uint32_t i = 0; i < width_; ++i) {
      uint8_t r = row_[i];
      // Direct rows are stored blue, green, red: a pixel of red 10, green 20, blue 30 becomes 30,
      // 20, 10.
      direct_[3 * i] = layout_ == 7 ? blue_[i] : r;
      direct_[3 * i + 1] = layout_ == 7 ? green_[i] : r;
      direct_[3 * i + 2] = r;
    }
    hand_row(v_, direct_.data(), n, y);
  }

  Viewer& v_;
  DecoderState& d_;
  uint8_t layout_;
  Output out_;
  uint16_t width_ = 0, height_ = 0, bpl_ = 0;
  uint8_t planes_ = 1;
  uint32_t line_bytes_ = 0;
  uint16_t plane_len_ = 0;
  // pos_ counts through the whole scan line, while plane_ and in_plane_ split the same position:
  // at 80 bytes a plane, byte 85 is plane 1, offset 5.
  uint32_t pos_ = 0, plane_ = 0, in_plane_ = 0;
  std::vector<uint8_t> row_, green_, blue_, plane_buf_, direct_;
};

}  // namespace

int pcx_layout(uint8_t bits_per_pixel, uint8_t planes) {
  switch (bits_per_pixel) {
    case 1:
      switch (planes) {
        case 1: return 0;
        case 4: return 2;
        case 3: return 5;
        case 2: return 6;
        default: return -1;
      }
    case 2: return planes == 1 ? 1 : -1;
    case 4: return planes == 1 ? 3 : -1;
    case 8: return planes == 3 ? 7 : 4;
    default: return -1;
  }
}

// The arithmetic is 16-bit: 0 to 319 gives 320, but a maximum of 5 with a minimum of 10 wraps to
// 65532, which decode_pcx then refuses as too big.
PcxSize pcx_size(uint16_t xmin, uint16_t ymin, uint16_t xmax, uint16_t ymax) {
  PcxSize s;
  s.width = xmin == xmax ? static_cast<uint16_t>(xmax + 1) : static_cast<uint16_t>(xmax - xmin + 1);
  s.height = ymin == ymax ? static_cast<uint16_t>(ymax + 1) : static_cast<uint16_t>(ymax - ymin + 1);
  return s;
}

void decode_pcx(Viewer& v) {
  DecoderState& d = v.decoders;
  d.pcx.header.fill(0);
  d.pcx.palette_256 = false;
  d.pcx.layout = 0;
  d.pcx.taken = d.pcx.position = d.pcx.valid = 0;
  open_picture_file(v);

  // The file's size, as the directory entry gives it (seeking to the end reads the same
  // value without disturbing a running show's find state).
  uint32_t size = 0;
  if (!file_seek_end(v, size) || size <= 128) decoder_fatal(v, FatalError::HeaderCorrupt);
  d.pcx.file_size = size;
  // The palette is the last 768 bytes, with its marker just before: in a 10,000-byte file the
  // marker is at 9231. It is read into a local array first, so a short read leaves picture_palette
  // as it was.
  if (size >= 769 && file_seek(v, size - 769)) {
    uint8_t marker = 0;
    ReadResult r = file_read(v, std::span(&marker, 1));
    if (r.ok && r.count == 1 && marker == 0x0C) {
      std::array<uint8_t, 768> pal{};
      r = file_read(v, std::span(pal));
      if (r.ok && r.count == 768) {
        d.picture_palette = pal;
        d.pcx.palette_256 = true;
      }
    }
  }
  ReadResult hr{};
  if (file_seek(v, 0)) hr = file_read(v, std::span(d.pcx.header));
  if (!hr.ok || hr.count < 128) decoder_fatal(v, FatalError::HeaderCorrupt);

  // The header pages come before the checks below, so they also appear for a file that is then
  // refused.
  if (v.control.switches.show_header) {
    v.info.header_kind = formats::Decoder::Pcx;
    show_header_screens(v);
  }
  const uint8_t* h = d.pcx.header.data();
  if (h[0] != 0x0A) decoder_fatal(v, FatalError::PcxIdMissing);
  PcxSize sz = pcx_size(le16(h + 4), le16(h + 6), le16(h + 8), le16(h + 10));
  if (sz.height > kMaxSide) decoder_fatal(v, FatalError::TooBig);
  if (sz.width > kMaxSide) decoder_fatal(v, FatalError::TooBig);
  // A picture with no pixels in either direction is as broken as the one-pixel width.
  if (sz.width <= 1 || sz.height == 0) decoder_fatal(v, FatalError::HeaderCorrupt);

  uint8_t bpp = h[3];
  uint8_t planes = h[65];
  int layout = pcx_layout(bpp, planes);
  PictureInfo& pic = v.display.picture;
  pic.width = sz.width;
  pic.height = sz.height;
  pic.line_pixels = sz.width;
  static constexpr uint16_t kColours[8] = {2, 4, 16, 16, 256, 8, 4, 256};
  pic.colour_count = layout >= 0 ? kColours[layout] : 16;
  switch (layout) {
    case 0: case 1: case 3: pic.plane_stride = static_cast<uint16_t>(sz.width / 8); break;
    case 2: case 5: case 6: pic.plane_stride = le16(h + 66); break;
    default: pic.plane_stride = 0; break;
  }

  Output out;
  if (bpp != 8) {
    v.display.palette_prep_16 = nullptr;
    select_mode_16(v);
    // Only depths other than 8 can give layout -1, so past this branch the layout is 4 or 7.
    if (layout < 0) decoder_fatal(v, FatalError::PictureTypeNotSupported);
    out = Output::Planar16;
  } else if (layout == 7 || v.control.switches.mode_request >= 17) {
    out = select_mode_direct_or_256(v);
  } else {
    select_mode_256(v);
    out = Output::Packed256;
  }
  d.pcx.layout = static_cast<uint8_t>(layout);
  centre_picture(v);
  if (v.control.switches.reduce) setup_reduction(v);

  if (out != Output::Direct) {
    std::array<uint8_t, 48> header_palette{};
    std::copy(h + 16, h + 64, header_palette.begin());
    // Without direct colour only the red plane is shown, so the palette becomes a grey ramp in
    // which entry 128 is 128, 128, 128.
    if (layout == 7)
      for (int i = 0; i < 256; ++i)
        d.picture_palette[3 * i] = d.picture_palette[3 * i + 1] = d.picture_palette[3 * i + 2] =
            static_cast<uint8_t>(i);
    if (layout == 0) {
      header_palette[0] = header_palette[1] = header_palette[2] = 0;
      // A black second colour would hide the whole picture: show the 1-pixels white.
      if (header_palette[3] == 0 && header_palette[4] == 0 && header_palette[5] == 0)
        header_palette[3] = header_palette[4] = header_palette[5] = 0xFF;
    }
    if (layout == 1) {
      static constexpr uint8_t kCga[12] = {0, 0, 0, 0x55, 0xFF, 0xFF,
                                           0xFF, 0x55, 0xFF, 0xFF, 0xFF, 0xFF};
      std::copy(std::begin(kCga), std::end(kCga), header_palette.begin());
    }
    std::array<uint8_t, 768> converted{};
    if (layout == 4 || layout == 7) {
      pic.colour_count = 256;
      convert_palette(v, d.picture_palette.data(), 256, converted.data());
    } else {
      // colour_count is at most 16 here, which the 48 header bytes just cover.
      convert_palette(v, header_palette.data(), pic.colour_count, converted.data());
    }
    store_palette(v, converted.data());
  }

  // run reads on from the current file position, so the file must be put back at the first byte
  // after the header.
  if (!file_seek(v, 128)) decoder_fatal(v, FatalError::HeaderCorrupt);
  PcxRows rows(v, static_cast<uint8_t>(layout), out);
  rows.run();
  close_picture_file(v);
}

}  // namespace viewer
