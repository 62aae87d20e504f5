#pragma once
// The window frontend's class (SDL2), inside the window module; the rest of the host knows
// it only as a WindowHost (platform/host/window.h says what it does for the user).
//
// The program's polls drive the window: events are pumped before input polls, frames are
// presented at idle points and while the program waits for time, and an idle program
// sleeps in SDL_WaitEventTimeout instead of spinning a core. That wait only looks for an
// event and leaves it in the queue for pump_events, so the first key of a wait is read like
// any other. Mouse reports go to the driver through a HostPointer (host_pointer.h): a click
// outside the driver's limits is no click, and a quick one is seen once. Closing the window
// ends the run.
//
// The sound device is opened on a thread of its own while the first frames are shown:
// opening it can take longer than a frame, and a picture must not wait for the speaker.
//
// For the start-up benchmark: with PT_WINDOW_TRACE=FILE in the environment every frame
// shown appends "NS WIDTHxHEIGHT LIT" to FILE (NS the host's monotonic clock, LIT the count
// of pixels that are not black).
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/host/key_feed.h"
#include "platform/host/host_pointer.h"
#include "platform/host/window.h"
#include "platform/machine.h"

namespace pc {

class WindowFrontend final : public WindowHost {
 public:
  WindowFrontend(Machine& m, WindowOptions options);
  ~WindowFrontend() override;
  WindowFrontend(const WindowFrontend&) = delete;
  WindowFrontend& operator=(const WindowFrontend&) = delete;

  std::string open() override;
  int run(const std::function<void()>& fn) override;
  const std::string& stderr_text() const override { return stderr_text_; }
  void set_subject(const std::string& subject) override;

  // F12: saves the picture at the size the window shows it; returns the path (empty when
  // it could not be written, with the line for standard error added).
  std::string save_screenshot();
  // The title as it is now.
  std::string title() const;
  // Whether the host's pointer is hidden (it is over the picture of a program that shows
  // its own mouse pointer).
  bool host_pointer_hidden() const;
  // Idle waits that ended because an event was there: a person's keys and moves, not
  // thousands a second (an event left in the queue would wake every wait at once).
  uint64_t idle_wakeups() const { return idle_wakeups_; }

  // Draws the machine's current picture into the window's back buffer.
  void render();
  // Draws this frame as the monitor would show it (4:3, sharp pixels) into the back buffer.
  void render_frame(const Frame& frame);
  // render() and show it.
  void present();
  // The window's back buffer as it is now (after render(), before present()).
  Frame read_back();
  // Handles every waiting window event; throws HostStop when the window was closed. Keys
  // go to the BIOS buffer one at a time, as the program reads them (key_feed.h).
  void pump_events();
  // Keys typed and not yet in the BIOS buffer.
  std::size_t keys_waiting() const { return keys_.waiting(); }

  void before_poll(Hardware& hw, PollKind kind) override;
  void on_idle(Hardware& hw, bool clock_was_read) override;
  void on_time_wait(Hardware& hw) override;
  void on_mode_change(Hardware& hw) override;

  struct Sdl;  // the SDL objects

 private:
  // Shows the picture when a frame is due and it changed.
  void present_if_due();
  void update_audio();
  void open_audio();  // on the audio thread
  void set_title(const std::string& t);
  void update_host_pointer();
  void trace_frame(const Frame& f);

  Machine& m_;
  WindowOptions options_;
  std::unique_ptr<Sdl> sdl_;
  std::string stderr_text_;
  std::chrono::steady_clock::time_point last_present_{};
  std::chrono::steady_clock::time_point last_pump_{};
  int next_shot_ = 1;
  std::string subject_;
  std::chrono::steady_clock::time_point note_until_{};  // the title shows a note till then
  bool note_shown_ = false;
  int trace_fd_ = -1;
  uint64_t idle_wakeups_ = 0;
  bool force_present_ = true;
  bool waiting_ = false;     // the program waits for input and not for the clock
  bool input_seen_ = false;  // events came since the last frame: the pointer may have moved
  HostPointer pointer_;      // the host's mouse reports on their way to the driver
  KeyFeed keys_;            // the host's keys on their way to the BIOS buffer
};

}  // namespace pc
