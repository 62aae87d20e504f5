// File Find over a large drive, headless: a tree of 200 directories holding 10,000 files,
// 500 of them GIF pictures whose headers the colour test reads. The right box fills up at
// the 500th hit and the limit dialog is answered with Clear and Resume, as a user would.
// The figure is the wall time from the Start key to "Search complete!" dismissed and the
// dialog closed, median of the runs. Goal: under 2 s.
//
// Then the walk alone over two trees of 100,000 files, each file found once: a wide one
// (2,000 folders of 50 files under the root) and a deep one (40 folders under the root,
// 50 in each, 50 files in each of those), and the same shapes with a tenth of the files
// (200 folders; 4 x 50). Goal: under 0.5 s each, and 10x the files in no more than 12x
// the time. The program fails (status 1) when a goal is missed.
//
//   bench_manager_find [RUNS]     RUNS defaults to 3
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/common/scratch.h"
#include "manager/core/commands.h"
#include "manager/core/state.h"
#include "manager/find/find.h"
#include "manager/find/walker.h"
#include "platform/host/headless.h"
#include "platform/machine.h"
#include "shared/doserror/critical.h"
#include "shared/ui/input.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each benchmark's own folder name.
struct Scratch : bench::Scratch {
  Scratch() : bench::Scratch("bench_find_") {}
};

// 20 top directories of 9 subdirectories each (200 in all), 50 files in each; every
// directory holds two or three GIF pictures (500 in all), the rest other files.
int make_tree(const fs::path& root) {
  const std::string gif = std::string("GIF89a") + std::string("\x10\x00\x10\x00\xF7\x00\x00", 7);
  int dirs = 0, pictures = 0, files = 0;
  auto fill = [&](const fs::path& d) {
    fs::create_directories(d);
    const int gifs = (dirs % 2 == 0) ? 3 : 2;
    for (int i = 0; i < 50; ++i) {
      const bool picture = i < gifs;
      const fs::path f = d / (std::string(picture ? "PIC" : "DOC") + std::to_string(i) + (picture ? ".GIF" : ".TXT"));
      std::ofstream(f, std::ios::binary) << (picture ? gif : std::string("text"));
      pictures += picture;
      ++files;
    }
    ++dirs;
  };
  for (int t = 0; t < 20; ++t) {
    const fs::path top = root / ("TOP" + std::to_string(t));
    fill(top);
    for (int s = 0; s < 9; ++s) fill(top / ("SUB" + std::to_string(s)));
  }
  std::printf("tree: %d directories, %d files, %d pictures\n", dirs, files, pictures);
  return pictures;
}

// The user: one key word at each wait for input.
class Keys : public pc::HeadlessFrontend {
 public:
  Keys(pc::Machine& m, std::deque<uint16_t> k) : pc::HeadlessFrontend(m), keys_(std::move(k)) {}
  void on_idle(pc::Hardware& hw, bool clock_was_read) override {
    if (!keys_.empty() && hw.keyboard.empty()) {
      hw.keyboard.push(keys_.front());
      keys_.pop_front();
      return;
    }
    pc::HeadlessFrontend::on_idle(hw, clock_was_read);
  }
  std::size_t left() const { return keys_.size(); }

 private:
  std::deque<uint16_t> keys_;
};

struct Result {
  double seconds = 0;
  int rows = 0;
  bool finished = false;
};

Result one_run(const fs::path& c) {
  pc::MachineConfig cfg;
  cfg.time = pc::TimeMode::Virtual;
  pc::Machine m(cfg);
  m.dos.mount('C', c.string());
  m.dos.select_drive(2);
  m.video.set_mode(3);
  manager::ManagerState s(m);
  s.critical = std::make_unique<doserror::CriticalErrorWindow>(s.tk, doserror::CriticalErrorSettings{});
  s.critical->install();
  manager::read_directory(s);
  namespace key = ui::key;
  // Start (End, then three controls back), OK in Colour Select, Clear and Resume at the
  // limit, the complete box, Esc.
  Keys user(m, {key::kEnd, key::kShiftTab, key::kShiftTab, key::kShiftTab, key::kEnter, key::kEnter,
                key::kRight, key::kEnter, key::kEnter, key::kEsc});
  m.hw.host = &user;
  Result r;
  const auto t0 = Clock::now();
  try {
    manager::find_files(s);
    r.finished = user.left() == 0;
  } catch (const pc::HostStop&) {
  }
  r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  r.rows = manager::batch_row_count(s);
  m.hw.host = nullptr;
  return r;
}

// Folders of `files` files each: `top` under the root, each holding `inner` more (none: the
// files stand in the top folders). Returns the number of files.
int make_shape(const fs::path& root, int top, int inner, int files) {
  int made = 0;
  auto fill = [&](const fs::path& d) {
    fs::create_directories(d);
    // Empty files: the walk reads names and statuses only, and the tree is made sooner.
    for (int i = 0; i < files; ++i, ++made) {
      const int fd = ::open((d / ("FILE" + std::to_string(i) + ".TXT")).c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd >= 0) ::close(fd);
    }
  };
  for (int t = 0; t < top; ++t) {
    const fs::path folder = root / ("DIR" + std::to_string(t));
    if (inner == 0) fill(folder);
    else for (int i = 0; i < inner; ++i) fill(folder / ("SUB" + std::to_string(i)));
  }
  return made;
}

// The walk over the whole drive, every file a hit; the best of the runs. `found` gets the
// hits of the last run.
double walk_seconds(const fs::path& c, int runs, int& found) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    pc::MachineConfig cfg;
    cfg.time = pc::TimeMode::Virtual;
    pc::Machine m(cfg);
    m.dos.mount('C', c.string());
    manager::find::SearchState st;
    manager::find::WalkHooks hooks;
    found = 0;
    hooks.hit = [&](const manager::find::Hit&) {
      ++found;
      return manager::find::HitAnswer::Go;
    };
    std::array<uint8_t, 26> drives{};
    drives[2] = 1;
    const auto t0 = Clock::now();
    manager::find::walk(m, st, drives, "*.*", hooks);
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  return best;
}

// The wide and deep trees at both sizes; false when a goal is missed.
bool walk_goals(int runs) {
  struct Shape {
    const char* name;
    int top, inner;
  };
  const Shape shapes[] = {{"wide", 2000, 0}, {"deep", 40, 50}};
  bool met = true;
  for (const Shape& shape : shapes) {
    double seconds[2] = {0, 0};
    for (int size = 0; size < 2; ++size) {
      Scratch scratch;
      // A tenth of the files: a tenth of the folders at the top level.
      const int top = size == 0 ? shape.top / 10 : shape.top;
      const int files = make_shape(scratch.path, top, shape.inner, 50);
      int found = 0;
      seconds[size] = walk_seconds(scratch.path, runs, found);
      const bool ok = found == files && (size == 0 || seconds[size] < 0.5);
      std::printf("walk, %s tree of %d files: %.3f s, %d found%s\n", shape.name, files,
                  seconds[size], found,
                  found != files ? " (NOT every file once)" : size == 1 && !ok ? " (goal < 0.5 s: OVER)" : "");
      met = met && ok;
    }
    const double ratio = seconds[1] / seconds[0];
    std::printf("walk, %s tree: 10x the files in %.1fx the time (goal at most 12x) %s\n", shape.name,
                ratio, ratio <= 12.0 ? "ok" : "OVER");
    met = met && ratio <= 12.0;
  }
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  Scratch scratch;
  make_tree(scratch.path);
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const Result r = one_run(scratch.path);
    if (!r.finished) {
      std::printf("run %d did not finish its script (%d rows in the box)\n", i + 1, r.rows);
      return 1;
    }
    if (r.rows != 0) {
      std::printf("run %d: the limit dialog was not answered as planned (%d rows in the box)\n", i + 1, r.rows);
      return 1;
    }
    times.push_back(r.seconds);
  }
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  std::printf("find over 200 directories / 10,000 files, 500-limit Clear and Resume: %.3f s (goal < 2 s) %s\n",
              median, median < 2.0 ? "ok" : "OVER");
  const bool walks = walk_goals(runs);
  return median < 2.0 && walks ? 0 : 1;
}
