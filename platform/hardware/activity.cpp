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
  // Two looks in a row can be two one-shot checks (a Ctrl-C peek right after a flush); a
  // wait keeps looking, so the third empty look in a run is the first idle point.
  return streak_polls_ >= kPollsBeforeIdle;
}

}  // namespace pc
