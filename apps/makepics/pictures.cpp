/*
 * Computes the demonstration pictures pixel by pixel from formulas, with no input but the size.
 * Each function allocates its whole buffer first and fills it row by row from the top, pixel (x,
 * y) being at y * width + x, times three for RGB. Indexed pictures carry a palette whose size
 * matches their bit depth, which the writers rely on.
 */
#include "pictures.h"

#include <cmath>

namespace makepics {

namespace {
// The limits come before the cast because converting an out-of-range double to uint8_t is
// undefined. Fractions are cut off: 95.6 becomes 95.
uint8_t clamp8(double v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }
}  // namespace

IndexedPicture mandelbrot(int width, int height) {
  IndexedPicture p{width, height, 8, std::vector<uint8_t>(static_cast<size_t>(width * height)), {}};
  for (int i = 0; i < 256; ++i) {
    // Each channel is a polynomial that is zero at both ends and peaks at a different t, so the
    // colours run from blue through green to red. Entry 128 comes out as 144, 239, 134.
    const double t = i / 255.0;
    p.palette.push_back({clamp8(9 * (1 - t) * t * t * t * 255), clamp8(15 * (1 - t) * (1 - t) * t * t * 255),
                         clamp8(8.5 * (1 - t) * (1 - t) * (1 - t) * t * 255)});
  }
  p.palette[0] = {0, 0, 0};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The picture spans -2.2 to 1.0 across and -1.2 to 1.2 down, whatever its size.
      const double cr = -2.2 + 3.2 * x / width, ci = -1.2 + 2.4 * y / height;
      double zr = 0, zi = 0;
      int n = 0;
      while (n < 255 && zr * zr + zi * zi < 4) {
        const double t = zr * zr - zi * zi + cr;
        zi = 2 * zr * zi + ci;
        // The old zr is needed for zi, so the new value waits in t until here.
        zr = t;
        ++n;
      }
      // Points still bounded after 255 steps get entry 0, black. The others leave the loop with n
      // from 1 to 254 and get n + 1, so the index stays within a byte.
      p.pixels[static_cast<size_t>(y * width + x)] = static_cast<uint8_t>(n == 255 ? 0 : 1 + n % 255);
    }
  }
  return p;
}

IndexedPicture rings16(int width, int height) {
  IndexedPicture p{width, height, 4, std::vector<uint8_t>(static_cast<size_t>(width * height)), {}};
  // The sixteen colours of the PC's text palette.
  static constexpr std::array<Rgb, 16> kColours{{{0, 0, 0}, {0, 0, 170}, {0, 170, 0}, {0, 170, 170},
                                                 {170, 0, 0}, {170, 0, 170}, {170, 85, 0}, {170, 170, 170},
                                                 {85, 85, 85}, {85, 85, 255}, {85, 255, 85}, {85, 255, 255},
                                                 {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}}};
  p.palette.assign(kColours.begin(), kColours.end());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Stretching dy by 1.3 makes the rings wider than they are high.
      const double dx = x - width / 2.0, dy = (y - height / 2.0) * 1.3;
      // A ring is a fortieth of the width: at 640 pixels it is 16 wide, so distance 100 falls in
      // ring 6 and gets colour 7.
      const int ring = static_cast<int>(std::sqrt(dx * dx + dy * dy) / (width / 40.0));
      const int band = x * 16 / width;
      const bool top = y < height / 8;
      // The top eighth shows all sixteen colours as bands. Below it the rings cycle through 1 to
      // 15 and leave out black.
      p.pixels[static_cast<size_t>(y * width + x)] = static_cast<uint8_t>(top ? band : 1 + ring % 15);
    }
  return p;
}

IndexedPicture mono(int width, int height) {
  IndexedPicture p{width, height, 1, std::vector<uint8_t>(static_cast<size_t>(width * height)),
                   {{0, 0, 0}, {255, 255, 255}}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double dx = x - width / 2.0, dy = y - height / 2.0;
      const bool inside = dx * dx + dy * dy < (height / 3.0) * (height / 3.0);
      const bool check = ((x / 20) + (y / 20)) % 2 == 0;
      // Inside the circle the checkerboard is inverted, so its edge shows against both colours.
      p.pixels[static_cast<size_t>(y * width + x)] = static_cast<uint8_t>(inside != check ? 1 : 0);
    }
  return p;
}

RgbPicture colour_field(int width, int height) {
  RgbPicture p{width, height, std::vector<uint8_t>(static_cast<size_t>(width * height * 3))};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double u = static_cast<double>(x) / width, w = static_cast<double>(y) / height;
      uint8_t* px = &p.pixels[static_cast<size_t>((y * width + x) * 3)];
      px[0] = clamp8(255 * u);
      px[1] = clamp8(255 * w);
      // The sine swings between -1 and 1, so blue covers 0 to 255.
      px[2] = clamp8(127.5 + 127.5 * std::sin(10 * u + 6 * w));
    }
  return p;
}

IndexedPicture grey_ramp(int width, int height) {
  IndexedPicture p{width, height, 8, std::vector<uint8_t>(static_cast<size_t>(width * height)), {}};
  // Index equals grey level, so the pixels keep their meaning when a writer leaves the palette
  // out.
  for (int i = 0; i < 256; ++i) p.palette.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)});
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.pixels[static_cast<size_t>(y * width + x)] =
          clamp8(255.0 * x / width * (0.75 + 0.25 * std::sin(y / 12.0)));
  return p;
}

}  // namespace makepics
