// The window frontend opens, presents a frame and reads it back. Without a display the test
// runs itself again under xvfb-run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/host/window.h"
#include "platform/machine.h"

namespace pc {
namespace {

constexpr const char* kChildMark = "HOST_WINDOW_TEST_UNDER_XVFB";

std::string self_path() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// Runs this test again under a virtual X server; true when it ran there (and passed or
// failed), false when no server can be had.
bool rerun_under_xvfb(const char* test) {
  if (std::getenv(kChildMark)) return false;
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) return false;
  // SDL's X11 and D-Bus back ends keep a few allocations until the process exits, which the
  // leak checker of a sanitizer build would report as ours; every other check stays on.
  std::string cmd = std::string(kChildMark) +
                    "=1 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 xvfb-run -a '" +
                    self_path() + "' --gtest_filter=" + test;
  int rc = std::system(cmd.c_str());
  EXPECT_EQ(rc, 0) << cmd;
  return true;
}

uint32_t at(const Frame& f, int x, int y) {
  return f.pixels[static_cast<size_t>(y) * f.width + x];
}

TEST(HostWindow, OpensPresentsAndReadsBackAFrame) {
  if (!display_available()) {
    if (rerun_under_xvfb("HostWindow.OpensPresentsAndReadsBackAFrame")) return;
    GTEST_SKIP() << "no display and no xvfb-run";
  }
  Machine m;
  WindowOptions o;
  o.audio = false;
  o.width = 640;
  o.height = 480;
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

}  // namespace
}  // namespace pc
