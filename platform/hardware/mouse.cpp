/*
 * Keeps the mouse driver's state, fed by frontend moves and button changes and read by the driver
 * services. Moves and both limit setters end in move_to, so one place clamps the position. A real
 * change of position or buttons sets a shared flag, which take_changed clears, and reports
 * activity to the hardware.
 */
#include "platform/hardware/mouse.h"

#include <algorithm>

#include "platform/hardware/hardware.h"

namespace pc {

Mouse::Mouse(Hardware& hw) : hw_(hw) {}

bool Mouse::driver_present() const { return hw_.config.mouse_present; }

MouseScreen Mouse::virtual_screen_for_mode(uint8_t mode, uint8_t columns, uint8_t rows) {
  MouseScreen s;
  // Bit 7 is the BIOS "do not clear memory" flag, so 93h maps like 13h.
  switch (mode & 0x7F) {
    case 0x00: case 0x01: case 0x02: case 0x03: case 0x07:
      s.text = true;
      // Both cell widths give 640 across: 40 * 16 or 80 * 8.
      s.cell_width = columns != 0 && columns <= 40 ? 16 : 8;
      if (rows > 25) s.height = 8 * rows;
      return s;
    case 0x04: case 0x05: case 0x0D: case 0x13:
      s.text = false;
      s.x_scale = 2;
      return s;
    case 0x06: case 0x0E:
      s.text = false;
      return s;
    case 0x0F: case 0x10:
      s.text = false;
      s.height = 350;
      return s;
    case 0x11: case 0x12:
      s.text = false;
      s.height = 480;
      return s;
    default:
      // Modes the driver does not know (VESA modes, tweaked modes): it keeps the largest
      // VGA screen it knows, which is what the drivers of the time did.
      s.text = false;
      s.height = 480;
      return s;
  }
}

MouseScreen Mouse::virtual_screen() const {
  // The BIOS stores rows minus one: 24 becomes 25.
  return virtual_screen_for_mode(hw_.mem.bda8(bda::kVideoMode),
                                 static_cast<uint8_t>(hw_.mem.bda16(bda::kColumns)),
                                 static_cast<uint8_t>(hw_.mem.bda8(bda::kRows) + 1));
}

void Mouse::move_to(int x, int y) {
  // std::clamp needs min <= max, which the limit setters ensure by swapping.
  x = std::clamp(x, min_x_, max_x_);
  y = std::clamp(y, min_y_, max_y_);
  if (x != x_ || y != y_) {
    changed_ = true;
    hw_.activity.input_arrived();
  }
  x_ = x;
  y_ = y;
}

void Mouse::set_buttons(uint8_t buttons) {
  buttons &= 0x07;
  for (int b = 0; b < 3; ++b) {
    uint8_t bit = static_cast<uint8_t>(1 << b);
    bool was = (buttons_ & bit) != 0, now = (buttons & bit) != 0;
    if (was == now) continue;
    Counter& c = now ? presses_[static_cast<size_t>(b)] : releases_[static_cast<size_t>(b)];
    // Saturates at FFFFh instead of wrapping to 0; the position below is still updated.
    if (c.count != 0xFFFF) ++c.count;
    c.x = x_;
    c.y = y_;
  }
  if (buttons != buttons_) {
    changed_ = true;
    hw_.activity.input_arrived();
  }
  // Stored last, because the loop finds edges against the old bits.
  buttons_ = buttons;
}

void Mouse::reset_driver_state() {
  MouseScreen s = virtual_screen();
  min_x_ = 0;
  max_x_ = s.width - 1;
  min_y_ = 0;
  max_y_ = s.height - 1;
  // Assigned directly, so centring raises no change; buttons_ is kept, so a held button still
  // counts its release later.
  x_ = s.width / 2;
  y_ = s.height / 2;
  show_count_ = -1;
  presses_ = {};
  releases_ = {};
  changed_ = false;
}

void Mouse::set_x_limits(int min, int max) {
  if (min > max) std::swap(min, max);
  min_x_ = min;
  max_x_ = max;
  move_to(x_, y_);
}

void Mouse::set_y_limits(int min, int max) {
  if (min > max) std::swap(min, max);
  min_y_ = min;
  max_y_ = max;
  move_to(x_, y_);
}

Mouse::Counter Mouse::take_presses(int button) {
  if (button < 0 || button > 2) return {};
  Counter c = presses_[static_cast<size_t>(button)];
  // Only the count is cleared; the last press position stays for the next call.
  presses_[static_cast<size_t>(button)].count = 0;
  return c;
}

Mouse::Counter Mouse::take_releases(int button) {
  if (button < 0 || button > 2) return {};
  Counter c = releases_[static_cast<size_t>(button)];
  releases_[static_cast<size_t>(button)].count = 0;
  return c;
}

bool Mouse::take_changed() {
  bool c = changed_;
  changed_ = false;
  return c;
}

}  // namespace pc
