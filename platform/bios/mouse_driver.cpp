/*
 * Answers the mouse calls from the state kept in hw_.mouse; the class itself holds nothing but the
 * hardware reference. Calls that change something report activity first and then return early when
 * no driver is configured. The calls a program may poll wrap their work between before_input_poll
 * and after_input_poll, and tell the latter whether there was anything to report. Positions are
 * rounded only on the way out, in report_x and report_y, so the stored position is not altered by
 * a query.
 */
#include "platform/bios/mouse_driver.h"

#include "platform/hardware/hardware.h"

namespace pc {

MouseDriver::MouseDriver(Hardware& hw) : hw_(hw) {}

bool MouseDriver::present() const { return hw_.config.mouse_present; }

uint16_t MouseDriver::report_x(int x) const {
  MouseScreen s = hw_.mouse.virtual_screen();
  // Rounds down to the left edge of the cell: with a cell width of 8, x = 29 is reported as 24;
  // with 16 it becomes 16.
  if (s.text) x -= x % s.cell_width;
  return static_cast<uint16_t>(x);
}

uint16_t MouseDriver::report_y(int y) const {
  MouseScreen s = hw_.mouse.virtual_screen();
  if (s.text) y -= y % s.cell_height;
  return static_cast<uint16_t>(y);
}

MouseReset MouseDriver::reset() {
  hw_.activity.work();
  if (!present()) return {};
  hw_.mouse.reset_driver_state();
  // Two-button mice answer FFFFh in BX, others their count.
  uint16_t buttons = hw_.config.mouse_buttons == 2 ? 0xFFFF : hw_.config.mouse_buttons;
  return MouseReset{0xFFFF, buttons};
}

void MouseDriver::show_pointer() {
  hw_.activity.work();
  if (!present()) return;
  // The show count never goes above 0: one show undoes any number of shows too many.
  int n = hw_.mouse.show_count();
  if (n < 0) hw_.mouse.set_show_count(n + 1);
}

void MouseDriver::hide_pointer() {
  hw_.activity.work();
  if (!present()) return;
  // Hides nest: two hides from 0 give -2, and two shows are needed to get back to 0.
  hw_.mouse.set_show_count(hw_.mouse.show_count() - 1);
}

MouseStatus MouseDriver::status() {
  hw_.before_input_poll(PollKind::Mouse);
  if (!present()) {
    // The poll is closed on this path too, so before_input_poll has its partner even without a
    // driver.
    hw_.after_input_poll(false);
    return {};
  }
  Mouse& m = hw_.mouse;
  bool changed = m.take_changed();
  MouseStatus s{m.buttons(), report_x(m.x()), report_y(m.y())};
  // A held button counts as input on every poll, even when nothing has changed since the last one.
  hw_.after_input_poll(s.buttons != 0 || changed);
  return s;
}

void MouseDriver::set_position(uint16_t x, uint16_t y) {
  hw_.activity.work();
  if (!present()) return;
  // Coordinates are signed in the driver; a negative one ends at the lower limit.
  hw_.mouse.move_to(static_cast<int16_t>(x), static_cast<int16_t>(y));
  // A move the program made is not news to it.
  hw_.mouse.take_changed();
}

MousePress MouseDriver::press_info(uint16_t button) {
  hw_.before_input_poll(PollKind::Mouse);
  if (!present()) {
    hw_.after_input_poll(false);
    return {};
  }
  Mouse& m = hw_.mouse;
  Mouse::Counter c = m.take_presses(button);
  // The buttons are those held now, while count and position come from the counter taken for the
  // requested button.
  MousePress p{m.buttons(), c.count, report_x(c.x), report_y(c.y)};
  hw_.after_input_poll(c.count != 0 || p.buttons != 0);
  return p;
}

MousePress MouseDriver::release_info(uint16_t button) {
  hw_.before_input_poll(PollKind::Mouse);
  if (!present()) {
    hw_.after_input_poll(false);
    return {};
  }
  Mouse& m = hw_.mouse;
  Mouse::Counter c = m.take_releases(button);
  MousePress p{m.buttons(), c.count, report_x(c.x), report_y(c.y)};
  hw_.after_input_poll(c.count != 0 || p.buttons != 0);
  return p;
}

void MouseDriver::set_x_limits(uint16_t min, uint16_t max) {
  hw_.activity.work();
  if (!present()) return;
  // Limits are signed like positions: FFFFh is passed on as -1, not 65535.
  hw_.mouse.set_x_limits(static_cast<int16_t>(min), static_cast<int16_t>(max));
  hw_.mouse.take_changed();
}

void MouseDriver::set_y_limits(uint16_t min, uint16_t max) {
  hw_.activity.work();
  if (!present()) return;
  hw_.mouse.set_y_limits(static_cast<int16_t>(min), static_cast<int16_t>(max));
  hw_.mouse.take_changed();
}

}  // namespace pc
