#pragma once
// Console fonts for the text modes. The adapter's ROM carries three faces (8x8, 8x14, 8x16)
// in code page 437 order; we build them from the host's PSF fonts (PSF1 or PSF2, plain or
// gzip'ed), mapping every CP437 code through the font's Unicode table so that box drawing,
// shades and the graphic control characters show the glyph a PC shows. A code that a small
// face lacks is drawn from the 8x16 face, resampled to the smaller height.
#include <array>
#include <cstdint>
#include <string>

namespace pc {

struct FontFace {
  int height = 0;
  // 256 glyphs of `height` bytes each, bit 7 the leftmost dot.
  std::array<uint8_t, 256 * 16> glyphs{};
  const uint8_t* glyph(int ch) const { return glyphs.data() + ch * height; }
};

struct RomFonts {
  FontFace f8;
  FontFace f14;
  FontFace f16;
};

// Unicode code point of each CP437 code (00h-1Fh and 7Fh as their graphic forms).
uint32_t cp437_to_unicode(uint8_t ch);

// Loads the three faces from font_dir. Throws HostStop{2, "cannot read font ..."} when the
// 8x16 face cannot be read; the smaller faces fall back to the resampled 8x16 face.
RomFonts load_rom_fonts(const std::string& font_dir);

}  // namespace pc
