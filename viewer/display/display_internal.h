#pragma once
// Helpers shared by the display's own files; not for the other viewer subsystems.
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

}  // namespace viewer::display_detail
