// The fades on the DAC and the EGA shutters.
//
// Every fade step writes the whole working palette once, and each write waits for the
// vertical retrace first, so a step is one display frame: the 64 steps of a fade take 64
// frames whatever the machine's speed.
#include <algorithm>
#include <array>

#include "viewer/core/viewer.h"
#include "viewer/palette/palette.h"
#include "viewer/display/hardware_palette.h"

namespace viewer {


namespace {

constexpr uint16_t kCrtcIndex = 0x3D4;
constexpr uint16_t kGcIndex = 0x3CE;
constexpr uint16_t kSecondPage = 0x6D60;  // 28000: the size of a 640x350 page
constexpr uint16_t kVideoSegment = 0xA000;
constexpr int kFadeSteps = 64;
constexpr uint8_t kDefaultShutters = 10;

void set_start_address(Viewer& v, uint16_t address) {
  v.m.io.out8(kCrtcIndex, 0x0C);
  v.m.io.out8(kCrtcIndex + 1, static_cast<uint8_t>(address >> 8));
  v.m.io.out8(kCrtcIndex, 0x0D);
  v.m.io.out8(kCrtcIndex + 1, static_cast<uint8_t>(address & 0xFF));
}

void set_write_mode(Viewer& v, uint8_t mode) {
  v.m.io.out8(kGcIndex, 0x05);
  v.m.io.out8(kGcIndex + 1, mode);
}

// Counts the working values up towards the target: the brightest start first and all of
// them arrive together at step M (M the largest target value among the first `looked_at`).
template <std::size_t N, typename Write>
void fade_up_steps(Viewer& v, std::span<const uint8_t> target, std::size_t looked_at, Write write) {
  std::array<uint8_t, 768>& w = v.palette.working;
  std::fill(w.begin(), w.begin() + N, uint8_t{0});
  const std::size_t n = std::min(looked_at, N);
  int threshold = n == 0 ? 0 : *std::max_element(target.begin(), target.begin() + static_cast<std::ptrdiff_t>(n));
  for (int step = 0; step < kFadeSteps; ++step, --threshold) {
    for (std::size_t i = 0; i < N; ++i)
      if (target[i] >= threshold && w[i] != target[i]) ++w[i];
    write(std::span<const uint8_t>(w.data(), N));
  }
}

template <std::size_t N, typename Write>
void fade_down_steps(Viewer& v, int steps, Write write) {
  std::array<uint8_t, 768>& w = v.palette.working;
  for (int step = 0; step < steps; ++step) {
    for (std::size_t i = 0; i < N; ++i)
      if (w[i] > 0) --w[i];
    write(std::span<const uint8_t>(w.data(), N));
  }
}

// The 16-entry fade is one operation: in while /u is still pending, out otherwise. The
// fade-in takes the flag as it starts, so the call at the end of the picture fades out.
void fade_16(Viewer& v) {
  auto write = [&v](std::span<const uint8_t> p) { write_dac16(v, p); };
  const std::span<const uint8_t> target(v.display.hardware_palette.data(), 48);
  if (v.control.switches.fade_up) {
    v.control.switches.fade_up = 0;
    fade_up_steps<48>(v, target, 48, write);
  } else {
    std::copy(target.begin(), target.end(), v.palette.working.begin());
    fade_down_steps<48>(v, kFadeSteps, write);
  }
}

struct Bands {
  uint16_t count = 0;       // N
  uint16_t lines = 0;       // L: screen height div N
  uint16_t last_lines = 0;  // the last band also takes the lines the division leaves over
  uint16_t height = 0;
  uint16_t bytes_per_line = 0;
  uint32_t band_bytes = 0;  // B
};

Bands bands(const Viewer& v, uint16_t requested) {
  Bands b;
  b.count = requested == 0 ? kDefaultShutters : requested;
  b.height = v.display.geometry.height;
  b.lines = static_cast<uint16_t>(b.height / b.count);
  b.last_lines = static_cast<uint16_t>(b.height - (b.count - 1u) * b.lines);
  b.bytes_per_line = v.display.geometry.bytes_per_line;
  b.band_bytes = uint32_t{b.lines} * b.bytes_per_line;
  return b;
}

// Line k of every band, one step per frame: L + 1 steps, or as many as the longer last
// band needs, so that no line below N x L is left out.
template <typename Line>
void band_steps(Viewer& v, const Bands& b, Line line) {
  const uint32_t steps = std::max(b.lines, b.last_lines);
  for (uint32_t k = 0; k <= steps; ++k) {
    for (uint32_t j = 0; j < b.count; ++j) {
      const uint32_t band_lines = j + 1 == b.count ? b.last_lines : b.lines;
      if (k > band_lines || j * b.lines + k >= b.height) continue;
      line(static_cast<uint16_t>(j * b.band_bytes + k * b.bytes_per_line));
    }
    if (k < steps) wait_retrace_start(v);
  }
}

}  // namespace

void fade_in(Viewer& v, PaletteKind kind) {
  if (kind == PaletteKind::Dac16) {
    fade_16(v);
  } else if (kind == PaletteKind::Dac256) {
    const std::size_t looked_at = std::size_t{3} * v.display.picture.colour_count;
    fade_up_steps<768>(v, v.display.hardware_palette, looked_at,
                       [&v](std::span<const uint8_t> p) { write_dac256(v, p); });
  }
}

void fade_out(Viewer& v, PaletteKind kind) {
  if (kind == PaletteKind::Dac16) {
    fade_16(v);
  } else if (kind == PaletteKind::Dac256) {
    if (!v.palette.adjusted) v.palette.working = v.display.hardware_palette;
    fade_down_steps<768>(v, kFadeSteps - 1,
                         [&v](std::span<const uint8_t> p) { write_dac256(v, p); });
  }
}

void shutter_in(Viewer& v) {
  ViewerSwitches& sw = v.control.switches;
  sw.fade_up = 0;
  set_start_address(v, kSecondPage);
  palette_show(v, PaletteKind::EgaRegisters);
  // Write mode 1: a read fills the latches from all four planes and a write stores them,
  // so one read and one write copy a byte of every plane.
  set_write_mode(v, 1);
  const Bands b = bands(v, sw.fade_up_count);
  band_steps(v, b, [&](uint16_t offset) {
    for (uint16_t i = 0; i < b.bytes_per_line; ++i) {
      const auto from = static_cast<uint16_t>(offset + i);
      const uint8_t latched = v.m.mem.read8(kVideoSegment, from);
      v.m.mem.write8(kVideoSegment, static_cast<uint16_t>(from + kSecondPage), latched);
    }
  });
}

void shutter_out(Viewer& v) {
  set_start_address(v, 0);
  set_write_mode(v, 0);
  const Bands b = bands(v, v.control.switches.fade_down_count);
  band_steps(v, b, [&](uint16_t offset) {
    for (uint16_t i = 0; i < b.bytes_per_line; ++i)
      v.m.mem.write8(kVideoSegment, static_cast<uint16_t>(offset + i), 0);
  });
  palette_blank(v, PaletteKind::EgaRegisters);
}

}  // namespace viewer
