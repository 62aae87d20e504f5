/*
 * Wires one machine's devices together and, after a program looks at input or time, checks the
 * time cap before calling the frontend's idle or wait hook.
 */
#include "platform/hardware/hardware.h"

namespace pc {

// Members are built in declaration order: config comes first because later ones read it, and mem
// precedes lpt, whose constructor writes printer port addresses into the BIOS data area.
Hardware::Hardware(MachineConfig cfg)
    : config(std::move(cfg)),
      clock(config.time, config.virtual_time_cap_s),
      mem(*this),
      io(*this),
      video(*this),
      pit(*this),
      keyboard(*this),
      mouse(*this),
      cmos(*this),
      lpt(*this),
      floppy(*this) {}

void Hardware::after_input_poll(bool found) {
  clock.look();
  if (clock.past_cap()) throw HostStop{4, "virtual time limit reached"};
  if (activity.input_polled(found, clock.clock_reads()) && host)
    host->on_idle(*this, activity.may_be_timed_wait());
}

void Hardware::after_time_read(bool waited) {
  clock.look();
  if (clock.past_cap()) throw HostStop{4, "virtual time limit reached"};
  if (waited && host) host->on_time_wait(*this);
}

}  // namespace pc
