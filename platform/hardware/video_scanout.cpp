// The picture a monitor sees: the DAC and attribute colours, the refresh rate, the choice of
// scanout for the mode, the monochrome monitor, and the text screen read from a text mode.
#include "platform/hardware/video_adapter.h"

#include <algorithm>

#include "platform/hardware/video_internal.h"

namespace pc {

namespace {

// A monochrome monitor on the VGA's analog output takes the green signal alone and shows it
// as one level: the BIOS puts the grey sum of a colour into every component for such a
// monitor, and a colour a program writes into the DAC itself shows as its green. (On the
// EGA the mode's grey DAC table stands for the monitor's two signals and stays as it is.)
inline uint32_t mono_monitor_level(uint32_t rgb) {
  const uint32_t g = (rgb >> 8) & 0xFF;
  return (g << 16) | (g << 8) | g;
}

inline uint32_t rgb6(uint8_t r, uint8_t g, uint8_t b) {
  auto e = [](uint8_t v) -> uint32_t {
    v &= 0x3F;
    return static_cast<uint32_t>((v << 2) | (v >> 4));
  };
  return (e(r) << 16) | (e(g) << 8) | e(b);
}

}  // namespace

void VideoAdapter::dac_table(uint32_t out[256]) const {
  for (int i = 0; i < 256; ++i) {
    int j = i & pel_mask_;
    out[i] = rgb6(dac_[j * 3], dac_[j * 3 + 1], dac_[j * 3 + 2]);
  }
}

void VideoAdapter::colours16(uint32_t out[16], const uint32_t dac_rgb[256]) const {
  for (int i = 0; i < 16; ++i) {
    uint8_t pv = ac_[i & ac_[0x12] & 0x0F] & 0x3F;
    if (ac_[0x10] & 0x80) pv = static_cast<uint8_t>((pv & 0x0F) | ((ac_[0x14] & 3) << 4));
    uint8_t idx = static_cast<uint8_t>(pv | ((ac_[0x14] & 0x0C) << 4));
    out[i] = dac_rgb[idx];
  }
}

double VideoAdapter::refresh_hz() {
  if (svga_.active) return 60.0;
  return (misc_ >> 6) == 3 ? 60.0 : 70.0;
}

Frame VideoAdapter::scanout() {
  Frame f = svga_.active ? scan_svga() : !(ac_[0x10] & 1) ? scan_text() : scan_vga();
  if (mono_monitor_)
    for (uint32_t& p : f.pixels) p = mono_monitor_level(p);
  return f;
}

TextScreen VideoAdapter::text_screen() {
  TextScreen t;
  if (svga_.active || (ac_[0x10] & 1)) return t;
  CrtGeometry g = crt_geometry(crtc_);
  int char_h = g.msl + 1;
  t.text_mode = true;
  t.columns = g.hde;
  t.rows = std::max(1, (g.vde / (g.double_scan ? 2 : 1)) / char_h);
  t.cells.resize(static_cast<size_t>(t.columns) * t.rows);
  for (int r = 0; r < t.rows; ++r)
    for (int c = 0; c < t.columns; ++c) {
      uint32_t cell = (g.start + static_cast<uint32_t>(r) * g.step + static_cast<uint32_t>(c)) & 0x7FFF;
      t.cells[static_cast<size_t>(r) * t.columns + c] = {vram_[cell * 4], vram_[cell * 4 + 1]};
    }
  uint32_t cursor = (static_cast<uint32_t>(crtc_[0x0E]) << 8) | crtc_[0x0F];
  int cs = crtc_[0x0A] & 0x1F, ce = crtc_[0x0B] & 0x1F;
  uint32_t rel = (cursor - g.start) & 0xFFFF;
  if (g.step > 0) {
    t.cursor_row = static_cast<int>(rel / g.step);
    t.cursor_column = static_cast<int>(rel % g.step);
  }
  t.cursor_visible = !(crtc_[0x0A] & 0x20) && cs <= ce && cs < char_h && t.cursor_row < t.rows &&
                     t.cursor_column < t.columns;
  t.blink_enabled = ac_[0x10] & 0x08;
  t.mono_attributes = ac_[0x10] & 0x02;
  t.mono_monitor = mono_monitor_;
  uint32_t dac_rgb[256];
  dac_table(dac_rgb);
  colours16(t.colours, dac_rgb);
  if (mono_monitor_)
    for (uint32_t& c : t.colours) c = mono_monitor_level(c);
  return t;
}

}  // namespace pc
