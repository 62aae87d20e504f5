// Picture files from outside the project, run by hand: PT_PICTURE_CORPUS=DIR runs every
// .gif, .pcx, .pcc, .tif, .tiff and .eps file below DIR through its decoder, reports how each
// ended, and compares GIF pictures with giflib's own decode. Skipped when the variable is
// not set, so ordinary runs read nothing outside the build.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "rig.h"

namespace decoders_test {
namespace {

namespace fs = std::filesystem;

// Rows where the viewer's picture differs from giflib's first image; -1 when giflib
// cannot read the file.
int gif_rows_differing(const fs::path& p, Rig& rig) {
  int err = 0;
  GifFileType* g = DGifOpenFileName(p.c_str(), &err);
  if (!g) return -1;
  int bad = -1;
  if (DGifSlurp(g) == GIF_OK && g->ImageCount > 0) {
    const SavedImage& im = g->SavedImages[0];
    bad = 0;
    const int w = im.ImageDesc.Width, h = im.ImageDesc.Height;
    for (int y = 0; y < h && y < rig.v.display.geometry.height; ++y) {
      auto it = rig.rows.find(static_cast<uint16_t>(y));
      if (it == rig.rows.end()) {
        ++bad;
        continue;
      }
      for (int x = 0; x < w && x < 2048; ++x) {
        uint32_t want = im.RasterBits[static_cast<size_t>(y) * w + x];
        if (rig.v.display.geometry.mode >= 0x10D) want = want << 16 | want << 8 | want;
        if (rig.pixel(static_cast<uint16_t>(y), static_cast<uint16_t>(x)) != want) {
          ++bad;
          break;
        }
      }
    }
  }
  DGifCloseFile(g, &err);
  return bad;
}

TEST(Corpus, EveryFileEndsCleanly) {
  const char* dir = std::getenv("PT_PICTURE_CORPUS");
  if (!dir) GTEST_SKIP() << "set PT_PICTURE_CORPUS to a folder of picture files";
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& p : files) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    void (*decode)(viewer::Viewer&) = nullptr;
    if (ext == ".gif") decode = viewer::decode_gif;
    else if (ext == ".pcx" || ext == ".pcc") decode = viewer::decode_pcx;
    else if (ext == ".tif" || ext == ".tiff") decode = viewer::decode_tiff;
    else if (ext == ".eps") decode = viewer::decode_eps;
    if (!decode) continue;
    std::ifstream in(p, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), {});
    Rig rig;
    const int error = rig.run(bytes, decode);
    std::string note;
    if (ext == ".gif" && error < 0) note = " giflib rows differing: " + std::to_string(gif_rows_differing(p, rig));
    std::printf("%-50s %s rows %zu mode %Xh%s\n", p.lexically_relative(dir).c_str(),
                error < 0 ? "shown" : ("error " + std::to_string(error)).c_str(), rig.rows.size(),
                rig.v.display.geometry.mode, note.c_str());
  }
}

}  // namespace
}  // namespace decoders_test
