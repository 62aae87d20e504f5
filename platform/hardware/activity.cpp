#include "platform/hardware/activity.h"

namespace pc {

bool Activity::input_polled(bool found, uint64_t clock_reads) {
  bool clock_read = clock_reads != last_clock_reads_;
  last_clock_reads_ = clock_reads;
  if (found || worked_ || !armed_) {
    // A new run of empty polls starts here (or none, when something was found).
    armed_ = !found;
    worked_ = false;
    streak_polls_ = found ? 0 : 1;
    clock_in_streak_ = false;
    return false;
  }
  ++streak_polls_;
  if (clock_read) clock_in_streak_ = true;
  return true;
}

}  // namespace pc
