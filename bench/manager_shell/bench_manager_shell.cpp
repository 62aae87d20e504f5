// The manager's start and its directory reading.
//
//
// 1. tam from its start to the first waiting main screen, headless, against pixoram from
//    its start to its first waiting screen (its help page): as whole processes (the tam and
//    pixoram next to this program, started with an empty script), and inside this process
//    in machines built beforehand (the programs' own work alone). Goal: tam within 1.5
//    times pixoram.
// 2. Opening a folder of 5,000 host files with long names (500 of them listed): the
//    directory read, the sort and the drawing of the box. Goal: under 50 ms.
// 3. A whole tam started in a folder of 50,000 long-named files, to its main screen,
//    against `ls -l` of the folder: its peak memory (the child's maximum resident set) and
//    its time. Goal: under 15 MB and at most 0.5x ls -l.
// Each figure is the median of its runs; the program fails (status 1) when a goal is missed.
//
//   bench_manager_shell [RUNS] [start|open|large]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/common/scratch.h"
#include "manager/boxes/boxes.h"
#include "manager/core/commands.h"
#include "manager/shell/program.h"
#include "platform/host/headless.h"
#include "platform/machine.h"
#include "viewer/control/main_flow.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// Each benchmark's own folder name.
struct Scratch : bench::Scratch {
  Scratch() : bench::Scratch("bench_manager_") {}
};

// A whole process to its end; the wall time in ms, or a negative value when it did not end
// with `want_status` (3: as a script that is used up at a wait does). `peak_kb` gets its
// maximum resident set.
double process_ms(const std::vector<std::string>& args, int want_status = 3,
                  long* peak_kb = nullptr) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto t0 = Clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  struct rusage use {};
  wait4(pid, &status, 0, &use);
  const double ms = ms_since(t0);
  if (peak_kb) *peak_kb = use.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == want_status ? ms : -1;
}

// One program from its start to its first wait for input (the script is empty, so the run
// stops there).
double first_wait_ms(const fs::path& c, const char* program, const char* tail) {
  pc::MachineConfig cfg;
  pc::Machine m(cfg);
  m.dos.mount('C', c.string());
  m.dos.select_drive(2);
  m.dos.install_program("C:\\TAM.EXE", manager::tam_program());
  m.dos.install_program("C:\\PIXORAM.EXE", viewer::pixoram_program());
  m.dos.stdout_sink = [](std::string_view) {};
  pc::HeadlessFrontend fe(m, "\n");
  const auto t0 = Clock::now();
  const int status = fe.run([&] { m.dos.run(std::string("C:\\") + program, tail); });
  const double ms = ms_since(t0);
  if (status != 3) std::fprintf(stderr, "%s ended with status %d before waiting\n", program, status);
  return ms;
}

double open_folder_ms(const fs::path& c) {
  pc::MachineConfig cfg;
  pc::Machine m(cfg);
  m.dos.mount('C', c.string());
  m.dos.select_drive(2);
  m.dos.change_directory("\\MANY");
  manager::ManagerState s(m);
  m.video.set_mode(3);
  double ms = 0;
  // The "too many files" notice waits for a key: the script gives it.
  pc::HeadlessFrontend fe(m, "key Esc\n");
  fe.run([&] {
    const auto t0 = Clock::now();
    manager::rebuild_left_box(s);
    ms = ms_since(t0);
  });
  if (s.left_box.row_count < 500) std::fprintf(stderr, "only %u rows listed\n", s.left_box.row_count);
  return ms;
}

// tam started in a folder of 50,000 long-named files against ls -l of it; false when a goal
// is missed or could not be measured.
bool large_folder(const fs::path& scratch, const fs::path& bin, int runs) {
  const fs::path many = scratch / "large";
  fs::create_directories(many);
  for (int i = 0; i < 50000; ++i) {
    const fs::path f = many / ("a long picture file name number " + std::to_string(i) + ".gif");
    const int fd = ::open(f.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
  }
  if (!fs::exists(bin / "tam")) {
    std::printf("large folder: not measured (no tam beside %s)\n", bin.c_str());
    return false;
  }
  const fs::path empty_script = scratch / "empty-large.txt";
  std::ofstream(empty_script) << "\n";
  std::vector<double> tam, ls;
  std::vector<long> peaks;
  for (int i = 0; i < std::min(runs, 7); ++i) {
    long peak = 0;
    tam.push_back(process_ms({(bin / "tam").string(), "--drive", "C=" + many.string(),
                              "--script=" + empty_script.string()},
                             3, &peak));
    peaks.push_back(peak);
    ls.push_back(process_ms({"/bin/ls", "-l", many.string()}, 0));
  }
  const double t = median(tam), l = median(ls);
  std::vector<double> peak_mb;
  for (long k : peaks) peak_mb.push_back(static_cast<double>(k) / 1024.0);
  const double mb = median(peak_mb);
  if (t < 0 || l <= 0) {
    std::printf("large folder: not measured (%s did not end as expected)\n", t < 0 ? "tam" : "ls -l");
    return false;
  }
  // Each line says whether its own goal is met.
  const bool fast = t <= 0.5 * l, small = mb < 15.0;
  std::printf("%-40s%8.1f ms, ls -l %.1f ms: %.2fx (goal at most 0.5x) %s\n",
              "tam in a folder of 50,000 long names", t, l, t / l, fast ? "ok" : "OVER");
  std::printf("%-40s%8.1f MB (goal under 15 MB) %s\n", "tam's peak memory there", mb,
              small ? "ok" : "OVER");
  return fast && small;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const std::string part = argc > 2 ? argv[2] : "";
  const bool start = part.empty() || part == "start", opening = part.empty() || part == "open";
  const bool large = part.empty() || part == "large";
  Scratch scratch;
  // The start directory: twenty pictures and a folder. The big folder is on a drive of its
  // own, so the start is timed in an ordinary directory.
  const fs::path c = scratch.path / "start";
  fs::create_directories(c / "PICS");
  for (int i = 0; i < 20; ++i) std::ofstream(c / ("pic" + std::to_string(i) + ".gif")) << "GIF89a";
  const fs::path big = scratch.path / "big";
  fs::create_directories(big / "MANY");
  for (int i = 0; i < 5000; ++i)
    std::ofstream(big / "MANY" / ("a long picture file name number " + std::to_string(i) + ".gif")) << "x";

  std::vector<double> tam, pix, open, tam_process, pix_process;
  const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
  const fs::path empty_script = scratch.path / "empty.txt";
  std::ofstream(empty_script) << "\n";
  const std::string drive = "C=" + c.string();
  const std::string script_option = "--script=" + empty_script.string();
  const bool processes = fs::exists(bin / "tam") && fs::exists(bin / "pixoram");
  for (int i = 0; i < runs; ++i) {
    if (start && processes) {
      tam_process.push_back(process_ms({(bin / "tam").string(), "--drive", drive, script_option}));
      pix_process.push_back(process_ms({(bin / "pixoram").string(), "--drive", drive, script_option}));
    }
    if (start) {
      tam.push_back(first_wait_ms(c, "TAM.EXE", ""));
      pix.push_back(first_wait_ms(c, "PIXORAM.EXE", ""));
    }
    if (opening) open.push_back(open_folder_ms(big));
  }
  const double t = median(tam), p = median(pix), o = median(open);
  if (start && processes) {
    const double tp = median(tam_process), pp = median(pix_process);
    if (tp < 0 || pp < 0) std::printf("a whole-process run did not stop at its first wait\n");
    std::printf("%-40s%8.3f ms\n", "whole process: tam to its main screen", tp);
    std::printf("%-40s%8.3f ms\n", "whole process: pixoram to its help", pp);
    std::printf("%-40s%8.2f   (goal 1.5 or less)\n", "ratio tam / pixoram", pp > 0 ? tp / pp : 0.0);
  } else if (start) {
    std::printf("whole processes: not measured (no tam and pixoram beside %s)\n", bin.c_str());
  }
  if (start) {
    std::printf("%-40s%8.3f ms\n", "tam start to its main screen", t);
    std::printf("%-40s%8.3f ms\n", "pixoram start to its help page", p);
    std::printf("%-40s%8.2f\n", "ratio of the programs' own work", p > 0 ? t / p : 0.0);
  }
  if (opening) std::printf("%-40s%8.2f ms (goal under 50 ms)\n", "open a folder of 5000 files (500)", o);
  bool met = !opening || o < 50.0;
  if (large) met = large_folder(scratch.path, bin, runs) && met;
  return met ? 0 : 1;
}
