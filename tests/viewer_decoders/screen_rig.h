#pragma once
// The viewer run as the real program in a headless machine: a picture file in a C: drive of
// its own, PIXORAM started with a command tail, and the screen as the monitor shows it taken
// at the point where the picture is up and the viewer waits for a key. Also the colour
// conversions each kind of mode applies, for comparing that screen with a reference decode.
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/machine.h"
#include "rig.h"
#include "tests/common/viewer_machine.h"
#include "viewer/control/main_flow.h"

namespace decoders_test {

enum class Kind { Ega, Dac, Direct };

struct ScreenRun {
  explicit ScreenRun(pc::MachineConfig cfg = {}) : m(std::move(cfg)), drive(m) {
    m.dos.stdout_sink = [this](std::string_view s) { out += s; };
  }
  ScreenRun(const ScreenRun&) = delete;
  ScreenRun& operator=(const ScreenRun&) = delete;

  // Writes `bytes` as C:\name, runs "PIXORAM C:\name switches" and keeps the screen of the
  // final wait. Returns the frontend status (3: it stopped in the wait for a key).
  int show(const std::string& name, const Bytes& bytes, const std::string& switches = {}) {
    drive.write(name, bytes);
    viewer_machine::Recorder fe(m);
    std::string tail = "C:\\" + name;
    if (!switches.empty()) tail += " " + switches;
    const int status = fe.run([&] { m.dos.run("C:\\PIXORAM.EXE", tail); });
    frame = std::move(fe.last.frame);
    captured = fe.last.captured && !fe.last.text_mode;
    dac = fe.last.dac;
    svga = fe.last.svga;
    return status;
  }

  // How the mode on the screen colours its pixels, from the adapter's state.
  Kind kind() {
    if (svga.active && svga.bits >= 15) return Kind::Direct;
    if (m.hw.video.gc(5) & 0x40) return Kind::Dac;  // 256-colour shift: DAC indices
    return frame.height >= 480 ? Kind::Dac : Kind::Ega;  // 12h and the VESA 16-colour modes
  }
  uint32_t via_mode(Kind k, uint8_t r, uint8_t g, uint8_t b) const {
    switch (k) {
      case Kind::Ega: return via_ega(r, g, b);
      case Kind::Dac: return via_dac(r, g, b);
      case Kind::Direct: return via_direct(r, g, b);
    }
    return 0;
  }

  uint32_t at(int x, int y) const { return frame.pixels[static_cast<size_t>(y) * frame.width + x]; }

  // The colour a DAC entry shows: 6-bit components widened to 8 bits as the scanout does.
  static uint32_t dac_colour(uint8_t r, uint8_t g, uint8_t b) {
    auto e = [](uint8_t v) -> uint32_t { return static_cast<uint32_t>(((v & 0x3F) << 2) | ((v & 0x3F) >> 4)); };
    return e(r) << 16 | e(g) << 8 | e(b);
  }
  // An 8-bit picture colour through a DAC mode (256 colours, and 16 in the VGA modes).
  static uint32_t via_dac(uint8_t r, uint8_t g, uint8_t b) {
    return dac_colour(static_cast<uint8_t>(r >> 2), static_cast<uint8_t>(g >> 2), static_cast<uint8_t>(b >> 2));
  }
  // The EGA palette register value (rgbRGB) for an 8-bit colour, four levels a component.
  static uint8_t ega_register(uint8_t r, uint8_t g, uint8_t b) {
    auto level = [](uint8_t c, uint8_t secondary, uint8_t primary) -> uint8_t {
      if (c <= 0x33) return 0;
      if (c <= 0x77) return secondary;
      if (c <= 0xBB) return primary;
      return static_cast<uint8_t>(secondary | primary);
    };
    return static_cast<uint8_t>(level(r, 0x20, 0x04) | level(g, 0x10, 0x02) | level(b, 0x08, 0x01));
  }
  // A palette register value as the monitor shows it: through the DAC the mode set loaded.
  uint32_t via_register(uint8_t reg) const {
    const auto& d = dac[reg & 0x3F];
    return dac_colour(d[0], d[1], d[2]);
  }
  // 0Dh and 0Eh show 16 colours only (intensity and colour bits): a picture colour comes
  // out as the nearest of them; the 350-line modes go through the rgbRGB register value.
  bool two_hundred_lines() const {
    const uint8_t mode = m.mem.read8(0x40, 0x49);
    return mode == 0x0D || mode == 0x0E;
  }
  static uint32_t nearest_cga(uint8_t r, uint8_t g, uint8_t b) {
    static constexpr uint32_t kColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                              0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                              0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    uint32_t best = 0;
    long best_distance = -1;
    for (uint32_t c : kColours) {
      const long dr = long{r} - long((c >> 16) & 0xFF), dg = long{g} - long((c >> 8) & 0xFF),
                 db = long{b} - long(c & 0xFF);
      const long d = dr * dr + dg * dg + db * db;
      if (best_distance < 0 || d < best_distance) best_distance = d, best = c;
    }
    return best;
  }
  uint32_t via_ega(uint8_t r, uint8_t g, uint8_t b) const {
    if (two_hundred_lines()) return nearest_cga(r, g, b);
    return via_register(ega_register(r, g, b));
  }
  // An 8-bit colour through the direct-colour fields of the current SVGA mode.
  uint32_t via_direct(uint8_t r, uint8_t g, uint8_t b) const {
    auto f = [](uint8_t c, int size) -> uint32_t {
      if (size >= 8) return c;
      const uint32_t v = static_cast<uint32_t>(c) >> (8 - size);
      uint32_t wide = v << (8 - size);
      for (int have = size; have < 8; have += size) wide |= v << (8 - size) >> have;
      return wide & 0xFF;
    };
    return f(r, svga.red_size) << 16 | f(g, svga.green_size) << 8 | f(b, svga.blue_size);
  }

  pc::Machine m;
  viewer_machine::ScratchDrive drive;
  std::string out;
  pc::Frame frame;
  bool captured = false;
  std::array<std::array<uint8_t, 3>, 256> dac{};
  pc::SvgaMode svga;
};

// What the viewer shows for a TIFF pixel that libtiff's RGBA reader gives as r, g, b.
struct TiffFacts {
  int bits = 8, samples = 1, photometric = 1;
  bool colour_map = false;
};
inline uint32_t tiff_screen_colour(const ScreenRun& run, Kind k, const TiffFacts& t, uint8_t r, uint8_t g,
                                   uint8_t b) {
  const bool black_is_zero = t.photometric == 1;
  if (t.bits == 4 && !t.colour_map && t.photometric <= 1) {
    // The fixed grey tables: libtiff's level 17 x sample (or its inverse) back to the
    // sample, then the table of the mode.
    const int sample = black_is_zero ? r / 17 : 15 - r / 17;
    // The same table on every EGA-register mode, 200-line ones included.
    if (k == Kind::Ega) {
      static constexpr uint8_t kBlackIsZero[16] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x38, 0x38, 0x38,
                                                   0x38, 0x38, 0x07, 0x07, 0x07, 0x07, 0x3F, 0x3F};
      static constexpr uint8_t kWhiteIsZero[16] = {0x3F, 0x3F, 0x07, 0x07, 0x07, 0x07, 0x07, 0x38,
                                                   0x38, 0x38, 0x38, 0x38, 0x00, 0x00, 0x00, 0x00};
      return run.via_register(black_is_zero ? kBlackIsZero[sample] : kWhiteIsZero[sample]);
    }
    // On the DAC the grey level goes through like any 8-bit palette colour.
    return ScreenRun::via_dac(r, g, b);
  }
  if (t.samples == 3 && k != Kind::Direct) return ScreenRun::via_dac(r, r, r);  // red as grey
  return run.via_mode(k, r, g, b);
}

}  // namespace decoders_test
