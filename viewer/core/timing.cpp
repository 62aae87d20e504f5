#include "viewer/core/timing.h"

#include "shared/ui/input.h"
#include "viewer/core/viewer.h"

namespace viewer {

namespace {
constexpr uint16_t kTicksPerSecond = 18;

uint16_t tick_low_word(Viewer& v) { return static_cast<uint16_t>(v.m.bios.read_ticks().ticks); }
}  // namespace

uint8_t mouse_buttons(Viewer& v) {
  // The driver is never reset or asked whether it is there: without one the status call
  // leaves BX as the caller set it, 0, which reads as no button down.
  return static_cast<uint8_t>(v.m.mouse.status().buttons & 0x03);
}

void beep(Viewer& v, uint16_t divisor, uint8_t ticks) {
  v.control.beep_divisor = divisor;
  v.control.beep_ticks = ticks;
  const uint8_t gate = v.m.io.in8(0x61);
  v.m.io.out8(0x43, 0xB6);  // channel 2, low byte then high byte, square wave
  v.m.io.out8(0x42, static_cast<uint8_t>(divisor & 0xFF));
  v.m.io.out8(0x42, static_cast<uint8_t>(divisor >> 8));
  v.m.io.out8(0x61, gate | 0x03);
  delay_ticks(v, ticks);
  v.m.io.out8(0x61, gate);
}

void delay_ticks(Viewer& v, uint16_t n) {
  uint16_t last = tick_low_word(v);
  uint32_t changes = 0;
  while (changes <= n) {
    const uint16_t now = tick_low_word(v);
    if (now != last) {
      ++changes;
      last = now;
    }
  }
}

uint16_t timed_wait(Viewer& v) {
  const uint16_t target = static_cast<uint16_t>(v.control.switches.delay_seconds * kTicksPerSecond);
  while (mouse_buttons(v) != 0) {
  }
  uint16_t last = tick_low_word(v);
  uint16_t count = 0;
  for (;;) {
    const uint16_t now = tick_low_word(v);
    if (now != last) {
      ++count;
      last = now;
    }
    if (count >= target) return 0;
    if (auto key = v.m.bios.peek_key()) return *key;
    if (mouse_buttons(v) != 0) return 0;
  }
}

void wait_key_or_button(Viewer& v) {
  while (mouse_buttons(v) != 0) {
  }
  for (;;) {
    if (mouse_buttons(v) != 0) return;
    if (v.m.bios.peek_key()) return;
  }
}

bool key_is_ctrl_c_pending(Viewer& v) {
  auto key = v.m.bios.peek_key();
  return key && *key == ui::key::kCtrlC;
}

void flush_keyboard(Viewer& v) { ui::flush_keyboard(v.m); }

}  // namespace viewer
