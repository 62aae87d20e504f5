// Lines per second through write_scan_line for a 1280x1024 picture in every colour depth,
// each set against a plain memcpy of the same screen bytes. Goal: a whole screen within
// 2x the memcpy time; the program fails (status 1) when a depth misses it or cannot be
// measured. Each figure is the best of several runs, so that a busy machine
// disturbs both sides alike.
//
//   bench_display [runs [depth]]   runs: timed runs per figure (default 15); depth: only
//                                  the depths whose name contains this text (for profiling)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/machine.h"
#include "viewer/core/viewer.h"
#include "viewer/display/display.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(const std::function<void()>& fn, int runs) {
  fn();  // warm up
  double best = 0;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    fn();
    const double t = std::chrono::duration<double>(Clock::now() - start).count();
    if (i == 0 || t < best) best = t;
  }
  return best;
}

struct Depth {
  const char* name;
  uint16_t request;
  int kind;  // 16, 256 or 24 (source format)
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const char* only = argc > 2 ? argv[2] : nullptr;
  const Depth depths[] = {{"16 colours (106h)", 15, 16},  {"256 colours (107h)", 16, 256},
                          {"32K colours (119h)", 29, 24}, {"64K colours (11Ah)", 30, 24},
                          {"16M colours (11Bh)", 31, 24}};
  constexpr uint16_t kWidth = 1280, kHeight = 1024;
  int failures = 0;
  std::printf("%-20s %12s %12s %8s\n", "depth", "lines/s", "screen ms", "x memcpy");
  for (const Depth& d : depths) {
    if (only != nullptr && std::strstr(d.name, only) == nullptr) continue;
    pc::Machine m;
    pc::Process process{m, 0x1000, "", ""};
    viewer::Viewer v(process);
    v.seams.on_fatal = [](viewer::FatalError e) {
      std::fprintf(stderr, "mode set failed with error %u\n", static_cast<unsigned>(e));
      throw static_cast<uint8_t>(e);
    };
    v.display.picture.width = kWidth;
    v.display.picture.height = kHeight;
    v.display.picture.colour_count = d.kind == 16 ? 16 : 256;
    v.control.switches.mode_request = d.request;
    try {
      if (d.kind == 16) viewer::select_mode_16(v);
      else if (d.kind == 256) viewer::select_mode_256(v);
      else if (viewer::select_mode_direct(v) == 0xFFFF) throw uint8_t{0};
    } catch (uint8_t) {
      std::printf("%-20s not measured: the machine has no such mode\n", d.name);
      ++failures;
      continue;
    }

    // Source lines in the decoder's format.
    const size_t source_bytes = d.kind == 16 ? 4u * viewer::plane_length(v, kWidth / 8)
                                : d.kind == 256 ? kWidth
                                                : kWidth * 3u;
    std::vector<uint8_t> line(source_bytes);
    for (size_t i = 0; i < line.size(); ++i) line[i] = static_cast<uint8_t>(i * 37 + 11);
    const double screen = seconds(
        [&] {
          for (uint16_t y = 0; y < kHeight; ++y)
            viewer::write_scan_line(v, line.data(), kWidth / 8, y);
        },
        runs);

    // The same screen bytes with memcpy.
    const size_t screen_bytes = static_cast<size_t>(v.display.geometry.bytes_per_line) * kHeight *
                                (d.kind == 16 ? 4 : 1);
    std::vector<uint8_t> from(screen_bytes, 0x5A), to(screen_bytes);
    const double copy = seconds([&] { std::memcpy(to.data(), from.data(), screen_bytes); }, runs);
    const double ratio = screen / copy;
    std::printf("%-20s %12.0f %12.3f %8.2f\n", d.name, kHeight / screen, screen * 1e3, ratio);
    if (ratio > 2.0) ++failures;
  }
  std::printf("goal: every depth within 2x memcpy: %s\n", failures == 0 ? "met" : "not met");
  return failures == 0 ? 0 : 1;
}
