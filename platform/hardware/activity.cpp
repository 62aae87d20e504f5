#include "platform/hardware/activity.h"

namespace pc {

bool Activity::input_polled(bool found, uint64_t clock_reads) {
  clock_read_between_ = clock_reads != last_clock_reads_;
  last_clock_reads_ = clock_reads;
  if (found) {
    armed_ = false;
    worked_ = false;
    return false;
  }
  bool idle = armed_ && !worked_;
  armed_ = true;
  worked_ = false;
  return idle;
}

}  // namespace pc
