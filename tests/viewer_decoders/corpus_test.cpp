// Picture files from outside the project, run by hand: PT_PICTURE_CORPUS=DIR runs every
// .gif, .pcx, .pcc, .tif, .tiff and .eps file below DIR through its decoder. Each must end
// shown or in one of the viewer's messages, and a GIF that giflib reads must match giflib's
// first image row for row; every TIFF (and the TIFF inside an EPS file) is also shown by the
// whole program, and a screen shown must match libtiff's RGBA decode pixel for pixel. How
// each file ended is printed as well. Skipped when the variable is not set, so ordinary runs
// read nothing outside the build.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <tiffio.h>

#include "platform/dos/dos_names.h"
#include "rig.h"
#include "screen_rig.h"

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

// Every file below the corpus folder, in a fixed order.
std::vector<fs::path> corpus_files(const char* dir) {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::string lower_extension(const fs::path& p) {
  return pc::dosname::to_lower(p.extension().string());
}

TEST(Corpus, EveryFileEndsCleanly) {
  const char* dir = std::getenv("PT_PICTURE_CORPUS");
  if (!dir) GTEST_SKIP() << "set PT_PICTURE_CORPUS to a folder of picture files";
  for (const fs::path& p : corpus_files(dir)) {
    const std::string ext = lower_extension(p);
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
    const std::string name = p.lexically_relative(dir).string();
    if (error >= 0) {
      EXPECT_NE(viewer::find_fatal_message(static_cast<viewer::FatalError>(error)), nullptr)
          << name << " ended in error " << error << ", which has no message";
    }
    std::string note;
    if (ext == ".gif" && error < 0) {
      const int differing = gif_rows_differing(p, rig);
      note = " giflib rows differing: " + std::to_string(differing);
      EXPECT_LE(differing, 0) << name << ": rows differ from giflib's decode";
    }
    std::printf("%-50s %s rows %zu mode %Xh%s\n", p.lexically_relative(dir).c_str(),
                error < 0 ? "shown" : ("error " + std::to_string(error)).c_str(), rig.rows.size(),
                rig.v.display.geometry.mode, note.c_str());
  }
}

// The screen of the whole program against libtiff's RGBA reader, for one TIFF and one set
// of switches; prints how it ended and the first pixels that differ.
// Returns the number of visible pixels that differ (0 when it could not be compared).
long compare_tiff_screen(const std::string& label, const Bytes& tiff, const std::string& switches) {
  const auto tmp = fs::temp_directory_path() / ("decoders_corpus_" + std::to_string(::getpid()) + ".tif");
  std::ofstream(tmp, std::ios::binary).write(reinterpret_cast<const char*>(tiff.data()), static_cast<std::streamsize>(tiff.size()));
  TIFFSetWarningHandler(nullptr);
  TIFFSetErrorHandler(nullptr);
  TIFF* t = TIFFOpen(tmp.c_str(), "r");
  uint32_t w = 0, h = 0;
  uint16_t bits = 1, samples = 1, photometric = 0;
  uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
  std::vector<uint32_t> rgba;
  bool colour_map = false, ref_ok = false;
  if (t) {
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
    colour_map = TIFFGetField(t, TIFFTAG_COLORMAP, &red, &green, &blue) == 1;
    rgba.resize(size_t{w} * h);
    ref_ok = !rgba.empty() && TIFFReadRGBAImageOriented(t, w, h, rgba.data(), ORIENTATION_TOPLEFT, 0);
    TIFFClose(t);
  }
  fs::remove(tmp);
  ScreenRun run;
  run.show("PICTURE.TIF", tiff, switches);
  std::string ended = run.captured ? "shown" : "message \"" + run.out + "\"";
  std::replace(ended.begin(), ended.end(), '\r', ' ');
  std::replace(ended.begin(), ended.end(), '\n', ' ');
  std::printf("%-40s %-6s %ux%u %u bits x %u, photometric %u: %s, libtiff %s\n", label.c_str(), switches.c_str(),
              w, h, bits, samples, photometric, ended.c_str(), ref_ok ? "reads it" : "cannot read it");
  if (!run.captured || !ref_ok) return 0;
  const Kind k = run.kind();
  const TiffFacts facts{bits, samples, photometric, colour_map};
  const int vw = std::min<int>(static_cast<int>(w), run.frame.width), vh = std::min<int>(static_cast<int>(h), run.frame.height);
  long differing = 0;
  for (int y = 0; y < vh; ++y)
    for (int x = 0; x < vw; ++x) {
      const uint32_t p = rgba[static_cast<size_t>(y) * w + x];
      const uint32_t want = tiff_screen_colour(run, k, facts, static_cast<uint8_t>(TIFFGetR(p)),
                                               static_cast<uint8_t>(TIFFGetG(p)), static_cast<uint8_t>(TIFFGetB(p)));
      if (run.at(x, y) != want && differing++ < 3)
        std::printf("    at %d,%d screen %06X, libtiff through the mode %06X (libtiff %08X)\n", x, y, run.at(x, y), want, p);
    }
  std::printf("    %ld of %d visible pixels differ (screen %dx%d)\n", differing, vw * vh, run.frame.width, run.frame.height);
  return differing;
}

TEST(Corpus, TiffScreensAgainstLibtiff) {
  const char* dir = std::getenv("PT_PICTURE_CORPUS");
  if (!dir) GTEST_SKIP() << "set PT_PICTURE_CORPUS to a folder of picture files";
  for (const fs::path& p : corpus_files(dir)) {
    const std::string ext = lower_extension(p);
    if (ext != ".tif" && ext != ".tiff" && ext != ".eps") continue;
    std::ifstream in(p, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), {});
    if (ext == ".eps") {  // the TIFF section, when the binary header names one
      if (bytes.size() < 28 || bytes[0] != 0xC5) continue;
      const uint32_t at = bytes[20] | bytes[21] << 8 | bytes[22] << 16 | uint32_t{bytes[23]} << 24;
      const uint32_t len = bytes[24] | bytes[25] << 8 | bytes[26] << 16 | uint32_t{bytes[27]} << 24;
      if (!at || !len || at >= bytes.size()) continue;
      bytes = Bytes(bytes.begin() + at, bytes.begin() + std::min<size_t>(bytes.size(), size_t{at} + len));
    }
    const std::string label = p.lexically_relative(dir).string();
    for (const char* switches : {"", "/r22"})
      EXPECT_EQ(compare_tiff_screen(label, bytes, switches), 0) << label << " " << switches;
  }
}

}  // namespace
}  // namespace decoders_test
