#pragma once
// How many colours a picture holds, read from its header alone (each format's probe). The
// probes read through a HeaderSource, so the manager can give them a DOS file and a test
// plain bytes. Any read or seek failure, and any header the rules do not cover, gives
// kColoursUnknown.
#include <cstdint>
#include <span>

namespace formats {

inline constexpr uint16_t kColoursUnknown = 0xFF;
inline constexpr uint16_t kColoursDirect = 0x1FF;  // 16M colours

class HeaderSource {
 public:
  // Reads exactly out.size() bytes; false on an error or a short read.
  virtual bool read(std::span<uint8_t> out) = 0;
  // Moves to an absolute position from the start of the file.
  virtual bool seek(uint32_t to) = 0;

 protected:
  ~HeaderSource() = default;
};

// Each from the start of the file: 2, 4, 8, 16, 32, 64, 128, 256, kColoursDirect or
// kColoursUnknown.
using ColourProbe = uint16_t (*)(HeaderSource&);
uint16_t gif_colours(HeaderSource& f);
uint16_t pcx_colours(HeaderSource& f);
uint16_t tiff_colours(HeaderSource& f);
uint16_t eps_colours(HeaderSource& f);  // the TIFF preview the EPS header points at

}  // namespace formats
