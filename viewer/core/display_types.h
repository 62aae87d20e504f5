#pragma once
// Small types that the display shares with the control and palette code.
#include <cstdint>

namespace viewer {

// What the mode chosen for the current picture is.
enum class DisplayClass : uint8_t { None, Planar16, Packed };

// Which palette hardware a mode's colours live in.
enum class PaletteKind : uint8_t { None, EgaRegisters, Dac16, Dac256 };

// How a mode of the table is set and addressed.
enum class ModeKind : uint8_t { Bios, Tweaked, Vesa };

// Colour depth of a mode of the table.
enum class ModeColours : uint8_t { C16, C256, C32K, C64K, C16M };

// The line format a decoder hands to write_scan_line, by the mode it chose: four bit planes,
// one palette index a pixel, or blue, green and red bytes.
enum class Output : uint8_t { Planar16, Packed256, Direct };

// One row of the viewer's mode table (rows 1 to 31, the numbers of /r).
struct ModeEntry {
  uint8_t number = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  ModeColours colours = ModeColours::C16;
  ModeKind kind = ModeKind::Bios;
  uint16_t hardware_mode = 0;  // INT 10h function 00h or VBE 4F02h
  uint16_t bytes_per_line = 0;  // per bit plane for 16 colours and tweaked modes
  DisplayClass display_class = DisplayClass::None;
  PaletteKind palette_kind = PaletteKind::None;
};

}  // namespace viewer
