/*
 * Builds hw first, because the other members bind to it or use it.
 */
#include "platform/machine.h"

namespace pc {

Machine::Machine(MachineConfig cfg)
    : hw(std::move(cfg)),
      io(hw.io),
      mem(hw.mem),
      video(hw),
      bios(hw),
      disk(hw),
      printer(hw),
      mouse(hw),
      dos(*this) {}

}  // namespace pc
