#pragma once
// The machine's clock. Two sources, chosen at start:
//  - real time, for people: time follows the host's steady clock;
//  - virtual time, for tests and scripts: time moves only when a program waits.
// Both are driven the same way. A service that reports time (the BIOS tick count, the
// retrace bit) tells the clock when it is read; a second read at the same instant means the
// program is waiting for that time to move, so the clock goes to the next edge: in virtual
// time it jumps there, in real time it sleeps until then (so a busy poll never spins a core).
#include <cstdint>

#include "platform/hardware/config.h"

namespace pc {

// What must see the machine as it stands before its time moves on: a recorder of the screen
// and the speaker. The machine's state changes only while its time stands still (a program
// works between reads of the clock), so what a tap sees before a move is what the monitor
// showed and the speaker played for the whole move.
class TimeTap {
 public:
  virtual ~TimeTap() = default;
  // Time is about to move from `from` to `to`: virtual time jumps there, real time sleeps.
  virtual void before_time_moves(int64_t from, int64_t to) = 0;
  // The program looks at its input or the clock. Real time goes on by itself between such
  // looks; virtual time has not moved.
  virtual void look(int64_t now) = 0;
};

class Clock {
 public:
  static constexpr double kPitHz = 1193182.0;
  static constexpr double kTickHz = kPitHz / 65536.0;  // about 18.2065
  static constexpr int64_t kNsPerS = 1'000'000'000;
  // Share of a frame spent in vertical retrace.
  static constexpr double kRetraceShare = 0.05;

  explicit Clock(TimeMode mode, uint32_t cap_seconds);

  TimeMode mode() const { return mode_; }
  // Nanoseconds since the machine started.
  int64_t now();
  // Moves time on to t: virtual time jumps, real time sleeps. Never goes back.
  void advance_to(int64_t t);
  void advance_by(int64_t dt) { advance_to(now() + dt); }

  // Whole PIT ticks (65536 counts) since the machine started.
  uint64_t ticks_elapsed();
  static uint64_t ticks_at(int64_t t);
  // Time at which tick number n begins.
  static int64_t tick_start(uint64_t n);

  // Read notifications. Each returns the (possibly advanced) current time. A read at the
  // same instant as the previous read of the same kind, when that one did not wait itself,
  // waits for the next edge: a polling loop moves time on, a fresh wait loses nothing.
  int64_t read_ticks();
  // The retrace edge helpers take the vertical frequency in Hz.
  int64_t read_retrace(double hz);
  // True while vertical retrace is active at time t for a display running at hz.
  static bool in_retrace(int64_t t, double hz);
  // Next start or end of vertical retrace after time t.
  static int64_t next_retrace_edge(int64_t t, double hz);

  // Virtual time only: true once the cap has passed.
  bool past_cap();
  // True when the last read_ticks() or read_retrace() had to wait for an edge.
  bool last_read_waited() const { return last_read_waited_; }
  // Counts reads of the clock (ticks or retrace); the idle logic asks whether the program
  // looked at the clock between two input polls.
  uint64_t clock_reads() const { return clock_reads_; }

  // At most one tap; null for none.
  void set_tap(TimeTap* tap) { tap_ = tap; }
  TimeTap* tap() const { return tap_; }
  // Tells the tap that the program looked at its input or the clock.
  void look() {
    if (tap_) tap_->look(now());
  }

 private:
  TimeTap* tap_ = nullptr;
  TimeMode mode_;
  int64_t virtual_now_ = 0;
  int64_t real_origin_ = 0;
  int64_t cap_ns_;
  int64_t last_tick_read_ = -1;
  int64_t last_retrace_read_ = -1;
  uint64_t clock_reads_ = 0;
  bool last_read_waited_ = false;
  bool tick_read_waited_ = false;
  bool retrace_read_waited_ = false;
};

}  // namespace pc
