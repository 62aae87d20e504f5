#pragma once
// The web frontend: the machine and its programs in a page, compiled to WebAssembly.
// Real time; the screen on the page's <canvas>, the keyboard and mouse from the page, the
// speaker through Web Audio, drive C: in the browser's storage. The page's own script
// (page/pre.js, page/page.js) does the browser's side; this is the only code that uses
// emscripten's APIs, and it talks to that script through a few calls (web_bridge.h).
//
// The page has one thread, and the programs wait in loops (a key, the retrace, the tick
// count). The module is built with Asyncify: at the machine's idle points and while the
// clock waits, the program's stack is put aside and the browser gets its thread back (it
// paints, runs timers, takes the user's events into a queue) until the wait is over. A
// program that keeps working without a wait hands the thread back at its polls every
// kBusyYield, so the page never freezes for long.
//
// Events come from the page's queue before the program's polls, as the window pumps its
// events: keys go to the BIOS buffer one at a time as the program reads them (key_feed.h),
// the pointer through a HostPointer (host_pointer.h). Frames go to the page at most once an
// animation frame of the browser and every 10 ms while the program waits for the clock (a
// fade), every 60 ms while it works, every 50 ms while it waits for input, and only when the picture
// changed. The page draws a frame at its next animation frame, while the program goes on;
// no frame is made before the browser has come to paint the last one (it would replace that
// one unseen). The picture a program has just finished is drawn at once: as soon as the
// program waits for input, and when the run ends.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/frontend.h"
#include "platform/host/key_feed.h"
#include "platform/host/host_pointer.h"
#include "platform/machine.h"

namespace pc {

class WebFrontend final : public Frontend {
 public:
  explicit WebFrontend(Machine& m);
  ~WebFrontend() override;
  WebFrontend(const WebFrontend&) = delete;
  WebFrontend& operator=(const WebFrontend&) = delete;

  int run(const std::function<void()>& fn) override;
  const std::string& stderr_text() const override { return stderr_text_; }
  void set_subject(const std::string& subject) override;

  void before_poll(Hardware& hw, PollKind kind) override;
  void on_idle(Hardware& hw, bool clock_was_read) override;
  void on_time_wait(Hardware& hw) override;
  void on_mode_change(Hardware& hw) override;

  // The longest a working program keeps the page's thread.
  static constexpr auto kBusyYield = std::chrono::milliseconds(40);

 private:
  using HostClock = std::chrono::steady_clock;
  void pump_events();
  // Shows the picture when a frame is due and it changed; busy: the program is at work
  // between its polls, not waiting; at_once: the picture is drawn now, whether or not the
  // browser has painted the last one.
  void present_if_due(bool busy = false, bool at_once = false);
  void present(bool at_once);
  // Sends frame (the scanout of now) to the page.
  void show(Frame frame, bool at_once);
  void update_audio();
  void keep_files();

  Machine& m_;
  std::string stderr_text_;
  HostClock::time_point last_present_{};
  HostClock::time_point last_yield_{};
  Frame last_;
  // The last frame, in the canvas's byte order: the page reads it when it draws.
  std::vector<uint32_t> canvas_;
  bool last_pointer_ = false;
  int last_px_ = -1, last_py_ = -1;
  bool force_present_ = true;
  bool waiting_ = false;  // the program waits for input and not for the clock
  bool tone_on_ = false;
  double tone_hz_ = 0;
  uint8_t buttons_ = 0;
  HostPointer pointer_;
  KeyFeed keys_;
};

}  // namespace pc
