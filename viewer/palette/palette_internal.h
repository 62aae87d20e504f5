#pragma once
// Helpers the palette files share: the two DAC writes of the fades and the retrace waits.
#include <cstdint>
#include <span>

namespace viewer {

struct Viewer;

namespace palette_detail {

inline constexpr uint16_t kInputStatus = 0x3DA;
inline constexpr uint8_t kRetraceBit = 0x08;

// Until the vertical retrace is on (no wait when it already is).
void wait_retrace_on(Viewer& v);
// While the retrace is on, then until it starts: the start of the next retrace.
void wait_retrace_start(Viewer& v);

// 48 bytes at the start of a retrace: entries 0-15 at DAC 0, entry 6 again at 14h and entries 8-15 at 38h, so the
// colours land right whichever way the attribute controller maps the 16 colours.
void write_dac16(Viewer& v, std::span<const uint8_t> rgb48);
// 768 bytes, right after a retrace has ended.
void write_dac256(Viewer& v, std::span<const uint8_t> rgb768);

}  // namespace palette_detail
}  // namespace viewer
