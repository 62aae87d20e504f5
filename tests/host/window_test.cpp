// The window frontend opens, presents a frame and reads it back. Without a display the test
// runs itself again on a virtual X server of its own (tests/common/with_xvfb.sh).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <SDL.h>

#include "platform/hardware/keyboard.h"
#include "platform/host/screen_files.h"
#include "platform/host/window/window_frontend.h"
#include "platform/machine.h"

namespace pc {
namespace {

constexpr const char* kChildMark = "HOST_WINDOW_TEST_UNDER_XVFB";

std::string self_path() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// How long a program of the X server's (xdotool, the window manager) may take to do its
// part on a loaded machine. Only a failure waits that long.
constexpr int kPatienceS = 60;
const std::string kPatience = std::to_string(kPatienceS);

// Runs this test again under a virtual X server of its own (with_xvfb.sh: a free display
// taken safely while other tests start theirs); true when it ran there (and passed or
// failed), false when no server can be had.
bool rerun_under_xvfb(const std::string& test) {
  if (std::getenv(kChildMark)) return false;
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) return false;
  // SDL's X11 and D-Bus back ends keep a few allocations until the process exits, which the
  // leak checker of a sanitizer build would report as ours; every other check stays on.
  std::string cmd = std::string(kChildMark) +
                    "=1 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 bash '" PT_WITH_XVFB "' '" +
                    self_path() + "' --gtest_filter=" + test;
  int rc = std::system(cmd.c_str());
  EXPECT_EQ(rc, 0) << cmd;
  return true;
}

std::string current_test() {
  const auto* t = testing::UnitTest::GetInstance()->current_test_info();
  return std::string(t->test_suite_name()) + "." + t->name();
}

// A window for a test: no sound device, the given size and title.
WindowOptions test_window(int width, int height, std::string title = {}) {
  WindowOptions o;
  o.audio = false;
  if (width) o.width = width;
  if (height) o.height = height;
  if (!title.empty()) o.title = std::move(title);
  return o;
}

// The test runs on this display, or again under a virtual X server, or is skipped.
#define PT_NEED_DISPLAY()                                                          \
  do {                                                                             \
    if (!display_available()) {                                                    \
      if (rerun_under_xvfb(current_test())) return;                                \
      GTEST_SKIP() << "no display and no Xvfb (make test installs xvfb)";          \
    }                                                                              \
  } while (0)
#define PT_NEED_XDOTOOL()                                                          \
  do {                                                                             \
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)                    \
      GTEST_SKIP() << "xdotool is not installed (make test installs it)";          \
  } while (0)

uint32_t at(const Frame& f, int x, int y) {
  return f.pixels[static_cast<size_t>(y) * f.width + x];
}

TEST(HostWindow, OpensPresentsAndReadsBackAFrame) {
  PT_NEED_DISPLAY();
  Machine m;
  const WindowOptions o = test_window(640, 480);
  WindowFrontend w(m, o);
  ASSERT_EQ(w.open(), "");

  // A 320x200 picture: red left half, blue right half, one white pixel top left.
  Frame f;
  f.width = 320;
  f.height = 200;
  f.pixels.assign(320 * 200, 0);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) f.pixels[static_cast<size_t>(y) * 320 + x] = x < 160 ? 0xFF0000 : 0x0000FF;
  f.pixels[0] = 0xFFFFFF;

  w.render_frame(f);
  Frame back = w.read_back();
  ASSERT_EQ(back.width, 640);
  ASSERT_EQ(back.height, 480);
  // 4:3 fills the 640x480 window: 2 window pixels per picture pixel across, 2.4 down,
  // with sharp edges.
  EXPECT_EQ(at(back, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(at(back, 1, 1), 0xFFFFFFu);
  EXPECT_EQ(at(back, 2, 0), 0xFF0000u);
  EXPECT_EQ(at(back, 319, 240), 0xFF0000u);
  EXPECT_EQ(at(back, 320, 240), 0x0000FFu);
  EXPECT_EQ(at(back, 639, 479), 0x0000FFu);
  w.present();

  // The machine's own picture goes the same way, and the run ends cleanly.
  int status = w.run([&] { w.present(); });
  EXPECT_EQ(status, 0);
  Frame own = w.read_back();
  EXPECT_EQ(own.width, 640);
}

void push_key(Uint32 type, SDL_Scancode sc, uint16_t mod) {
  SDL_Event e{};
  e.type = type;
  e.key.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

// The next key as a program waiting for one gets it: it looks until one is there (its
// empty looks are idle points, where a typed key goes in); 0 when none comes.
uint16_t next_key(Machine& m) {
  for (int look = 0; look < 2000; ++look)
    if (m.bios.peek_key()) return m.bios.read_key();
  return 0;
}

TEST(HostWindow, KeysReachTheBiosWithTheirShiftFlags) {
  PT_NEED_DISPLAY();
  Machine m;
  const WindowOptions o = test_window(0, 0);
  WindowFrontend w(m, o);
  ASSERT_EQ(w.open(), "");
  w.pump_events();  // whatever the server sent on opening
  m.hw.keyboard.clear();

  int status = w.run([&] {
    push_key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_LSHIFT);
    w.pump_events();
    EXPECT_EQ(m.hw.keyboard.shift_flags() & (shift::kLeftShift | shift::kRightShift), shift::kLeftShift);
    EXPECT_EQ(next_key(m), 0x1E41);
    push_key(SDL_KEYUP, SDL_SCANCODE_A, KMOD_LSHIFT);
    push_key(SDL_KEYUP, SDL_SCANCODE_LSHIFT, KMOD_NONE);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, KMOD_LCTRL);
    w.pump_events();
    EXPECT_EQ(m.hw.keyboard.shift_flags() & (shift::kLeftShift | shift::kCtrl), shift::kCtrl);
    EXPECT_EQ(next_key(m), 0x7400);
    push_key(SDL_KEYUP, SDL_SCANCODE_LCTRL, KMOD_NONE);
    // Alt held while 6 and 5 are typed on the keypad: an "A" when Alt goes up.
    push_key(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_KP_6, KMOD_LALT);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_KP_5, KMOD_LALT);
    w.pump_events();
    EXPECT_TRUE(m.hw.keyboard.shift_flags() & shift::kAlt);
    EXPECT_TRUE(m.hw.keyboard.empty());
    EXPECT_EQ(w.keys_waiting(), 0u);
    push_key(SDL_KEYUP, SDL_SCANCODE_LALT, KMOD_NONE);
    w.pump_events();
    EXPECT_EQ(m.hw.keyboard.shift_flags() & (shift::kCtrl | shift::kAlt), 0);
    EXPECT_EQ(next_key(m), 0x0041);
    EXPECT_TRUE(m.hw.keyboard.empty());
  });
  EXPECT_EQ(status, 0);
}

// Keys that come in one pump (a paste, xdotool typing with no delay) reach a program that
// flushes the keyboard after every key it takes, as the line editor does: one at a time,
// all of them, in order. A Ctrl-C among them does not wait behind the others.
TEST(HostWindow, KeysOfOneBurstReachAProgramThatFlushesAfterEachKey) {
  PT_NEED_DISPLAY();
  Machine m;
  const WindowOptions o = test_window(0, 0);
  WindowFrontend w(m, o);
  ASSERT_EQ(w.open(), "");
  w.pump_events();
  m.hw.keyboard.clear();
  const SDL_Scancode typed[] = {SDL_SCANCODE_D, SDL_SCANCODE_E, SDL_SCANCODE_S, SDL_SCANCODE_T,
                                SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_1, SDL_SCANCODE_2,
                                SDL_SCANCODE_PERIOD, SDL_SCANCODE_G, SDL_SCANCODE_I, SDL_SCANCODE_F,
                                SDL_SCANCODE_RETURN};
  std::vector<uint16_t> got;
  int status = w.run([&] {
    for (SDL_Scancode sc : typed) {
      push_key(SDL_KEYDOWN, sc, KMOD_NONE);
      push_key(SDL_KEYUP, sc, KMOD_NONE);
    }
    w.pump_events();
    for (size_t i = 0; i < std::size(typed); ++i) {
      const uint16_t k = next_key(m);
      if (!k) break;
      got.push_back(k);
      // The flush after each key: whatever is in the buffer now is thrown away.
      while (m.bios.peek_key()) m.bios.read_key();
    }
    // Straight after a key, before the program looks again, it is busy: a Ctrl-C typed then
    // goes into the buffer at once, ahead of the keys typed before it, which follow in order.
    push_key(SDL_KEYDOWN, SDL_SCANCODE_X, KMOD_NONE);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_Y, KMOD_NONE);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_C, KMOD_LCTRL);
    w.pump_events();
    EXPECT_EQ(m.hw.keyboard.count(), 1);
    EXPECT_EQ(w.keys_waiting(), 2u);
    EXPECT_EQ(next_key(m), 0x2E03);
    EXPECT_EQ(next_key(m), 0x2D78);
    EXPECT_EQ(next_key(m), 0x1579);
  });
  EXPECT_EQ(status, 0);
  const std::vector<uint16_t> want = {0x2064, 0x1265, 0x1F73, 0x1474, 0x2B5C, 0x0231,
                                      0x0332, 0x342E, 0x2267, 0x1769, 0x2166, 0x1C0D};
  EXPECT_EQ(got, want);
}

TEST(HostWindow, PointerIsABlockInTextModesAndAnArrowInGraphicsModes) {
  PT_NEED_DISPLAY();
  Machine m;
  ASSERT_TRUE(m.hw.mouse.driver_present());
  const WindowOptions o = test_window(640, 480);
  WindowFrontend w(m, o);
  ASSERT_EQ(w.open(), "");
  struct Case {
    uint8_t mode;
    int driver_x, driver_y;  // where the pointer goes, in the driver's virtual pixels
    int wx, wy;              // a window pixel that the pointer turns white
    int outline_x;           // the window column of the arrow's outline on that row
  };
  const Case cases[] = {
      {0x03, 10 * 8, 5 * 8, 84, 105, 0},    // the cell at column 10, row 5, inverted
      {0x12, 100, 100, 101, 103, 100},      // inside the arrow, its tip at (100, 100)
      {0x13, 200, 100, 203, 248, 200},      // 320 pixels across: the driver counts x twice
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    m.video.set_mode(c.mode);
    m.hw.mouse.move_to(c.driver_x, c.driver_y);
    m.hw.mouse.set_show_count(-1);
    w.render();
    EXPECT_EQ(at(w.read_back(), c.wx, c.wy), 0x000000u);
    m.hw.mouse.set_show_count(0);
    w.render();
    Frame shown = w.read_back();
    EXPECT_EQ(at(shown, c.wx, c.wy), 0xFFFFFFu);
    if (c.mode == 0x03) {
      // Only that cell: its neighbours stay black.
      EXPECT_EQ(at(shown, c.wx - 9, c.wy), 0x000000u);
      EXPECT_EQ(at(shown, c.wx, c.wy + 20), 0x000000u);
    } else {
      EXPECT_EQ(at(shown, c.outline_x, c.wy), 0x000000u);  // the arrow's black outline
    }
  }
}

void push_button(Uint32 type, int x, int y, Uint8 button) {
  SDL_Event e{};
  e.type = type;
  e.button.type = type;
  e.button.windowID = 1;
  e.button.button = button;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

// Clicks in a 640x480 window over 80x25 text (8 window pixels a column, 19.2 a row), with
// the pointer kept on rows 5-19 as tam's main screen keeps it. Both of a click's events come
// in one pump, before the program polls.
TEST(HostWindow, AQuickClickIsSeenOnceAndAClickOutsideThePointerLimitsIsNone) {
  PT_NEED_DISPLAY();
  Machine m;
  const WindowOptions o = test_window(640, 480);
  WindowFrontend w(m, o);
  ASSERT_EQ(w.open(), "");
  m.video.set_mode(0x03);
  m.mouse.reset();
  m.mouse.set_y_limits(40, 152);
  w.present();
  w.pump_events();  // whatever the server sent on opening
  auto click = [&](int column, int row, Uint8 button) {
    const int x = column * 8 + 4, y = row * 480 / 25 + 9;
    push_button(SDL_MOUSEBUTTONDOWN, x, y, button);
    push_button(SDL_MOUSEBUTTONUP, x, y, button);
    w.pump_events();
  };
  int status = w.run([&] {
    click(27, 15, SDL_BUTTON_LEFT);
    MouseStatus first = m.mouse.status();
    EXPECT_EQ(first.buttons, mouse_button::kLeft);
    EXPECT_EQ(first.x, 27 * 8);
    EXPECT_EQ(first.y, 15 * 8);
    EXPECT_EQ(m.mouse.status().buttons, 0);
    EXPECT_EQ(m.mouse.press_info(0).count, 1);
    // Read as a press count (function 5) instead.
    click(27, 15, SDL_BUTTON_RIGHT);
    EXPECT_EQ(m.mouse.press_info(1).count, 1);
    EXPECT_EQ(m.mouse.status().buttons, 0);
    // On the desktop below the limits: the pointer is kept on row 19, the click is not.
    click(45, 22, SDL_BUTTON_LEFT);
    MouseStatus below = m.mouse.status();
    EXPECT_EQ(below.buttons, 0);
    EXPECT_EQ(below.y, 19 * 8);
    EXPECT_EQ(m.mouse.press_info(0).count, 0);
    click(45, 19, SDL_BUTTON_LEFT);
    EXPECT_EQ(m.mouse.status().buttons, mouse_button::kLeft);
    EXPECT_EQ(m.mouse.status().buttons, 0);
  });
  EXPECT_EQ(status, 0);
}

// One real key, typed by xdotool through the X server into the window, while the program
// waits for a key with no time limit: the first key must reach the program, once.
TEST(HostWindow, FirstKeyOfAnUntimedWaitReachesTheProgramOnce) {
  PT_NEED_DISPLAY();
  PT_NEED_XDOTOOL();
  MachineConfig cfg;
  cfg.time = TimeMode::Real;
  Machine m(cfg);
  const WindowOptions o = test_window(320, 240, "pt-key-test-" + std::to_string(::getpid()));
  WindowFrontend w(m, o);
  ASSERT_EQ(w.open(), "");
  // The window takes the focus and gets one key; xdotool waits for the window to appear.
  std::thread typist([&] {
    std::string cmd = "timeout " + kPatience + " xdotool search --sync --name '^" + o.title +
                      "$' windowfocus --sync key --delay 50 x >/dev/null 2>&1";
    (void)std::system(cmd.c_str());
  });
  std::vector<uint16_t> keys;
  uint64_t wakeups_after_key = 0;
  int status = w.run([&] {
    using Clock = std::chrono::steady_clock;
    const auto give_up = Clock::now() + std::chrono::seconds(kPatienceS);
    while (keys.empty() && Clock::now() < give_up)
      if (m.bios.peek_key()) keys.push_back(m.bios.read_key());
    // A second key word for the same key would come in now; and a wait that an event left
    // behind wakes at once, thousands of times, instead of sleeping.
    typist.join();
    const uint64_t woken = w.idle_wakeups();
    const auto settle = Clock::now() + std::chrono::milliseconds(400);
    while (Clock::now() < settle)
      if (m.bios.peek_key()) keys.push_back(m.bios.read_key());
    wakeups_after_key = w.idle_wakeups() - woken;
  });
  if (typist.joinable()) typist.join();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(keys, std::vector<uint16_t>{0x2D78});
  EXPECT_LT(wakeups_after_key, 20u) << "the idle wait spins";
}

// Text typed by xdotool with no delay between keys, as a paste arrives, while the program
// takes one key at a time and flushes the keyboard after each: every key arrives, in order.
TEST(HostWindow, KeysTypedWithNoDelayAllReachAProgramThatFlushesAfterEachKey) {
  PT_NEED_DISPLAY();
  PT_NEED_XDOTOOL();
  MachineConfig cfg;
  cfg.time = TimeMode::Real;
  Machine m(cfg);
  const WindowOptions o = test_window(320, 240, "pt-burst-test-" + std::to_string(::getpid()));
  WindowFrontend w(m, o);
  ASSERT_EQ(w.open(), "");
  const std::string text = "dest42.gif";
  std::thread typist([&] {
    std::string cmd = "timeout " + kPatience + " xdotool search --sync --name '^" + o.title +
                      "$' windowfocus --sync type --delay 0 '" + text + "' >/dev/null 2>&1";
    (void)std::system(cmd.c_str());
  });
  std::string got;
  int status = w.run([&] {
    using Clock = std::chrono::steady_clock;
    const auto give_up = Clock::now() + std::chrono::seconds(kPatienceS);
    while (got.size() < text.size() && Clock::now() < give_up) {
      if (!m.bios.peek_key()) continue;
      got += static_cast<char>(m.bios.read_key() & 0xFF);
      while (m.bios.peek_key()) m.bios.read_key();  // the flush after each key
    }
  });
  typist.join();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(got, text);
}

TEST(HostWindow, F12SavesNumberedScreenshotsAtTheShownSizeAndTheTitleSaysWhere) {
  PT_NEED_DISPLAY();
  namespace fs = std::filesystem;
  // The process's own: the test can run at once in another build's test run.
  const fs::path dir = fs::path(testing::TempDir()) / ("host_window_f12_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // An earlier screenshot is never replaced: numbering goes on past it.
  std::ofstream(dir / "pixoram-1.png") << "earlier";

  Machine m;
  m.video.set_mode(0x13);  // 320x200: shown 4:3, so the file is taller than the mode
  WindowOptions o = test_window(640, 600, "pixoram");
  o.shot_prefix = "pixoram";
  o.shot_dir = dir.string();
  WindowFrontend w(m, o);
  ASSERT_EQ(w.open(), "");
  w.set_subject("pic.gif /u");
  EXPECT_EQ(w.title(), "pixoram - pic.gif /u");
  EXPECT_EQ(std::string(SDL_GetWindowTitle(SDL_GetWindowFromID(1))), "pixoram - pic.gif /u");
  w.present();
  w.pump_events();
  testing::internal::CaptureStderr();
  for (int i = 0; i < 2; ++i) {
    push_key(SDL_KEYDOWN, SDL_SCANCODE_F12, KMOD_NONE);
    push_key(SDL_KEYUP, SDL_SCANCODE_F12, KMOD_NONE);
    w.pump_events();
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(m.hw.keyboard.empty()) << "F12 belongs to the window, not the program";
  std::ifstream earlier(dir / "pixoram-1.png");
  std::string kept((std::istreambuf_iterator<char>(earlier)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "earlier");
  for (const char* name : {"pixoram-2.png", "pixoram-3.png"}) {
    SCOPED_TRACE(name);
    auto shot = read_png((dir / name).string());
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 640);  // the 640x480 the 640x600 window shows, not 320x200
    EXPECT_EQ(shot->height, 480);
    EXPECT_NE(said.find((dir / name).string()), std::string::npos) << said;
  }
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
  EXPECT_NE(std::string(SDL_GetWindowTitle(SDL_GetWindowFromID(1))).find("saved " + (dir / "pixoram-3.png").string()),
            std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pc

namespace pc {
namespace {

void push_motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.type = SDL_MOUSEMOTION;
  e.motion.windowID = 1;
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
}

void push_wheel(int steps) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = 1;
  e.wheel.y = steps;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&e);
}

// The keys a program gets in a few looks at the keyboard (each key waits for the read of
// the one before).
std::vector<uint16_t> keys_now(Machine& m) {
  std::vector<uint16_t> keys;
  for (int look = 0; look < 40; ++look)
    if (m.bios.peek_key()) keys.push_back(m.bios.read_key());
  return keys;
}

// In an 800x480 window the 4:3 picture is 640 wide between two black borders of 80. Over
// the picture a wheel step is an Up or Down key, and the host's arrow hides while the
// program shows its own pointer; over the border neither.
TEST(HostWindow, WheelStepsAreUpAndDownKeysAndTheHostPointerHidesOverTheProgramsOwn) {
  PT_NEED_DISPLAY();
  Machine m;
  WindowFrontend w(m, test_window(800, 480));
  ASSERT_EQ(w.open(), "");
  m.video.set_mode(0x03);
  m.mouse.reset();
  w.present();
  w.pump_events();
  int status = w.run([&] {
    const uint16_t up = 0x4800, down = 0x5000;
    struct Case {
      int x;
      bool over_picture;
    };
    for (const Case c : {Case{400, true}, Case{40, false}, Case{760, false}}) {
      SCOPED_TRACE(c.x);
      SDL_WarpMouseInWindow(nullptr, c.x, 240);
      push_motion(c.x, 240);
      w.pump_events();
      // The driver's pointer is hidden after a reset, shown by the program.
      EXPECT_FALSE(w.host_pointer_hidden());
      m.hw.mouse.set_show_count(0);
      w.pump_events();
      EXPECT_EQ(w.host_pointer_hidden(), c.over_picture);
      push_wheel(2);
      push_wheel(-1);
      w.pump_events();
      EXPECT_EQ(keys_now(m), c.over_picture ? (std::vector<uint16_t>{up, up, down})
                                            : std::vector<uint16_t>{});
      m.hw.mouse.set_show_count(-1);
      w.pump_events();
      EXPECT_FALSE(w.host_pointer_hidden());
    }
  });
  EXPECT_EQ(status, 0);
}

// F11 under a window manager (openbox on the test's X server): the window fills the screen
// and comes back to its own size, as the window manager sees it.
TEST(HostWindow, F11TogglesFullScreenUnderAWindowManager) {
  PT_NEED_DISPLAY();
  PT_NEED_XDOTOOL();
  if (!std::getenv(kChildMark)) GTEST_SKIP() << "runs on the test's own X server only";
  if (std::system("command -v openbox >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "openbox is not installed (make test installs it)";
  const std::string wm_pid_file = "/tmp/pt-openbox-" + std::to_string(::getpid());
  const std::string wm_log = wm_pid_file + ".log";
  if (std::system(("openbox --sm-disable >" + wm_log + " 2>&1 & echo $! > " + wm_pid_file).c_str()) != 0)
    GTEST_SKIP() << "openbox did not start";
  struct WindowManager {
    std::string pid_file, log;
    ~WindowManager() {
      std::ifstream in(pid_file);
      if (int pid = 0; in >> pid && pid > 0) ::kill(pid, SIGTERM);
      std::filesystem::remove(pid_file);
      std::filesystem::remove(log);
    }
  } wm{wm_pid_file, wm_log};
  // The window is made once openbox manages the screen (it has set the current desktop), or
  // openbox could miss it and xdotool could not activate it.
  const std::string wm_ready = "for i in $(seq " + std::to_string(kPatienceS * 10) +
                               "); do xdotool get_desktop >/dev/null 2>&1 && exit 0; sleep 0.1; done; exit 1";
  if (std::system(("bash -c '" + wm_ready + "'").c_str()) != 0) {
    std::ifstream log(wm_log);
    const std::string said((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    const bool running = std::system(("kill -0 $(cat " + wm_pid_file + ") 2>/dev/null").c_str()) == 0;
    FAIL() << "openbox did not take the screen in " << kPatienceS << " s (" << (running ? "running" : "gone")
           << "; it said: " << said << ")";
  }
  MachineConfig cfg;
  cfg.time = TimeMode::Real;
  Machine m(cfg);
  const WindowOptions o = test_window(320, 240, "pt-f11-test-" + std::to_string(::getpid()));
  WindowFrontend w(m, o);
  ASSERT_EQ(w.open(), "");
  auto geometry = [&] {
    std::string out = "/tmp/pt-f11-" + std::to_string(::getpid());
    std::string cmd = "timeout " + kPatience + " xdotool search --sync --name '^" + o.title +
                      "$' getwindowgeometry --shell > " + out + " 2>/dev/null";
    (void)std::system(cmd.c_str());
    std::ifstream in(out);
    int width = 0, height = 0;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("WIDTH=", 0) == 0) width = std::atoi(line.c_str() + 6);
      if (line.rfind("HEIGHT=", 0) == 0) height = std::atoi(line.c_str() + 7);
    }
    std::filesystem::remove(out);
    return std::pair{width, height};
  };
  SDL_DisplayMode screen{};
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &screen), 0);
  // Pumps the window's events until the window manager reports the size wanted.
  auto press_f11_until = [&](std::pair<int, int> want) {
    std::thread typist([&] {
      std::string cmd = "timeout " + kPatience + " xdotool search --sync --name '^" + o.title +
                        "$' windowactivate --sync key F11 >/dev/null 2>&1";
      (void)std::system(cmd.c_str());
    });
    std::pair<int, int> got;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(kPatienceS);
    do {
      w.pump_events();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      got = geometry();
    } while (got != want && std::chrono::steady_clock::now() < give_up);
    typist.join();
    return got;
  };
  int status = w.run([&] {
    EXPECT_EQ(press_f11_until({screen.w, screen.h}), std::pair(screen.w, screen.h)) << "not full screen";
    EXPECT_EQ(press_f11_until({320, 240}), std::pair(320, 240)) << "not back to its size";
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace pc
