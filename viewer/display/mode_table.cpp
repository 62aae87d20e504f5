// The fixed table of the 31 modes the viewer can show pictures in, and the lookups on it.
#include <array>

#include "viewer/core/viewer.h"
#include "viewer/display/display.h"

namespace viewer {
namespace {

using enum ModeColours;
using enum ModeKind;
constexpr DisplayClass P16 = DisplayClass::Planar16;
constexpr DisplayClass PK = DisplayClass::Packed;
constexpr PaletteKind EGA = PaletteKind::EgaRegisters;
constexpr PaletteKind D16 = PaletteKind::Dac16;
constexpr PaletteKind D256 = PaletteKind::Dac256;
constexpr PaletteKind NONE = PaletteKind::None;

constexpr std::array<ModeEntry, 31> kModeTable{{
    {1, 320, 200, C16, Bios, 0x0D, 40, P16, EGA},
    {2, 640, 200, C16, Bios, 0x0E, 80, P16, EGA},
    {3, 640, 350, C16, Bios, 0x10, 80, P16, EGA},
    {4, 640, 480, C16, Bios, 0x12, 80, P16, D16},
    {5, 320, 200, C256, Tweaked, 0x13, 80, PK, D256},
    {6, 320, 400, C256, Tweaked, 0x13, 80, PK, D256},
    {7, 360, 480, C256, Tweaked, 0x13, 90, PK, D256},
    {8, 640, 400, C256, Vesa, 0x100, 640, PK, D256},
    {9, 640, 480, C256, Vesa, 0x101, 640, PK, D256},
    {10, 800, 600, C16, Vesa, 0x102, 100, P16, D16},
    {11, 800, 600, C256, Vesa, 0x103, 800, PK, D256},
    {12, 1024, 768, C16, Vesa, 0x104, 128, P16, D16},
    {13, 1024, 768, C256, Vesa, 0x105, 1024, PK, D256},
    // Set and addressed for pictures exactly as row 10 (VESA 102h); only the test page
    // sets the BIOS number 6Ah.
    {14, 800, 600, C16, Vesa, 0x102, 100, P16, D16},
    {15, 1280, 1024, C16, Vesa, 0x106, 160, P16, D16},
    {16, 1280, 1024, C256, Vesa, 0x107, 1280, PK, D256},
    {17, 320, 200, C32K, Vesa, 0x10D, 640, PK, NONE},
    {18, 320, 200, C64K, Vesa, 0x10E, 640, PK, NONE},
    {19, 320, 200, C16M, Vesa, 0x10F, 960, PK, NONE},
    {20, 640, 480, C32K, Vesa, 0x110, 1280, PK, NONE},
    {21, 640, 480, C64K, Vesa, 0x111, 1280, PK, NONE},
    {22, 640, 480, C16M, Vesa, 0x112, 1920, PK, NONE},
    {23, 800, 600, C32K, Vesa, 0x113, 1600, PK, NONE},
    {24, 800, 600, C64K, Vesa, 0x114, 1600, PK, NONE},
    {25, 800, 600, C16M, Vesa, 0x115, 2400, PK, NONE},
    {26, 1024, 768, C32K, Vesa, 0x116, 2048, PK, NONE},
    {27, 1024, 768, C64K, Vesa, 0x117, 2048, PK, NONE},
    {28, 1024, 768, C16M, Vesa, 0x118, 3072, PK, NONE},
    {29, 1280, 1024, C32K, Vesa, 0x119, 2560, PK, NONE},
    {30, 1280, 1024, C64K, Vesa, 0x11A, 2560, PK, NONE},
    {31, 1280, 1024, C16M, Vesa, 0x11B, 3840, PK, NONE},
}};

}  // namespace

const ModeEntry* mode_table_row(uint8_t number) {
  if (number < 1 || number > kModeTable.size()) return nullptr;
  return &kModeTable[number - 1];
}

const ModeEntry* chosen_row(const Viewer& v) { return mode_table_row(v.display.geometry.row); }

bool two_hundred_line_registers(const Viewer& v) {
  const ModeEntry* row = chosen_row(v);
  return row != nullptr && row->palette_kind == PaletteKind::EgaRegisters && row->height <= 200;
}

PaletteKind palette_kind(const Viewer& v) {
  const ModeEntry* row = chosen_row(v);
  // Before a mode is chosen the palette routines go by the colour class alone.
  if (row == nullptr)
    return v.display.display_class == DisplayClass::Packed ? PaletteKind::Dac256 : PaletteKind::EgaRegisters;
  // The direct-colour modes fade on the 256-entry DAC as the 256-colour modes do.
  return row->palette_kind == PaletteKind::None ? PaletteKind::Dac256 : row->palette_kind;
}

}  // namespace viewer
