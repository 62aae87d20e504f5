#include "shared/ui/input.h"

namespace ui {

void flush_keyboard(pc::Machine& m) {
  while (m.dos.input_status() == 0xFF) m.dos.read_char_no_echo();
  while (m.bios.peek_key()) m.bios.read_key();
}

namespace {
uint16_t low_word(pc::Machine& m) { return static_cast<uint16_t>(m.bios.read_ticks().ticks); }

// Counts n changes of the tick count's low word after the value `low`; returns the value
// seen last, so that a caller timing two steps in a row goes on from the same reading.
uint16_t count_tick_changes(pc::Machine& m, uint16_t low, uint16_t n) {
  uint16_t counted = 0;
  while (counted < n) {
    const uint16_t now = low_word(m);
    if (now != low) {
      low = now;
      ++counted;
    }
  }
  return low;
}
}  // namespace

void wait_ticks(pc::Machine& m, uint16_t n) { count_tick_changes(m, low_word(m), n); }

namespace {
constexpr uint16_t kPitControl = 0x43;
constexpr uint16_t kPitChannel2 = 0x42;
constexpr uint16_t kSpeakerPort = 0x61;
constexpr uint8_t kSquareWaveChannel2 = 0xB6;

void program_channel2(pc::Machine& m, uint16_t divisor) {
  m.io.out8(kPitControl, kSquareWaveChannel2);
  m.io.out8(kPitChannel2, static_cast<uint8_t>(divisor & 0xFF));
  m.io.out8(kPitChannel2, static_cast<uint8_t>(divisor >> 8));
}
}  // namespace

void play_tone(pc::Machine& m, uint16_t divisor, uint16_t ticks) {
  program_channel2(m, divisor);
  uint8_t before = m.io.in8(kSpeakerPort);
  m.io.out8(kSpeakerPort, static_cast<uint8_t>(before | 0x03));
  wait_ticks(m, ticks);
  m.io.out8(kSpeakerPort, before);
}

void attention_tone(pc::Machine& m) { play_tone(m, 1000, 3); }

void click(pc::Machine& m) { play_tone(m, 2010, 1); }

void error_tone(pc::Machine& m) {
  uint8_t before = m.io.in8(kSpeakerPort);
  program_channel2(m, 20000);
  m.io.out8(kSpeakerPort, static_cast<uint8_t>(before | 0x03));
  // The two parts are timed from one running count: the second starts on the tick the
  // first ended on.
  uint16_t low = count_tick_changes(m, low_word(m), 3);
  m.io.out8(kSpeakerPort, static_cast<uint8_t>(before & ~0x03));
  program_channel2(m, 36000);
  m.io.out8(kSpeakerPort, static_cast<uint8_t>(before | 0x03));
  count_tick_changes(m, low, 4);
  m.io.out8(kSpeakerPort, before);
}

DisplayProbe probe_display(pc::Machine& m) {
  auto dc = m.video.display_combination();
  if (dc.al == 0x1A) return {true, dc.bx};
  return {false, m.video.ega_info(0x0010).bx};
}

bool Input::reset_mouse() {
  mouse.present = m.mouse.reset().status != 0;
  // The driver comes out of a reset with the pointer hidden; the screens start with it
  // shown, and the visible flag must agree with the driver for hide/show to pair up.
  if (mouse.present) m.mouse.show_pointer();
  mouse.visible = true;
  return mouse.present;
}

void Input::set_left_handed(bool left_handed) {
  mouse.select_mask = left_handed ? 2 : 1;
  mouse.other_mask = left_handed ? 1 : 2;
}

void Input::hide_pointer() {
  if (!mouse.present || !mouse.visible) return;
  mouse.visible = false;
  m.mouse.hide_pointer();
}

void Input::show_pointer() {
  if (!mouse.present || mouse.visible) return;
  mouse.visible = true;
  m.mouse.show_pointer();
}

MouseReading Input::read_mouse() {
  if (!mouse.present) return {};
  auto s = m.mouse.status();
  return {s.buttons, s.x, s.y};
}

void Input::move_pointer(uint16_t x, uint16_t y) {
  if (mouse.present) m.mouse.set_position(x, y);
}

MousePresses Input::press_counts(uint16_t button) {
  if (!mouse.present) return {};
  const pc::MousePress p = m.mouse.press_info(button);
  return {p.buttons, p.count, p.x, p.y};
}

void Input::set_pointer_columns(uint16_t min_x, uint16_t max_x) {
  if (mouse.present) m.mouse.set_x_limits(min_x, max_x);
}

void Input::set_pointer_rows(uint16_t min_y, uint16_t max_y) {
  if (mouse.present) m.mouse.set_y_limits(min_y, max_y);
}

void Input::wait_buttons_released() {
  if (!mouse.present) return;
  while (m.mouse.status().buttons != 0) {
  }
}

void Input::wait_buttons_change(uint16_t state) {
  if (!mouse.present) return;
  while (m.mouse.status().buttons == state) {
  }
}

bool Input::key_waiting() { return m.bios.peek_key().has_value(); }

uint16_t Input::read_key() { return m.bios.read_key(); }

}  // namespace ui
