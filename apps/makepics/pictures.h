#pragma once
// Demonstration pictures of our own making, drawn into plain pixel buffers that the
// format writers then store.
#include <array>
#include <cstdint>
#include <vector>

namespace makepics {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

// One byte per pixel indexing `palette` (2, 16 or 256 entries).
struct IndexedPicture {
  int width = 0;
  int height = 0;
  int bits = 8;  // 1, 4 or 8: the colours are 2^bits
  std::vector<uint8_t> pixels;
  std::vector<Rgb> palette;
};

// Three bytes per pixel, red, green, blue.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// The Mandelbrot set in 256 colours.
IndexedPicture mandelbrot(int width, int height);
// Sixteen-colour bands and rings: each colour of the 16-colour palette appears.
IndexedPicture rings16(int width, int height);
// Two colours: a checkerboard with a circle, for the monochrome layouts.
IndexedPicture mono(int width, int height);
// Smooth colour across the whole picture, for direct-colour modes.
RgbPicture colour_field(int width, int height);
// A grey ramp with a sine pattern, 256 levels.
IndexedPicture grey_ramp(int width, int height);

}  // namespace makepics
