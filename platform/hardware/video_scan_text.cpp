// The scanout of the text modes: characters from plane 2's fonts, attributes, blink,
// underline, the cursor and the ninth dot.
#include "platform/hardware/video_adapter.h"
#include "platform/hardware/video_internal.h"

namespace pc {

// Walks the frame one scan line at a time, finding the character row and the line within it, then
// draws each cell from its character, attribute and font byte. A blanked screen returns early as a
// black frame of the right size.
Frame VideoAdapter::scan_text() {
  CrtGeometry g = crt_geometry(crtc_);
  int char_h = g.msl + 1;
  int dots = (seq_[1] & 1) ? 8 : 9;
  Frame f;
  f.refresh_hz = refresh_hz();
  f.width = g.hde * dots;
  // With double scan each stored line is shown twice, so the frame keeps it once.
  f.height = g.vde / (g.double_scan ? 2 : 1);
  f.pixels.assign(static_cast<size_t>(f.width) * f.height, 0);
  if ((seq_[1] & 0x20) || !(ac_index_ & 0x20)) return f;
  uint32_t dac_rgb[256], col[16];
  dac_table(dac_rgb);
  colours16(col, dac_rgb);
  bool blink = ac_[0x10] & 0x08;
  bool mono = ac_[0x10] & 0x02;
  bool line_graphics = ac_[0x10] & 0x04;
  int underline = crtc_[0x14] & 0x1F;
  // Character maps A (attribute bit 3 set) and B, as plane 2 offsets.
  auto map_base = [](int m) -> uint32_t {
    // Maps 0-3 start at 0x0000, 0x4000, 0x8000 and 0xC000, and maps 4-7 lie 0x2000 above them.
    return m < 4 ? static_cast<uint32_t>(m) * 0x4000 : static_cast<uint32_t>(m - 4) * 0x4000 + 0x2000;
  };
  uint8_t s3 = seq_[3];
  // The map number's high bit is stored apart from its low two: 0x20 in this register selects map
  // 4 for A, at 0x2000.
  uint32_t map_a = map_base(((s3 >> 2) & 3) | (((s3 >> 5) & 1) << 2));
  uint32_t map_b = map_base((s3 & 3) | (((s3 >> 4) & 1) << 2));
  uint32_t cursor = (static_cast<uint32_t>(crtc_[0x0E]) << 8) | crtc_[0x0F];
  int cs = crtc_[0x0A] & 0x1F, ce = crtc_[0x0B] & 0x1F;
  bool cursor_on = !(crtc_[0x0A] & 0x20) && cs <= ce;
  const uint8_t* mem = vram_.get();
  for (int y = 0; y < f.height; ++y) {
    int s = y;
    int row, line;
    uint32_t ma;
    if (s > g.line_compare) {
      int k = s - g.line_compare - 1;
      row = k / char_h;
      line = k % char_h;
      ma = static_cast<uint32_t>(row) * g.step;
    } else {
      row = s / char_h;
      line = s % char_h;
      ma = g.start + static_cast<uint32_t>(row) * g.step;
    }
    uint32_t* out = &f.pixels[static_cast<size_t>(y) * f.width];
    for (int c = 0; c < g.hde; ++c) {
      uint32_t cell = (ma + static_cast<uint32_t>(c)) & 0x7FFF;
      uint8_t ch = mem[cell * 4], at = mem[cell * 4 + 1];
      uint32_t base = (at & 0x08) ? map_a : map_b;
      // Glyphs are 32 bytes apart whatever the character height, so character 0x41 begins 0x820
      // into its map.
      uint8_t bits = mem[((base + ch * 32u + static_cast<uint32_t>(line)) & 0xFFFF) * 4 + 2];
      const TextCellLook look = text_cell_look(at, mono, blink);
      if (look.underline && line == underline) bits = 0xFF;
      if (cursor_on && ((ma + static_cast<uint32_t>(c)) & 0xFFFF) == cursor && line >= cs &&
          line <= ce)
        bits = 0xFF;
      const uint32_t fg = col[look.fg];
      const uint32_t bg = col[look.bg];
      for (int b = 7; b >= 0; --b) *out++ = ((bits >> b) & 1) ? fg : bg;
      if (dots == 9) {
        // Only characters 0xC0-0xDF repeat their eighth dot, which joins up box drawings; for
        // others the ninth stays background, even under the cursor or an underline.
        bool ninth = line_graphics && ch >= 0xC0 && ch <= 0xDF && (bits & 1);
        *out++ = ninth ? fg : bg;
      }
    }
  }
  return f;
}

}  // namespace pc
