#include <gtest/gtest.h>

#include "platform/hardware/clock.h"
#include "platform/hardware/hardware.h"

namespace {

using pc::Clock;

TEST(Clock, TickBoundariesRoundTrip) {
  for (uint64_t n : {0ull, 1ull, 17ull, 18ull, 65535ull, 1573040ull}) {
    EXPECT_EQ(Clock::ticks_at(Clock::tick_start(n)), n);
    EXPECT_EQ(Clock::ticks_at(Clock::tick_start(n) - 1), n == 0 ? 0 : n - 1);
  }
}

TEST(Clock, VirtualTickWaitTakesExactlyTheTicksWaitedFor) {
  Clock c(pc::TimeMode::Virtual, 3600);
  // A loop that waits for 18 tick changes, as a timed wait does.
  uint64_t start = Clock::ticks_at(c.read_ticks());
  uint64_t last = start;
  int changes = 0;
  int reads = 0;
  while (changes < 18) {
    uint64_t t = Clock::ticks_at(c.read_ticks());
    ++reads;
    if (t != last) ++changes, last = t;
  }
  EXPECT_EQ(last - start, 18u);
  EXPECT_LE(reads, 36);
}

TEST(Clock, AFreshWaitRightAfterAnotherLosesNoTick) {
  // Two tick waits in a row (two beeps): each takes exactly one tick.
  Clock c(pc::TimeMode::Virtual, 3600);
  for (int beep = 0; beep < 3; ++beep) {
    uint64_t t0 = Clock::ticks_at(c.read_ticks());
    uint64_t t = t0;
    while (t == t0) t = Clock::ticks_at(c.read_ticks());
    EXPECT_EQ(t, t0 + 1) << beep;
    EXPECT_EQ(t, static_cast<uint64_t>(beep + 1));
  }
}

TEST(Clock, RetraceEdgesAtTheModeRate) {
  for (double hz : {70.0, 60.0}) {
    Clock c(pc::TimeMode::Virtual, 3600);
    int frames = 0;
    // Wait for the start of retrace 10 times: out of retrace, then in retrace.
    for (int i = 0; i < 10; ++i) {
      while (Clock::in_retrace(c.read_retrace(hz), hz)) {}
      while (!Clock::in_retrace(c.read_retrace(hz), hz)) {}
      ++frames;
    }
    double seconds = static_cast<double>(c.now()) / 1e9;
    EXPECT_NEAR(seconds * hz, 10.0 - Clock::kRetraceShare, 0.01) << hz;
    EXPECT_EQ(frames, 10);
  }
}

TEST(Activity, IdleIsARunOfEmptyPollsWithNothingButClockReadsBetween) {
  pc::Activity a;
  EXPECT_FALSE(a.input_polled(false, 0));  // first look
  EXPECT_FALSE(a.input_polled(false, 0));  // a second one-shot check
  EXPECT_TRUE(a.input_polled(false, 0));   // still looking: idle
  EXPECT_TRUE(a.input_polled(false, 0));
  a.work();
  EXPECT_FALSE(a.input_polled(false, 0));  // work in between: a new run
  EXPECT_FALSE(a.input_polled(false, 1));
  EXPECT_TRUE(a.input_polled(false, 3));   // only clock reads between: idle
  EXPECT_FALSE(a.input_polled(true, 3));   // found something
  EXPECT_FALSE(a.input_polled(false, 3));
  a.input_arrived();                       // a key came: the run starts again
  EXPECT_FALSE(a.input_polled(false, 3));
}

TEST(Activity, TimedWaitIsToldFromAPlainWait) {
  // A key wait: mouse and keyboard polled over and over, no clock.
  pc::Activity key_wait;
  key_wait.input_polled(false, 0);
  key_wait.input_polled(false, 0);
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(key_wait.input_polled(false, 0));
  EXPECT_FALSE(key_wait.may_be_timed_wait());
  // A timed wait: clock, keyboard, mouse; between keyboard and mouse no clock read.
  pc::Activity timed;
  uint64_t reads = 0;
  timed.input_polled(false, ++reads);
  timed.input_polled(false, reads);
  timed.input_polled(false, ++reads);
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(timed.input_polled(false, reads));  // mouse
    EXPECT_TRUE(timed.may_be_timed_wait());
    ASSERT_TRUE(timed.input_polled(false, ++reads));  // clock, then keyboard
    EXPECT_TRUE(timed.may_be_timed_wait());
  }
}

TEST(Config, PresetsAndOverrides) {
  for (const auto& name : pc::MachineConfig::preset_names())
    EXPECT_TRUE(pc::MachineConfig::preset(name).has_value()) << name;
  EXPECT_FALSE(pc::MachineConfig::preset("hercules").has_value());
  auto c = *pc::MachineConfig::preset("vga");
  EXPECT_FALSE(c.vesa.present);
  EXPECT_EQ(c.set("dos.version", "3.30"), "");
  EXPECT_EQ(c.dos_major, 3);
  EXPECT_EQ(c.dos_minor, 30);
  EXPECT_EQ(c.set("vesa.granularity_kb", "4"), "");
  EXPECT_EQ(c.vesa.granularity_kb, 4);
  EXPECT_NE(c.set("text_rows", "30"), "");
  EXPECT_NE(c.set("no.such", "1"), "");
  EXPECT_EQ(c.set("lpt2", "file:/tmp/out.txt"), "");
  EXPECT_EQ(c.printers[1].file, "/tmp/out.txt");
}

TEST(Memory, ConventionalAndBiosDataArea) {
  pc::Hardware hw(pc::MachineConfig{});
  hw.mem.write16(0x0040, 0x00FB, 0x5A5A);
  EXPECT_EQ(hw.mem.bda8(pc::bda::kStash), 0x5A);
  hw.mem.set_bda32(pc::bda::kTickCount, 0x00123456);
  EXPECT_EQ(hw.mem.read32(pc::linear(0x40, 0x6C)), 0x00123456u);
  hw.mem.write8(0xF0000, 0x12);  // ROM stays as it is
  EXPECT_EQ(hw.mem.read8(0xF0000), 0);
}

}  // namespace
