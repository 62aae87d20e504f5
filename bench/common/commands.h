#pragma once
// Running the reference tools of a benchmark: the best wall time of a shell command, a
// path quoted for the shell, and a tool looked up on PATH.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace bench {

namespace fs = std::filesystem;

// Best wall time of `repeats` runs of a shell command; -1 when any run fails.
inline double time_command(const std::string& cmd, int repeats) {
  double best = 1e9;
  for (int i = 0; i < repeats; ++i) {
    auto start = std::chrono::steady_clock::now();
    int rc = std::system(cmd.c_str());
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (rc != 0) {
      std::fprintf(stderr, "failed (%d): %s\n", rc, cmd.c_str());
      return -1;
    }
    best = std::min(best, s);
  }
  return best;
}

inline std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// The first of `names` found on PATH, or "".
inline std::string find_tool(std::initializer_list<const char*> names) {
  const char* path = std::getenv("PATH");
  for (const char* name : names) {
    std::string dirs = path ? path : "";
    size_t at = 0;
    while (at <= dirs.size()) {
      const size_t end = std::min(dirs.find(':', at), dirs.size());
      const fs::path candidate = fs::path(dirs.substr(at, end - at)) / name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
      at = end + 1;
    }
  }
  return {};
}

}  // namespace bench
