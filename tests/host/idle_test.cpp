// The idle rules of the headless frontend, with small programs written against the BIOS.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/host/headless.h"
#include "platform/machine.h"

namespace pc {
namespace {

// A decoder-like loop: real work between keyboard looks, never idle. Returns the first key
// word it saw waiting, or 0.
uint16_t busy_rows(Machine& m, int rows) {
  uint16_t seen = 0;
  for (int r = 0; r < rows; ++r) {
    m.mem.write8(0x5000 + r, static_cast<uint8_t>(r));  // a row of work
    if (auto k = m.bios.peek_key(); k && !seen) seen = *k;
  }
  return seen;
}

// A timed wait as the viewer does it: count tick changes, stop early on a key.
uint32_t timed_wait(Machine& m, uint32_t target) {
  uint32_t last = m.bios.read_ticks().ticks, count = 0;
  while (count < target) {
    uint32_t now = m.bios.read_ticks().ticks;
    if (now != last) {
      ++count;
      last = now;
    }
    if (m.bios.peek_key()) break;
  }
  return count;
}

TEST(HostIdle, ScriptKeyWaitsForTheIdlePoint) {
  Machine m;
  HeadlessFrontend fe(m, "key a\n");
  uint16_t during_work = 0xFFFF, read = 0;
  int status = fe.run([&] {
    during_work = busy_rows(m, 200);
    read = m.bios.read_key();
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(during_work, 0) << "a plain key must not land while the program works";
  EXPECT_EQ(read, 0x1E61);
  EXPECT_EQ(fe.events_left(), 0u);
}

TEST(HostIdle, NowKeyLandsWhileBusy) {
  Machine m;
  HeadlessFrontend fe(m, "now key Esc\n");
  uint16_t during_work = 0;
  int status = fe.run([&] { during_work = busy_rows(m, 200); });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(during_work, 0x011B);
}

TEST(HostIdle, UsedUpScriptEndsTheRunWithStatus3) {
  Machine m;
  HeadlessFrontend fe(m, "key Enter\n");
  std::vector<uint16_t> keys;
  int status = fe.run([&] {
    for (;;) keys.push_back(m.bios.read_key());
  });
  EXPECT_EQ(status, 3);
  EXPECT_EQ(keys, std::vector<uint16_t>{0x1C0D});
  EXPECT_NE(fe.stderr_text().find("script is used up"), std::string::npos);
  EXPECT_EQ(std::count(fe.stderr_text().begin(), fe.stderr_text().end(), '\n'), 1);
}

TEST(HostIdle, TimedWaitRunsItsCourseAfterTheScript) {
  Machine m;
  HeadlessFrontend fe(m, "key x\n");
  uint32_t counted = 0;
  int status = fe.run([&] {
    m.bios.read_key();
    counted = timed_wait(m, 36);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(counted, 36u);
}

TEST(HostIdle, KeyEndsATimedWaitEarly) {
  Machine m;
  HeadlessFrontend fe(m, "ticks 5\nkey Space\n");
  uint32_t counted = 0;
  int status = fe.run([&] { counted = timed_wait(m, 90); });
  EXPECT_EQ(status, 0);
  // The five ticks go by one at a time from the first idle point (which the wait reaches
  // after its first tick or two), then the key stops the wait long before its 90.
  EXPECT_GE(counted, 5u);
  EXPECT_LE(counted, 8u);
}

TEST(HostIdle, TicksLetTimePassBeforeTheNextEvent) {
  Machine m;
  HeadlessFrontend fe(m, "ticks 100\nkey Esc\n");
  uint64_t before = 0, after = 0;
  int status = fe.run([&] {
    before = m.hw.clock.ticks_elapsed();
    m.bios.read_key();
    after = m.hw.clock.ticks_elapsed();
  });
  EXPECT_EQ(status, 0);
  EXPECT_GE(after - before, 100u);
  EXPECT_LE(after - before, 103u);
}

TEST(HostIdle, VirtualTimeCapEndsARunThatNeverStops) {
  MachineConfig cfg;
  cfg.virtual_time_cap_s = 2;
  Machine m(cfg);
  HeadlessFrontend fe(m);
  int status = fe.run([&] {
    for (;;) m.bios.read_ticks();  // waits on the clock forever, never on input
  });
  EXPECT_EQ(status, 4);
}

TEST(HostIdle, MouseEventsMoveAndPressInCellsOfTextModes) {
  Machine m;
  m.mem.set_bda8(bda::kVideoMode, 0x03);
  m.mem.set_bda16(bda::kColumns, 80);
  HeadlessFrontend fe(m, "mouse 10 5 left\nmouse 11 5\n");
  std::vector<MouseStatus> seen;
  fe.run([&] {
    m.mouse.reset();
    for (;;) {
      MouseStatus s = m.mouse.status();
      if (seen.empty() || s.x != seen.back().x || s.buttons != seen.back().buttons)
        seen.push_back(s);
    }
  });
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[1].x, 80);
  EXPECT_EQ(seen[1].y, 40);
  EXPECT_EQ(seen[1].buttons, 1);
  EXPECT_EQ(seen[2].x, 88);
  EXPECT_EQ(seen[2].buttons, 0);
}

TEST(HostIdle, ScreenshotAtFirstIdleThenEscEveryTime) {
  Machine m;
  std::string path = (std::filesystem::temp_directory_path() / "host_idle_shot.png").string();
  std::filesystem::remove(path);
  HeadlessFrontend fe(m, "", path);
  std::vector<uint16_t> keys;
  int status = fe.run([&] {
    for (int i = 0; i < 3; ++i) keys.push_back(m.bios.read_key());
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(keys, (std::vector<uint16_t>{0x011B, 0x011B, 0x011B}));
  EXPECT_EQ(fe.shots_taken(), std::vector<std::string>{path});
  EXPECT_TRUE(read_png(path));
  std::filesystem::remove(path);
}

TEST(HostIdle, ShotEventsWriteFilesAndBadPathsEndWithStatus2) {
  Machine m;
  auto dir = std::filesystem::temp_directory_path();
  std::string txt = (dir / "host_idle_cells.txt").string();
  HeadlessFrontend fe(m, "shot " + txt + "\nkey Esc\nshot /nonexistent-dir/x.png\nkey Esc\n");
  int reads = 0;
  int status = fe.run([&] {
    for (;;) {
      m.bios.read_key();
      ++reads;
    }
  });
  EXPECT_EQ(status, 2);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(fe.shots_taken(), std::vector<std::string>{txt});
  EXPECT_TRUE(std::filesystem::exists(txt));
  EXPECT_NE(fe.stderr_text().find("/nonexistent-dir/x.png"), std::string::npos);
  std::filesystem::remove(txt);
}

TEST(HostIdle, RunDetachesAndLeavesNoHookBehind) {
  Machine m;
  {
    HeadlessFrontend fe(m, "key a\n");
    fe.run([&] { m.bios.read_key(); });
    EXPECT_EQ(m.hw.host, nullptr);
  }
}

}  // namespace
}  // namespace pc
