// Start-up cost: building a machine (first in a fresh process and again in a warm one),
// loading the ROM fonts alone, and a whole headless pixoram run on a 1x1 GIF.
//
//   bench_video_startup [PIXORAM]     PIXORAM defaults to the pixoram next to this program
//
// Each figure is the median of its runs. The pixoram run includes process start and
// dynamic linking, which no machine code can change; it is there to show what share of a
// run the machine's construction is.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/hardware/font_psf.h"
#include "platform/machine.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// Runs argv to its end; returns the wall time in ms, or a negative value when it failed.
double run_ms(const std::vector<std::string>& args, std::string* out = nullptr) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int pipe_fd[2];
  if (pipe(pipe_fd) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fd[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipe_fd[0]);
  auto t0 = Clock::now();
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fd[1]);
  std::string text;
  char buf[256];
  ssize_t n;
  while ((n = read(pipe_fd[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(pipe_fd[0]);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  double t = ms_since(t0);
  if (out) *out = text;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? t : -1;
}

// The smallest GIF: 1x1, two colours, one LZW code and the end code.
constexpr unsigned char kTinyGif[] = {
    'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF,
    0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--first-machine") == 0) {
    auto t0 = Clock::now();
    { pc::Machine m; }
    std::printf("%.4f\n", ms_since(t0));
    return 0;
  }
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string pixoram =
      argc > 1 ? argv[1] : (std::filesystem::path(self).parent_path() / "pixoram").string();

  std::vector<double> first;
  for (int i = 0; i < 21; ++i) {
    std::string out;
    if (run_ms({self, "--first-machine"}, &out) < 0) break;
    first.push_back(std::atof(out.c_str()));
  }
  std::printf("machine construction, first in a process: %8.3f ms\n", median(first));

  std::vector<double> warm;
  for (int i = 0; i < 21; ++i) {
    auto t0 = Clock::now();
    { pc::Machine m; }
    warm.push_back(ms_since(t0));
  }
  std::printf("machine construction, warm process:       %8.3f ms\n", median(warm));

  pc::MachineConfig cfg;
  std::vector<double> fonts;
  for (int i = 0; i < 51; ++i) {
    auto t0 = Clock::now();
    pc::RomFonts f = pc::load_rom_fonts(cfg.font_dir);
    fonts.push_back(ms_since(t0));
    if (f.f16.height != 16) return 1;
  }
  std::printf("ROM fonts alone:                          %8.3f ms\n", median(fonts));

  if (access(pixoram.c_str(), X_OK) != 0) {
    std::printf("pixoram run: not measured, no program at %s\n", pixoram.c_str());
    return 0;
  }
  char dir_template[] = "/tmp/bench_startup.XXXXXX";
  if (!mkdtemp(dir_template)) return 1;
  const std::string gif = std::string(dir_template) + "/tiny.gif";
  std::ofstream(gif, std::ios::binary)
      .write(reinterpret_cast<const char*>(kTinyGif), sizeof kTinyGif);
  std::vector<double> runs;
  for (int i = 0; i < 21; ++i) {
    double t = run_ms({pixoram, "--display=none", gif, "/t1", "/x"});
    if (t < 0) {
      std::printf("pixoram run failed: %s --display=none %s /t1 /x\n", pixoram.c_str(),
                  gif.c_str());
      break;
    }
    runs.push_back(t);
  }
  std::filesystem::remove_all(dir_template);
  if (!runs.empty())
    std::printf("headless pixoram run on a 1x1 GIF:        %8.3f ms (process start included)\n",
                median(runs));
  return 0;
}
