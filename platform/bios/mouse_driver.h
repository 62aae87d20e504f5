#pragma once
// INT 33h, the mouse driver: functions 0-5, 7 and 8. In text modes the driver's virtual
// screen is 640x200 and positions snap to multiples of 8 (one cell is 8x8).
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
  MousePress press_info(uint16_t button);            // 5
  void set_x_limits(uint16_t min, uint16_t max);     // 7
  void set_y_limits(uint16_t min, uint16_t max);     // 8

 private:
  Hardware& hw_;
};

}  // namespace pc
