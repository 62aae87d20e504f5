#pragma once
// A recording read back by independent tools: GIF through giflib's decoder, each image drawn
// onto the screen as a GIF decoder shows it, with the time it starts and how long it stays.
#include <gif_lib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/hardware/frame.h"

namespace record_test {

struct GifShown {
  pc::Frame screen;        // the whole logical screen as shown during this image's delay
  int64_t start_cs = 0;    // hundredths of a second from the start
  int delay_cs = 0;
  int left = 0, top = 0, width = 0, height = 0;  // the image's rectangle
  int colours = 0;         // entries of its colour table
};

struct GifMovie {
  bool ok = false;
  int width = 0, height = 0;
  std::vector<GifShown> shown;
  int64_t total_cs() const { return shown.empty() ? 0 : shown.back().start_cs + shown.back().delay_cs; }
  // The image on the screen at hundredth t.
  const GifShown* at(int64_t t_cs) const {
    for (const auto& s : shown)
      if (t_cs >= s.start_cs && t_cs < s.start_cs + s.delay_cs) return &s;
    return nullptr;
  }
};

inline GifMovie read_gif(const std::string& path) {
  GifMovie m;
  int err = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
  if (!gif) return m;
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &err);
    return m;
  }
  m.width = gif->SWidth;
  m.height = gif->SHeight;
  pc::Frame canvas;
  canvas.width = m.width;
  canvas.height = m.height;
  canvas.pixels.assign(static_cast<size_t>(m.width) * static_cast<size_t>(m.height), 0);
  int64_t t = 0;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& im = gif->SavedImages[i];
    GraphicsControlBlock gcb{};
    DGifSavedExtensionToGCB(gif, i, &gcb);
    const ColorMapObject* map = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& d = im.ImageDesc;
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const int px = d.Left + x, py = d.Top + y;
        if (px >= m.width || py >= m.height || !map) continue;
        const GifPixelType idx = im.RasterBits[static_cast<size_t>(y) * static_cast<size_t>(d.Width) + static_cast<size_t>(x)];
        if (idx == gcb.TransparentColor) continue;
        const GifColorType c = map->Colors[idx % map->ColorCount];
        canvas.pixels[static_cast<size_t>(py) * static_cast<size_t>(m.width) + static_cast<size_t>(px)] =
            static_cast<uint32_t>(c.Red) << 16 | static_cast<uint32_t>(c.Green) << 8 | c.Blue;
      }
    GifShown s;
    s.screen = canvas;
    s.start_cs = t;
    s.delay_cs = gcb.DelayTime;
    s.left = d.Left;
    s.top = d.Top;
    s.width = d.Width;
    s.height = d.Height;
    s.colours = map ? map->ColorCount : 0;
    t += gcb.DelayTime;
    m.shown.push_back(std::move(s));
  }
  DGifCloseFile(gif, &err);
  m.ok = true;
  return m;
}

}  // namespace record_test
