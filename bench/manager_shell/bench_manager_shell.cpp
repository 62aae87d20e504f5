// The manager's start and its directory reading.
//
//   bench_manager_shell [RUNS] [start|open]   (both parts by default)
//
// 1. tam from its start to the first waiting main screen, headless, against pixoram from
//    its start to its first waiting screen (its help page): as whole processes (the tam and
//    pixoram next to this program, started with an empty script), and inside this process
//    in machines built beforehand (the programs' own work alone). Goal: tam within 1.5
//    times pixoram.
// 2. Opening a folder of 5,000 host files with long names (500 of them listed): the
//    directory read, the sort and the drawing of the box. Goal: under 50 ms.
// Each figure is the median of its runs.
#include <fcntl.h>
#include <spawn.h>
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
// as a script that is used up at a wait does (status 3).
double process_ms(const std::vector<std::string>& args) {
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
  waitpid(pid, &status, 0);
  const double ms = ms_since(t0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 3 ? ms : -1;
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

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const std::string part = argc > 2 ? argv[2] : "";
  const bool start = part != "open", opening = part != "start";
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
  return 0;
}
