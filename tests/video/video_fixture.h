#pragma once
// Helpers for the adapter tests: a machine, register writes as a program makes them, and
// the colours the DAC turns 6-bit values into.
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "platform/machine.h"

namespace pc::video_test {

inline uint32_t rgb6(uint8_t r, uint8_t g, uint8_t b) {
  auto e = [](uint8_t v) { return static_cast<uint32_t>((v << 2) | (v >> 4)); };
  return (e(r) << 16) | (e(g) << 8) | e(b);
}

inline void seq(Machine& m, uint8_t i, uint8_t v) {
  m.io.out8(0x3C4, i);
  m.io.out8(0x3C5, v);
}
inline uint8_t seq_in(Machine& m, uint8_t i) {
  m.io.out8(0x3C4, i);
  return m.io.in8(0x3C5);
}
inline void gc(Machine& m, uint8_t i, uint8_t v) {
  m.io.out8(0x3CE, i);
  m.io.out8(0x3CF, v);
}
inline uint8_t gc_in(Machine& m, uint8_t i) {
  m.io.out8(0x3CE, i);
  return m.io.in8(0x3CF);
}
inline void crtc(Machine& m, uint8_t i, uint8_t v) {
  m.io.out8(0x3D4, i);
  m.io.out8(0x3D5, v);
}
inline uint8_t crtc_in(Machine& m, uint8_t i) {
  m.io.out8(0x3D4, i);
  return m.io.in8(0x3D5);
}

// The viewer's tweaked 256-colour set-ups on top of BIOS mode 13h.
inline void set_unchained(Machine& m, int height) {
  m.video.set_mode(0x13);
  if (height == 480) {
    seq(m, 0x04, 0x06);
    seq(m, 0x00, 0x01);
    m.io.out8(0x3C2, 0xE7);
    seq(m, 0x00, 0x03);
    crtc(m, 0x11, crtc_in(m, 0x11) & 0x7F);
    for (auto [i, v] : std::initializer_list<std::pair<uint8_t, uint8_t>>{
             {0x00, 0x6B}, {0x01, 0x59}, {0x02, 0x5A}, {0x03, 0x8E}, {0x04, 0x5E}, {0x05, 0x8A},
             {0x06, 0x0D}, {0x07, 0x3E}, {0x09, 0x40}, {0x10, 0xEA}, {0x11, 0xAC}, {0x12, 0xDF},
             {0x13, 0x2D}, {0x14, 0x00}, {0x15, 0xE7}, {0x16, 0x06}, {0x17, 0xE3}})
      crtc(m, i, v);
    seq(m, 0x02, 0x0F);
    m.mem.fill(0xA0000, 0, 0x10000);
    return;
  }
  seq(m, 0x04, static_cast<uint8_t>((seq_in(m, 0x04) & ~0x08) | 0x04));
  gc(m, 0x05, gc_in(m, 0x05) & ~0x10);
  gc(m, 0x06, gc_in(m, 0x06) & ~0x02);
  seq(m, 0x02, 0x0F);
  m.mem.fill(0xA0000, 0, 0x10000);
  if (height == 400) crtc(m, 0x09, crtc_in(m, 0x09) & 0xE0);
  crtc(m, 0x14, crtc_in(m, 0x14) & ~0x40);
  crtc(m, 0x17, crtc_in(m, 0x17) | 0x40);
}

// One pixel of an unchained 256-colour screen with `bpl` bytes per plane line.
inline void put_unchained(Machine& m, int x, int y, int bpl, uint8_t colour) {
  seq(m, 0x02, static_cast<uint8_t>(1 << (x & 3)));
  m.mem.write8(0xA0000 + static_cast<uint32_t>(y * bpl + x / 4), colour);
}

inline uint32_t pixel(const Frame& f, int x, int y) {
  return f.pixels[static_cast<size_t>(y) * f.width + x];
}

}  // namespace pc::video_test
