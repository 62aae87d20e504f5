// Window start-up: how long from starting `pixoram --display=window PICTURE /x` to the
// window's first frame, and to the first frame that shows the picture. Goal: the picture
// within 100 ms.
//
//   bench_window_startup [PIXORAM]    PIXORAM defaults to the pixoram next to this program
//
// Runs itself again under xvfb-run when no display is named. The frames are timed by the
// window itself (PT_WINDOW_TRACE, see window_frontend.h) on the host's monotonic clock,
// which this program reads too just before it starts the viewer. Each run is ended with
// SIGTERM once the picture is shown; the figures are medians of the runs. The program fails
// (status 1) when the goal is missed, a run shows no picture or one ends badly.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

int64_t now_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// A 320x200 PCX of 256 colours, every pixel colour 1 (white): the first frame with a lit
// pixel at 320x200 is the picture.
std::string white_pcx() {
  std::string f(128, '\0');
  f[0] = 0x0A;  // maker
  f[1] = 5;     // version
  f[2] = 1;     // run-length encoded
  f[3] = 8;     // bits per pixel
  auto put16 = [&](size_t at, int v) {
    f[at] = static_cast<char>(v & 0xFF);
    f[at + 1] = static_cast<char>(v >> 8);
  };
  put16(8, 319);   // x max
  put16(10, 199);  // y max
  put16(12, 320);  // dpi
  put16(14, 200);
  f[65] = 1;         // planes
  put16(66, 320);    // bytes per line
  put16(68, 1);      // colour palette
  for (int y = 0; y < 200; ++y) {
    for (int run = 0; run < 5; ++run) f += "\xFF\x01";
    f += "\xC5\x01";
  }
  f += '\x0C';
  std::string pal(768, '\0');
  pal[3] = pal[4] = pal[5] = static_cast<char>(0xFF);
  return f + pal;
}

struct Run {
  double window_ms = -1;   // first frame of any kind
  double picture_ms = -1;  // first frame with the picture
  int status = -1;
};

Run one_run(const std::string& pixoram, const std::string& picture, const std::string& trace) {
  std::filesystem::remove(trace);
  std::vector<std::string> args = {pixoram, "--display=window", picture, "/x"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "PT_WINDOW_TRACE=", 16) != 0) env_text.emplace_back(*e);
  env_text.push_back("PT_WINDOW_TRACE=" + trace);
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Run r;
  const int64_t t0 = now_ns();
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return r;
  const int64_t give_up = t0 + 5'000'000'000LL;
  while (r.picture_ms < 0 && now_ns() < give_up) {
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
      long long ns = 0;
      int w = 0, h = 0;
      unsigned long long lit = 0;
      if (std::sscanf(line.c_str(), "%lld %dx%d %llu", &ns, &w, &h, &lit) != 4) continue;
      double ms = static_cast<double>(ns - t0) / 1e6;
      if (r.window_ms < 0) r.window_ms = ms;
      if (w == 320 && h == 200 && lit > 0) {
        r.picture_ms = ms;
        break;
      }
    }
    if (r.picture_ms < 0) usleep(2000);
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string pixoram =
      argc > 1 ? argv[1] : (std::filesystem::path(self).parent_path() / "pixoram").string();
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    if (std::getenv("BENCH_WINDOW_UNDER_XVFB") ||
        std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
      std::printf("window start-up: not measured, no display and no xvfb-run\n");
      return 0;
    }
    std::string cmd = "BENCH_WINDOW_UNDER_XVFB=1 xvfb-run -a '" + self + "' '" + pixoram + "'";
    return std::system(cmd.c_str()) == 0 ? 0 : 1;
  }
  if (access(pixoram.c_str(), X_OK) != 0) {
    std::printf("window start-up: not measured, no program at %s\n", pixoram.c_str());
    return 0;
  }
  char dir_template[] = "/tmp/bench_window.XXXXXX";
  if (!mkdtemp(dir_template)) return 1;
  const std::string dir = dir_template;
  const std::string picture = dir + "/white.pcx";
  std::ofstream(picture, std::ios::binary) << white_pcx();
  std::vector<double> window, shown;
  int bad_status = 0;
  for (int i = 0; i < 11; ++i) {
    Run r = one_run(pixoram, picture, dir + "/trace");
    if (r.picture_ms < 0) {
      std::printf("run %d: no picture within 5 s\n", i + 1);
      continue;
    }
    window.push_back(r.window_ms);
    shown.push_back(r.picture_ms);
    if (r.status != 128 + SIGTERM) bad_status = r.status;
  }
  std::filesystem::remove_all(dir);
  if (shown.empty()) return 1;
  std::printf("window start-up, first frame:             %8.1f ms (median of %zu)\n",
              median(window), window.size());
  std::printf("window start-up, first frame with picture: %7.1f ms (goal: under 100 ms)\n",
              median(shown));
  if (bad_status) std::printf("a run ended with status %d instead of %d on SIGTERM\n", bad_status, 128 + SIGTERM);
  const bool met = median(shown) < 100.0 && bad_status == 0 && shown.size() == 11;
  std::printf("goal %s\n", met ? "met" : "missed");
  return met ? 0 : 1;
}
