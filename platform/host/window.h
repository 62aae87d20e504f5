#pragma once
// The window frontend (SDL2), for people: real time, the screen scaled to a 4:3 picture with
// sharp pixels in a resizable window, the keyboard as BIOS key words (US layout, shift
// states, NumLock keypad digits, Alt and Ctrl combinations), the mouse as the driver's
// mouse (640x200 virtual pixels in text modes), the speaker through SDL audio.
//
// Keys of the window itself (never passed to the program): F11 or Alt-Enter toggles full
// screen; F12 saves the screen as NAME-N.png in the current host directory.
//
// The program's polls drive the window: events are pumped before input polls, frames are
// presented at idle points and while the program waits for time, and an idle program
// sleeps in SDL_WaitEventTimeout instead of spinning a core. Closing the window ends the run.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/machine.h"

namespace pc {

struct WindowOptions {
  std::string title = "PC";
  std::string shot_prefix = "screen";  // F12 files: PREFIX-N.png
  bool audio = true;
  bool fullscreen = false;
  int width = 960;  // initial window size
  int height = 720;
};

class WindowFrontend : public HostHooks {
 public:
  WindowFrontend(Machine& m, WindowOptions options);
  ~WindowFrontend() override;
  WindowFrontend(const WindowFrontend&) = delete;
  WindowFrontend& operator=(const WindowFrontend&) = delete;

  // Opens the window. Returns an error line (empty on success).
  std::string open();
  // Attaches itself, runs fn, detaches; 0 or the status of a HostStop.
  int run(const std::function<void()>& fn);
  const std::string& stderr_text() const { return stderr_text_; }

  // Draws the machine's current picture into the window's back buffer.
  void render();
  // Draws this frame as the monitor would show it (4:3, sharp pixels) into the back buffer.
  void render_frame(const Frame& frame);
  // render() and show it.
  void present();
  // The window's back buffer as it is now (after render(), before present()).
  Frame read_back();
  // Handles every waiting window event; throws HostStop when the window was closed.
  void pump_events();

  void before_poll(Hardware& hw, PollKind kind) override;
  void on_idle(Hardware& hw, bool clock_was_read) override;
  void on_time_wait(Hardware& hw) override;
  void on_mode_change(Hardware& hw) override;

  struct Sdl;  // the SDL objects

 private:
  // Shows the picture when a frame is due and it changed.
  void present_if_due();
  void update_audio();

  Machine& m_;
  WindowOptions options_;
  std::unique_ptr<Sdl> sdl_;
  std::string stderr_text_;
  std::chrono::steady_clock::time_point last_present_{};
  std::chrono::steady_clock::time_point last_pump_{};
  int shots_ = 0;
  bool force_present_ = true;
  bool waiting_ = false;     // the program waits for input and not for the clock
  bool input_seen_ = false;  // events came since the last frame: the pointer may have moved
};

// True when a display server is named in the environment ($DISPLAY or $WAYLAND_DISPLAY).
bool display_available();

}  // namespace pc
