#include "platform/host/host_pointer.h"

namespace pc {

namespace {

constexpr std::size_t kMostHeld = 64;

// A position as the driver reports it: text modes snap to the cell.
int snapped(int v, int cell, bool text) { return text && cell > 0 ? v - v % cell : v; }

}  // namespace

void HostPointer::event(Mouse& mouse, int x, int y, uint8_t buttons) {
  buttons &= 0x07;
  // While a press waits to be read, moves with the same buttons only change where the
  // pointer will be: one report for them keeps the queue as short as the clicks.
  if (!queue_.empty() && queue_.back().buttons == buttons) {
    queue_.back().x = x;
    queue_.back().y = y;
  } else {
    queue_.push_back(Report{x, y, buttons});
  }
  // A program that never reads the mouse gets the clicks anyway rather than a queue that
  // grows for ever.
  if (queue_.size() > kMostHeld) awaiting_read_ = false;
  deliver(mouse);
}

void HostPointer::before_read(Mouse& mouse) {
  deliver(mouse);
  // The read that follows sees whatever press was delivered; what waits goes in after it.
  awaiting_read_ = false;
}

void HostPointer::deliver(Mouse& mouse) {
  while (!queue_.empty() && !awaiting_read_) {
    Report r = queue_.front();
    queue_.pop_front();
    apply(mouse, r);
  }
}

void HostPointer::apply(Mouse& mouse, const Report& r) {
  const uint8_t pressed = static_cast<uint8_t>(r.buttons & ~host_buttons_);
  host_buttons_ = r.buttons;
  ignored_ &= r.buttons;  // let go on the host: the button counts again
  mouse.move_to(r.x, r.y);
  if (pressed) {
    // Outside the limits when the driver had to move the pointer to another cell (another
    // pixel in graphics modes) to keep it inside.
    const MouseScreen s = mouse.virtual_screen();
    const bool outside = snapped(mouse.x(), s.cell_width, s.text) != snapped(r.x, s.cell_width, s.text) ||
                         snapped(mouse.y(), s.cell_height, s.text) != snapped(r.y, s.cell_height, s.text);
    if (outside) ignored_ |= pressed;
  }
  const uint8_t before = mouse.buttons();
  const uint8_t now = static_cast<uint8_t>(r.buttons & ~ignored_);
  mouse.set_buttons(now);
  if (now & ~before) awaiting_read_ = true;
}

}  // namespace pc
