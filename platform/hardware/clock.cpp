#include "platform/hardware/clock.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace pc {

namespace {
__extension__ typedef __int128 i128;
int64_t steady_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

Clock::Clock(TimeMode mode, uint32_t cap_seconds)
    : mode_(mode), cap_ns_(static_cast<int64_t>(cap_seconds) * kNsPerS) {
  real_origin_ = steady_ns();
}

int64_t Clock::now() {
  if (mode_ == TimeMode::Virtual) return virtual_now_;
  return steady_ns() - real_origin_;
}

void Clock::advance_to(int64_t t) {
  if (mode_ == TimeMode::Virtual) {
    if (t > virtual_now_) {
      if (tap_) tap_->before_time_moves(virtual_now_, t);
      virtual_now_ = t;
    }
    return;
  }
  const int64_t from = now();
  int64_t wait = t - from;
  if (wait > 0) {
    if (tap_) tap_->before_time_moves(from, t);
    wait = t - now();
    if (wait > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
  }
}

uint64_t Clock::ticks_at(int64_t t) {
  // floor(t * 1193182 / 65536 / 1e9) in integers, so ticks never drift.
  i128 n = static_cast<i128>(t) * 1193182;
  return static_cast<uint64_t>(n / (static_cast<i128>(65536) * kNsPerS));
}

uint64_t Clock::ticks_elapsed() { return ticks_at(now()); }

int64_t Clock::tick_start(uint64_t n) {
  i128 t = static_cast<i128>(n) * 65536 * kNsPerS;
  // Round up so that ticks_elapsed(tick_start(n)) == n.
  return static_cast<int64_t>((t + 1193182 - 1) / 1193182);
}

int64_t Clock::read_ticks() {
  ++clock_reads_;
  last_read_waited_ = false;
  int64_t t = now();
  // A read right after one that waited starts afresh: it may be the first read of a new
  // wait (two beeps in a row), which must not lose a tick.
  bool repeated = !tick_read_waited_ &&
                  (mode_ == TimeMode::Virtual
                       ? t == last_tick_read_
                       : last_tick_read_ >= 0 && ticks_at(t) == ticks_at(last_tick_read_));
  if (repeated) {
    // The program is waiting for the tick count to move: go to the next tick. In real time
    // this sleeps, so a polling loop never spins a core.
    advance_to(tick_start(ticks_at(t) + 1));
    last_read_waited_ = true;
    t = now();
  }
  tick_read_waited_ = last_read_waited_;
  last_tick_read_ = t;
  return t;
}

bool Clock::in_retrace(int64_t t, double hz) {
  // Vertical retrace takes a small, fixed share of each frame, at its end.
  double period = 1e9 / hz;
  double phase = std::fmod(static_cast<double>(t), period);
  return phase >= period * (1.0 - kRetraceShare);
}

int64_t Clock::next_retrace_edge(int64_t t, double hz) {
  double period = 1e9 / hz;
  double frame = std::floor(static_cast<double>(t) / period);
  double start = frame * period + period * (1.0 - kRetraceShare);
  double end = (frame + 1) * period;
  double next = (static_cast<double>(t) < start) ? start : end;
  int64_t e = static_cast<int64_t>(std::ceil(next));
  if (e <= t) e = t + 1;
  return e;
}

int64_t Clock::read_retrace(double hz) {
  ++clock_reads_;
  last_read_waited_ = false;
  int64_t t = now();
  bool repeated = !retrace_read_waited_ &&
                  (mode_ == TimeMode::Virtual
                       ? t == last_retrace_read_
                       : last_retrace_read_ >= 0 && t - last_retrace_read_ < 200'000);
  if (repeated) {
    // The read that waited sees the edge it waited for. A host that wakes late (a loaded
    // machine, a browser's timer) would otherwise land past a retrace a few hundred
    // microseconds long, and a program waiting for it would lose a whole frame.
    const int64_t edge = next_retrace_edge(t, hz);
    advance_to(edge);
    last_read_waited_ = true;
    t = edge;
  }
  retrace_read_waited_ = last_read_waited_;
  last_retrace_read_ = t;
  return t;
}

bool Clock::past_cap() { return mode_ == TimeMode::Virtual && virtual_now_ > cap_ns_; }

}  // namespace pc
