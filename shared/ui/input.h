#pragma once
// Keyboard, mouse, timer waits, speaker tones and the display probe, shared by both
// programs. The mouse is polled through the driver (INT 33h), never event-driven; the
// keyboard is read through the BIOS (INT 16h) as 16-bit key words; every wait counts BIOS
// clock ticks (INT 1Ah), so it runs the same in real and virtual time.
#include <cstdint>

#include "platform/machine.h"

namespace ui {

// Key words as INT 16h function 00h returns them: scan code high, character low. The one
// source of key words for both programs and the toolkit.
namespace key {
inline constexpr uint16_t kEnter = 0x1C0D;
inline constexpr uint16_t kEsc = 0x011B;
inline constexpr uint16_t kTab = 0x0F09;
inline constexpr uint16_t kShiftTab = 0x0F00;
inline constexpr uint16_t kIns = 0x5200;
inline constexpr uint16_t kDel = 0x5300;
inline constexpr uint16_t kHome = 0x4700;
inline constexpr uint16_t kEnd = 0x4F00;
inline constexpr uint16_t kPgUp = 0x4900;
inline constexpr uint16_t kPgDn = 0x5100;
inline constexpr uint16_t kUp = 0x4800;
inline constexpr uint16_t kDown = 0x5000;
inline constexpr uint16_t kLeft = 0x4B00;
inline constexpr uint16_t kRight = 0x4D00;
inline constexpr uint16_t kAltS = 0x1F00;
inline constexpr uint16_t kAltD = 0x2000;
inline constexpr uint16_t kCtrlC = 0x2E03;
inline constexpr uint16_t kBackspace = 0x0E08;
inline constexpr uint16_t kSpace = 0x3920;  // screens compare its character alone

constexpr uint8_t scan(uint16_t word) { return static_cast<uint8_t>(word >> 8); }
constexpr uint8_t character(uint16_t word) { return static_cast<uint8_t>(word & 0xFF); }

// Scan codes, for the screens that dispatch on the high byte alone (the line editor): the
// keypad's edit keys send the same scan code with a digit when NumLock is on.
inline constexpr uint8_t kScanEnter = scan(kEnter);
inline constexpr uint8_t kScanEsc = scan(kEsc);
inline constexpr uint8_t kScanBackspace = scan(kBackspace);
inline constexpr uint8_t kScanHome = scan(kHome);
inline constexpr uint8_t kScanEnd = scan(kEnd);
inline constexpr uint8_t kScanLeft = scan(kLeft);
inline constexpr uint8_t kScanRight = scan(kRight);
inline constexpr uint8_t kScanIns = scan(kIns);
inline constexpr uint8_t kScanDel = scan(kDel);
}  // namespace key

// Drains both input paths: DOS standard input first (0Bh / 07h), then the BIOS buffer
// (16h function 01h / 00h). Returns at once when nothing is typed.
void flush_keyboard(pc::Machine& m);

// Waits n changes of the BIOS tick count's low word (about 55 ms each). Counting changes
// rather than comparing against a target keeps the wait finite across midnight.
void wait_ticks(pc::Machine& m, uint16_t n);

// Square wave on timer channel 2 (control word B6h, divisor low then high byte to 42h),
// speaker gate on for the given ticks, then port 61h put back as it was.
void play_tone(pc::Machine& m, uint16_t divisor, uint16_t ticks);
// About 1193 Hz for 3 ticks: a long operation has finished.
void attention_tone(pc::Machine& m);
// About 594 Hz for 1 tick: a typed character does not fit.
void click(pc::Machine& m);
// The low two-part sound before "no files selected" and "too many files" boxes:
// about 60 Hz for 3 ticks, speaker off, about 33 Hz for 4 ticks.
void error_tone(pc::Machine& m);

// Which display the video BIOS reports. With the display combination call (1A00h)
// supported, `combination` is true and bx holds BL active / BH alternate display code;
// otherwise bx is what the EGA information call (12h, BL=10h) left (BL still 10h: no EGA;
// BH 0 colour, 1 monochrome). Accepting an answer is the caller's business.
struct DisplayProbe {
  bool combination = false;
  uint16_t bx = 0;
};
DisplayProbe probe_display(pc::Machine& m);

// A reading of the mouse driver (function 3) in the text screen's cells: the driver's
// virtual screen is 640x200 in 80x25 text, so one cell is 8x8 pixels.
struct MouseReading {
  uint16_t buttons = 0;  // bit 0 left, bit 1 right
  uint16_t x = 0;
  uint16_t y = 0;
  uint8_t row() const { return static_cast<uint8_t>(y / 8); }
  uint8_t column() const { return static_cast<uint8_t>(x / 8); }
  // True when the pointer lies on row `r`, columns first to last.
  bool over(uint8_t r, uint8_t first, uint8_t last) const {
    return row() == r && column() >= first && column() <= last;
  }
};

// The answer of driver function 5 for one button.
struct MousePresses {
  uint16_t buttons = 0;  // the buttons down now
  uint16_t count = 0;    // presses since the last call for this button
  uint16_t x = 0;        // where the last of them was
  uint16_t y = 0;
  uint8_t row() const { return static_cast<uint8_t>(y / 8); }
  uint8_t column() const { return static_cast<uint8_t>(x / 8); }
};

// The mouse conventions of the manager. With `present` clear no driver call is made at
// all; the viewer's copy never sets it.
struct MouseState {
  bool present = false;
  bool visible = true;        // the pointer is shown after start-up
  uint16_t select_mask = 1;   // the button that clicks (left)
  uint16_t other_mask = 2;    // the button that usually stands for Esc (right)
};

class Input {
 public:
  explicit Input(pc::Machine& machine) : m(machine) {}

  pc::Machine& m;
  MouseState mouse;

  // Driver function 0; sets `present` from its answer.
  bool reset_mouse();
  // Swaps the buttons (the manager does this when its marker file exists).
  void set_left_handed(bool left_handed);

  // Both test the visible flag, so nested hide/show pairs are harmless.
  void hide_pointer();
  void show_pointer();
  MouseReading read_mouse();
  void move_pointer(uint16_t x, uint16_t y);
  // Driver function 5: the presses of one button (0 left, 1 right, 2 middle) since the last
  // call, the position of the last of them and the buttons down now. Asking clears the
  // count. With no driver all zero.
  MousePresses press_counts(uint16_t button);
  // Driver functions 7 and 8: the range, in the driver's pixels, the pointer is kept in
  // (equal limits hold it in place). The driver orders a reversed pair itself.
  void set_pointer_columns(uint16_t min_x, uint16_t max_x);
  void set_pointer_rows(uint16_t min_y, uint16_t max_y);
  void wait_buttons_released();
  // Waits until the button bits differ from `state` (used after a click).
  void wait_buttons_change(uint16_t state);

  // A click is a reading whose bits equal the select mask: both buttons down is none.
  bool is_click(const MouseReading& r) const { return r.buttons == mouse.select_mask; }
  bool is_other(const MouseReading& r) const { return r.buttons == mouse.other_mask; }

  bool key_waiting();
  uint16_t read_key();
};

}  // namespace ui
