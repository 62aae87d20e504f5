#pragma once
// The palette in hardware form (v.display.hardware_palette) on its way to the adapter: the
// DAC writes timed by the vertical retrace, and blanking and showing it for a mode's kind
// of palette. The fades and the adjustment build on these.
#include <cstdint>
#include <span>

#include "viewer/core/display_types.h"
#include "viewer/core/viewer.h"

namespace viewer {

// Until the vertical retrace is on (no wait when it already is).
void wait_retrace_on(Viewer& v);
// While the retrace is on, then until it starts: the start of the next retrace.
void wait_retrace_start(Viewer& v);

// 48 bytes at the start of a retrace: entries 0-15 at DAC 0, entry 6 again at 14h and
// entries 8-15 at 38h, so the colours land right whichever way the attribute controller
// maps the 16 colours.
void write_dac16(Viewer& v, std::span<const uint8_t> rgb48);
// 768 bytes, right after a retrace has ended.
void write_dac256(Viewer& v, std::span<const uint8_t> rgb768);

void palette_blank(Viewer& v, PaletteKind kind);
void palette_show(Viewer& v, PaletteKind kind);

// The 16 EGA palette register values and the border of the hardware palette.
inline std::span<const uint8_t, 17> ega_palette_values(const Viewer& v) {
  return std::span<const uint8_t, 17>(v.display.hardware_palette.data(), 17);
}

}  // namespace viewer
