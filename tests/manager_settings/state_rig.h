#pragma once
// The manager's run state on a bare machine with a scripted user: the screens under test
// are called directly, without the shell. A wait with the script used up ends the run
// with pc::HostStop, so no test can hang.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "manager/core/state.h"
#include "tests/ui/ui_fixture.h"

namespace settings_test {

struct StateRig {
  explicit StateRig(bool with_mouse = false) : s(m) {
    m.hw.host = &script;
    m.video.set_mode(3);
    if (with_mouse) s.tk.input.reset_mouse();
  }
  pc::Machine m;
  uitest::Script script;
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
    script.steps.push_back([check = std::move(check)](pc::Hardware&) { check(); });
  }
  void key(uint16_t word) {
    script.steps.push_back([word](pc::Hardware& hw) { hw.keyboard.push(word); });
  }
  void keys(std::initializer_list<uint16_t> words) {
    for (auto w : words) key(w);
  }
  void mouse(int row, int column, uint8_t buttons) {
    script.steps.push_back([=](pc::Hardware& hw) {
      hw.mouse.move_to(column * 8, row * 8);
      hw.mouse.set_buttons(buttons);
    });
  }
};

}  // namespace settings_test
