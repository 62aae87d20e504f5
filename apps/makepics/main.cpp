// makepics OUTDIR: writes the demonstration pictures, one in every format and depth the
// viewer shows, all drawn here (nothing is copied from elsewhere).
#include <tiffio.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pictures.h"
#include "writers.h"

using namespace makepics;

// Draws the pictures once in memory, then runs a table of named jobs that each write one of them
// into OUTDIR. The exit code is 0 when all jobs succeed, 1 when at least one writer reports an
// error, and 2 when the arguments are wrong or the directory cannot be made.
int main(int argc, char** argv) {
  // The argument count is tested first, so argv[1] is only read when it exists.
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fprintf(argc == 2 ? stdout : stderr,
                 "Usage: makepics OUTDIR\n"
                 "Writes demonstration pictures (GIF, PCX, PCC, TIFF, EPS in 2, 16, 256 and\n"
                 "16M colours) into OUTDIR, which is created when missing.\n");
    // With one argument only --help gets here, which counts as success; a wrong count is an error.
    return argc == 2 ? 0 : 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  // The error_code form reports failure through ec instead of throwing, and a directory that
  // already exists is no error.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "makepics: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return 2;
  }
  auto at = [&](const char* name) { return (dir / name).string(); };

  // The jobs below capture these pictures by reference, so they must stay alive until the loop has
  // run.
  const IndexedPicture fractal = mandelbrot(320, 200);
  const IndexedPicture fractal_big = mandelbrot(640, 480);
  const IndexedPicture rings = rings16(640, 480);
  const IndexedPicture rings_small = rings16(320, 200);
  const IndexedPicture bilevel = mono(640, 350);
  const IndexedPicture grey = grey_ramp(320, 200);
  const RgbPicture field = colour_field(320, 200);

  struct Job {
    const char* name;
    std::function<std::string(const std::string&)> write;
  };
  const std::vector<Job> jobs = {
      {"fractal.gif", [&](const std::string& p) { return write_gif(p, fractal); }},
      {"rings.gif", [&](const std::string& p) { return write_gif(p, rings); }},
      {"mono.gif", [&](const std::string& p) { return write_gif(p, bilevel); }},
      {"fractal.pcx", [&](const std::string& p) { return write_pcx(p, fractal_big, PcxLayout::Palette256); }},
      {"rings.pcx", [&](const std::string& p) { return write_pcx(p, rings_small, PcxLayout::Planes16); }},
      {"mono.pcc", [&](const std::string& p) { return write_pcx(p, bilevel, PcxLayout::Mono); }},
      {"colours.pcx", [&](const std::string& p) { return write_pcx_rgb(p, field); }},
      {"fractal.tif", [&](const std::string& p) { return write_tiff(p, fractal, COMPRESSION_LZW); }},
      {"rings.tif", [&](const std::string& p) { return write_tiff(p, rings, COMPRESSION_PACKBITS); }},
      {"mono.tif", [&](const std::string& p) { return write_tiff(p, bilevel, COMPRESSION_NONE); }},
      {"grey.tif", [&](const std::string& p) { return write_tiff(p, grey, COMPRESSION_NONE, true); }},
      {"colours.tif", [&](const std::string& p) { return write_tiff_rgb(p, field, COMPRESSION_PACKBITS); }},
      {"preview.eps", [&](const std::string& p) { return write_eps(p, fractal, at("preview.tmp")); }},
  };
  // A failed job is reported and counted, but the remaining pictures are still written.
  int failures = 0;
  for (const Job& j : jobs) {
    if (std::string e = j.write(at(j.name)); !e.empty()) {
      std::fprintf(stderr, "makepics: %s\n", e.c_str());
      ++failures;
    }
  }
  // With 13 jobs and 2 failures this prints 11.
  std::printf("makepics: %zu pictures in %s\n", jobs.size() - static_cast<size_t>(failures), dir.c_str());
  return failures ? 1 : 0;
}
