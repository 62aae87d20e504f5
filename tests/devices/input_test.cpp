#include <gtest/gtest.h>

#include "rig.h"

namespace {

using devtest::Rig;
namespace bda = pc::bda;

TEST(DevKeyboard, RingInTheBiosDataAreaWrapsAndFills) {
  Rig r;
  pc::Keyboard& k = r.hw.keyboard;
  const pc::Memory& mem = r.hw.mem;
  EXPECT_EQ(mem.bda16(bda::kKbdStart), 0x1E);
  EXPECT_EQ(mem.bda16(bda::kKbdEnd), 0x3E);
  EXPECT_TRUE(k.empty());
  EXPECT_EQ(k.peek(), 0);
  EXPECT_EQ(k.pop(), 0);
  // Go round the ring a few times so head and tail wrap.
  uint16_t next_in = 1, next_out = 1;
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(k.push(next_in++));
    for (int i = 0; i < 7; ++i) ASSERT_EQ(k.pop(), next_out++);
  }
  // 15 words fill the 16-slot ring; the 16th is refused and nothing is overwritten.
  for (int i = 0; i < 15; ++i) ASSERT_TRUE(k.push(static_cast<uint16_t>(0x1000 + i)));
  EXPECT_TRUE(k.full());
  EXPECT_EQ(k.count(), 15);
  EXPECT_FALSE(k.push(0xFFFF));
  EXPECT_EQ(k.peek(), 0x1000);
  EXPECT_EQ(k.peek(), 0x1000);  // peek does not remove
  // The word at the head pointer is the next key, as a program reading 0040:001Ah sees.
  EXPECT_EQ(mem.bda16(mem.bda16(bda::kKbdHead)), 0x1000);
  for (int i = 0; i < 15; ++i) ASSERT_EQ(k.pop(), 0x1000 + i);
  EXPECT_TRUE(k.empty());
  // A program that empties the buffer by setting head = tail.
  k.push(0x011B);
  r.hw.mem.set_bda16(bda::kKbdHead, r.hw.mem.bda16(bda::kKbdTail));
  EXPECT_TRUE(k.empty());
}

TEST(DevKeyboard, ShiftFlagsAndNumLock) {
  Rig r;
  EXPECT_TRUE(r.hw.keyboard.num_lock());
  EXPECT_EQ(r.bios.shift_flags(), pc::shift::kNumLock);
  r.hw.keyboard.set_num_lock(false);
  r.hw.keyboard.set_shift_flags(r.hw.keyboard.shift_flags() | pc::shift::kLeftShift);
  EXPECT_EQ(r.hw.mem.bda8(bda::kShiftFlags), pc::shift::kLeftShift);
  EXPECT_EQ(r.bios.shift_flags(), pc::shift::kLeftShift);
}

// A frontend that types a key once the program has waited long enough.
struct LateTypist : pc::HostHooks {
  int64_t at_ns;
  uint16_t word;
  int idles = 0;
  LateTypist(int64_t t, uint16_t w) : at_ns(t), word(w) {}
  void on_idle(pc::Hardware& hw, bool) override {
    ++idles;
    if (word && hw.clock.now() >= at_ns) hw.keyboard.push(word), word = 0;
  }
};

TEST(DevBiosKeyboard, ReadKeyWaitsInVirtualTime) {
  Rig r;
  LateTypist typist(2 * pc::Clock::kNsPerS, 0x1C0D);
  r.hw.host = &typist;
  EXPECT_EQ(r.bios.read_key(), 0x1C0D);
  int64_t t = r.hw.clock.now();
  EXPECT_GE(t, 2 * pc::Clock::kNsPerS);
  EXPECT_LT(t, 2 * pc::Clock::kNsPerS + pc::Clock::kNsPerS / 18);
  EXPECT_GT(typist.idles, 1);
  // A key already waiting comes at once, without time passing.
  r.hw.keyboard.push(0x011B);
  EXPECT_EQ(r.bios.read_key(), 0x011B);
  EXPECT_EQ(r.hw.clock.now(), t);
}

TEST(DevBiosKeyboard, ReadKeyNobodyAnswersEndsAtTheTimeCap) {
  pc::MachineConfig c;
  c.virtual_time_cap_s = 2;
  Rig r(c);
  EXPECT_THROW(r.bios.read_key(), pc::HostStop);
  EXPECT_GE(r.hw.clock.now(), 2 * pc::Clock::kNsPerS);
}

TEST(DevBiosKeyboard, PeekLeavesTheKeyAndEmptyPollsReachIdle) {
  Rig r;
  LateTypist watcher(0, 0);
  r.hw.host = &watcher;
  EXPECT_FALSE(r.bios.peek_key().has_value());
  EXPECT_FALSE(r.bios.peek_key().has_value());
  EXPECT_EQ(watcher.idles, 0);  // two looks may be two one-shot checks
  EXPECT_FALSE(r.bios.peek_key().has_value());
  EXPECT_EQ(watcher.idles, 1);  // the third empty look with nothing between is idle
  r.hw.keyboard.push(0x2E03);
  EXPECT_EQ(r.bios.peek_key(), 0x2E03);
  EXPECT_EQ(r.bios.peek_key(), 0x2E03);
  EXPECT_EQ(r.hw.keyboard.count(), 1);
  EXPECT_EQ(watcher.idles, 1);
}

void set_mode(Rig& r, uint8_t mode, uint16_t columns) {
  r.hw.mem.set_bda8(bda::kVideoMode, mode);
  r.hw.mem.set_bda16(bda::kColumns, columns);
}

TEST(DevMouse, TextModeReportsWholeCells) {
  Rig r;
  set_mode(r, 0x03, 80);
  pc::MouseReset reset = r.mouse.reset();
  EXPECT_EQ(reset.status, 0xFFFF);
  EXPECT_EQ(reset.buttons, 0xFFFF);  // two buttons
  pc::MouseStatus s = r.mouse.status();
  EXPECT_EQ(s.x, 320);
  EXPECT_EQ(s.y, 96);  // the middle, snapped to a cell
  r.hw.mouse.move_to(29, 59);
  s = r.mouse.status();
  EXPECT_EQ(s.x, 24);
  EXPECT_EQ(s.y, 56);
  r.hw.mouse.move_to(5000, 5000);
  s = r.mouse.status();
  EXPECT_EQ(s.x, 632);
  EXPECT_EQ(s.y, 192);
  // 40 columns: a cell is 16 virtual pixels wide.
  set_mode(r, 0x01, 40);
  r.hw.mouse.move_to(40, 20);
  EXPECT_EQ(r.mouse.status().x, 32);
}

TEST(DevMouse, TallTextScreensReachTheirLastRow) {
  for (uint8_t rows : {43, 50}) {
    Rig r;
    set_mode(r, 0x03, 80);
    r.hw.mem.set_bda8(bda::kRows, static_cast<uint8_t>(rows - 1));
    r.mouse.reset();
    r.hw.mouse.move_to(0, 5000);
    EXPECT_EQ(r.mouse.status().y, 8 * (rows - 1)) << int{rows};
  }
}

TEST(DevMouse, GraphicsModesUseTheirPixels) {
  struct Case {
    uint8_t mode;
    int max_x, max_y;
  };
  for (Case k : {Case{0x13, 639, 199}, Case{0x12, 639, 479}, Case{0x10, 639, 349},
                 Case{0x0E, 639, 199}}) {
    Rig r;
    set_mode(r, k.mode, 80);
    r.mouse.reset();
    r.hw.mouse.move_to(301, 77);
    pc::MouseStatus s = r.mouse.status();
    EXPECT_EQ(s.x, 301) << int{k.mode};  // no snapping
    EXPECT_EQ(s.y, 77);
    r.hw.mouse.move_to(10000, 10000);
    s = r.mouse.status();
    EXPECT_EQ(s.x, k.max_x) << int{k.mode};
    EXPECT_EQ(s.y, k.max_y);
  }
  EXPECT_EQ(pc::Mouse::virtual_screen_for_mode(0x13, 40).x_scale, 2);
}

TEST(DevMouse, LimitsPositionAndPressCounts) {
  Rig r;
  set_mode(r, 0x03, 80);
  r.mouse.reset();
  r.mouse.set_x_limits(604, 30);  // given the wrong way round: swapped, as drivers do
  r.mouse.set_y_limits(40, 152);
  r.mouse.set_position(0, 0);
  pc::MouseStatus s = r.mouse.status();
  EXPECT_EQ(s.x, 24);  // 30 snapped to its cell
  EXPECT_EQ(s.y, 40);
  r.hw.mouse.move_to(700, 300);
  EXPECT_EQ(r.hw.mouse.x(), 604);
  EXPECT_EQ(r.hw.mouse.y(), 152);
  // Equal limits hold the pointer in place.
  r.mouse.set_x_limits(200, 200);
  r.mouse.set_y_limits(80, 80);
  r.hw.mouse.move_by(50, -50);
  EXPECT_EQ(r.hw.mouse.x(), 200);
  EXPECT_EQ(r.hw.mouse.y(), 80);
  r.mouse.set_x_limits(0, 639);
  r.mouse.set_y_limits(0, 199);

  r.hw.mouse.move_to(100, 50);
  r.hw.mouse.press(pc::mouse_button::kLeft);
  r.hw.mouse.release(pc::mouse_button::kLeft);
  r.hw.mouse.move_to(211, 99);
  r.hw.mouse.press(pc::mouse_button::kLeft);
  pc::MousePress p = r.mouse.press_info(0);
  EXPECT_EQ(p.count, 2);
  EXPECT_EQ(p.buttons, 1);
  EXPECT_EQ(p.x, 208);
  EXPECT_EQ(p.y, 96);
  EXPECT_EQ(r.mouse.press_info(0).count, 0);  // taken
  EXPECT_EQ(r.mouse.press_info(1).count, 0);
  r.hw.mouse.press(pc::mouse_button::kRight);
  EXPECT_EQ(r.mouse.status().buttons, 3);
  EXPECT_EQ(r.mouse.press_info(1).count, 1);
  EXPECT_EQ(r.mouse.release_info(0).count, 1);
  // A reset clears the counts.
  r.hw.mouse.set_buttons(0);
  r.hw.mouse.press(pc::mouse_button::kLeft);
  r.mouse.reset();
  EXPECT_EQ(r.mouse.press_info(0).count, 0);
}

TEST(DevMouse, ShowCountDecidesVisibility) {
  Rig r;
  set_mode(r, 0x03, 80);
  r.mouse.reset();
  EXPECT_FALSE(r.hw.mouse.pointer_visible());  // hidden after reset
  r.mouse.show_pointer();
  EXPECT_TRUE(r.hw.mouse.pointer_visible());
  r.mouse.show_pointer();  // never above 0
  r.mouse.hide_pointer();
  EXPECT_FALSE(r.hw.mouse.pointer_visible());
  r.mouse.show_pointer();
  r.mouse.hide_pointer();
  r.mouse.hide_pointer();
  r.mouse.show_pointer();
  EXPECT_FALSE(r.hw.mouse.pointer_visible());  // two hides need two shows
  r.mouse.show_pointer();
  EXPECT_TRUE(r.hw.mouse.pointer_visible());
}

TEST(DevMouse, AbsentDriverAnswersNothing) {
  pc::MachineConfig c;
  c.mouse_present = false;
  Rig r(c);
  set_mode(r, 0x03, 80);
  EXPECT_EQ(r.mouse.reset().status, 0);
  r.hw.mouse.move_to(100, 100);
  r.hw.mouse.press(pc::mouse_button::kLeft);
  r.mouse.show_pointer();
  pc::MouseStatus s = r.mouse.status();
  EXPECT_EQ(s.buttons, 0);
  EXPECT_EQ(s.x, 0);
  EXPECT_EQ(s.y, 0);
  EXPECT_EQ(r.mouse.press_info(0).count, 0);
  EXPECT_FALSE(r.hw.mouse.pointer_visible());
}

TEST(DevMouse, StatusPollsCountAsInputLooks) {
  Rig r;
  set_mode(r, 0x03, 80);
  LateTypist watcher(0, 0);
  r.hw.host = &watcher;
  r.mouse.reset();
  r.mouse.status();
  r.mouse.status();
  r.mouse.status();
  EXPECT_EQ(watcher.idles, 1);
  r.hw.mouse.move_to(10, 10);
  r.mouse.status();  // a move is something found
  r.mouse.status();
  r.mouse.status();
  EXPECT_EQ(watcher.idles, 1);
  r.mouse.status();
  EXPECT_EQ(watcher.idles, 2);
}

}  // namespace
