// The scanout of the SVGA modes: 4-bit planar, 8-bit, 15/16-bit and 24-bit packed lines.
#include "platform/hardware/video_adapter.h"

namespace pc {

namespace {

// Expands a colour field of `size` bits to 8 bits (replicating the top bits).
inline uint32_t expand(uint32_t v, int size) {
  if (size <= 0) return 0;
  if (size >= 8) return (v >> (size - 8)) & 0xFF;
  uint32_t r = v << (8 - size);
  // Copying the top bits into the gap keeps full intensity full: the 5-bit value 0x1F shifts to
  // 0xF8 and becomes 0xFF, while 0x10 becomes 0x84.
  r |= r >> size;
  // One copy leaves a short field's lowest bits empty: a 3-bit 7 is 0xFC at this point, and the
  // second copy makes it 0xFF.
  if (size < 4) r |= r >> (2 * size);
  return r & 0xFF;
}

}  // namespace

// Lines of 4 and 8 bits take their colours from the DAC; the deeper ones hold the colour itself
// and bypass it. Whatever cannot be read from video memory stays at the zero the frame was filled
// with.
Frame VideoAdapter::scan_svga() {
  const SvgaMode& m = svga_;
  Frame f;
  f.refresh_hz = 60.0;
  f.width = m.width;
  f.height = m.height;
  f.pixels.assign(static_cast<size_t>(f.width) * f.height, 0);
  if (seq_[1] & 0x20) return f;
  uint32_t dac_rgb[256], col[16];
  dac_table(dac_rgb);
  colours16(col, dac_rgb);
  // The start address counts groups of four bytes, one per plane, so packed modes multiply it by 4
  // to get a byte offset.
  uint32_t start = (static_cast<uint32_t>(crtc_[0x0C]) << 8) | crtc_[0x0D];
  const uint8_t* mem = vram_.get();
  const size_t size = vram_size_;
  for (int y = 0; y < f.height; ++y) {
    uint32_t* out = &f.pixels[static_cast<size_t>(y) * f.width];
    if (m.bits == 4) {
      // Here the pitch is in the same four-byte units as the start address; in the packed modes
      // below it is in bytes.
      size_t line = start + static_cast<size_t>(y) * m.pitch;
      for (int x = 0; x < f.width; x += 8) {
        size_t off = (line + static_cast<size_t>(x / 8)) * 4;
        if (off + 4 > size) break;
        const uint8_t* p = mem + off;
        // The second condition cuts the last group short when the width is not a multiple of 8.
        for (int b = 7; b >= 0 && x + 7 - b < f.width; --b) {
          int idx = ((p[0] >> b) & 1) | (((p[1] >> b) & 1) << 1) | (((p[2] >> b) & 1) << 2) |
                    (((p[3] >> b) & 1) << 3);
          out[x + 7 - b] = col[idx];
        }
      }
      continue;
    }
    size_t line = static_cast<size_t>(start) * 4 + static_cast<size_t>(y) * m.pitch;
    int bpp = m.bits == 8 ? 1 : m.bits == 24 ? 3 : 2;
    size_t need = static_cast<size_t>(f.width) * bpp;
    // A line that would run past video memory ends the frame, leaving it and the lines after it
    // black.
    if (line + need > size) break;
    const uint8_t* p = mem + line;
    if (m.bits == 8) {
      for (int x = 0; x < f.width; ++x) out[x] = dac_rgb[p[x]];
    } else if (m.bits == 24) {
      // Field positions are in bits, so a red position of 16 selects byte 2 of the pixel.
      int rb = m.red_pos / 8, gb = m.green_pos / 8, bb = m.blue_pos / 8;
      for (int x = 0; x < f.width; ++x, p += 3)
        out[x] = (static_cast<uint32_t>(p[rb]) << 16) | (static_cast<uint32_t>(p[gb]) << 8) | p[bb];
    } else {
      const uint32_t* lut = direct_lut();
      for (int x = 0; x < f.width; ++x, p += 2) out[x] = lut[p[0] | (p[1] << 8)];
    }
  }
  return f;
}

const uint32_t* VideoAdapter::direct_lut() {
  // One colour per 16-bit pixel value, rebuilt when the field layout changes.
  const SvgaMode& m = svga_;
  // Bit 63 keeps the key nonzero even for a layout whose fields are all zero. The check is cheap
  // enough for scan_svga to call this for every line.
  uint64_t key = (static_cast<uint64_t>(m.red_size) << 40) | (static_cast<uint64_t>(m.red_pos) << 32) |
                 (static_cast<uint64_t>(m.green_size) << 24) | (static_cast<uint64_t>(m.green_pos) << 16) |
                 (static_cast<uint64_t>(m.blue_size) << 8) | m.blue_pos | (1ull << 63);
  if (direct_lut_key_ != key) {
    direct_lut_.resize(65536);
    uint32_t rmask = (1u << m.red_size) - 1, gmask = (1u << m.green_size) - 1,
             bmask = (1u << m.blue_size) - 1;
    for (uint32_t w = 0; w < 65536; ++w)
      direct_lut_[w] = (expand((w >> m.red_pos) & rmask, m.red_size) << 16) |
                       (expand((w >> m.green_pos) & gmask, m.green_size) << 8) |
                       expand((w >> m.blue_pos) & bmask, m.blue_size);
    direct_lut_key_ = key;
  }
  return direct_lut_.data();
}

}  // namespace pc
