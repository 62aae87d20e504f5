/*
 * Carries out the video calls by programming the adapter, mostly through its ports, and keeping
 * the BIOS data area in step with it. That area is the shared state: set_mode records columns,
 * rows, page size and cell height there, and the cursor, scroll and character methods work from
 * those values, not from the mode table. The constructor writes the ROM and the scan-line flags
 * before its first set_mode, which reads the flags and points the font vectors into that ROM.
 * Teletype output combines the smaller steps: put the character, scroll if the row ran off the
 * bottom, then store the cursor.
 */
#include "platform/bios/video_bios.h"

#include <algorithm>
#include <cstring>

#include "platform/bios/video_bios_tables.h"
#include "platform/hardware/hardware.h"

namespace pc {

namespace {
bool is_mono(AdapterKind k) { return k == AdapterKind::VgaMono || k == AdapterKind::EgaMono; }
bool is_ega(AdapterKind k) { return k == AdapterKind::EgaColour || k == AdapterKind::EgaMono; }
bool is_vga(AdapterKind k) {
  return k == AdapterKind::VgaColour || k == AdapterKind::VgaMono || k == AdapterKind::VgaDual;
}
// BIOS data 0089h: bit 7 and bit 4 together hold the scan lines of the text modes; bit 1
// turns grey-scale summing on, bit 2 says a monochrome monitor is attached.
constexpr uint8_t kScan200 = 0x80, kScan400 = 0x10;
constexpr uint8_t kGreySumming = 0x02, kMonoMonitor = 0x04;

// A monochrome monitor shows the green signal only, so every colour the BIOS loads goes in
// as its brightness on all three components (30% red, 59% green, 11% blue, rounded).
void grey_sum(std::span<uint8_t> rgb) {
  // Works in place on whole triples; one or two bytes left over at the end are not touched.
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    // The weights add up to 100, so the result stays within 6 bits: white (63, 63, 63) gives 63.
    // Adding 50 rounds to nearest: pure red 63 gives (1890 + 50) / 100 = 19.
    const unsigned y = (30u * (rgb[i] & 0x3F) + 59u * (rgb[i + 1] & 0x3F) +
                        11u * (rgb[i + 2] & 0x3F) + 50u) / 100u;
    rgb[i] = rgb[i + 1] = rgb[i + 2] = static_cast<uint8_t>(y);
  }
}
}  // namespace

VideoBios::VideoBios(Hardware& hw) : hw_(hw), fonts_(load_rom_fonts(hw.config.font_dir)) {
  write_rom();
  AdapterKind kind = hw_.config.adapter;
  Memory& m = hw_.mem;
  // Power-on: the switches and the scan-line choice the monitor gives.
  m.set_bda8(bda::kVideoSwitches, is_mono(kind) ? 0xFB : 0xF9);
  // Neither bit set means 350 lines, which is what the EGA kinds get.
  uint8_t scan = kind == AdapterKind::Cga ? kScan200 : is_ega(kind) ? 0 : kScan400;
  int rows = hw_.config.text_rows;
  if (is_vga(kind) && rows == 43) scan = 0;  // 43 rows: the 350-line timing with 8x8 cells
  // A VGA that finds a monochrome monitor at power-on sums the colours to grey from then
  // on, in every mode and in the DAC functions.
  if (kind == AdapterKind::VgaMono) scan |= kGreySumming | kMonoMonitor;
  m.set_bda8(bda::kVgaFlags, static_cast<uint8_t>(scan | 0x41));
  m.set_bda8(bda::kVideoControl, 0x60);
  set_mode(is_mono(kind) ? 0x07 : 0x03);
  // Must follow set_mode, because the row count is worked out from the timing then in force: 350 /
  // 8 gives 43 rows, 400 / 8 gives 50.
  if ((rows == 43 || rows == 50) && kind != AdapterKind::Cga) load_rom_8x8_font(0);
}

// ---------------------------------------------------------------------------------------
// ROM contents

void VideoBios::write_rom() {
  uint8_t* rom = hw_.mem.raw(kRomBase);
  rom[0] = 0x55;
  rom[1] = 0xAA;
  rom[2] = 0x40;  // 32 KB
  // Cut to 127 characters, so that with its terminating zero the string takes at most 128 bytes of
  // the ROM.
  std::string oem = hw_.config.vesa.oem_string.substr(0, 0x7F);
  std::memcpy(rom + kOemOffset, oem.c_str(), oem.size() + 1);
  std::memcpy(rom + kFont8Offset, fonts_.f8.glyphs.data(), 256 * 8);
  std::memcpy(rom + kFont14Offset, fonts_.f14.glyphs.data(), 256 * 14);
  std::memcpy(rom + kFont16Offset, fonts_.f16.glyphs.data(), 256 * 16);
  rom[kStubOffset] = 0xCB;      // RETF: the window function of the mode information
  rom[kStubOffset + 2] = 0x00;  // empty alternate-glyph tables (9x14, 9x16)
}

void VideoBios::set_font_vectors(int char_height) {
  // A vector is four bytes at n * 4, offset before segment: 43h lies at 10Ch. The segment is the
  // ROM's, so off must be an offset within it.
  auto set_vector = [&](int n, uint16_t off) {
    hw_.mem.raw(0)[n * 4] = static_cast<uint8_t>(off);
    hw_.mem.raw(0)[n * 4 + 1] = static_cast<uint8_t>(off >> 8);
    hw_.mem.raw(0)[n * 4 + 2] = static_cast<uint8_t>(kRomSegment & 0xFF);
    hw_.mem.raw(0)[n * 4 + 3] = static_cast<uint8_t>(kRomSegment >> 8);
  };
  // INT 1Fh: the upper half of the 8x8 face; INT 43h: the face of the graphics modes.
  set_vector(0x1F, kFont8Offset + 128 * 8);
  // The height limits are the same as in set_mode and draw_glyph, so the vector names the face
  // those use.
  set_vector(0x43, char_height >= 16 ? kFont16Offset : char_height >= 14 ? kFont14Offset
                                                                          : kFont8Offset);
}

// ---------------------------------------------------------------------------------------
// Mode set

bool VideoBios::mode_allowed(uint8_t mode) const {
  // Expects the number with bit 7 already removed; 83h would be refused although mode 3 is known.
  switch (hw_.config.adapter) {
    case AdapterKind::Cga: return mode <= 3;
    case AdapterKind::EgaColour: return mode <= 3 || mode == 0x0D || mode == 0x0E || mode == 0x10;
    case AdapterKind::EgaMono: return mode == 0x07;
    default:
      return mode <= 3 || mode == 0x07 || mode == 0x0D || mode == 0x0E || mode == 0x10 ||
             mode == 0x12 || mode == 0x13 || mode == 0x6A;
  }
}

bool VideoBios::grey_summing() const {
  // The flag is read from memory on each call, so a change to that byte takes effect with the next
  // colours loaded.
  return is_vga(hw_.config.adapter) && (hw_.mem.bda8(bda::kVgaFlags) & kGreySumming);
}

uint16_t VideoBios::text_scan_lines() const {
  uint8_t f = hw_.mem.bda8(bda::kVgaFlags);
  // The 200-line bit wins if both are set; with neither, the answer is 350.
  if (f & kScan200) return 200;
  if (f & kScan400) return 400;
  return 350;
}

uint8_t VideoBios::select_scan_lines(uint8_t al) {
  hw_.activity.work();
  if (!is_vga(hw_.config.adapter) || al > 2) return 0;
  // Both bits are cleared first, so al = 1 needs no line of its own: neither bit means 350 lines.
  // Only the flag changes here; the timing follows at the next set_mode.
  uint8_t f = hw_.mem.bda8(bda::kVgaFlags) & static_cast<uint8_t>(~(kScan200 | kScan400));
  if (al == 0) f |= kScan200;
  if (al == 2) f |= kScan400;
  hw_.mem.set_bda8(bda::kVgaFlags, f);
  // 12h tells the caller the function was carried out; the refusals above answer 0.
  return 0x12;
}

void VideoBios::crtc_write(uint8_t index, uint8_t value) {
  // The port pair is asked of the adapter each time because it differs between monochrome (3B4h)
  // and colour (3D4h) setups.
  uint16_t port = hw_.video.crtc_port();
  hw_.video.port_out(port, index);
  hw_.video.port_out(static_cast<uint16_t>(port + 1), value);
}

void VideoBios::program_registers(const VgaModeTable& t) {
  VideoAdapter& v = hw_.video;
  // Leaves any extended mode first, so that the registers written below govern timing and
  // addressing again.
  v.set_svga_mode({});
  v.port_out(0x3C4, 0x00);
  v.port_out(0x3C5, 0x01);  // synchronous reset while the clocks change
  v.port_out(0x3C2, t.misc);
  // The table holds sequencer registers 1 to 4; register 0 is the reset, which is handled around
  // this loop.
  for (uint8_t i = 0; i < 4; ++i) {
    v.port_out(0x3C4, static_cast<uint8_t>(i + 1));
    v.port_out(0x3C5, t.seq[i]);
  }
  // Ends the reset begun above; until then the sequencer stays halted.
  v.port_out(0x3C4, 0x00);
  v.port_out(0x3C5, 0x03);
  // Bit 7 of register 11h write-protects CRTC registers 0 to 7. The loop may set it again from the
  // table, but only after those registers have been written.
  crtc_write(0x11, v.crtc(0x11) & 0x7F);  // timing registers writable
  for (uint8_t i = 0; i < 25; ++i) crtc_write(i, t.crtc[i]);
  for (uint8_t i = 0; i < 9; ++i) {
    v.port_out(0x3CE, i);
    v.port_out(0x3CF, t.gc[i]);
  }
  // Port 3C0h takes index and value in turn. The reset makes the next write an index; otherwise
  // the pairs could be taken the wrong way round.
  v.reset_attribute_flip_flop();
  for (uint8_t i = 0; i < 20; ++i) {
    v.port_out(0x3C0, i);
    v.port_out(0x3C0, t.ac[i]);
  }
  // The table ends at register 13h, so the colour select register 14h is cleared separately.
  v.port_out(0x3C0, 0x14);
  v.port_out(0x3C0, 0x00);
  v.port_out(0x3C0, 0x20);  // palette back to the display
}

void VideoBios::load_dac(std::span<const uint8_t, 768> rgb) {
  VideoAdapter& v = hw_.video;
  // A mask of FFh lets all eight bits of a pixel reach the DAC.
  v.port_out(0x3C6, 0xFF);
  v.port_out(0x3C8, 0x00);
  // The DAC moves to the next entry after three bytes, so one index write is enough for all 256
  // colours.
  for (uint8_t b : rgb) v.port_out(0x3C9, b);
}

void VideoBios::load_font_plane2(const FontFace& face, uint8_t block) {
  block &= 7;
  // Blocks 0 to 3 start at multiples of 4000h, and 4 to 7 lie 2000h above them: block 5 is at
  // 4000h + 2000h = 6000h.
  uint32_t base = block < 4 ? block * 0x4000u : (block - 4u) * 0x4000u + 0x2000u;
  // The eight blocks lie in the first 64 KB of the plane, which every memory size holds:
  // plane 2 at offset o is byte 4o + 2 of the memory.
  uint8_t* const plane2 = hw_.video.vram().data() + 2;
  for (int ch = 0; ch < 256; ++ch) {
    const uint8_t* glyph = face.glyph(ch);
    uint8_t* out = plane2 + 4 * (base + static_cast<uint32_t>(ch) * 32);
    // A glyph slot is 32 bytes whatever the face. The lines below the face are cleared, so no
    // remains of a taller font show. The step of 4 skips the other planes' bytes.
    for (int l = 0; l < 32; ++l) out[4 * l] = l < face.height ? glyph[l] : 0;
  }
}

void VideoBios::mode_changed() {
  // Without a host there is nobody to tell.
  if (hw_.host) hw_.host->on_mode_change(hw_);
}

void VideoBios::set_mode(uint8_t mode_in) {
  hw_.activity.work();
  // Bit 7 of the mode number asks for the display memory to be kept.
  bool keep = mode_in & 0x80;
  uint8_t mode = mode_in & 0x7F;
  if (!mode_allowed(mode)) return;  // the BIOS does not know it: nothing changes
  // In text modes the scan-line flags choose between timings, so a select_scan_lines call takes
  // effect here.
  const VgaModeTable* t = find_vga_mode(mode, text_scan_lines());
  if (!t) return;
  program_registers(*t);
  VideoAdapter& v = hw_.video;
  auto dac = dac_contents(t->dac);
  // Summing changes the local copy of the colours, not the table they come from.
  if (grey_summing()) grey_sum(dac);
  load_dac(dac);
  if (!keep) {
    if (t->text) {
      // Planes 0 and 1 (characters and attributes) of the first 32 KB: bytes 4o and
      // 4o + 1 of the memory, inside the smallest memory there is.
      uint8_t* const mem = v.vram().data();
      for (uint32_t o = 0; o < 0x8000; ++o) {
        // Blank cells are spaces with attribute 07h, grey on black; plain zeros would leave black
        // on black, and characters that keep the attribute would be invisible.
        mem[4 * o] = 0x20;
        mem[4 * o + 1] = 0x07;
      }
    } else {
      v.clear_memory(0, 0x40000);
    }
  }
  if (t->text) {
    const FontFace& face = t->char_height >= 16 ? fonts_.f16 : t->char_height >= 14 ? fonts_.f14
                                                                                     : fonts_.f8;
    // The font is loaded even when memory is kept, because graphics modes use plane 2 for pixels
    // and may have overwritten it.
    load_font_plane2(face, 0);
  }
  Memory& m = hw_.mem;
  m.set_bda8(bda::kVideoMode, mode);
  m.set_bda16(bda::kColumns, t->columns);
  m.set_bda16(bda::kPageSize, t->page_size);
  m.set_bda16(bda::kPageOffset, 0);
  for (int p = 0; p < 8; ++p) m.set_bda16(static_cast<uint16_t>(bda::kCursorPos + p * 2), 0);
  m.set_bda16(bda::kCursorShape, 0x0607);
  m.set_bda8(bda::kActivePage, 0);
  m.set_bda16(bda::kCrtcPort, v.crtc_port());
  static constexpr uint8_t kModeControl[8] = {0x2C, 0x28, 0x2D, 0x29, 0x2A, 0x2E, 0x1E, 0x29};
  m.set_bda8(bda::kModeControl, mode < 8 ? kModeControl[mode] : 0x29);
  m.set_bda8(bda::kPaletteValue, mode == 0x06 ? 0x3F : 0x30);
  m.set_bda8(bda::kRows, static_cast<uint8_t>(t->rows - 1));
  m.set_bda16(bda::kCharHeight, t->char_height);
  // Bit 7 records that memory was kept; get_mode reads it back from here.
  m.set_bda8(bda::kVideoControl, static_cast<uint8_t>((keep ? 0x80 : 0x00) | 0x60 |
                                                      (v.crtc_port() == 0x3B4 ? 0x02 : 0x00)));
  set_font_vectors(t->char_height);
  // Reads the cell height and cursor shape from the BIOS data, so both must be stored before this
  // point.
  if (t->text) apply_cursor_shape();
  update_hw_cursor();
  mode_changed();
}

// ---------------------------------------------------------------------------------------
// Cursor and pages

bool VideoBios::in_text_mode() const {
  // Asks the hardware rather than the stored mode number, so it also holds after a program has set
  // the registers itself. Extended modes are tested separately and count as graphics.
  return !(hw_.video.attr(0x10) & 1) && !hw_.video.svga_mode().active;
}

void VideoBios::apply_cursor_shape() {
  uint16_t shape = hw_.mem.bda16(bda::kCursorShape);
  uint8_t start = (shape >> 8) & 0x1F, end = shape & 0x1F;
  // Bits 5 and 6 of the start byte equal to 01 ask for no cursor; such a shape is not scaled
  // below.
  bool hidden = (shape & 0x6000) == 0x2000;
  int h = hw_.mem.bda8(bda::kCharHeight);
  // Cursor emulation: shapes given for the 8-line cell of the colour adapter are moved to
  // the same place in the taller cell.
  if (h > 8 && start <= 7 && end <= 7 && !hidden) {
    // A start below the end line gives a cursor on the last two lines of the cell: 14-15 for
    // height 16.
    if (start > end) {
      start = static_cast<uint8_t>(h - 2);
      end = static_cast<uint8_t>(h - 1);
    } else {
      if (start >= 4) start = static_cast<uint8_t>(start + h - 9);
      end = static_cast<uint8_t>(end >= 4 ? end + h - 9 : end);
    }
  }
  // Bit 5 of register 0Ah switches the cursor off.
  crtc_write(0x0A, static_cast<uint8_t>(start | (hidden ? 0x20 : 0x00)));
  crtc_write(0x0B, end);
}

void VideoBios::update_hw_cursor() {
  if (!in_text_mode()) return;
  Memory& m = hw_.mem;
  uint8_t page = m.bda8(bda::kActivePage) & 7;
  uint16_t pos = m.bda16(static_cast<uint16_t>(bda::kCursorPos + page * 2));
  uint16_t cols = m.bda16(bda::kColumns);
  // The cursor location counts cells, hence half the byte offset. On page 1 of 4096-byte pages,
  // row 2, column 5 at 80 columns is 2048 + 160 + 5 = 2213, or 8A5h.
  uint32_t loc = m.bda16(bda::kPageOffset) / 2 + (pos >> 8) * cols + (pos & 0xFF);
  crtc_write(0x0E, static_cast<uint8_t>(loc >> 8));
  crtc_write(0x0F, static_cast<uint8_t>(loc));
}

void VideoBios::set_cursor_shape(uint16_t shape) {
  hw_.activity.work();
  // The shape is stored as given and scaled only on its way to the registers, so get_cursor
  // returns what the program set.
  hw_.mem.set_bda16(bda::kCursorShape, shape);
  if (in_text_mode()) apply_cursor_shape();
}

void VideoBios::set_cursor_position(uint8_t page, uint8_t row, uint8_t column) {
  hw_.activity.work();
  page &= 7;
  hw_.mem.set_bda16(static_cast<uint16_t>(bda::kCursorPos + page * 2),
                    static_cast<uint16_t>((row << 8) | column));
  // A background page only has its position remembered; the hardware cursor belongs to the page on
  // display.
  if (page == hw_.mem.bda8(bda::kActivePage)) update_hw_cursor();
}

CursorInfo VideoBios::get_cursor(uint8_t page) {
  hw_.activity.work();
  uint16_t pos = hw_.mem.bda16(static_cast<uint16_t>(bda::kCursorPos + (page & 7) * 2));
  return {hw_.mem.bda16(bda::kCursorShape), static_cast<uint8_t>(pos >> 8),
          static_cast<uint8_t>(pos & 0xFF)};
}

void VideoBios::set_active_page(uint8_t page) {
  hw_.activity.work();
  page &= 7;
  Memory& m = hw_.mem;
  uint16_t size = m.bda16(bda::kPageSize);
  uint32_t offset = static_cast<uint32_t>(page) * size;
  m.set_bda8(bda::kActivePage, page);
  m.set_bda16(bda::kPageOffset, static_cast<uint16_t>(offset));
  // Text memory is addressed in words by the CRT controller, graphics memory in bytes.
  uint32_t start = in_text_mode() ? offset / 2 : offset;
  crtc_write(0x0C, static_cast<uint8_t>(start >> 8));
  crtc_write(0x0D, static_cast<uint8_t>(start));
  // Uses the page and offset stored above, so it has to come after them.
  update_hw_cursor();
}

// ---------------------------------------------------------------------------------------
// Characters

uint32_t VideoBios::cell_addr(uint8_t page, uint8_t row, uint8_t column) const {
  uint8_t mode = hw_.mem.bda8(bda::kVideoMode);
  // Mode 7 has its text at B0000h, the other text modes at B8000h.
  uint32_t seg = mode == 0x07 ? 0xB0000 : 0xB8000;
  uint16_t cols = hw_.mem.bda16(bda::kColumns);
  // Example with 80 columns and 1000h-byte pages: page 1, row 2, column 5 is B8000h + 1000h + 165
  // * 2 = B914Ah.
  return seg + static_cast<uint32_t>(page & 7) * hw_.mem.bda16(bda::kPageSize) +
         (static_cast<uint32_t>(row) * cols + column) * 2;
}

void VideoBios::scroll_up(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
                          uint8_t right) {
  hw_.activity.work();
  Memory& m = hw_.mem;
  uint8_t rows = static_cast<uint8_t>(m.bda8(bda::kRows) + 1);
  uint8_t cols = static_cast<uint8_t>(m.bda16(bda::kColumns));
  // Both corners belong to the window. They are pulled back to the screen, so callers may pass FFh
  // for the last row or column.
  if (bottom >= rows) bottom = static_cast<uint8_t>(rows - 1);
  if (right >= cols) right = static_cast<uint8_t>(cols - 1);
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  // 0 lines, or more than the window has, blanks the whole window.
  if (lines == 0 || lines > height) lines = static_cast<uint8_t>(height);
  if (!in_text_mode()) {
    scroll_graphics(lines, attr, top, left, bottom, right);
    return;
  }
  uint8_t page = m.bda8(bda::kActivePage);
  int width = right - left + 1;
  std::vector<uint8_t> row(static_cast<size_t>(width) * 2);
  // Going from top to bottom reads each source row before it is overwritten. When lines equals the
  // height, nothing is copied.
  for (int r = top; r + lines <= bottom; ++r) {
    m.read(cell_addr(page, static_cast<uint8_t>(r + lines), left), row);
    m.write(cell_addr(page, static_cast<uint8_t>(r), left), row);
  }
  // The copy buffer is used again as the blank row.
  for (int i = 0; i < width; ++i) {
    row[static_cast<size_t>(i) * 2] = 0x20;
    row[static_cast<size_t>(i) * 2 + 1] = attr;
  }
  for (int r = bottom - lines + 1; r <= bottom; ++r)
    m.write(cell_addr(page, static_cast<uint8_t>(r), left), row);
}

uint16_t VideoBios::read_char_attr(uint8_t page) {
  hw_.activity.work();
  if (!in_text_mode()) return 0;
  CursorInfo c = get_cursor(page);
  uint32_t a = cell_addr(page, c.row, c.column);
  // The character is in the low byte, the attribute in the high byte.
  return static_cast<uint16_t>(hw_.mem.read8(a) | (hw_.mem.read8(a + 1) << 8));
}

void VideoBios::write_char_attr(uint8_t ch, uint8_t attr, uint8_t page, uint16_t count) {
  hw_.activity.work();
  CursorInfo c = get_cursor(page);
  Memory& m = hw_.mem;
  uint16_t cols = m.bda16(bda::kColumns);
  if (!in_text_mode()) {
    uint8_t row = c.row, col = c.column;
    // In graphics the run wraps at the right margin and stops below the last row; kRows holds rows
    // less one, hence the <=. The stored cursor does not move.
    for (uint16_t i = 0; i < count && row <= m.bda8(bda::kRows); ++i) {
      draw_glyph(ch, attr, row, col);
      if (++col >= cols) {
        col = 0;
        ++row;
      }
    }
    return;
  }
  uint32_t a = cell_addr(page, c.row, c.column);
  // The run stops at the end of the page memory, as the regen buffer ends there.
  uint32_t page_end = cell_addr(page, 0, 0) + m.bda16(bda::kPageSize);
  std::vector<uint8_t> run;
  run.reserve(static_cast<size_t>(count) * 2);
  for (uint16_t i = 0; i < count && a + run.size() + 1 < page_end + 1; ++i) {
    run.push_back(ch);
    run.push_back(attr);
  }
  // Rows lie back to back in memory, so a run longer than its line simply continues on the next
  // one.
  m.write(a, run);
}

void VideoBios::draw_glyph(uint8_t ch, uint8_t colour, uint8_t row, uint8_t column) {
  VideoAdapter& v = hw_.video;
  int h = hw_.mem.bda8(bda::kCharHeight);
  const FontFace& face = h >= 16 ? fonts_.f16 : h >= 14 ? fonts_.f14 : fonts_.f8;
  const uint8_t* g = face.glyph(ch);
  uint8_t mode = hw_.mem.bda8(bda::kVideoMode);
  if (mode == 0x13) {
    for (int l = 0; l < face.height; ++l)
      for (int x = 0; x < 8; ++x) {
        uint32_t a = (static_cast<uint32_t>(row) * face.height + l) * 320 + column * 8u + x;
        // The picture is 320 * 200 = 64000 bytes; a glyph reaching past it is cut off there.
        if (a >= 64000) return;
        if (g[l] & (0x80 >> x)) v.vram()[a] = colour;
        else v.vram()[a] = 0;
      }
    return;
  }
  // The CRTC offset register counts words, so 40 means 80 bytes per line.
  uint32_t bpl = static_cast<uint32_t>(v.crtc(0x13)) * 2;
  uint32_t start = (static_cast<uint32_t>(v.crtc(0x0C)) << 8) | v.crtc(0x0D);
  for (int l = 0; l < face.height; ++l) {
    uint32_t off = start + (static_cast<uint32_t>(row) * face.height + l) * bpl + column;
    if (off >= v.plane_size()) return;
    for (int p = 0; p < 4; ++p) {
      // A plane gets the glyph's bits if its bit is set in the colour, and zeros otherwise.
      uint8_t bits = (colour & (1 << p)) ? g[l] : 0;
      uint8_t& b = v.plane_byte(p, off);
      // Colour bit 7 combines the glyph with the screen by XOR, so drawing it again restores what
      // was there. Without the bit the whole cell is replaced and its background becomes 0.
      b = (colour & 0x80) ? static_cast<uint8_t>(b ^ bits) : bits;
    }
  }
}

void VideoBios::scroll_graphics(uint8_t lines, uint8_t colour, uint8_t top, uint8_t left,
                                uint8_t bottom, uint8_t right) {
  VideoAdapter& v = hw_.video;
  int h = hw_.mem.bda8(bda::kCharHeight);
  uint8_t mode = hw_.mem.bda8(bda::kVideoMode);
  bool packed = mode == 0x13;
  uint32_t bpl = packed ? 320 : static_cast<uint32_t>(v.crtc(0x13)) * 2;
  // A character is 8 pixels wide: eight bytes in mode 13h, one byte in each plane elsewhere.
  uint32_t cw = packed ? 8 : 1;  // bytes per character column
  auto mem = v.vram();
  auto copy_line = [&](uint32_t dst_line, uint32_t src_line) {
    for (uint32_t x = left * cw; x < (right + 1u) * cw; ++x) {
      if (packed) {
        mem[dst_line * bpl + x] = mem[src_line * bpl + x];
      } else {
        for (int p = 0; p < 4; ++p) v.plane_byte(p, dst_line * bpl + x) = v.plane_byte(p, src_line * bpl + x);
      }
    }
  };
  auto fill_line = [&](uint32_t line) {
    for (uint32_t x = left * cw; x < (right + 1u) * cw; ++x) {
      if (packed) {
        mem[line * bpl + x] = colour;
      } else {
        for (int p = 0; p < 4; ++p) v.plane_byte(p, line * bpl + x) = (colour & (1 << p)) ? 0xFF : 0;
      }
    }
  };
  uint32_t first = top * static_cast<uint32_t>(h), last = (bottom + 1u) * h;
  uint32_t shift = lines * static_cast<uint32_t>(h);
  // Copying downwards from the top keeps source lines intact until they have been read.
  for (uint32_t y = first; y + shift < last; ++y) copy_line(y, y + shift);
  for (uint32_t y = last - shift; y < last; ++y) fill_line(y);
}

void VideoBios::teletype(uint8_t ch, uint8_t page, uint8_t colour) {
  hw_.activity.work();
  Memory& m = hw_.mem;
  page &= 7;
  CursorInfo c = get_cursor(page);
  uint8_t row = c.row, col = c.column;
  uint8_t cols = static_cast<uint8_t>(m.bda16(bda::kColumns));
  uint8_t rows = static_cast<uint8_t>(m.bda8(bda::kRows) + 1);
  bool text = in_text_mode();
  switch (ch) {
    case 0x07: break;  // the bell is the speaker's; the screen does not change
    case 0x08:
      // Backspace stops at the left margin and erases nothing.
      if (col > 0) --col;
      break;
    case 0x0A: ++row; break;
    case 0x0D: col = 0; break;
    default:
      if (text) {
        // Only the character byte is written; the cell keeps its attribute, and colour is used in
        // graphics alone.
        m.write8(cell_addr(page, row, col), ch);
      } else {
        draw_glyph(ch, colour, row, col);
      }
      if (++col >= cols) {
        col = 0;
        ++row;
      }
      break;
  }
  // Checked once after the switch, as both a line feed and a wrap at the margin can leave the
  // screen.
  if (row >= rows) {
    row = static_cast<uint8_t>(rows - 1);
    // The new line takes the attribute found at the cursor, as the BIOS does.
    uint8_t attr = text ? m.read8(cell_addr(page, row, col) + 1) : 0;
    if (text && page != m.bda8(bda::kActivePage)) {
      // Scrolling works on the active page only; a background page scrolls by hand.
      std::vector<uint8_t> line(static_cast<size_t>(cols) * 2);
      for (int r = 0; r + 1 < rows; ++r) {
        m.read(cell_addr(page, static_cast<uint8_t>(r + 1), 0), line);
        m.write(cell_addr(page, static_cast<uint8_t>(r), 0), line);
      }
      for (int i = 0; i < cols; ++i) {
        line[static_cast<size_t>(i) * 2] = 0x20;
        line[static_cast<size_t>(i) * 2 + 1] = attr;
      }
      m.write(cell_addr(page, row, 0), line);
    } else {
      // Graphics modes come here whatever the page, and fill the new line with colour 0.
      scroll_up(1, attr, 0, 0, static_cast<uint8_t>(rows - 1), static_cast<uint8_t>(cols - 1));
    }
  }
  // Stores the position for this page and moves the hardware cursor if the page is on display.
  set_cursor_position(page, row, col);
}

VideoModeInfo VideoBios::get_mode() {
  hw_.activity.work();
  Memory& m = hw_.mem;
  // Bit 7 of the mode reports whether the last mode set kept the memory, as recorded in the video
  // control byte.
  return {static_cast<uint8_t>((m.bda8(bda::kVideoMode) & 0x7F) | (m.bda8(bda::kVideoControl) & 0x80)),
          static_cast<uint8_t>(m.bda16(bda::kColumns)), m.bda8(bda::kActivePage)};
}

// ---------------------------------------------------------------------------------------
// Palette and DAC

void VideoBios::set_palette_register(uint8_t reg, uint8_t value) {
  hw_.activity.work();
  VideoAdapter& v = hw_.video;
  if (reg > 0x14) return;
  v.reset_attribute_flip_flop();
  v.port_out(0x3C0, reg);
  v.port_out(0x3C0, value);
  // Bit 5 of the index hands the palette back to the display; without this write the screen would
  // stay blank.
  v.port_out(0x3C0, 0x20);
}

void VideoBios::set_all_palette_registers(std::span<const uint8_t, 17> values) {
  hw_.activity.work();
  VideoAdapter& v = hw_.video;
  v.reset_attribute_flip_flop();
  for (uint8_t i = 0; i < 16; ++i) {
    v.port_out(0x3C0, i);
    v.port_out(0x3C0, values[i]);
  }
  // The seventeenth value is the border colour in register 11h; the mode register 10h between them
  // is left alone.
  v.port_out(0x3C0, 0x11);
  v.port_out(0x3C0, values[16]);
  v.port_out(0x3C0, 0x20);
}

void VideoBios::set_dac_register(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
  hw_.activity.work();
  VideoAdapter& v = hw_.video;
  std::array<uint8_t, 3> rgb{r, g, b};
  if (grey_summing()) grey_sum(rgb);
  v.port_out(0x3C8, index);
  for (uint8_t c : rgb) v.port_out(0x3C9, c);
}

void VideoBios::set_dac_block(uint8_t first, uint16_t count, std::span<const uint8_t> rgb) {
  hw_.activity.work();
  VideoAdapter& v = hw_.video;
  // The smallest of the count asked for, the whole triples supplied and the entries left: from
  // entry 250 at most 6 are written, so the index does not wrap to 0.
  size_t n = std::min<size_t>({static_cast<size_t>(count), rgb.size() / 3, 256u - first});
  const bool sum = grey_summing();
  v.port_out(0x3C8, first);
  for (size_t i = 0; i < n; ++i) {
    // Summing works on this copy, which leaves the caller's colours as they are.
    std::array<uint8_t, 3> entry{rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]};
    if (sum) grey_sum(entry);
    for (uint8_t c : entry) v.port_out(0x3C9, c);
  }
}

std::array<uint8_t, 3> VideoBios::get_dac_register(uint8_t index) {
  hw_.activity.work();
  VideoAdapter& v = hw_.video;
  // Reading has its own index port, 3C7h; 3C8h sets the index for writing.
  v.port_out(0x3C7, index);
  std::array<uint8_t, 3> out{};
  for (auto& c : out) c = v.port_in(0x3C9);
  return out;
}

void VideoBios::get_dac_block(uint8_t first, uint16_t count, std::span<uint8_t> rgb) {
  hw_.activity.work();
  VideoAdapter& v = hw_.video;
  // Limited as in set_dac_block; bytes of the buffer beyond n triples are not touched.
  size_t n = std::min<size_t>({static_cast<size_t>(count), rgb.size() / 3, 256u - first});
  v.port_out(0x3C7, first);
  for (size_t i = 0; i < n * 3; ++i) rgb[i] = v.port_in(0x3C9);
}

// ---------------------------------------------------------------------------------------
// Fonts and adapter information

void VideoBios::load_rom_8x8_font(uint8_t block) {
  hw_.activity.work();
  if (!in_text_mode()) return;
  load_font_plane2(fonts_.f8, block);
  // Another block only receives the glyphs; the screen layout changes for block 0 alone.
  if ((block & 7) != 0) return;
  // The cell height changes: the rows follow from the scan lines the timing displays.
  VideoAdapter& v = hw_.video;
  // The last displayed line has ten bits: the low eight in register 12h, bits 8 and 9 in bits 1
  // and 6 of register 7. For 400 lines it is 399 = 18Fh.
  int lines = (v.crtc(0x12) | ((v.crtc(7) & 0x02) << 7) | ((v.crtc(7) & 0x40) << 3)) + 1;
  // Bit 7 of register 9 shows each line twice, so only half as many lines carry text.
  if (v.crtc(9) & 0x80) lines /= 2;
  int rows = std::max(1, lines / 8);
  // The display is cut to whole rows: 350 lines hold 43 rows of 8, so the last line becomes 343
  // and the 6 left over are not shown.
  int vde = rows * 8 * ((v.crtc(9) & 0x80) ? 2 : 1) - 1;
  uint8_t protect = v.crtc(0x11);
  // Register 7 must be writable for the new display end; the saved protection is put back after
  // the changes.
  crtc_write(0x11, protect & 0x7F);
  // The low five bits are the cell height less one; the upper three, double scanning included, are
  // kept.
  crtc_write(0x09, static_cast<uint8_t>((v.crtc(9) & 0xE0) | 0x07));
  crtc_write(0x0A, 0x06);
  crtc_write(0x0B, 0x07);
  crtc_write(0x12, static_cast<uint8_t>(vde));
  // Puts bits 8 and 9 of the display end back in their places: for 343 = 157h, bit 8 sets bit 1.
  crtc_write(0x07, static_cast<uint8_t>((v.crtc(7) & ~0x42) | ((vde >> 7) & 0x02) | ((vde >> 3) & 0x40)));
  crtc_write(0x14, 0x07);
  crtc_write(0x11, protect);
  Memory& m = hw_.mem;
  uint16_t cols = m.bda16(bda::kColumns);
  m.set_bda8(bda::kRows, static_cast<uint8_t>(rows - 1));
  m.set_bda16(bda::kCharHeight, 8);
  // Rounded up to a multiple of 256: 50 rows of 80 need 8000 bytes and get 8192, 43 rows need 6880
  // and get 6912.
  m.set_bda16(bda::kPageSize, static_cast<uint16_t>((rows * cols * 2 + 255) & ~255));
  m.set_bda16(bda::kCursorShape, 0x0607);
  set_font_vectors(8);
}

FontInfo VideoBios::font_info(uint8_t which) {
  hw_.activity.work();
  Memory& m = hw_.mem;
  FontInfo f;
  f.height = m.bda16(bda::kCharHeight);
  f.rows_minus_one = m.bda8(bda::kRows);
  auto rom = [](uint16_t off) { return kRomBase + off; };
  // Reads the interrupt table as it stands, so a font that a program has installed is reported
  // instead of the ROM's.
  auto vector = [&](int n) {
    const uint8_t* ivt = m.raw(static_cast<uint32_t>(n) * 4);
    return linear(static_cast<uint16_t>(ivt[2] | (ivt[3] << 8)), static_cast<uint16_t>(ivt[0] | (ivt[1] << 8)));
  };
  switch (which) {
    case 0: f.table = vector(0x1F); break;
    case 1: f.table = vector(0x43); break;
    case 2: f.table = rom(kFont14Offset); break;
    case 3: f.table = rom(kFont8Offset); break;
    case 4: f.table = rom(kFont8Offset + 128 * 8); break;
    case 6: f.table = rom(kFont16Offset); break;
    case 5:
    case 7: f.table = rom(kStubOffset + 2); break;
    default: break;
  }
  return f;
}

EgaInfo VideoBios::ega_info(uint16_t bx_in) {
  hw_.activity.work();
  AdapterKind k = hw_.config.adapter;
  // Returning BX as it came shows a program that this adapter lacks the function.
  if (k == AdapterKind::Cga) return {bx_in, 0};
  bool mono = is_mono(k);
  // The high byte of the first value is 1 for monochrome. The switch settings match the low digit
  // of kVideoSwitches set in the constructor, Bh or 9.
  return {static_cast<uint16_t>(((mono ? 1 : 0) << 8) | 0x03),
          static_cast<uint16_t>(mono ? 0x000B : 0x0009)};
}

DisplayCombination VideoBios::display_combination() {
  hw_.activity.work();
  switch (hw_.config.adapter) {
    case AdapterKind::VgaColour: return {0x1A, 0x0008};
    case AdapterKind::VgaMono: return {0x1A, 0x0007};
    // The active display is in the low byte and the other one in the high byte: colour VGA (08h)
    // active, monochrome VGA (07h) second.
    case AdapterKind::VgaDual: return {0x1A, 0x0708};
    default: return {0x00, 0x0000};  // function unknown to this BIOS: AL unchanged
  }
}

}  // namespace pc
