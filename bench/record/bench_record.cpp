// Recording a headless run: the demo's slide show (makepics' 13 pictures, each faded in,
// shown 3 s and faded out) recorded in virtual time, against the show's own length.
//
//   bench_record [MAKEPICS]     MAKEPICS defaults to the makepics next to this program
//
// Prints, per format, the wall time of the recorded run, the show's length and their ratio.
// Goal: the GIF (what `make demo` writes) and the MP4 record in under a fifth of the show's
// length (ratio < 0.2); the WebM's ratio is printed with no goal (VP9's encoder is the
// slow part of it, however it is set). Fails when a goal is missed.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "bench/common/scratch.h"
#include "platform/host/headless.h"
#include "platform/host/record/recorder.h"
#include "platform/machine.h"
#include "viewer/control/main_flow.h"

namespace {

struct Figure {
  double wall_s = -1;
  double show_s = 0;
};

Figure record_show(const std::filesystem::path& pictures, const std::filesystem::path& file) {
  Figure f;
  pc::Machine m;
  if (!m.dos.mount('C', pictures.parent_path().string()).ok() || !m.dos.mount('D', pictures.string()).ok())
    return f;
  m.dos.install_program("C:\\PIXORAM.EXE", viewer::pixoram_program());
  m.dos.stdout_sink = [](std::string_view) {};  // the show's end message is not a figure
  pc::HeadlessFrontend fe(m);
  const auto t0 = std::chrono::steady_clock::now();
  std::string error;
  auto rec = pc::Recorder::open(m.hw, file.string(), error);
  if (!rec || !(error = rec->start()).empty()) {
    std::fprintf(stderr, "bench_record: %s\n", error.c_str());
    return f;
  }
  fe.run([&] { m.dos.run("C:\\PIXORAM.EXE", "D:\\*.* /t3 /u /f /c"); });
  f.show_s = static_cast<double>(m.hw.clock.now()) / 1e9;
  if (std::string e = rec->finish(); !e.empty()) {
    std::fprintf(stderr, "bench_record: %s\n", e.c_str());
    return f;
  }
  f.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  const std::string makepics = argc > 1 ? argv[1] : (self.parent_path() / "makepics").string();
  bench::Scratch scratch("bench_record_");
  const fs::path pictures = scratch.path / "pictures";
  const std::string cmd = "'" + makepics + "' '" + pictures.string() + "' >/dev/null";
  if (std::system(cmd.c_str()) != 0) {
    std::fprintf(stderr, "bench_record: cannot run %s\n", makepics.c_str());
    return 2;
  }
  int count = 0;
  for (const auto& e : fs::directory_iterator(pictures)) count += e.is_regular_file();

  bool ok = true;
  struct Row {
    const char* ext;
    bool goal;
    int runs;
  };
  for (const Row& row : {Row{"gif", true, 3}, Row{"mp4", true, 1}, Row{"webm", false, 1}}) {
    Figure best;
    for (int i = 0; i < row.runs; ++i) {
      Figure f = record_show(pictures, scratch.path / (std::string("show.") + row.ext));
      if (f.wall_s < 0) {
        best = f;
        break;
      }
      if (best.wall_s < 0 || f.wall_s < best.wall_s) best = f;
    }
    if (best.wall_s < 0) {
      std::printf("record %-4s: the recording failed\n", row.ext);
      ok = false;
      continue;
    }
    const double ratio = best.wall_s / best.show_s;
    const bool met = !row.goal || ratio < 0.2;
    std::printf("record %-4s: %d pictures, show %.1f s recorded in %.2f s: ratio %.3f (%s)\n", row.ext, count,
                best.show_s, best.wall_s, ratio,
                row.goal ? (met ? "goal < 0.2 met" : "goal < 0.2 MISSED") : "no goal");
    ok = ok && met;
  }
  return ok ? 0 : 1;
}
