#pragma once
// INT 10h: the video BIOS, VGA functions and the VESA BIOS Extension 1.2 (4F00h-4F05h).
// Each call names the function it stands for. Mode sets program every register as a VGA
// BIOS does, so register tweaks made on top of a BIOS mode behave as on the real adapter.
#include <array>
#include <cstdint>
#include <span>

#include "platform/hardware/font_psf.h"

namespace pc {

class Hardware;

struct CursorInfo {
  uint16_t shape = 0;  // CX: start line high byte, end line low byte
  uint8_t row = 0;     // DH
  uint8_t column = 0;  // DL
};

struct VideoModeInfo {
  uint8_t mode = 0;     // AL (bit 7 clear)
  uint8_t columns = 0;  // AH
  uint8_t page = 0;     // BH
};

struct FontInfo {
  uint16_t height = 0;  // CX: character height in scan lines
  uint8_t rows_minus_one = 0;  // DL
  uint32_t table = 0;   // ES:BP as a linear address
};

struct EgaInfo {
  uint16_t bx = 0;  // BH colour (0) or mono (1), BL memory; unchanged 0010h without an EGA
  uint16_t cx = 0;  // feature bits and switch settings
};

struct DisplayCombination {
  uint8_t al = 0;   // 1Ah when supported
  uint16_t bx = 0;  // BL active display code, BH alternate
};

struct VbeWindowResult {
  uint16_t ax = 0;  // 004Fh on success
  uint16_t dx = 0;  // window position for the get subfunction
};

class VideoBios {
 public:
  explicit VideoBios(Hardware& hw);

  void set_mode(uint8_t mode);                                 // 00h (bit 7: keep memory)
  void set_cursor_shape(uint16_t shape);                       // 01h
  void set_cursor_position(uint8_t page, uint8_t row, uint8_t column);  // 02h
  CursorInfo get_cursor(uint8_t page);                         // 03h
  void set_active_page(uint8_t page);                          // 05h
  void scroll_up(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
                 uint8_t right);                               // 06h (0 lines: clear)
  uint16_t read_char_attr(uint8_t page);                       // 08h: AH attr, AL char
  void write_char_attr(uint8_t ch, uint8_t attr, uint8_t page, uint16_t count);  // 09h
  void teletype(uint8_t ch, uint8_t page, uint8_t colour);     // 0Eh
  VideoModeInfo get_mode();                                    // 0Fh
  void set_palette_register(uint8_t reg, uint8_t value);       // 1000h
  void set_all_palette_registers(std::span<const uint8_t, 17> values);  // 1002h (16 + border)
  // 1010h and 1012h sum the colours to grey while grey-scale summing is on (a VGA with a
  // monochrome monitor turns it on at power-on), as every mode set does then.
  void set_dac_register(uint8_t index, uint8_t r, uint8_t g, uint8_t b);  // 1010h
  void set_dac_block(uint8_t first, uint16_t count, std::span<const uint8_t> rgb);  // 1012h
  std::array<uint8_t, 3> get_dac_register(uint8_t index);      // 1015h
  void get_dac_block(uint8_t first, uint16_t count, std::span<uint8_t> rgb);  // 1017h
  void load_rom_8x8_font(uint8_t block);                       // 1112h
  FontInfo font_info(uint8_t which);                           // 1130h
  EgaInfo ega_info(uint16_t bx_in);                            // 12h, BL=10h
  DisplayCombination display_combination();                    // 1A00h

  // VESA BIOS Extension 1.2. The blocks are the 256-byte structures of the standard; far
  // pointers inside them point into the video BIOS area of the machine's memory.
  uint16_t vbe_controller_info(std::span<uint8_t, 256> block);               // 4F00h
  uint16_t vbe_mode_info(uint16_t mode, std::span<uint8_t, 256> block);      // 4F01h
  uint16_t vbe_set_mode(uint16_t mode);                                      // 4F02h
  VbeWindowResult vbe_window(uint8_t subfunction, uint8_t window, uint16_t position);  // 4F05h

  // 12h, BL=30h: scan lines for the next text mode set (AL 0: 200, 1: 350, 2: 400).
  // Kept in the BIOS data byte 0089h as a VGA BIOS keeps it. Returns AL (12h: done, or 0
  // when the adapter has no such choice).
  uint8_t select_scan_lines(uint8_t al);

  // Where the ROM keeps its tables (linear addresses in the video BIOS area C0000h).
  static constexpr uint32_t kRomBase = 0xC0000;
  static constexpr uint16_t kRomSegment = 0xC000;
  static constexpr uint16_t kOemOffset = 0x0100;
  static constexpr uint16_t kModeListOffset = 0x0180;
  static constexpr uint16_t kFont8Offset = 0x0200;   // 8x8, 2048 bytes
  static constexpr uint16_t kFont14Offset = 0x0A00;  // 8x14, 3584 bytes
  static constexpr uint16_t kFont16Offset = 0x1800;  // 8x16, 4096 bytes
  static constexpr uint16_t kStubOffset = 0x2800;    // window function: RETF; empty tables

 private:
  bool mode_allowed(uint8_t mode) const;
  uint16_t text_scan_lines() const;
  // Colours loaded into the DAC are summed to grey (BIOS data 0089h bit 1).
  bool grey_summing() const;
  void program_registers(const struct VgaModeTable& t);
  void load_dac(std::span<const uint8_t, 768> rgb);
  void load_font_plane2(const FontFace& face, uint8_t block);
  void write_rom();
  void set_font_vectors(int char_height);
  void apply_cursor_shape();
  void update_hw_cursor();
  void mode_changed();
  void crtc_write(uint8_t index, uint8_t value);
  bool in_text_mode() const;
  uint32_t cell_addr(uint8_t page, uint8_t row, uint8_t column) const;
  void draw_glyph(uint8_t ch, uint8_t colour, uint8_t row, uint8_t column);
  void scroll_graphics(uint8_t lines, uint8_t colour, uint8_t top, uint8_t left, uint8_t bottom,
                       uint8_t right);

  Hardware& hw_;
  RomFonts fonts_;
};

}  // namespace pc
