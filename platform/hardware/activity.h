#pragma once
// Idle detection and the hooks a frontend gets from the machine.
//
// A program is idle when it polls the keyboard or the mouse, finds nothing, and polls again
// with nothing in between but reads of the clock or the retrace bit. Every other service
// (memory and port writes, BIOS and DOS calls) counts as work and clears the idle state.
// At an idle point the frontend gets on_idle(): the headless frontend applies the next
// script event there, the window frontend pumps events and presents a frame.
#include <cstdint>

namespace pc {

class Hardware;

enum class PollKind : uint8_t { Keyboard, Mouse };

// What a frontend does for the machine. Every member has a harmless default.
class HostHooks {
 public:
  virtual ~HostHooks() = default;
  // Called before every keyboard or mouse poll, busy or not: lets input arrive
  // ("now key" script events, window events).
  virtual void before_poll(Hardware&, PollKind) {}
  // Called at every idle point. clock_was_read tells whether the program read the tick count
  // or the retrace bit since the previous poll (a timed wait is idle but also watches time).
  virtual void on_idle(Hardware&, bool clock_was_read) { (void)clock_was_read; }
  // Called when the clock has been made to wait (a retrace or tick wait): a window frontend
  // presents frames here too, so fades show.
  virtual void on_time_wait(Hardware&) {}
  // Called when the video mode changes (a frontend may resize).
  virtual void on_mode_change(Hardware&) {}
};

class Activity {
 public:
  // Anything that is not a poll of input or time.
  void work() { worked_ = true; }
  // Called by the keyboard and mouse services after they looked: found tells whether
  // anything was there (a key waiting, a button or a move). Returns true at an idle point.
  bool input_polled(bool found, uint64_t clock_reads);
  // True when the program read the clock between the last two polls.
  bool clock_read_since_last_poll() const { return clock_read_between_; }

 private:
  bool worked_ = true;
  bool armed_ = false;
  uint64_t last_clock_reads_ = 0;
  bool clock_read_between_ = false;
};

}  // namespace pc
