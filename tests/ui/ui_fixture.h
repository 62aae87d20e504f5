#pragma once
// A machine with a scripted user for the toolkit tests, on the headless frontend: the
// machine finds the idle points (the program polls input, finds nothing and polls again),
// and each step of the script is applied at one of them. A mouse step that follows a held
// button goes in as soon as the program has seen the press, by the headless frontend's own
// rule (a held button keeps every poll busy). With the steps used up the frontend ends the
// run (pc::HostStop, status 3), so no test can hang.
//
// Steps are closures, so a test can push key words the script language has no name for
// (a character with scan code 0) and look at the screen at a given point.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/host/headless.h"
#include "platform/host/screen_files.h"
#include "platform/machine.h"
#include "shared/ui/toolkit.h"

namespace uitest {

struct Step {
  template <class F>
    requires std::is_invocable_v<F&, pc::Hardware&>
  Step(F f, bool is_mouse = false) : run(std::move(f)), mouse(is_mouse) {}  // from a closure
  std::function<void(pc::Hardware&)> run;
  bool mouse = false;  // moves the mouse or changes its buttons
};

class Script : public pc::HeadlessFrontend {
 public:
  explicit Script(pc::Machine& m) : pc::HeadlessFrontend(m) {}

  std::deque<Step> steps;

  // ---- the user's steps, one at each wait for input ----
  void key(uint16_t word) {
    steps.push_back(Step([word](pc::Hardware& hw) { hw.keyboard.push(word); }));
  }
  void keys(std::initializer_list<uint16_t> words) {
    for (auto w : words) key(w);
  }
  void type(std::string_view t) {
    for (char c : t) key(static_cast<uint16_t>(static_cast<uint8_t>(c)));
  }
  // Pointer on a text cell with these buttons down.
  void mouse(int row, int column, uint8_t buttons) {
    steps.push_back(Step(
        [=](pc::Hardware& hw) {
          hw.mouse.move_to(column * 8, row * 8);
          hw.mouse.set_buttons(buttons);
        },
        true));
  }

  void before_poll(pc::Hardware& hw, pc::PollKind kind) override {
    pc::HeadlessFrontend::before_poll(hw, kind);
    if (kind != pc::PollKind::Mouse || hw.mouse.buttons() == 0) return;
    if (steps.empty() || !steps.front().mouse) return;
    if (mouse_polls_since_press_++ >= 1) apply(hw);
  }
  void on_idle(pc::Hardware& hw, bool clock_was_read) override {
    // A key still unread is the program's business; the frontend's rules judge that wait.
    if (!steps.empty() && hw.keyboard.empty()) {
      apply(hw);
      return;
    }
    pc::HeadlessFrontend::on_idle(hw, clock_was_read);
  }

 private:
  void apply(pc::Hardware& hw) {
    Step s = std::move(steps.front());
    steps.pop_front();
    if (s.mouse) mouse_polls_since_press_ = 0;
    s.run(hw);
  }
  int mouse_polls_since_press_ = 0;
};

// The toolkit draws where its settings say; the tests give it plain memory so that the
// cells read back are exactly the bytes it wrote.
inline constexpr uint16_t kTestSegment = 0x9000;
inline constexpr uint16_t kTextSegment = 0xB800;

struct Rig {
  // segment: where the toolkit draws; kTextSegment for tests that read the real text screen
  // through the adapter.
  explicit Rig(ui::ToolkitSettings s = ui::ToolkitSettings::manager(), pc::MachineConfig cfg = {},
               uint16_t segment = kTestSegment)
      : m(cfg), script(m), tk(m, with_segment(std::move(s), segment)) {
    m.hw.host = &script;
  }
  static ui::ToolkitSettings with_segment(ui::ToolkitSettings s, uint16_t segment) {
    s.video_segment = segment;
    return s;
  }

  pc::Machine m;
  Script script;
  ui::Toolkit tk;

  // The characters of the text screen the adapter shows, row after row (UTF-8, one line a
  // row, trailing blanks kept): what a golden screen is compared with.
  std::string screen_rows() { return pc::text_rows(m.hw.video.text_screen()); }

  uint16_t cell(int r, int c) { return tk.read_cell(static_cast<uint8_t>(r), static_cast<uint8_t>(c)); }
  uint8_t ch(int r, int c) { return static_cast<uint8_t>(cell(r, c) & 0xFF); }
  uint8_t attr(int r, int c) { return static_cast<uint8_t>(cell(r, c) >> 8); }
  std::string text(int r, int c, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(ch(r, c + i)));
    return s;
  }
  // Every cell distinct, so a restore that is off by one shows.
  void pattern() {
    for (int r = 0; r < 27; ++r)
      for (int c = 0; c < 80; ++c)
        tk.write_cell(static_cast<uint8_t>(r), static_cast<uint8_t>(c),
                      static_cast<uint8_t>(0x10 + (r * 7 + c) % 0x60),
                      static_cast<uint8_t>('A' + (r + c) % 26));
  }
  std::vector<uint16_t> snapshot() {
    std::vector<uint16_t> v;
    for (int r = 0; r < 27; ++r)
      for (int c = 0; c < 80; ++c) v.push_back(cell(r, c));
    return v;
  }

  void key(uint16_t word) { script.key(word); }
  void keys(std::initializer_list<uint16_t> words) { script.keys(words); }
  void type(std::string_view t) { script.type(t); }
  void mouse(int row, int column, uint8_t buttons) { script.mouse(row, column, buttons); }
  void enable_mouse() {
    tk.input.reset_mouse();
    ASSERT_TRUE(tk.input.mouse.present);
  }
};

}  // namespace uitest
