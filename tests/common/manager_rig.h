#pragma once
// The manager's run state on a bare machine with a scripted user, for tests that call the
// manager's screens directly, without the shell: the machine, the headless frontend as the
// user, the run state, scratch folders for drives, and readings of the text screen.
//
// Each script step is applied at one idle point of the program (it polls input, finds
// nothing and polls again); a mouse step that follows a held button goes in once the
// program has seen the press. With the steps used up the frontend ends the run
// (pc::HostStop), so no test can hang.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "manager/core/state.h"
#include "platform/host/headless.h"
#include "platform/machine.h"
#include "tests/ui/ui_fixture.h"

namespace manager_rig {

// The scripted user of the toolkit tests: closures applied at idle points, a mouse step
// after a held button once the program has seen the press.
using uitest::Script;
using uitest::Step;

// A fresh host folder (for a drive), removed with everything in it at the end, read-only
// parts included.
struct TempDir {
  explicit TempDir(const std::string& tag = "manager_rig") {
    std::string t = (std::filesystem::temp_directory_path() / (tag + "XXXXXX")).string();
    if (!::mkdtemp(t.data())) throw std::runtime_error("cannot make a scratch folder");
    path = t;
  }
  ~TempDir() {
    std::error_code ec;
    namespace fs = std::filesystem;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(path, ec); it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path path;
};

inline pc::MachineConfig virtual_time(std::string_view profile = "vga-vesa") {
  auto cfg = pc::MachineConfig::preset(std::string(profile));
  cfg->time = pc::TimeMode::Virtual;
  return *cfg;
}

struct StateRig {
  explicit StateRig(pc::MachineConfig cfg = {}, bool with_mouse = false) : m(cfg), script(m), s(m) {
    m.hw.host = &script;
    m.video.set_mode(3);
    if (with_mouse) s.tk.input.reset_mouse();
  }
  ~StateRig() { m.hw.host = nullptr; }
  StateRig(const StateRig&) = delete;
  StateRig& operator=(const StateRig&) = delete;

  pc::Machine m;
  Script script;
  manager::ManagerState s;

  // Mounts `dir` as C: and makes it the current drive.
  void mount_c_only(const std::filesystem::path& dir, bool read_only = false) {
    pc::MountOptions o;
    o.read_only = read_only;
    ASSERT_TRUE(m.dos.mount('C', dir.string(), o).ok());
    m.dos.select_drive(2);
  }
  // The same, and records C:\ as the start directory.
  void mount_c(const std::filesystem::path& dir, bool read_only = false) {
    mount_c_only(dir, read_only);
    s.start.drive = 2;
    s.start.directory.clear();
    s.start.recorded = true;
  }

  // ---- the screen ----
  uint16_t cell(int r, int c) { return s.tk.read_cell(static_cast<uint8_t>(r), static_cast<uint8_t>(c)); }
  uint8_t ch(int r, int c) { return static_cast<uint8_t>(cell(r, c) & 0xFF); }
  uint8_t attr(int r, int c) { return static_cast<uint8_t>(cell(r, c) >> 8); }
  std::string text(int r, int c, int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t.push_back(static_cast<char>(ch(r, c + i)));
    return t;
  }
  std::string screen() {
    std::string t;
    for (int r = 0; r < 25; ++r) t += text(r, 0, 80) + "\n";
    return t;
  }

  // ---- the user ----
  // Runs fn when the script reaches this step (to look at the screen while the code waits).
  void at_idle(std::function<void(pc::Hardware&)> fn) { script.steps.push_back(Step(std::move(fn))); }
  void at_step(std::function<void()> check) {
    script.steps.push_back(Step([check = std::move(check)](pc::Hardware&) { check(); }));
  }
  void key(uint16_t word) { script.key(word); }
  void keys(std::initializer_list<uint16_t> words) { script.keys(words); }
  void type(std::string_view t) { script.type(t); }
  void mouse(int row, int column, uint8_t buttons) { script.mouse(row, column, buttons); }
  void enable_mouse() {
    s.tk.input.reset_mouse();
    ASSERT_TRUE(s.tk.input.mouse.present);
  }
};

// Host files of a scratch folder, by relative path.
inline void write_file(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}
inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace manager_rig
