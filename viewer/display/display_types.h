#pragma once
// Small types that the display shares with the control and palette code.
#include <cstdint>

namespace viewer {

// What the mode chosen for the current picture is.
enum class DisplayClass : uint8_t { None, Planar16, Packed };

// Which palette hardware a mode's colours live in.
enum class PaletteKind : uint8_t { None, EgaRegisters, Dac16, Dac256 };

}  // namespace viewer
