// Whole-process time to show a picture: pixoram in the headless machine (decode, display,
// exit) against giflib's gif2rgb, libtiff's tiff2rgba and ImageMagick decoding the same file
// (1280x1024 in 256 colours as GIF, LZW TIFF and PCX; 24-bit as LZW TIFF at 1700x1133 and as
// PCX at 1280x1024). Goal: pixoram in at most half the time of each tool. A tool that is
// missing or fails leaves its row unmeasured, and an unmeasured row fails the benchmark like
// a missed goal (exit status 1): nothing is reported as met that was not timed. Everything
// the runs write, the tools' output included, goes into one scratch folder.
//
// Usage: bench_decoders [PIXORAM] [REPEATS]   (PIXORAM defaults to the one beside this tool)
//        bench_decoders --write DIR           (only writes the five pictures)
#include <gif_lib.h>
#include <tiffio.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "bench/common/commands.h"
#include "bench/common/scratch.h"

namespace {

namespace fs = std::filesystem;
using bench::find_tool;
using bench::quoted;
using bench::time_command;
constexpr int kW = 1280, kH = 1024;
constexpr int kRgbW = 1700, kRgbH = 1133;  // a scanned photograph's size

// A photograph-like test picture: smooth gradients with some noise, so that the LZW and
// run-length coders see realistic data rather than flat areas.
uint8_t pixel(int x, int y) {
  uint32_t n = static_cast<uint32_t>(x * 73856093u ^ y * 19349663u);
  n ^= n >> 13;
  return static_cast<uint8_t>(((x / 5 + y / 4) & 0xFF) ^ (n & 0x07));
}

int gif_out(GifFileType* g, const GifByteType* d, int n) {
  static_cast<std::ofstream*>(g->UserData)->write(reinterpret_cast<const char*>(d), n);
  return n;
}

void write_gif(const fs::path& p) {
  std::ofstream out(p, std::ios::binary);
  int err = 0;
  GifFileType* g = EGifOpen(&out, gif_out, &err);
  std::vector<GifColorType> c(256);
  for (int i = 0; i < 256; ++i)
    c[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i), static_cast<GifByteType>(i * 3)};
  ColorMapObject* map = GifMakeMapObject(256, c.data());
  EGifPutScreenDesc(g, kW, kH, 8, 0, map);
  EGifPutImageDesc(g, 0, 0, kW, kH, false, nullptr);
  std::vector<GifPixelType> line(kW);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) line[x] = pixel(x, y);
    EGifPutLine(g, line.data(), kW);
  }
  EGifCloseFile(g, &err);
  GifFreeMapObject(map);
}

// An LZW TIFF of `samples` 8-bit samples a pixel; `line(y, out)` fills one row.
template <typename Line>
void write_lzw_tiff(const fs::path& p, int w, int h, uint16_t samples, uint16_t photometric,
                    uint32_t rows_per_strip, Line line) {
  TIFF* t = TIFFOpen(p.c_str(), "w");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(w));
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(h));
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t{8});
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, uint16_t{PLANARCONFIG_CONTIG});
  TIFFSetField(t, TIFFTAG_COMPRESSION, uint16_t{COMPRESSION_LZW});
  // 0: libtiff's own choice (strips of about 8 KB; one row each for a wide 24-bit picture).
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rows_per_strip != 0 ? rows_per_strip : TIFFDefaultStripSize(t, 0));
  if (photometric == PHOTOMETRIC_PALETTE) {
    std::vector<uint16_t> r(256), gr(256), b(256);
    for (int i = 0; i < 256; ++i) {
      r[i] = static_cast<uint16_t>(i * 257);
      gr[i] = static_cast<uint16_t>((255 - i) * 257);
      b[i] = static_cast<uint16_t>(((i * 3) & 0xFF) * 257);
    }
    TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), gr.data(), b.data());
  }
  std::vector<uint8_t> row(static_cast<size_t>(w) * samples);
  for (int y = 0; y < h; ++y) {
    line(y, row.data());
    TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(y), 0);
  }
  TIFFClose(t);
}

void write_tiff(const fs::path& p) {
  write_lzw_tiff(p, kW, kH, 1, PHOTOMETRIC_PALETTE, 16, [](int y, uint8_t* out) {
    for (int x = 0; x < kW; ++x) out[x] = pixel(x, y);
  });
}

// The three samples of a 24-bit picture: the 8-bit pattern shifted apart per colour.
uint8_t sample(int x, int y, int c) { return static_cast<uint8_t>(pixel(x + 11 * c, y + 5 * c) + 40 * c); }

void write_rgb_tiff(const fs::path& p) {
  write_lzw_tiff(p, kRgbW, kRgbH, 3, PHOTOMETRIC_RGB, 0, [](int y, uint8_t* out) {
    for (int x = 0; x < kRgbW; ++x)
      for (int c = 0; c < 3; ++c) out[3 * x + c] = sample(x, y, c);
  });
}

// Run-length coded PCX lines: each plane's line of `value(x)` bytes.
template <typename Value>
void put_pcx_line(std::vector<uint8_t>& f, Value value) {
  for (int x = 0; x < kW;) {
    const uint8_t v = value(x);
    int run = 1;
    while (x + run < kW && run < 63 && value(x + run) == v) ++run;
    if (run > 1 || (v & 0xC0) == 0xC0) f.push_back(static_cast<uint8_t>(0xC0 | run));
    f.push_back(v);
    x += run;
  }
}

std::vector<uint8_t> pcx_header(uint8_t planes) {
  std::vector<uint8_t> f(128, 0);
  f[0] = 0x0A, f[1] = 5, f[2] = 1, f[3] = 8, f[65] = planes;
  f[8] = (kW - 1) & 0xFF, f[9] = (kW - 1) >> 8, f[10] = (kH - 1) & 0xFF, f[11] = (kH - 1) >> 8;
  f[66] = kW & 0xFF, f[67] = kW >> 8;
  return f;
}

void write_file(const fs::path& p, const std::vector<uint8_t>& f) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(f.data()),
                                          static_cast<std::streamsize>(f.size()));
}

void write_rgb_pcx(const fs::path& p) {
  std::vector<uint8_t> f = pcx_header(3);
  for (int y = 0; y < kH; ++y)
    for (int c = 0; c < 3; ++c) put_pcx_line(f, [&](int x) { return sample(x, y, c); });
  write_file(p, f);
}

void write_pcx(const fs::path& p) {
  std::vector<uint8_t> f = pcx_header(1);
  for (int y = 0; y < kH; ++y) put_pcx_line(f, [&](int x) { return pixel(x, y); });
  f.push_back(0x0C);
  for (int i = 0; i < 768; ++i) f.push_back(static_cast<uint8_t>(i / 3));
  write_file(p, f);
}

void write_pictures(const fs::path& dir) {
  write_gif(dir / "PIC.GIF");
  write_tiff(dir / "PIC.TIF");
  write_pcx(dir / "PIC.PCX");
  write_rgb_tiff(dir / "RGB.TIF");
  write_rgb_pcx(dir / "RGB.PCX");
}

}  // namespace

int main(int argc, char** argv) {
  fs::path self = fs::read_symlink("/proc/self/exe");
  // --write DIR: only write the pictures (for profiling a single run by hand).
  if (argc > 2 && std::string(argv[1]) == "--write") {
    fs::create_directories(argv[2]);
    write_pictures(argv[2]);
    return 0;
  }
  fs::path pixoram = argc > 1 ? fs::path(argv[1]) : self.parent_path() / "pixoram";
  int repeats = argc > 2 ? std::atoi(argv[2]) : 7;
  const bench::Scratch scratch("bench_decoders_");
  const fs::path& dir = scratch.path;
  write_pictures(dir);

  // No beep, one second on the screen (virtual time, so it costs nothing real).
  auto viewer = [&](const char* name) {
    return quoted(pixoram) + " --display=none --drive C=" + quoted(dir) + " C:\\\\" + name +
           " /x /t1 >/dev/null 2>&1";
  };
  const std::string gif2rgb = find_tool({"gif2rgb"});
  const std::string tiff2rgba = find_tool({"tiff2rgba"});
  const std::string magick = find_tool({"magick", "convert"});
  // The tools' files go into the scratch folder too (ImageMagick's picture is thrown away
  // through the null device): gif2rgb with -1 writes one RGB file, where without it it
  // would write three, named after -o plus .R, .G and .B.
  const auto tiff_tool = [&](const char* name) {
    return quoted(fs::path(tiff2rgba)) + " " + quoted(dir / name) + " " + quoted(dir / "out.tif") + " >/dev/null 2>&1";
  };
  const auto magick_tool = [&](const char* name) {
    return quoted(fs::path(magick)) + " " + quoted(dir / name) + " ppm:/dev/null >/dev/null 2>&1";
  };
  struct Row {
    const char* what;
    std::string ours;
    std::string tool;  // empty: not installed
    std::string theirs;
    const char* tool_name;
  } rows[] = {
      {"GIF 1280x1024x256", viewer("PIC.GIF"), gif2rgb,
       quoted(fs::path(gif2rgb)) + " -1 -o " + quoted(dir / "out.rgb") + " " + quoted(dir / "PIC.GIF") +
           " >/dev/null 2>&1",
       "gif2rgb"},
      {"TIFF 1280x1024 LZW", viewer("PIC.TIF"), tiff2rgba, tiff_tool("PIC.TIF"), "tiff2rgba"},
      {"TIFF 1700x1133x16M", viewer("RGB.TIF"), tiff2rgba, tiff_tool("RGB.TIF"), "tiff2rgba"},
      {"PCX 1280x1024x256", viewer("PIC.PCX"), magick, magick_tool("PIC.PCX"), "ImageMagick"},
      {"PCX 1280x1024x16M", viewer("RGB.PCX"), magick, magick_tool("RGB.PCX"), "ImageMagick"},
  };
  // Goal: every format shown (decode, display, exit) in at most half its reference's time.
  constexpr double kGoal = 0.5;
  int missed = 0, unmeasured = 0;
  std::printf("%-20s %12s %12s %8s  %s\n", "picture", "pixoram s", "tool s", "ratio", "tool");
  for (const Row& r : rows) {
    const double ours = time_command(r.ours, repeats);
    const double theirs = r.tool.empty() ? -1 : time_command(r.theirs, repeats);
    if (ours < 0 || theirs <= 0) {
      ++unmeasured;
      const std::string ours_text = ours < 0 ? "failed" : std::to_string(ours).substr(0, 6);
      std::printf("%-20s %12s %12s %8s  %s: could not measure (%s)\n", r.what, ours_text.c_str(), "-",
                  "-", r.tool_name,
                  ours < 0 ? "pixoram failed" : r.tool.empty() ? "not installed" : "the tool failed");
      continue;
    }
    const double ratio = ours / theirs;
    if (ratio > kGoal) ++missed;
    std::printf("%-20s %12.4f %12.4f %8.2f  %s\n", r.what, ours, theirs, ratio, r.tool_name);
  }
  if (unmeasured) {
    std::printf("not measured: %d picture(s) had no reference time; the goal cannot be judged\n", unmeasured);
    return 1;
  }
  if (missed) {
    std::printf("goal missed: %d picture(s) above %.2fx of their tool\n", missed, kGoal);
    return 1;
  }
  std::printf("goal met: every picture at most %.2fx of its tool\n", kGoal);
  return 0;
}
