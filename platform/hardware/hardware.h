#pragma once
// All the hardware of one machine. Every device is a member; none is global, so a test can
// build several machines in one process.
#include <string>

#include "platform/hardware/activity.h"
#include "platform/hardware/clock.h"
#include "platform/hardware/cmos.h"
#include "platform/hardware/config.h"
#include "platform/hardware/floppy.h"
#include "platform/hardware/io_bus.h"
#include "platform/hardware/keyboard.h"
#include "platform/hardware/memory.h"
#include "platform/hardware/mouse.h"
#include "platform/hardware/parallel.h"
#include "platform/hardware/pit.h"
#include "platform/hardware/video_adapter.h"

namespace pc {

// Thrown by a frontend hook (script used up, time cap, window closed) to end the whole run,
// whatever program is running. Programs never catch it.
struct HostStop {
  int exit_status = 0;
  std::string message;
};

class Hardware {
 public:
  explicit Hardware(MachineConfig cfg);
  Hardware(const Hardware&) = delete;
  Hardware& operator=(const Hardware&) = delete;

  MachineConfig config;
  Clock clock;
  Activity activity;
  HostHooks* host = nullptr;  // not owned; may be null (no frontend)
  Memory mem;
  IoBus io;
  VideoAdapter video;
  Pit pit;
  Keyboard keyboard;
  Mouse mouse;
  Cmos cmos;
  ParallelPorts lpt;
  FloppyDrives floppy;

  // Services that look at input call these around their look.
  void before_input_poll(PollKind kind) {
    if (host) host->before_poll(*this, kind);
  }
  void after_input_poll(bool found);
  // Services that report time call this after the clock has been read.
  void after_time_read(bool waited);

};

// Attaches a frontend to the machine for a scope and puts back whatever was attached
// before, however the scope is left (a run that ends by HostStop included).
class ScopedHost {
 public:
  ScopedHost(Hardware& hw, HostHooks* host) : hw_(hw), before_(hw.host) { hw.host = host; }
  ~ScopedHost() { hw_.host = before_; }
  ScopedHost(const ScopedHost&) = delete;
  ScopedHost& operator=(const ScopedHost&) = delete;

 private:
  Hardware& hw_;
  HostHooks* before_;
};

}  // namespace pc
