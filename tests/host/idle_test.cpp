// The idle rules of the headless frontend, with small programs written against the BIOS.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/host/headless.h"
#include "platform/machine.h"

namespace pc {
namespace {

// A file of this process's own in the temporary folder: the same test can run at once in
// another build's test run.
std::string scratch_file(const std::string& name) {
  return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name)).string();
}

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

// A program flushes the keyboard (DOS 0Bh/07h, then BIOS 01h/00h) before a long piece of
// work that watches for Esc, as a copy does after the Enter that confirmed it: the flush is
// not where a "now" key lands, the work's own look is, and a key the work has read and
// answered is not typed again.
TEST(HostIdle, NowKeyOutlivesTheFlushBeforeBusyWork) {
  Machine m;
  HeadlessFrontend fe(m, "key Enter\nnow key Esc\n");
  int flushed = 0;
  std::vector<uint16_t> during_work;
  int status = fe.run([&] {
    while (!m.bios.peek_key()) {
    }
    EXPECT_EQ(m.bios.read_key(), 0x1C0D);
    m.video.teletype(' ', 0, 7);  // the question goes away
    while (m.dos.input_status() == 0xFF) {
      m.dos.read_char_no_echo();
      ++flushed;
    }
    while (m.bios.peek_key()) {
      m.bios.read_key();
      ++flushed;
    }
    m.video.teletype('[', 0, 7);  // the progress box
    for (int r = 0; r < 200; ++r) {
      m.mem.write8(0x5000 + r, static_cast<uint8_t>(r));
      if (m.bios.peek_key()) {
        during_work.push_back(m.bios.read_key());
        m.video.teletype('!', 0, 7);  // "stopped by user"
      }
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(flushed, 1);
  EXPECT_EQ(during_work, std::vector<uint16_t>{0x011B});
  EXPECT_EQ(fe.events_left(), 0u);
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

// A script clicks where a person would: on the desktop below a screen's pointer limits
// (rows 5-19) the pointer is kept on row 19, but the click is no click there.
TEST(HostIdle, ScriptClickOutsideThePointerLimitsIsNoClick) {
  Machine m;
  m.mem.set_bda8(bda::kVideoMode, 0x03);
  m.mem.set_bda16(bda::kColumns, 80);
  HeadlessFrontend fe(m, "mouse 45 21 left\nmouse 45 21\nmouse 45 15 left\nmouse 45 15\n");
  std::vector<MouseStatus> presses;
  fe.run([&] {
    m.mouse.reset();
    m.mouse.set_y_limits(40, 152);
    for (;;) {
      MouseStatus s = m.mouse.status();
      if (s.buttons && (presses.empty() || s.y != presses.back().y)) presses.push_back(s);
    }
  });
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0].y, 15 * 8);
}

// A program that waits with a mouse button held (a drag, or a press it answers on the
// release) looks at the mouse and the keyboard in a loop, and every look at the mouse finds
// the button down. The script's next event must still come, whatever it is, and a script
// used up with the button held must still end the run.
TEST(HostIdle, AHeldButtonStillLetsTheScriptGoOnAndEnd) {
  struct Seen {
    int column;
    int buttons;
    uint64_t tick;
  };
  struct Case {
    const char* what;
    const char* script;
    std::vector<int> columns;  // where the mouse was seen (the middle first), with the buttons below
    std::vector<int> buttons;
    std::vector<uint16_t> keys;
    bool shot;
    uint64_t ticks_held = 0;  // at least this long between the press and the release
  };
  namespace fs = std::filesystem;
  const fs::path shot = scratch_file("host_idle_held.txt");
  const std::string shot_line = "shot " + shot.string() + "\n";
  const std::vector<Case> cases = {
      {"a shot while held, then the end", "mouse 10 5 left\n", {40, 10}, {0, 1}, {}, true},
      {"the end while held", "mouse 10 5 left\n", {40, 10}, {0, 1}, {}, false},
      {"a key while held, then the release", "mouse 10 5 left\nkey a\nmouse 10 5\n", {40, 10, 10}, {0, 1, 0}, {0x1E61}, false},
      {"ticks while held, then the release", "mouse 10 5 left\nticks 9\nmouse 10 5\n", {40, 10, 10}, {0, 1, 0}, {}, false, 9},
      {"a drag", "mouse 10 5 left\nmouse 12 5 left\nmouse 14 5 left\nmouse 14 5\n", {40, 10, 12, 14, 14}, {0, 1, 1, 1, 0}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(shot);
    Machine m;
    m.mem.set_bda8(bda::kVideoMode, 0x03);
    m.mem.set_bda16(bda::kColumns, 80);
    std::string script = c.script;
    if (c.shot) script += shot_line;
    HeadlessFrontend fe(m, script);
    std::vector<Seen> seen;
    std::vector<uint16_t> keys;
    const int status = fe.run([&] {
      m.mouse.reset();
      for (;;) {
        MouseStatus s = m.mouse.status();
        if (seen.empty() || s.x / 8 != seen.back().column || s.buttons != seen.back().buttons)
          seen.push_back({s.x / 8, s.buttons, m.hw.clock.ticks_elapsed()});
        if (m.bios.peek_key()) keys.push_back(m.bios.read_key());
      }
    });
    EXPECT_EQ(status, 3) << fe.stderr_text();
    std::vector<int> columns, buttons;
    for (const Seen& s : seen) {
      columns.push_back(s.column);
      buttons.push_back(s.buttons);
    }
    EXPECT_EQ(columns, c.columns);
    EXPECT_EQ(buttons, c.buttons);
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(fs::exists(shot), c.shot);
    if (c.ticks_held > 0 && seen.size() == 3) {
      EXPECT_GE(seen[2].tick - seen[1].tick, c.ticks_held) << "released after the ticks";
    }
  }
  fs::remove(shot);
}

// Writes text into row 0 of the colour text screen, as a program's screen would.
void show_text(Machine& m, const std::string& text, uint16_t at = 0) {
  for (size_t i = 0; i < text.size(); ++i)
    m.mem.write8(0xB800, static_cast<uint16_t>(at + i * 2), static_cast<uint8_t>(text[i]));
}

TEST(HostIdle, ScreenshotAtFirstIdleThenEscEveryTime) {
  Machine m;
  std::string path = scratch_file("host_idle_shot.png");
  std::filesystem::remove(path);
  HeadlessFrontend fe(m, "", path);
  std::vector<uint16_t> keys;
  int status = fe.run([&] {
    // Every Esc takes the program to a new screen, so each answer counts.
    for (int i = 0; i < 3; ++i) {
      show_text(m, "page " + std::to_string(i));
      keys.push_back(m.bios.read_key());
    }
  });
  EXPECT_EQ(status, 0) << fe.stderr_text();
  EXPECT_EQ(keys, (std::vector<uint16_t>{0x011B, 0x011B, 0x011B}));
  EXPECT_EQ(fe.shots_taken(), std::vector<std::string>{path});
  EXPECT_TRUE(read_png(path));
  std::filesystem::remove(path);
}

// Screens that take input and never leave: every such run must end by itself, with one line
// that says where the program waited.
TEST(HostIdle, RunsAtScreensThatIgnoreTheirAnswersEndByThemselves) {
  struct Case {
    const char* name;
    std::string script;
    bool screenshot;
    uint32_t cap_s;
    bool changes_screen;  // the program redraws on every key (a screen that cycles)
    bool reads_clock;     // the program watches the clock as well as the keyboard
    int status;
    const char* says;
  };
  const Case cases[] = {
      // The shot was the job: written, it ends the run with status 0 and says why there.
      {"screenshot at a screen that ignores Esc", "", true, 4 * 3600, false, false, 0,
       "screenshot saved as SHOT; the program does not end on Esc, so the run ends there"},
      {"screenshot at a screen that ignores Esc and watches the clock", "", true, 4 * 3600,
       false, true, 0, "screenshot saved as SHOT; the program does not end on Esc"},
      {"screenshot at a screen that changes on every Esc, time cap", "", true, 60, true, false,
       0, "screenshot saved as SHOT; the program did not end on Esc before the virtual time limit"},
      {"script at a screen that changes on every key, time cap", "type " + std::string(700, 'a') + "\n",
       false, 60, true, false, 4, "virtual time limit reached"},
      {"script whose last key changes nothing", "key a\nkey Esc\n", false, 4 * 3600, false,
       false, 3,
       "the script is used up and the program is waiting for input at the text screen whose "
       "row 0 reads \"Other keys are ignored\" (script line 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MachineConfig cfg;
    cfg.virtual_time_cap_s = c.cap_s;
    Machine m(cfg);
    std::string shot = scratch_file("host_idle_ignored.txt");
    HeadlessFrontend fe(m, c.script, c.screenshot ? shot : "");
    uint32_t answers = 0;
    int status = fe.run([&] {
      show_text(m, "Other keys are ignored");
      for (;;) {
        if (c.reads_clock) m.bios.read_ticks();
        if (!m.bios.peek_key()) continue;
        m.bios.read_key();
        ++answers;
        if (c.changes_screen) show_text(m, std::to_string(answers), 160);
      }
    });
    EXPECT_EQ(status, c.status);
    std::string says = c.says;
    if (auto at = says.find("SHOT"); at != std::string::npos) says.replace(at, 4, shot);
    EXPECT_NE(fe.stderr_text().find(says), std::string::npos) << fe.stderr_text();
    EXPECT_EQ(std::count(fe.stderr_text().begin(), fe.stderr_text().end(), '\n'), 1);
    // One answer to see that it changed nothing; at the cap, an answer per tenth of a second.
    if (c.screenshot && !c.changes_screen) {
      EXPECT_EQ(answers, 1u);
    }
    if (c.changes_screen) {
      EXPECT_LE(answers, c.cap_s * 10 + 1);
    }
    std::filesystem::remove(shot);
  }
}

TEST(HostIdle, ShotEventsWriteFilesAndBadPathsEndWithStatus2) {
  Machine m;
  std::string txt = scratch_file("host_idle_cells.txt");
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
