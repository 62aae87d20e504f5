#pragma once
// A viewer on a fresh machine that decodes a picture held in memory, keeps every row the
// decoder hands to the display, and turns fatal errors into exceptions.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "tests/common/viewer_machine.h"
#include "viewer/core/viewer.h"
#include "viewer/decoders/decoders.h"
#include "viewer/display/display.h"

namespace decoders_test {

using viewer_machine::Bytes;

struct Fatal {
  uint8_t error;
};

struct Row {
  Bytes line;
  uint16_t n = 0;
};

struct Rig {
  explicit Rig(pc::MachineConfig cfg = {}) : m(std::move(cfg)), process{m, 0x1000, "", ""}, v(process) {
    v.seams.on_fatal = [](viewer::FatalError e) { throw Fatal{static_cast<uint8_t>(e)}; };
    v.control.switches.file_name = "C:\\PICTURE";
  }

  // Decodes `file` with `decode`; returns the error raised, or -1 when none was.
  template <typename Decode>
  int run(const Bytes& file, Decode decode) {
    bytes = file;
    v.seams.picture_bytes = std::span<const uint8_t>(bytes);
    v.seams.on_row = [this](const uint8_t* line, uint16_t n, uint16_t y) {
      size_t size = line_size(n);
      rows[y] = Row{Bytes(line, line + size), n};
      ++rows_handed;
    };
    try {
      decode(v);
    } catch (const Fatal& f) {
      return f.error;
    }
    return -1;
  }

  // Bytes of a handed-over line in the current mode.
  size_t line_size(uint16_t n) const {
    const auto& pic = v.display.picture;
    if (v.display.display_class == viewer::DisplayClass::Planar16)
      return 4u * viewer::plane_length(v, n);
    if (v.display.geometry.mode >= 0x10D) return 3u * pic.width;
    return pic.width;
  }

  // Pixel x of row y as a palette index (planar and packed lines) or 0xBBGGRR (direct).
  uint32_t pixel(uint16_t y, uint16_t x) const {
    const Row& r = rows.at(y);
    if (v.display.display_class == viewer::DisplayClass::Planar16) {
      const size_t len = viewer::plane_length(v, r.n);
      uint32_t index = 0;
      for (int k = 0; k < 4; ++k)
        if (r.line[k * len + x / 8] & (0x80 >> (x % 8))) index |= 1u << k;
      return index;
    }
    if (v.display.geometry.mode >= 0x10D)
      return r.line[3 * x] << 16 | r.line[3 * x + 1] << 8 | r.line[3 * x + 2];
    return r.line[x];
  }

  pc::Machine m;
  pc::Process process;
  viewer::Viewer v;
  Bytes bytes;
  std::map<uint16_t, Row> rows;
  size_t rows_handed = 0;
};

using viewer_machine::put16;
using viewer_machine::put32;

// A pattern picture: index of (x, y) for a picture of `colours` colours.
inline uint8_t pattern(int x, int y, int colours) {
  return static_cast<uint8_t>((x * 7 + y * 13 + (x * y) / 5) % colours);
}

}  // namespace decoders_test
