#pragma once
// A machine and a manager run state with a scripted user, for driving the batch screens
// directly: each script step is applied when the code under test waits for input, and a
// wait with the script used up ends the test with pc::HostStop, so nothing can hang.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <deque>
#include <functional>

#include "manager/core/state.h"
#include "platform/host/headless.h"

namespace batchtest {

// Steps applied one at a time at the idle points the headless frontend finds; a mouse step
// after a held button goes in once the code has seen the press. With the steps used up the
// frontend ends the run (pc::HostStop), so no test can hang.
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
    if (mouse_polls_++ >= 1) apply(hw);
  }
  void on_idle(pc::Hardware& hw, bool clock_was_read) override {
    if (!steps.empty() && hw.keyboard.empty()) {
      apply(hw);
      return;
    }
    pc::HeadlessFrontend::on_idle(hw, clock_was_read);
  }
  void push(std::function<void(pc::Hardware&)> f, bool mouse = false) {
    steps.push_back(Step{std::move(f), mouse});
  }

 private:
  void apply(pc::Hardware& hw) {
    Step st = std::move(steps.front());
    steps.pop_front();
    if (st.mouse) mouse_polls_ = 0;
    st.run(hw);
  }
  int mouse_polls_ = 0;
};

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    char tmpl[] = "/tmp/batchtest.XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

inline pc::MachineConfig virtual_time(std::string_view profile = "vga-vesa") {
  auto cfg = pc::MachineConfig::preset(std::string(profile));
  cfg->time = pc::TimeMode::Virtual;
  return *cfg;
}

struct ManagerRig {
  TempDir dir;
  pc::Machine m;
  Script script{m};
  manager::ManagerState s{m};

  explicit ManagerRig(pc::MachineConfig cfg = virtual_time()) : m(cfg) {
    m.hw.host = &script;
    EXPECT_TRUE(m.dos.mount('C', dir.path.string()).ok());
    m.dos.select_drive(2);
    m.video.set_mode(3);
  }
  ~ManagerRig() { m.hw.host = nullptr; }

  void file(const std::string& rel, const std::string& bytes) {
    std::filesystem::path p = dir.path / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::string read(const std::string& rel) {
    std::ifstream f(dir.path / rel, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }
  bool exists(const std::string& rel) { return std::filesystem::exists(dir.path / rel); }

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

  // Runs fn at the next idle point (to look at the screen while the code waits).
  void at_idle(std::function<void(pc::Hardware&)> fn) { script.push(std::move(fn)); }
  void key(uint16_t word) {
    script.push([word](pc::Hardware& hw) { hw.keyboard.push(word); });
  }
  void keys(std::initializer_list<uint16_t> words) {
    for (auto w : words) key(w);
  }
  void type(std::string_view t) {
    for (char c : t) key(static_cast<uint16_t>(static_cast<uint8_t>(c)));
  }
  void mouse(int row, int column, uint8_t buttons) {
    script.push(
        [=](pc::Hardware& hw) {
          hw.mouse.move_to(column * 8, row * 8);
          hw.mouse.set_buttons(buttons);
        },
        true);
  }
  void enable_mouse() {
    s.tk.input.reset_mouse();
    ASSERT_TRUE(s.tk.input.mouse.present);
  }
};

}  // namespace batchtest
