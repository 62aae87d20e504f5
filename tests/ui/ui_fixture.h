#pragma once
// A machine with a scripted user for the toolkit tests: each step of the script is applied
// when the program waits for input (an idle point), or after a long busy poll (a loop
// that waits for a held button to be let go). A wait with the script used up ends the
// run with pc::HostStop, so no test can hang; a few idle points in a row are allowed
// first, since a routine that merely checks both input paths once (a keyboard flush)
// looks idle too.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "platform/machine.h"
#include "shared/ui/toolkit.h"

namespace uitest {

class Script : public pc::HostHooks {
 public:
  using Step = std::function<void(pc::Hardware&)>;
  std::deque<Step> steps;
  int spins = 0;

  int idle_without_steps = 0;

  void before_poll(pc::Hardware& hw, pc::PollKind) override {
    if (++spins > 5000) advance(hw);
  }
  void on_idle(pc::Hardware& hw, bool) override { advance(hw); }

 private:
  void advance(pc::Hardware& hw) {
    spins = 0;
    if (steps.empty()) {
      if (++idle_without_steps > 20) throw pc::HostStop{3, "script used up"};
      return;
    }
    idle_without_steps = 0;
    Step s = std::move(steps.front());
    steps.pop_front();
    s(hw);
    // Input arrived: the next poll must look again rather than count as idle once more.
    hw.activity.work();
  }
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
      : m(cfg), tk(m, with_segment(std::move(s), segment)) {
    m.hw.host = &script;
  }
  static ui::ToolkitSettings with_segment(ui::ToolkitSettings s, uint16_t segment) {
    s.video_segment = segment;
    return s;
  }

  pc::Machine m;
  Script script;
  ui::Toolkit tk;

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

  void key(uint16_t word) {
    script.steps.push_back([word](pc::Hardware& hw) { hw.keyboard.push(word); });
  }
  void keys(std::initializer_list<uint16_t> words) {
    for (auto w : words) key(w);
  }
  void type(std::string_view s) {
    for (char c : s) key(static_cast<uint16_t>(static_cast<uint8_t>(c)));
  }
  // Pointer on a text cell with these buttons down.
  void mouse(int row, int column, uint8_t buttons) {
    script.steps.push_back([=](pc::Hardware& hw) {
      hw.mouse.move_to(column * 8, row * 8);
      hw.mouse.set_buttons(buttons);
    });
  }
  void enable_mouse() {
    tk.input.reset_mouse();
    ASSERT_TRUE(tk.input.mouse.present);
  }
};

}  // namespace uitest
