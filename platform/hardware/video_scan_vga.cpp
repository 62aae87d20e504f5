// The scanout of the VGA graphics modes: planar 16-colour and 256-colour lines read through
// the CRT controller's addressing.
#include <algorithm>

#include "platform/hardware/video_adapter.h"
#include "platform/hardware/video_internal.h"

namespace pc {

Frame VideoAdapter::scan_vga() {
  CrtGeometry g = crt_geometry(crtc_);
  bool shift256 = gc_[5] & 0x40;
  int repeat = (g.msl + 1) * (g.double_scan ? 2 : 1);
  Frame f;
  f.refresh_hz = refresh_hz();
  f.width = g.hde * (shift256 ? 4 : 8);
  f.height = std::max(1, g.vde / repeat);
  f.pixels.assign(static_cast<size_t>(f.width) * f.height, 0);
  // Screen off (sequencer clocking bit 5) or the attribute controller cut off from the
  // palette (index bit 5 clear): the monitor sees black.
  if ((seq_[1] & 0x20) || !(ac_index_ & 0x20)) return f;
  uint32_t dac_rgb[256], col[16];
  dac_table(dac_rgb);
  colours16(col, dac_rgb);
  // Memory organisation against CRT controller addressing (see the header).
  int org = (seq_[4] & 0x08) ? 1 : !(seq_[4] & 0x04) ? 2 : 0;
  int crt_mode = (crtc_[0x14] & 0x40) ? 2 : !(crtc_[0x17] & 0x40) ? 1 : 0;
  bool wrap15 = crtc_[0x17] & 0x20;
  auto address = [&](uint32_t ma) -> uint32_t {
    if (org == 1) return ma & 0x3FFF;
    if (org == 2) return ma & 0x7FFF;
    switch (crt_mode) {
      case 2: return ((ma << 2) | ((ma >> 12) & 3)) & 0xFFFF;
      case 1: return ((ma << 1) | ((ma >> (wrap15 ? 15 : 13)) & 1)) & 0xFFFF;
      default: return ma & 0xFFFF;
    }
  };
  const uint8_t* mem = vram_.get();
  for (int y = 0; y < f.height; ++y) {
    int s = y * repeat;
    uint32_t ma = s > g.line_compare
                      ? static_cast<uint32_t>((s - g.line_compare - 1) / repeat) * g.step
                      : g.start + static_cast<uint32_t>(y) * g.step;
    uint32_t* out = &f.pixels[static_cast<size_t>(y) * f.width];
    for (int c = 0; c < g.hde; ++c) {
      const uint8_t* p = mem + static_cast<size_t>(address(ma + static_cast<uint32_t>(c))) * 4;
      if (shift256) {
        out[0] = dac_rgb[p[0]];
        out[1] = dac_rgb[p[1]];
        out[2] = dac_rgb[p[2]];
        out[3] = dac_rgb[p[3]];
        out += 4;
      } else {
        for (int b = 7; b >= 0; --b) {
          int idx = ((p[0] >> b) & 1) | (((p[1] >> b) & 1) << 1) | (((p[2] >> b) & 1) << 2) |
                    (((p[3] >> b) & 1) << 3);
          *out++ = col[idx];
        }
      }
    }
  }
  return f;
}

}  // namespace pc
