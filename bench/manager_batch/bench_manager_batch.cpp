// Load Batch of a 500-line batch file and Save Batch of 500 entries, headless in virtual
// time. The figures are the wall time of the load (from opening the file to the right box
// redrawn) and of the save (from the name's Enter to the file in place, the progress
// box's closing pause included), median of the runs. Goal: each under 50 ms.
//
//   bench_manager_batch [RUNS]     RUNS defaults to 5
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/common/scratch.h"
#include "manager/batch/batch.h"
#include "manager/core/commands.h"
#include "manager/core/state.h"
#include "platform/host/headless.h"
#include "platform/machine.h"
#include "shared/ui/input.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each benchmark's own folder name.
struct Scratch : bench::Scratch {
  Scratch() : bench::Scratch("bench_batch_") {}
};

// The user: one key word at each wait for input.
class Keys : public pc::HeadlessFrontend {
 public:
  explicit Keys(pc::Machine& m) : pc::HeadlessFrontend(m) {}
  void on_idle(pc::Hardware& hw, bool clock_was_read) override {
    if (!keys.empty() && hw.keyboard.empty()) {
      if (keys.front() == ui::key::kEnter && keys.size() == 2) start = Clock::now();
      hw.keyboard.push(keys.front());
      keys.pop_front();
      return;
    }
    pc::HeadlessFrontend::on_idle(hw, clock_was_read);
  }
  std::deque<uint16_t> keys;
  Clock::time_point start;
};

struct Machine {
  explicit Machine(const fs::path& c) : m(config()), user(m), s(m) {
    m.dos.mount('C', c.string());
    m.dos.select_drive(2);
    m.video.set_mode(3);
    m.hw.host = &user;
  }
  ~Machine() { m.hw.host = nullptr; }
  static pc::MachineConfig config() {
    pc::MachineConfig cfg;
    cfg.time = pc::TimeMode::Virtual;
    return cfg;
  }
  pc::Machine m;
  Keys user;
  manager::ManagerState s;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  Scratch scratch;
  fs::create_directories(scratch.path / "PICS");
  std::string text;
  for (int i = 0; i < 500; ++i) {
    const std::string name = "P" + std::to_string(i) + ".GIF";
    if (i % 2 == 0) std::ofstream(scratch.path / "PICS" / name, std::ios::binary) << "GIF89a";
    text += "PIXORAM C:\\PICS\\" + name + " /c/t5/p10:20/a100:200/x/d\r\n";
  }
  std::ofstream(scratch.path / "SHOW.BAT", std::ios::binary) << text;

  std::vector<double> load_ms, save_ms;
  int rows = 0;
  std::size_t saved_bytes = 0;
  for (int r = 0; r < runs; ++r) {
    Machine mc(scratch.path);
    const auto t0 = Clock::now();
    manager::load_batch_file(mc.s, "C:\\SHOW.BAT");
    load_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    rows = manager::batch_row_count(mc.s);

    mc.s.right_box.selection.clear();
    for (uint16_t i = 1; i <= 500; ++i) mc.s.right_box.selection.push_back(i);
    for (int i = 0; i < 5; ++i) mc.user.keys.push_back(ui::key::kDel);
    for (char c : std::string("OUT.BAT")) mc.user.keys.push_back(static_cast<uint8_t>(c));
    mc.user.keys.push_back(ui::key::kEnter);
    mc.user.keys.push_back('y');
    try {
      manager::save_batch(mc.s);
    } catch (const pc::HostStop&) {
      std::printf("save did not finish\n");
      return 1;
    }
    save_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - mc.user.start).count());
    std::error_code ec;
    saved_bytes = fs::file_size(scratch.path / "out.bat", ec);
    fs::remove(scratch.path / "out.bat", ec);
  }
  std::printf("load: %d rows from 500 lines, median %.2f ms (goal < 50 ms)\n", rows, median(load_ms));
  std::printf("save: 500 entries, %zu bytes, median %.2f ms (goal < 50 ms)\n", saved_bytes, median(save_ms));
  return rows == 500 && saved_bytes > 0 ? 0 : 1;
}
