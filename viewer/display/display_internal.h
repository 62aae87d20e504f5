#pragma once
// Helpers shared by the display's own files; not for the other viewer subsystems.
#include <bit>
#include <cstdint>

#include "viewer/core/fatal_error.h"
#include "viewer/core/viewer.h"
#include "viewer/display/display.h"

namespace viewer::display_detail {

[[noreturn]] void raise(Viewer& v, FatalError error);

inline const ViewerSwitches& switches(const Viewer& v) { return v.control.switches; }

// The picture's size on the screen (reduced or not) and the screen lines it is placed in:
// centring and the clamps work on these, so a reduced picture is placed as it is shown.
inline uint32_t shown_width(const Viewer& v) {
  const Reduction& r = v.display.reduction;
  return r.reduce && r.set_up ? r.width : v.display.picture.width;
}
inline uint32_t shown_height(const Viewer& v) {
  const Reduction& r = v.display.reduction;
  return r.reduce && r.set_up ? r.height : v.display.picture.height;
}
// The reduction set-up replaces the height by the picture's for the fades and shutters;
// placement keeps to the real screen.
inline uint32_t placement_height(const Viewer& v) {
  const Reduction& r = v.display.reduction;
  return r.reduce && r.set_up ? v.display.geometry.lines : v.display.geometry.height;
}

// Fills geometry for a mode table row (no mode set yet).
void take_row(Viewer& v, const ModeEntry& row);
// Starts the placement of a new picture from the switches.
void begin_placement(Viewer& v);
// VBE 4F00h and 4F01h both answering 004Fh for `mode`.
bool vesa_mode_available(Viewer& v, uint16_t mode);

// Video memory writes at segment:offset, split where they would wrap the 64 KB segment.
void video_write(Viewer& v, uint16_t segment, uint16_t offset, const uint8_t* bytes,
                 uint32_t count);

// The window position that shows byte x_bytes of screen line y, and the byte's offset in it.
struct WindowPlace {
  uint16_t position;
  uint16_t offset;
};
inline WindowPlace window_place(const Viewer& v, uint16_t y, uint32_t x_bytes) {
  const BankWindow& b = v.display.bank;
  const uint32_t address = static_cast<uint32_t>(y) * v.display.geometry.bytes_per_line + x_bytes;
  // A window of a power of two (the usual 64 KB) spares the division.
  const uint32_t step = b.step_bytes;
  const bool power_of_two = step != 0 && (step & (step - 1)) == 0;
  const uint32_t bank = power_of_two ? address >> std::countr_zero(step) : address / step;
  const uint32_t within = power_of_two ? address & (step - 1) : address % step;
  return {static_cast<uint16_t>(bank * b.granules), static_cast<uint16_t>(within)};
}

// What locate does, inline for the line output, which asks for every line.
inline WindowSpot window_spot(Viewer& v, uint16_t y, uint32_t x_bytes) {
  const WindowPlace place = window_place(v, y, x_bytes);
  const BankWindow& b = v.display.bank;
  if (!b.whole_screen_in_window && place.position != b.position) set_window(v, place.position);
  return WindowSpot{place.offset};
}

}  // namespace viewer::display_detail
