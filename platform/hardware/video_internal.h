#pragma once
// What the video adapter's files share: the CRT controller's picture geometry, read by the
// graphics and text scanouts and the text screen, and whether 256-bit code is built.
#include <array>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PC_VIDEO_AVX2 1
#endif

namespace pc {

struct CrtGeometry {
  int hde, vde, msl;
  bool double_scan;
  uint32_t step, start;
  int line_compare;
};
inline CrtGeometry crt_geometry(const std::array<uint8_t, 32>& c) {
  CrtGeometry g;
  g.hde = c[1] + 1;
  g.vde = (c[0x12] | ((c[7] & 0x02) << 7) | ((c[7] & 0x40) << 3)) + 1;
  g.msl = c[9] & 0x1F;
  g.double_scan = c[9] & 0x80;
  g.step = static_cast<uint32_t>(c[0x13]) * 2;
  g.start = (static_cast<uint32_t>(c[0x0C]) << 8) | c[0x0D];
  g.line_compare = c[0x18] | ((c[7] & 0x10) << 4) | ((c[9] & 0x40) << 3);
  return g;
}

}  // namespace pc
