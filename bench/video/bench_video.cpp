// Video adapter speed: banked line writes of a 1280x1024 screen at 256 colours, 64K colours
// and 16 colours (one plane at a time through the map mask, as the line output writes them),
// and one scanout of each depth, each against a plain memcpy of the same bytes.
// Goals: banked line writes at most 4x memcpy; a 1280x1024 direct-colour scanout < 4 ms.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/machine.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

template <class F>
double best_of(int runs, F&& f) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    auto t0 = Clock::now();
    f();
    best = std::min(best, seconds_since(t0));
  }
  return best;
}

double memcpy_time(size_t bytes) {
  std::vector<uint8_t> a(bytes, 1), b(bytes);
  volatile uint8_t sink = 0;
  double t = best_of(20, [&] {
    std::memcpy(b.data(), a.data(), bytes);
    sink = sink + b[bytes / 2];
  });
  return t;
}

}  // namespace

int main() {
  pc::Machine m;
  int failures = 0;

  // Banked line writes: 1024 lines of `bytes` bytes, the window moved at every 64 KB.
  auto banked = [&](uint16_t mode, uint32_t bytes, bool planar, const char* name) {
    if (m.video.vbe_set_mode(mode) != 0x004F) {
      std::printf("mode %Xh not available\n", mode);
      ++failures;
      return;
    }
    std::vector<uint8_t> line(bytes);
    for (size_t i = 0; i < line.size(); ++i) line[i] = static_cast<uint8_t>(i * 37 + 11);
    auto write_line = [&](uint32_t a) {
      uint32_t bank = a >> 16, off = a & 0xFFFF;
      m.video.vbe_window(0, 0, static_cast<uint16_t>(bank));
      uint32_t n = std::min<uint32_t>(bytes, 0x10000 - off);
      m.mem.write(0xA0000 + off, std::span<const uint8_t>(line.data(), n));
      if (n < bytes) {
        m.video.vbe_window(0, 0, static_cast<uint16_t>(bank + 1));
        m.mem.write(0xA0000, std::span<const uint8_t>(line.data() + n, bytes - n));
      }
    };
    double t = best_of(10, [&] {
      for (uint32_t y = 0; y < 1024; ++y) {
        if (!planar) {
          write_line(y * bytes);
          continue;
        }
        for (uint8_t plane = 0; plane < 4; ++plane) {
          m.io.out16(0x3C4, static_cast<uint16_t>((1 << (plane + 8)) | 0x02));
          write_line(y * bytes);
        }
        m.io.out16(0x3C4, 0x0F02);
      }
    });
    double copy = memcpy_time(static_cast<size_t>(bytes) * 1024 * (planar ? 4 : 1));
    double ratio = t / copy;
    // The goal is set for the 256-colour screen; the other depths are shown beside it.
    const bool goal = !planar && bytes == 1280;
    std::printf("banked line writes 1280x1024 %-9s: %.3f ms, %.2fx memcpy%s\n", name, t * 1e3, ratio,
                goal ? " (goal <= 4x)" : "");
    if (goal && ratio > 4.0) ++failures;
  };
  banked(0x107, 1280, false, "256");
  banked(0x11A, 2560, false, "64K");
  banked(0x106, 160, true, "16 planar");

  struct Depth {
    uint16_t mode;
    const char* name;
    int bytes_per_pixel;
  };
  for (Depth d : {Depth{0x106, "4-bit planar", 1}, Depth{0x107, "8-bit", 1},
                  Depth{0x119, "15-bit", 2}, Depth{0x11A, "16-bit", 2},
                  Depth{0x11B, "24-bit", 3}}) {
    if (m.video.vbe_set_mode(d.mode) != 0x004F) {
      std::printf("mode %Xh not available\n", d.mode);
      ++failures;
      continue;
    }
    double t = best_of(10, [&] {
      pc::Frame f = m.hw.video.scanout();
      if (f.pixels.empty()) std::abort();
    });
    double base = memcpy_time(static_cast<size_t>(1280) * 1024 * 4);
    bool direct = d.bytes_per_pixel > 1;
    std::printf("scanout 1280x1024 %-12s: %.3f ms, %.2fx memcpy of the frame%s\n", d.name,
                t * 1e3, t / base, direct ? " (goal < 4 ms)" : "");
    if (direct && t > 0.004) ++failures;
  }
  std::printf(failures ? "goals missed: %d\n" : "all goals met\n", failures);
  return failures ? 1 : 0;
}
