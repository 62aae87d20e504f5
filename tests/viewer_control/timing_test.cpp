// The viewer's waits and beeps, called directly on a machine without a frontend.
#include <gtest/gtest.h>

#include "viewer/core/timing.h"
#include "viewer/core/viewer.h"

namespace {

struct Bench {
  explicit Bench(uint32_t start_ticks = 0x000C0000) : m(config(start_ticks)), process{m, 0, {}, {}}, v(process) {}
  static pc::MachineConfig config(uint32_t start_ticks) {
    pc::MachineConfig c;
    c.start_ticks = start_ticks;
    return c;
  }
  uint64_t ticks() { return m.hw.clock.ticks_elapsed(); }
  pc::Machine m;
  pc::Process process;
  viewer::Viewer v;
};

TEST(ControlTiming, DelayTicksEndsAfterNPlusOneTicksAcrossWrapAndMidnight) {
  // Ordinary, the low word wrapping from FFFFh to 0, and the reset at midnight (1800B0h
  // ticks a day) inside the wait.
  for (uint32_t start : {0x000C0000u, 0x0000FFFEu, 0x001800AEu}) {
    for (uint16_t n : {0, 1, 5}) {
      Bench b(start);
      b.m.bios.read_ticks();
      const uint64_t before = b.ticks();
      viewer::delay_ticks(b.v, n);
      const uint64_t waited = b.ticks() - before;
      EXPECT_GE(waited, n + 1u) << std::hex << start << " n=" << n;
      EXPECT_LE(waited, n + 2u) << std::hex << start << " n=" << n;
    }
  }
}

TEST(ControlTiming, BeepSoundsTheDivisorForItsTicksAndPutsTheGateBack) {
  Bench b;
  const uint8_t gate = b.m.io.in8(0x61);
  viewer::beep(b.v, 0x032A, 0);
  viewer::beep(b.v, 0x01FE, 2);
  const auto& tones = b.m.hw.pit.tones();
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].divisor, 0x032A);
  EXPECT_NEAR(tones[0].frequency_hz, 1473.0, 1.0);
  EXPECT_LE(tones[0].ticks, 1u);
  EXPECT_EQ(tones[1].divisor, 0x01FE);
  // Two or three whole ticks, and the read right after the last beep's may cost one more.
  EXPECT_GE(tones[1].ticks, 2u);
  EXPECT_LE(tones[1].ticks, 4u);
  EXPECT_EQ(b.m.io.in8(0x61) & 0x03, gate & 0x03);
}

TEST(ControlTiming, TimedWaitCountsEighteenTicksASecondOrEndsOnInput) {
  {
    Bench b;
    b.v.control.switches.delay_seconds = 3;
    const uint64_t before = b.ticks();
    EXPECT_EQ(viewer::timed_wait(b.v), 0);
    EXPECT_EQ(b.ticks() - before, 54u);
  }
  {
    Bench b;
    b.v.control.switches.delay_seconds = 999;
    b.m.hw.keyboard.push(0x2E03);
    const uint64_t before = b.ticks();
    EXPECT_EQ(viewer::timed_wait(b.v), 0x2E03);  // the key stays in the buffer
    EXPECT_LE(b.ticks() - before, 1u);
    EXPECT_TRUE(viewer::key_is_ctrl_c_pending(b.v));
    viewer::flush_keyboard(b.v);
    EXPECT_FALSE(viewer::key_is_ctrl_c_pending(b.v));
  }
}

TEST(ControlTiming, CtrlCPendingOnlyForTheCtrlCKeyWord) {
  Bench b;
  EXPECT_FALSE(viewer::key_is_ctrl_c_pending(b.v));
  b.m.hw.keyboard.push(0x2E63);  // 'c'
  EXPECT_FALSE(viewer::key_is_ctrl_c_pending(b.v));
  b.m.hw.keyboard.pop();
  b.m.hw.keyboard.push(0x2E03);
  EXPECT_TRUE(viewer::key_is_ctrl_c_pending(b.v));
}

}  // namespace
