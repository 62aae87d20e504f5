/*
 * Runs the toolkit's tones, tick waits, keyboard flush, mouse handling and display probe against
 * an emulated machine. The tests drive the hardware side directly, by pushing keys or moving the
 * mouse, and then read the result through the toolkit, or the other way round. Mouse positions go
 * in as pixels and come back as text cells of 8 by 8. Tests that use the mouse enable it on the
 * rig first, except the one for a machine with no driver.
 */
#include <gtest/gtest.h>

#include "shared/ui/input.h"
#include "tests/ui/ui_fixture.h"

namespace {

using uitest::Rig;

TEST(UiTones, DivisorsAndLengths) {
  struct Case {
    const char* name;
    void (*play)(pc::Machine&);
    std::vector<std::pair<uint16_t, uint32_t>> tones;  // divisor, ticks
  };
  const Case cases[] = {
      {"attention", ui::attention_tone, {{1000, 3}}},
      {"click", ui::click, {{2010, 1}}},
      {"error", ui::error_tone, {{20000, 3}, {36000, 4}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pc::Machine m;
    // Only the low four bits are compared, because on a PC the upper bits of port 61h include
    // status that changes by itself.
    const uint8_t before = m.io.in8(0x61) & 0x0F;
    c.play(m);
    const auto& log = m.hw.pit.tones();
    ASSERT_EQ(log.size(), c.tones.size());
    for (size_t i = 0; i < log.size(); ++i) {
      EXPECT_EQ(log[i].divisor, c.tones[i].first);
      EXPECT_EQ(log[i].ticks, c.tones[i].second);
    }
    EXPECT_EQ(m.io.in8(0x61) & 0x0F, before) << "port 61h put back";
  }
}

TEST(UiInput, WaitTicksCountsTickChanges) {
  pc::Machine m;
  const auto start = pc::Clock::ticks_at(m.hw.clock.now());
  ui::wait_ticks(m, 10);
  // Whole tick numbers are subtracted, so the result does not depend on where within a tick the
  // wait began.
  const uint64_t waited = pc::Clock::ticks_at(m.hw.clock.now()) - start;
  EXPECT_GE(waited, 10u);
  EXPECT_LE(waited, 11u) << "the first change may come at once";
  ui::wait_ticks(m, 0);  // returns without counting
}

TEST(UiInput, FlushKeyboard) {
  Rig rig;
  ui::flush_keyboard(rig.m);  // nothing typed: returns at once
  rig.m.hw.keyboard.push('a');
  rig.m.hw.keyboard.push(ui::key::kUp);
  ui::flush_keyboard(rig.m);
  EXPECT_TRUE(rig.m.hw.keyboard.empty());
}

TEST(UiInput, PointerDiscipline) {
  Rig rig;
  rig.enable_mouse();
  EXPECT_TRUE(rig.m.hw.mouse.pointer_visible());
  rig.tk.input.hide_pointer();
  // A mouse driver counts hide calls, so two of them passed straight on would need two shows. One
  // show is enough here, so the toolkit must not let repeated hides add up.
  rig.tk.input.hide_pointer();
  EXPECT_FALSE(rig.m.hw.mouse.pointer_visible());
  rig.tk.input.show_pointer();
  EXPECT_TRUE(rig.m.hw.mouse.pointer_visible()) << "nesting is harmless";
  EXPECT_TRUE(rig.tk.input.mouse.visible);
}

TEST(UiInput, ButtonMasks) {
  Rig rig;
  rig.enable_mouse();
  // The first value is the button mask. Both buttons together (3) are neither a click nor the
  // other button, whichever hand is set.
  ui::MouseReading left{1, 0, 0}, right{2, 0, 0}, both{3, 0, 0};
  EXPECT_TRUE(rig.tk.input.is_click(left));
  EXPECT_TRUE(rig.tk.input.is_other(right));
  EXPECT_FALSE(rig.tk.input.is_click(both));
  rig.tk.input.set_left_handed(true);
  EXPECT_TRUE(rig.tk.input.is_click(right));
  EXPECT_TRUE(rig.tk.input.is_other(left));
  EXPECT_FALSE(rig.tk.input.is_click(both));
  // Pixel 240 is column 30 and pixel 88 is row 11. The first column of the range counts as inside,
  // so starting it at 31 leaves this cell out.
  ui::MouseReading cell{0, 8 * 30, 8 * 11};
  EXPECT_TRUE(cell.over(11, 30, 48));
  EXPECT_FALSE(cell.over(11, 31, 48));
}

TEST(UiInput, NoDriverMeansNoMouseCalls) {
  pc::MachineConfig cfg;
  cfg.mouse_present = false;
  Rig rig(ui::ToolkitSettings::manager(), cfg);
  EXPECT_FALSE(rig.tk.input.reset_mouse());
  EXPECT_EQ(rig.tk.input.read_mouse().buttons, 0);
  rig.tk.input.wait_buttons_released();  // returns at once
  rig.tk.input.set_pointer_columns(10, 20);
  rig.tk.input.set_pointer_rows(10, 20);
  EXPECT_EQ(rig.tk.input.press_counts(0).count, 0);
  rig.tk.show_box({.left = 1, .top = 1}, {"Press any key"});
  // With no mouse to end the wait, the key has to be queued before it starts.
  rig.key(ui::key::kEnter);
  rig.tk.wait_any_input_and_close();
  EXPECT_FALSE(rig.tk.box_open());
}

TEST(UiInput, ProbeDisplay) {
  struct Case {
    pc::AdapterKind adapter;
    bool combination;
    uint16_t bx;
  };
  const Case cases[] = {
      {pc::AdapterKind::VgaColour, true, 0x0008},
  };
  for (const auto& c : cases) {
    pc::MachineConfig cfg;
    cfg.adapter = c.adapter;
    pc::Machine m(cfg);
    auto p = ui::probe_display(m);
    EXPECT_EQ(p.combination, c.combination);
    EXPECT_EQ(p.bx, c.bx);
  }
}

}  // namespace

namespace {

// Press counts (driver function 5) and pointer limits (7 and 8), through the toolkit's input.
TEST(UiInput, PressCountsAndPointerLimits) {
  Rig rig;
  rig.enable_mouse();
  auto& hw = rig.m.hw;
  hw.mouse.move_to(8 * 10, 8 * 4);
  hw.mouse.press(pc::mouse_button::kLeft);
  hw.mouse.release(pc::mouse_button::kLeft);
  hw.mouse.move_to(8 * 20, 8 * 6);
  // This press is not released, so the reading below still reports the left button as down along
  // with the count of two.
  hw.mouse.press(pc::mouse_button::kLeft);
  ui::MousePresses p = rig.tk.input.press_counts(0);
  EXPECT_EQ(p.count, 2);
  EXPECT_EQ(p.row(), 6) << "where the last press was";
  EXPECT_EQ(p.column(), 20);
  EXPECT_EQ(p.buttons, pc::mouse_button::kLeft);
  EXPECT_EQ(rig.tk.input.press_counts(0).count, 0) << "asking clears the count";
  EXPECT_EQ(rig.tk.input.press_counts(1).count, 0) << "per button";

  // The main screen's range: pixel columns 30-604, rows 40-152.
  rig.tk.input.set_pointer_columns(604, 30);
  rig.tk.input.set_pointer_rows(40, 152);
  // The column limits were given high end first and still work as 30 to 604. The corner (0, 199)
  // is held at pixel (30, 152), which is column 3 and row 19; the opposite corner is held at (604,
  // 40), column 75 and row 5.
  hw.mouse.move_to(0, 199);
  auto r = rig.tk.input.read_mouse();
  EXPECT_EQ(r.column(), 3);
  EXPECT_EQ(r.row(), 19);
  hw.mouse.move_to(639, 0);
  r = rig.tk.input.read_mouse();
  EXPECT_EQ(r.column(), 75);
  EXPECT_EQ(r.row(), 5);
  // Equal limits hold the pointer on one cell.
  rig.tk.input.set_pointer_columns(8 * 12, 8 * 12);
  rig.tk.input.set_pointer_rows(8 * 7, 8 * 7);
  hw.mouse.move_to(500, 100);
  r = rig.tk.input.read_mouse();
  EXPECT_EQ(r.column(), 12);
  EXPECT_EQ(r.row(), 7);
}

}  // namespace
