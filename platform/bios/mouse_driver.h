#pragma once
// INT 33h, the mouse driver: functions 0-5, 7 and 8, over the mouse state in
// platform/hardware/mouse.h.
//
// Coordinates are the driver's virtual pixels of the current video mode: in text modes the
// screen is 640x200 and positions are reported as multiples of 8 (one cell is 8x8; 16x8
// with 40 columns); mode 13h and the other 320-pixel modes report x doubled (0-639).
// Without a driver (config.mouse_present false) reset answers AX=0 and every other call
// does nothing; status reads all zeros, so a program that clears BX before asking sees no
// button down.
#include <cstdint>

namespace pc {

class Hardware;

struct MouseReset {
  uint16_t status = 0;   // AX: FFFFh installed, 0 not
  uint16_t buttons = 0;  // BX
};

struct MouseStatus {
  uint16_t buttons = 0;  // BX: bit 0 left, bit 1 right
  uint16_t x = 0;        // CX
  uint16_t y = 0;        // DX
};

struct MousePress {
  uint16_t buttons = 0;  // AX: current button status
  uint16_t count = 0;    // BX: presses since the last call
  uint16_t x = 0;        // CX: position at the last press
  uint16_t y = 0;        // DX
};

class MouseDriver {
 public:
  explicit MouseDriver(Hardware& hw);

  MouseReset reset();                                // 0
  void show_pointer();                               // 1
  void hide_pointer();                               // 2
  MouseStatus status();                              // 3 (with no driver: all 0)
  void set_position(uint16_t x, uint16_t y);         // 4
  MousePress press_info(uint16_t button);            // 5: BX 0 left, 1 right, 2 middle
  MousePress release_info(uint16_t button);          // 6
  void set_x_limits(uint16_t min, uint16_t max);     // 7
  void set_y_limits(uint16_t min, uint16_t max);     // 8

 private:
  bool present() const;
  // A position as the driver reports it in the current mode (text: whole cells).
  uint16_t report_x(int x) const;
  uint16_t report_y(int y) const;

  Hardware& hw_;
};

}  // namespace pc
