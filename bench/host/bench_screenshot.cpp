// Screenshots: a whole `pixoram --screenshot=OUT.png PICTURE` run of a 1280x1024 picture
// against ImageMagick converting the same picture to PNG, and the file's size against the
// PNG libpng's simplified writer makes of the same screen (what screenshots used before).
// Goal: for a 256-colour GIF, at most 0.5x ImageMagick's time; for it and a true-colour
// TIFF, no file larger than the simplified writer's (the TIFF's time is shown, not judged:
// true-colour screens that run-length matching would make larger are packed at level 6).
// Times are the best of the runs, so that a
// busy machine disturbs both sides alike. A tool that is missing or fails fails the
// benchmark: nothing is reported as met that was not measured.
//
//   bench_screenshot [PIXORAM [RUNS]]   PIXORAM defaults to the one beside this program
//   bench_screenshot --write DIR        only writes the two pictures (for profiling by hand)
#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/common/commands.h"
#include "bench/common/scratch.h"

namespace {

namespace fs = std::filesystem;
constexpr int kW = 1280, kH = 1024;

// A photograph-like scene: soft shapes and gradients with grain, so that neither the
// filters nor deflate see flat areas only.
void scene(int x, int y, uint8_t rgb[3]) {
  const double u = x / static_cast<double>(kW), v = y / static_cast<double>(kH);
  uint32_t n = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
  n ^= n >> 13;
  n *= 0x5bd1e995u;
  const int grain = static_cast<int>(n >> 29) - 4;
  const double a = 0.5 + 0.5 * std::sin(6.0 * u + 3.0 * std::sin(4.0 * v));
  const double b = 0.5 + 0.5 * std::cos(5.0 * v - 2.0 * u);
  const double c = std::hypot(u - 0.6, v - 0.4) < 0.25 ? 0.9 : 0.2 + 0.5 * u * v;
  const double k[3] = {a, b, c};
  for (int i = 0; i < 3; ++i)
    rgb[i] = static_cast<uint8_t>(std::clamp(static_cast<int>(k[i] * 255.0) + grain, 0, 255));
}

int gif_out(GifFileType* g, const GifByteType* d, int n) {
  static_cast<std::ofstream*>(g->UserData)->write(reinterpret_cast<const char*>(d), n);
  return n;
}

// The scene in a 6x6x6 colour cube with ordered dithering, as a 256-colour GIF.
bool write_gif(const fs::path& p) {
  std::ofstream out(p, std::ios::binary);
  int err = 0;
  GifFileType* g = EGifOpen(&out, gif_out, &err);
  if (g == nullptr) return false;
  std::vector<GifColorType> c(256);
  for (int i = 0; i < 216; ++i)
    c[static_cast<size_t>(i)] = {static_cast<GifByteType>(i / 36 * 51),
                                 static_cast<GifByteType>(i / 6 % 6 * 51),
                                 static_cast<GifByteType>(i % 6 * 51)};
  ColorMapObject* map = GifMakeMapObject(256, c.data());
  bool ok = EGifPutScreenDesc(g, kW, kH, 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(g, 0, 0, kW, kH, false, nullptr) == GIF_OK;
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  std::vector<GifPixelType> line(kW);
  for (int y = 0; ok && y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      uint8_t rgb[3];
      scene(x, y, rgb);
      int level[3];
      for (int i = 0; i < 3; ++i)
        level[i] = std::min(5, (rgb[i] * 5 + kBayer[y % 4][x % 4] * 16) / 255);
      line[static_cast<size_t>(x)] = static_cast<GifPixelType>(level[0] * 36 + level[1] * 6 + level[2]);
    }
    ok = EGifPutLine(g, line.data(), kW) == GIF_OK;
  }
  ok = EGifCloseFile(g, &err) == GIF_OK && ok;
  GifFreeMapObject(map);
  return ok && out.good();
}

bool write_tiff(const fs::path& p) {
  TIFF* t = TIFFOpen(p.c_str(), "w");
  if (t == nullptr) return false;
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t{kW});
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t{kH});
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t{8});
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t{3});
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, uint16_t{PHOTOMETRIC_RGB});
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, uint16_t{PLANARCONFIG_CONTIG});
  TIFFSetField(t, TIFFTAG_COMPRESSION, uint16_t{COMPRESSION_NONE});
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t{8});
  std::vector<uint8_t> line(kW * 3);
  bool ok = true;
  for (int y = 0; ok && y < kH; ++y) {
    for (int x = 0; x < kW; ++x) scene(x, y, &line[static_cast<size_t>(x) * 3]);
    ok = TIFFWriteScanline(t, line.data(), static_cast<uint32_t>(y), 0) == 1;
  }
  TIFFClose(t);
  return ok;
}

// The size of the PNG libpng's simplified writer makes of the screen in `png` (level 6,
// every filter tried), and that screen's size; 0 when the file cannot be read.
size_t simplified_size(const fs::path& png, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, png.c_str())) return 0;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return 0;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  png_image out{};
  out.version = PNG_IMAGE_VERSION;
  out.width = image.width;
  out.height = image.height;
  out.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&out, nullptr, &size, 0, rgb.data(), 0, nullptr)) return 0;
  return size;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--write")
    return write_gif(fs::path(argv[2]) / "PIC.GIF") && write_tiff(fs::path(argv[2]) / "PIC.TIF") ? 0 : 1;
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const fs::path pixoram = argc > 1 ? fs::path(argv[1]) : self.parent_path() / "pixoram";
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  bench::Scratch scratch("bench_screenshot_");
  const fs::path& dir = scratch.path;
  if (!write_gif(dir / "PIC.GIF") || !write_tiff(dir / "PIC.TIF")) {
    std::printf("screenshot: could not write the test pictures\n");
    return 1;
  }
  const std::string magick = bench::find_tool({"magick", "convert"});
  struct Row {
    const char* what;
    const char* picture;
    bool timed;  // the time is held to the goal
  } rows[] = {{"GIF 1280x1024x256", "PIC.GIF", true}, {"TIFF 1280x1024 RGB", "PIC.TIF", false}};
  constexpr double kGoal = 0.5;
  int missed = 0, unmeasured = 0;
  std::printf("%-20s %10s %10s %7s %10s %10s\n", "picture", "pixoram s", "convert s", "ratio",
              "PNG bytes", "before");
  for (const Row& r : rows) {
    const fs::path shot = dir / "shot.png";
    fs::remove(shot);
    // No beep, one second on the screen (virtual time, so it costs nothing real).
    const std::string ours = bench::quoted(pixoram) + " --screenshot=" + bench::quoted(shot) + " --drive C=" +
                             bench::quoted(dir) + " C:\\\\" + r.picture + " /x /t1 >/dev/null 2>&1";
    const std::string theirs = bench::quoted(magick) + " " + bench::quoted(dir / r.picture) + " " +
                               bench::quoted(dir / "magick.png") + " >/dev/null 2>&1";
    const double our_time = bench::time_command(ours, runs);
    const double their_time = magick.empty() ? -1 : bench::time_command(theirs, runs);
    int width = 0, height = 0;
    const size_t before = our_time < 0 ? 0 : simplified_size(shot, width, height);
    std::error_code ec;
    const uintmax_t bytes = fs::file_size(shot, ec);
    if (our_time < 0 || their_time <= 0 || before == 0 || ec) {
      ++unmeasured;
      std::printf("%-20s could not measure (%s)\n", r.what,
                  our_time < 0      ? "pixoram failed"
                  : magick.empty()  ? "ImageMagick's convert is not installed"
                  : their_time <= 0 ? "convert failed"
                                    : "no screenshot to read");
      continue;
    }
    const double ratio = our_time / their_time;
    const bool size_ok = bytes <= before && width == kW && height == kH;
    if ((r.timed && ratio > kGoal) || !size_ok) ++missed;
    std::printf("%-20s %10.4f %10.4f %7.2f %10ju %10zu%s%s\n", r.what, our_time, their_time, ratio,
                bytes, before, r.timed ? "" : "  (time not judged)",
                width == kW && height == kH ? "" : "  (not a 1280x1024 screen)");
  }
  if (unmeasured) {
    std::printf("not measured: %d picture(s); the goal cannot be judged\n", unmeasured);
    return 1;
  }
  if (missed) {
    std::printf("goal missed: %d picture(s) above %.2fx of convert or larger than before\n", missed,
                kGoal);
    return 1;
  }
  std::printf("goal met: the GIF's screenshot run at most %.2fx of convert, no file larger than before\n",
              kGoal);
  return 0;
}
