#pragma once
// The mouse as its driver keeps it: position in the driver's virtual pixels, button bits,
// press and release counts, the pointer limits and the show count. The INT 33h services
// over this state are in platform/bios/mouse_driver.h; the state lives here so that a
// frontend, which sees only the hardware, can move the mouse, press buttons and draw the
// pointer.
//
// Virtual screen: in text modes 640x200 (a cell is 8x8, or 16x8 with 40 columns); mode 13h
// and the other 320-pixel modes report x doubled (0-639); the other graphics modes their
// own pixels. Frontends convert with virtual_screen().
#include <array>
#include <cstdint>

namespace pc {

class Hardware;

namespace mouse_button {
inline constexpr uint8_t kLeft = 0x01;
inline constexpr uint8_t kRight = 0x02;
inline constexpr uint8_t kMiddle = 0x04;
}  // namespace mouse_button

// How the driver maps the screen of a video mode.
struct MouseScreen {
  int width = 640;         // virtual pixels
  int height = 200;
  int x_scale = 1;         // virtual pixels per screen pixel across (2 for 320-wide modes)
  bool text = true;        // text mode: positions snap to cells
  int cell_width = 8;      // virtual pixels per text cell, when text
  int cell_height = 8;
};

class Mouse {
 public:
  explicit Mouse(Hardware& hw);

  // Driver installed (config.mouse_present). Without a driver the frontend's moves and
  // presses still reach this object but no program can see them.
  bool driver_present() const;

  // Frontend side. Positions are virtual pixels; they are kept inside the limits the
  // program set, as the driver does.
  void move_to(int x, int y);
  void move_by(int dx, int dy) { move_to(x_ + dx, y_ + dy); }
  // Sets which buttons are down (bits as mouse_button); a button that goes down counts a
  // press at the current position, one that goes up a release.
  void set_buttons(uint8_t buttons);
  void press(uint8_t button_bits) { set_buttons(static_cast<uint8_t>(buttons_ | button_bits)); }
  void release(uint8_t button_bits) {
    set_buttons(static_cast<uint8_t>(buttons_ & ~button_bits));
  }

  // What the frontend draws: the pointer shows while the driver is present and the show
  // count is at least 0 (a block over the cell in text modes, an arrow in graphics).
  bool pointer_visible() const { return driver_present() && show_count_ >= 0; }
  int x() const { return x_; }
  int y() const { return y_; }
  uint8_t buttons() const { return buttons_; }
  // The virtual screen of the current video mode (from the BIOS data area).
  MouseScreen virtual_screen() const;
  // rows: the text rows of a text mode (43 and 50 rows make the screen 8 pixels a row taller,
  // so the pointer reaches every row).
  static MouseScreen virtual_screen_for_mode(uint8_t mode, uint8_t columns, uint8_t rows = 25);

  // Driver side (used by the INT 33h services).
  void reset_driver_state();
  int show_count() const { return show_count_; }
  void set_show_count(int n) { show_count_ = n; }
  void set_x_limits(int min, int max);
  void set_y_limits(int min, int max);
  int max_x() const { return max_x_; }
  int max_y() const { return max_y_; }
  struct Counter {
    uint16_t count = 0;
    int x = 0, y = 0;  // position at the last event
  };
  // Presses (or releases) of button 0 left, 1 right, 2 middle since the last ask; the
  // count is cleared by taking it.
  Counter take_presses(int button);
  Counter take_releases(int button);
  // True when the position or the buttons changed since the last call.
  bool take_changed();

 private:
  Hardware& hw_;
  int x_ = 320, y_ = 100;
  uint8_t buttons_ = 0;
  int show_count_ = -1;
  int min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 199;
  std::array<Counter, 3> presses_{};
  std::array<Counter, 3> releases_{};
  bool changed_ = false;
};

}  // namespace pc
