// Directory listing speed: find first plus find next over a folder of 20,000 camera-style
// long names that share their first characters (every one shown under a NAME~N alias),
// against the same over 20,000 names that are 8.3 already; then opening files by their
// alias one after another, as a page of file headers does.
// Goals: the long-name listing within 3x of the 8.3 one, and under 0.2 s.
//
//   bench_dos_find [COUNT]     COUNT defaults to 20000
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/machine.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Folder {
  explicit Folder(const char* tag) {
    std::string t = (fs::temp_directory_path() / (std::string("bench_dos_") + tag + "_XXXXXX")).string();
    path = ::mkdtemp(t.data());
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  void touch(const std::string& name) const {
    const int fd = ::open((path + "/" + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
  }
  std::string path;
};

// One whole listing in a fresh machine (no listing kept from before), best of three.
double list_all(const std::string& dir, int expected) {
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    pc::Machine m;
    m.dos.stdout_sink = [](std::string_view) {};
    if (!m.dos.mount('C', dir).ok()) return -1;
    m.dos.select_drive(2);
    const auto t0 = Clock::now();
    int found = 0;
    for (auto r = m.dos.find_first("C:\\*.*", 0); r.ok(); r = m.dos.find_next()) ++found;
    best = std::min(best, seconds_since(t0));
    if (found != expected) {
      std::printf("found %d of %d names\n", found, expected);
      return -1;
    }
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
  Folder long_names("long"), short_names("short");
  char name[64];
  for (int i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, "IMG_20230714_%06d_holiday.jpeg", i);
    long_names.touch(name);
    std::snprintf(name, sizeof name, "P%07d.JPG", i);
    short_names.touch(name);
  }
  int failures = 0;
  const double t_long = list_all(long_names.path, count);
  const double t_short = list_all(short_names.path, count);
  if (t_long < 0 || t_short < 0) return 1;
  const double ratio = t_long / std::max(t_short, 1e-9);
  const bool ok_ratio = ratio <= 3.0, ok_time = t_long < 0.2;
  std::printf("find first/next over %d 8.3 names : %.1f ms\n", count, t_short * 1e3);
  std::printf("find first/next over %d long names: %.1f ms, %.2fx the 8.3 listing%s%s\n", count,
              t_long * 1e3, ratio, ok_ratio ? "" : " (goal 3x)", ok_time ? "" : " (goal 200 ms)");
  failures += !ok_ratio + !ok_time;

  // Opening files by alias one after another: the folder is listed once, not per file.
  {
    pc::Machine m;
    m.dos.stdout_sink = [](std::string_view) {};
    m.dos.mount('C', long_names.path);
    std::vector<std::string> aliases;
    for (auto r = m.dos.find_first("C:\\*.*", 0); r.ok() && aliases.size() < 200; r = m.dos.find_next()) {
      std::string n;
      for (uint32_t i = 0; i < 13; ++i) {
        const uint8_t ch = m.mem.read8(m.dos.dta() + 0x1E + i);
        if (!ch) break;
        n.push_back(static_cast<char>(ch));
      }
      aliases.push_back("C:\\" + n);
    }
    const auto t0 = Clock::now();
    int opened = 0;
    for (const auto& a : aliases) {
      auto h = m.dos.open(a, 0);
      if (h.ok()) {
        ++opened;
        m.dos.close(h.ax);
      }
    }
    const double t = seconds_since(t0);
    std::printf("opening %d of those files by alias: %.2f ms each\n", opened,
                opened ? t * 1e3 / opened : 0.0);
    if (opened != static_cast<int>(aliases.size())) ++failures;
  }
  std::printf(failures ? "goals missed: %d\n" : "all goals met\n", failures);
  return failures ? 1 : 0;
}
