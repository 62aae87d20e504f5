#pragma once
// The viewer's waits, beeps and keyboard peeks. Every wait polls the BIOS tick count, the
// keyboard and the mouse button status, so it runs the same in real and virtual time.
#include <cstdint>

namespace viewer {

struct Viewer;

// Sounds the speaker with timer divisor `divisor` until `ticks` + 1 clock ticks have begun.
void beep(Viewer& v, uint16_t divisor, uint8_t ticks);
// Waits until the tick count has moved on by more than n (n = 0: until the next tick). Tick
// changes are counted, not differences taken, so the wrap of the low word and the reset at
// midnight cost nothing.
void delay_ticks(Viewer& v, uint16_t n);
// Waits delay_seconds x 18 tick changes, or less when a key is waiting or a mouse button is
// down. Returns the waiting key word (scan code high, character low), 0 when none.
uint16_t timed_wait(Viewer& v);
// Waits for all mouse buttons up, then for a button down or a key waiting. The key stays.
void wait_key_or_button(Viewer& v);
// True when the key waiting in the BIOS buffer is Ctrl-C (2E03h).
bool key_is_ctrl_c_pending(Viewer& v);
// Empties DOS standard input and then the BIOS keyboard buffer.
void flush_keyboard(Viewer& v);
// The mouse driver's buttons (bits 0 left, 1 right); 0 without a driver.
uint8_t mouse_buttons(Viewer& v);

}  // namespace viewer
