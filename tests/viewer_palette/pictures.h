#pragma once
// Pictures the palette tests show: a GIF written by giflib with a known palette.
#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace palette_test {

using Bytes = std::vector<uint8_t>;

// 8-bit palette of n entries, every value a multiple of 4 (so it survives 6 bits):
// entry i is (4 (i % 64), 4 ((i * 3) % 64), 4 (63 - i % 64)).
inline std::vector<uint8_t> rgb(int n) {
  std::vector<uint8_t> p(static_cast<size_t>(n) * 3);
  for (int i = 0; i < n; ++i) {
    p[static_cast<size_t>(i * 3)] = static_cast<uint8_t>(4 * (i % 64));
    p[static_cast<size_t>(i * 3 + 1)] = static_cast<uint8_t>(4 * ((i * 3) % 64));
    p[static_cast<size_t>(i * 3 + 2)] = static_cast<uint8_t>(4 * (63 - i % 64));
  }
  return p;
}
// The same palette after one brightness step up, in 8-bit form as the save writes it.
inline std::vector<uint8_t> brightened(int n) {
  auto p = rgb(n);
  for (auto& x : p) x = static_cast<uint8_t>(std::min(63, x / 4 + 1) * 4);
  return p;
}

inline int gif_write(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

inline Bytes make_gif(int colours, bool global_table, int size = 16, bool local_table = true) {
  Bytes out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, gif_write, &err);
  auto p = rgb(colours);
  std::vector<GifColorType> c(static_cast<size_t>(colours));
  for (size_t i = 0; i < c.size(); ++i) c[i] = {p[i * 3], p[i * 3 + 1], p[i * 3 + 2]};
  ColorMapObject* map = GifMakeMapObject(colours, c.data());
  int bits = 1;
  while ((1 << bits) < colours) ++bits;
  EGifPutScreenDesc(gif, size, size, bits, 0, map);
  EGifPutImageDesc(gif, 0, 0, size, size, false, global_table ? nullptr : map);
  std::vector<GifPixelType> line(static_cast<size_t>(size));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) line[static_cast<size_t>(x)] = static_cast<GifPixelType>((x * 7 + y * 13) % colours);
    EGifPutLine(gif, line.data(), size);
  }
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  if (!global_table) {  // giflib always writes a screen table: take it out again
    out[10] &= 0x7F;
    out.erase(out.begin() + 13, out.begin() + 13 + 3 * (1 << bits));
    if (!local_table) {  // nor one of the image's own: the picture is shown all black
      out[13 + 9] &= 0x7F;
      out.erase(out.begin() + 13 + 10, out.begin() + 13 + 10 + 3 * (1 << bits));
    }
  }
  return out;
}

}  // namespace palette_test
