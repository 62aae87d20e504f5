#pragma once
// A person's pointer (the window's, the terminal's) as the driver's mouse. These pointers
// are absolute: the host says where the pointer is and which buttons are down, and the
// program only sees that when it polls the driver. Two rules make clicks behave as the
// screen says:
//
// - A press made while the host pointer lies outside the driver's pointer limits (INT 33h
//   functions 7 and 8) is not a press for the program. The pointer is still kept inside the
//   limits as the driver keeps it, but a click the user made on the desktop below a column of
//   buttons would otherwise land on the button at the limit. The button counts again once it
//   has been let go on the host.
// - A press is seen by the program at least once. A quick click (a touchpad tap, press and
//   release in one read of the terminal, both in one pump of the window's events) would
//   otherwise come and go between two polls. After a press reaches the mouse, whatever the
//   host does next waits until the program has read the mouse (its state, or its press or
//   release counts) once; then it follows in order.
//
// The frontend calls event() for every host report, in driver coordinates, and
// before_read() just before each mouse poll of the program, after it has taken the host's
// events in.
#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/hardware/mouse.h"

namespace pc {

class HostPointer {
 public:
  // The host pointer is at (x, y), driver virtual pixels before the limits, with these
  // buttons down (mouse_button bits).
  void event(Mouse& mouse, int x, int y, uint8_t buttons);
  // The program is about to read the mouse: a press delivered so far is seen by that read.
  void before_read(Mouse& mouse);
  // Host reports waiting for the program's next read.
  std::size_t held() const { return queue_.size(); }

 private:
  struct Report {
    int x = 0, y = 0;
    uint8_t buttons = 0;
  };
  void deliver(Mouse& mouse);
  void apply(Mouse& mouse, const Report& r);

  std::deque<Report> queue_;
  uint8_t host_buttons_ = 0;  // as the last applied report had them
  uint8_t ignored_ = 0;       // pressed outside the limits, until let go on the host
  bool awaiting_read_ = false;
};

}  // namespace pc
