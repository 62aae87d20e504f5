/*
 * Checks the speaker, the BIOS tick count and the CMOS registers through the ports and BIOS calls
 * a program would use. Time is simulated: it moves when a test advances the clock or polls
 * read_ticks, so a polling loop ends without a real wait. A start time goes into the config before
 * the Rig is built. Finished tones collect in the timer's log, where the speaker tests look for
 * them.
 */
#include <gtest/gtest.h>

#include "rig.h"

namespace {

using devtest::Rig;

TEST(DevSpeaker, BeepThroughThePortsIsLoggedWithDivisorAndTicks) {
  Rig r;
  // With ticks at 0, beep polls while the difference is still 0 and stops at the first tick
  // change, hence the one tick expected below.
  r.beep(0x032A, 0);
  r.hw.clock.advance_by(1'000'000);  // the program's own work between the two beeps
  r.beep(0x01FE, 0);
  ASSERT_EQ(r.hw.pit.tones().size(), 2u);
  const pc::Tone& a = r.hw.pit.tones()[0];
  EXPECT_EQ(a.divisor, 0x032A);
  EXPECT_NEAR(a.frequency_hz, 1193182.0 / 0x032A, 0.01);
  EXPECT_EQ(a.ticks, 1u);  // "until the next tick"
  EXPECT_GT(a.duration_ns, 0);
  EXPECT_EQ(r.hw.pit.tones()[1].divisor, 0x01FE);
  EXPECT_EQ(r.hw.pit.tones()[1].ticks, 1u);
  EXPECT_FALSE(r.hw.pit.speaker().on);
}

TEST(DevSpeaker, SpeakerStateAndToneBoundaries) {
  Rig r;
  auto& io = r.hw.io;
  io.out8(0x43, 0xB6);
  // 0xB6 set channel 2 to take the low byte and then the high byte: E8h, 03h make 03E8h = 1000, or
  // 1193182 / 1000 Hz.
  io.out8(0x42, 0xE8);
  io.out8(0x42, 0x03);  // 1000
  EXPECT_FALSE(r.hw.pit.speaker().on);  // gate still closed
  io.out8(0x61, 0x01);
  EXPECT_FALSE(r.hw.pit.speaker().on);  // timer runs, speaker data off
  io.out8(0x61, 0x03);
  pc::SpeakerState s = r.hw.pit.speaker();
  EXPECT_TRUE(s.on);
  EXPECT_NEAR(s.frequency_hz, 1193.182, 0.001);
  // Three tick changes, as the attention tone waits.
  uint32_t last = r.bios.read_ticks().ticks;
  // Counts changes rather than reads, since two reads can return the same tick.
  for (int changes = 0; changes < 3;) {
    uint32_t t = r.bios.read_ticks().ticks;
    if (t != last) ++changes, last = t;
  }
  // A new divisor while sounding ends the first tone; the low byte alone changes nothing.
  io.out8(0x42, 0xDA);
  EXPECT_TRUE(r.hw.pit.tones().empty());
  io.out8(0x42, 0x07);  // 07DAh = 2010
  ASSERT_EQ(r.hw.pit.tones().size(), 1u);
  EXPECT_EQ(r.hw.pit.tones()[0].divisor, 1000);
  EXPECT_EQ(r.hw.pit.tones()[0].ticks, 3u);
  EXPECT_GT(r.hw.pit.speaker().generation, s.generation);
  io.out8(0x61, 0x00);
  ASSERT_EQ(r.hw.pit.tones().size(), 2u);
  EXPECT_EQ(r.hw.pit.tones()[1].divisor, 2010);
  // No tick is read between the new divisor and the closing of the gate, so this tone has a length
  // of zero ticks.
  EXPECT_EQ(r.hw.pit.tones()[1].ticks, 0u);
}

TEST(DevSpeaker, Port61RefreshBitToggles) {
  Rig r;
  uint8_t a = r.hw.io.in8(0x61), b = r.hw.io.in8(0x61);
  EXPECT_NE(a & 0x10, b & 0x10);
}

TEST(DevBiosClock, TickCountStartsFromProfileAndAdvancesWithTheClock) {
  pc::MachineConfig c;
  c.start_ticks = 1000;
  Rig r(c);
  EXPECT_EQ(r.hw.mem.bda32(pc::bda::kTickCount), 1000u);
  uint32_t first = r.bios.read_ticks().ticks;
  EXPECT_EQ(first, 1000u);
  // Reading again at the same instant waits for the next tick, exactly one.
  EXPECT_EQ(r.bios.read_ticks().ticks, 1001u);
  r.hw.clock.advance_by(10 * pc::Clock::kNsPerS);
  uint32_t later = r.bios.read_ticks().ticks;
  // Ten seconds are about 182 ticks. The tolerance of one covers where within a tick the interval
  // starts.
  EXPECT_NEAR(static_cast<double>(later - 1001), 10 * pc::Clock::kTickHz, 1.0);
  EXPECT_EQ(r.hw.mem.bda32(pc::bda::kTickCount), later);
}

TEST(DevBiosClock, MidnightWrapsTheCountAndSetsTheFlagOnce) {
  pc::MachineConfig c;
  // A day has 0x1800B0 ticks, so the count starts at 0x1800AD and the next changes are 0x1800AE,
  // 0x1800AF, 0 and 1.
  c.start_ticks = pc::Pit::kTicksPerDay - 3;
  Rig r(c);
  EXPECT_EQ(r.bios.read_ticks().midnight, 0);
  // Collect the reads at which the count moved (a poll loop reads some values twice).
  std::vector<pc::TickCount> reads;
  uint32_t last = pc::Pit::kTicksPerDay - 3;
  int midnights = 0;
  while (reads.size() < 4) {
    pc::TickCount t = r.bios.read_ticks();
    // Added up over repeated reads too, so a flag reported twice would make the sum 2.
    midnights += t.midnight;
    if (t.ticks != last) reads.push_back(t), last = t.ticks;
  }
  EXPECT_EQ(midnights, 1);
  EXPECT_EQ(reads[0].ticks, 0x1800AEu);
  EXPECT_EQ(reads[1].ticks, 0x1800AFu);
  EXPECT_EQ(reads[2].ticks, 0u);
  EXPECT_EQ(reads[2].midnight, 1);
  EXPECT_EQ(reads[3].ticks, 1u);
  EXPECT_EQ(reads[3].midnight, 0);  // the read cleared it
  EXPECT_EQ(r.hw.mem.bda8(pc::bda::kMidnight), 0);
}

TEST(DevCmos, FloppyTypesInRegister10h) {
  struct Case {
    bool a;
    uint8_t a_type;
    bool b;
    uint8_t b_type;
    uint8_t expect;
  };
  // Drive A's type is the high digit and B's the low one. An absent drive counts as 0 whatever its
  // type says: A of type 4 with B absent gives 0x40.
  for (Case k : {Case{true, 4, false, 3, 0x40}, Case{true, 4, true, 3, 0x43},
                 Case{false, 4, true, 2, 0x02}, Case{false, 4, false, 4, 0x00}}) {
    pc::MachineConfig c;
    c.floppies[0].present = k.a;
    c.floppies[0].cmos_type = k.a_type;
    c.floppies[1].present = k.b;
    c.floppies[1].cmos_type = k.b_type;
    Rig r(c);
    r.hw.io.out8(0x70, 0x10);
    EXPECT_EQ(r.hw.io.in8(0x71), k.expect);
  }
}

TEST(DevCmos, ClockRegistersFollowTheTickCount) {
  pc::MachineConfig c;
  // 13:45:30 in ticks.
  c.start_ticks = static_cast<uint32_t>((13 * 3600 + 45 * 60 + 30) * pc::Clock::kTickHz + 1);
  // Rounding down alone would leave the count just before second 30 and the clock at 29; the extra
  // tick carries it past.
  Rig r(c);
  r.hw.io.out8(0x70, 0x04);
  // The registers are BCD, so 13 hours read as 0x13, not 0x0D.
  EXPECT_EQ(r.hw.io.in8(0x71), 0x13);
  r.hw.io.out8(0x70, 0x02);
  EXPECT_EQ(r.hw.io.in8(0x71), 0x45);
  r.hw.io.out8(0x70, 0x00);
  EXPECT_EQ(r.hw.io.in8(0x71), 0x30);
}

}  // namespace
