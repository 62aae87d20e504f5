#pragma once
// The manager's run state on a bare machine with a scripted user: the screens under test
// are called directly, without the shell. A wait with the script used up ends the run
// with pc::HostStop, so no test can hang.
#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>

#include "manager/core/state.h"
#include "platform/host/headless.h"
#include "platform/machine.h"

namespace settings_test {

// A scripted user on the headless frontend: each step is applied at one idle point of the
// program (it polls input, finds nothing and polls again); a mouse step that follows a held
// button goes in once the program has seen the press. With the steps used up the frontend
// ends the run (pc::HostStop), so no test can hang.
struct Step {
  std::function<void(pc::Hardware&)> run;
  bool mouse = false;
};

class Script : public pc::HeadlessFrontend {
 public:
  explicit Script(pc::Machine& m) : pc::HeadlessFrontend(m) {}
  std::deque<Step> steps;

  void before_poll(pc::Hardware& hw, pc::PollKind kind) override {
    pc::HeadlessFrontend::before_poll(hw, kind);
    if (kind != pc::PollKind::Mouse || hw.mouse.buttons() == 0) return;
    if (steps.empty() || !steps.front().mouse) return;
    if (polls_since_press_++ >= 1) apply(hw);
  }
  void on_idle(pc::Hardware& hw, bool clock_was_read) override {
    if (!steps.empty() && hw.keyboard.empty()) {
      apply(hw);
      return;
    }
    pc::HeadlessFrontend::on_idle(hw, clock_was_read);
  }

 private:
  void apply(pc::Hardware& hw) {
    Step st = std::move(steps.front());
    steps.pop_front();
    if (st.mouse) polls_since_press_ = 0;
    st.run(hw);
  }
  int polls_since_press_ = 0;
};

// A fresh host folder for drive C: (read-only when asked), removed at the end.
struct Folder {
  explicit Folder(const std::string& tag)
      : path(std::filesystem::temp_directory_path() /
             (tag + std::to_string(::getpid()) + "_" + std::to_string(++serial()))) {
    std::filesystem::create_directories(path);
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path, ec);
  }
  static int& serial() {
    static int n = 0;
    return n;
  }
  std::filesystem::path path;
};

struct StateRig {
  explicit StateRig(bool with_mouse = false, pc::MachineConfig cfg = {})
      : m(cfg), script(m), s(m) {
    m.hw.host = &script;
    m.video.set_mode(3);
    if (with_mouse) s.tk.input.reset_mouse();
  }
  // Mounts `dir` as C:, makes it current and records it as the start directory.
  void mount_c(const std::filesystem::path& dir, bool read_only = false) {
    pc::MountOptions o;
    o.read_only = read_only;
    ASSERT_TRUE(m.dos.mount('C', dir.string(), o).ok());
    m.dos.select_drive(2);
    s.start.drive = 2;
    s.start.directory.clear();
    s.start.recorded = true;
  }
  pc::Machine m;
  Script script;
  manager::ManagerState s;

  uint16_t cell(int r, int c) { return s.tk.read_cell(static_cast<uint8_t>(r), static_cast<uint8_t>(c)); }
  uint8_t ch(int r, int c) { return static_cast<uint8_t>(cell(r, c) & 0xFF); }
  uint8_t attr(int r, int c) { return static_cast<uint8_t>(cell(r, c) >> 8); }
  std::string text(int r, int c, int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t.push_back(static_cast<char>(ch(r, c + i)));
    return t;
  }
  // Runs `check` on the screen when the script reaches this step.
  void at_step(std::function<void()> check) {
    script.steps.push_back({[check = std::move(check)](pc::Hardware&) { check(); }});
  }
  void key(uint16_t word) {
    script.steps.push_back({[word](pc::Hardware& hw) { hw.keyboard.push(word); }});
  }
  void keys(std::initializer_list<uint16_t> words) {
    for (auto w : words) key(w);
  }
  void mouse(int row, int column, uint8_t buttons) {
    script.steps.push_back({[=](pc::Hardware& hw) {
                              hw.mouse.move_to(column * 8, row * 8);
                              hw.mouse.set_buttons(buttons);
                            },
                            true});
  }
};

}  // namespace settings_test
