#pragma once
// Idle detection and the hooks a frontend gets from the machine.
//
// A program is idle when it polls the keyboard or the mouse, finds nothing, and polls again
// with nothing in between but reads of the clock or the retrace bit. Every other service
// (memory and port writes, BIOS and DOS calls) counts as work and clears the idle state.
// Programs make one-shot checks back to back (a flush, then a Ctrl-C peek), so an idle
// point is the third empty look of such a run: a waiting loop gets there at once, a pair of
// checks on the way to more work does not.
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
  // Called at every idle point. clock_was_read tells whether the program may be watching the
  // clock too (Activity::may_be_timed_wait): a timed wait is idle but runs its course.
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
  // At an idle point: whether the program may be waiting on the clock as well as on input
  // (a timed wait). True when it read the clock during this run of empty polls, or when the
  // run is still too short to tell (a wait loop that reads the clock and then polls two
  // inputs shows an idle point between the two polls with no clock read in between).
  bool may_be_timed_wait() const { return clock_in_streak_ || streak_polls_ < kPollsBeforeIdle + 2; }
  static constexpr unsigned kPollsBeforeIdle = 3;
  // New input arrived (a key pushed, the mouse moved): the program has not looked at it yet,
  // so the next empty poll starts a fresh run instead of continuing an idle one.
  void input_arrived() {
    armed_ = false;
    streak_polls_ = 0;
    clock_in_streak_ = false;
  }

 private:
  bool worked_ = true;
  bool armed_ = false;
  uint64_t last_clock_reads_ = 0;
  unsigned streak_polls_ = 0;
  bool clock_in_streak_ = false;
};

}  // namespace pc
