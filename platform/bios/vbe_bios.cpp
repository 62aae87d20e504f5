// The VESA BIOS Extension 1.2 of the adapter: controller and mode information, mode set and
// window control over the banked video memory.
#include <algorithm>
#include <cstring>

#include "platform/bios/vbe_modes.h"
#include "platform/bios/video_bios.h"
#include "platform/bios/video_bios_tables.h"
#include "platform/hardware/hardware.h"

namespace pc {

namespace {

constexpr VbeModeSpec kVbeModes[] = {
    {0x100, 640, 400, 8},    {0x101, 640, 480, 8},    {0x102, 800, 600, 4},
    {0x103, 800, 600, 8},    {0x104, 1024, 768, 4},   {0x105, 1024, 768, 8},
    {0x106, 1280, 1024, 4},  {0x107, 1280, 1024, 8},  {0x10D, 320, 200, 15},
    {0x10E, 320, 200, 16},   {0x10F, 320, 200, 24},   {0x110, 640, 480, 15},
    {0x111, 640, 480, 16},   {0x112, 640, 480, 24},   {0x113, 800, 600, 15},
    {0x114, 800, 600, 16},   {0x115, 800, 600, 24},   {0x116, 1024, 768, 15},
    {0x117, 1024, 768, 16},  {0x118, 1024, 768, 24},  {0x119, 1280, 1024, 15},
    {0x11A, 1280, 1024, 16}, {0x11B, 1280, 1024, 24},
};

// Stores the low 16 bits of v, low byte first; anything above them is dropped, so callers may pass
// wider values such as the pitch.
void put16(std::span<uint8_t, 256> b, size_t o, uint32_t v) {
  b[o] = static_cast<uint8_t>(v);
  b[o + 1] = static_cast<uint8_t>(v >> 8);
}
// Far pointers lie in memory with the offset first and the segment two bytes later.
void put_far(std::span<uint8_t, 256> b, size_t o, uint16_t seg, uint16_t off) {
  put16(b, o, off);
  put16(b, o + 2, seg);
}

// AL = 4Fh tells the program that the function exists; AH is 0 for success and 1 for failure.
constexpr uint16_t kVbeOk = 0x004F;
constexpr uint16_t kVbeFailed = 0x014F;
constexpr uint16_t kNoVbe = 0x4F00;  // AH=4Fh untouched: the function does not exist

}  // namespace

std::span<const VbeModeSpec> vbe_mode_specs() { return kVbeModes; }

VbeModeLayout vbe_layout(const VbeModeSpec& s, const VesaConfig& cfg) {
  VbeModeLayout l;
  // Bytes per pixel, with 0 marking the planar modes; 15 and 16 bits both take 2.
  int bpp = s.bits == 4 ? 0 : s.bits == 8 ? 1 : s.bits == 24 ? 3 : 2;
  // Planar modes are never padded: one plane line per 8 pixels, as the VGA does.
  l.pitch = bpp == 0 ? static_cast<uint32_t>(s.width / 8)
                     : static_cast<uint32_t>(s.width * bpp + cfg.line_padding);
  uint64_t per_page = static_cast<uint64_t>(l.pitch) * s.height;
  // The planar pitch covers one plane, so a page is measured against a quarter of the memory. With
  // 256 KB, 800x600 in 4 bits needs 100 * 600 = 60000 of 65536 bytes and fits; 1024x768 needs
  // 98304 and does not.
  uint64_t memory = static_cast<uint64_t>(cfg.memory_kb) * 1024 / (bpp == 0 ? 4 : 1);
  l.fits = per_page <= memory;
  // Rounds down to whole pages: 640x480 in 8 bits without padding takes 307200 bytes, so 1024 KB
  // holds 3. The test avoids dividing by an empty page.
  l.pages = per_page ? static_cast<uint32_t>(memory / per_page) : 0;
  return l;
}

// The result points into the static table and stays valid; an unknown number gives null, which
// callers must check.
const VbeModeSpec* find_vbe_mode(uint16_t mode) {
  for (const auto& s : kVbeModes)
    if (s.mode == mode) return &s;
  return nullptr;
}

uint16_t VideoBios::vbe_controller_info(std::span<uint8_t, 256> block) {
  hw_.activity.work();
  const VesaConfig& cfg = hw_.config.vesa;
  if (!cfg.present) return kNoVbe;
  // Clearing the block first makes the fields that are not filled in below read as zero.
  std::fill(block.begin(), block.end(), 0);
  std::memcpy(block.data(), "VESA", 4);
  put16(block, 0x04, 0x0102);
  put_far(block, 0x06, kRomSegment, kOemOffset);
  // Capabilities (0Ah): 0, a fixed 6-bit DAC.
  put_far(block, 0x0E, kRomSegment, kModeListOffset);
  // The size is given in 64 KB units and rounded down, so 1000 KB is reported as 15.
  put16(block, 0x12, cfg.memory_kb / 64);
  // The mode list lives in the ROM: the modes that fit the memory, then FFFFh.
  uint8_t* list = hw_.mem.raw(kRomBase + kModeListOffset);
  size_t n = 0;
  for (const auto& s : kVbeModes) {
    // n advances only for modes that fit, which keeps the list free of gaps. With all 23 modes and
    // the terminator it takes 48 bytes of the ROM.
    if (!vbe_layout(s, cfg).fits) continue;
    list[n * 2] = static_cast<uint8_t>(s.mode);
    list[n * 2 + 1] = static_cast<uint8_t>(s.mode >> 8);
    ++n;
  }
  // Written even when no mode fits, so a program walking the list finds its end.
  list[n * 2] = list[n * 2 + 1] = 0xFF;
  return kVbeOk;
}

namespace {
// Bit 0 of the attributes says whether the window exists; without it the segment is 0. For a 32 KB
// window the result is A000h + 32 * 64 = A800h, as 1 KB spans 64 paragraphs.
uint16_t window_b_segment(const VesaConfig& cfg) {
  if (!(cfg.window_b_attributes & 1)) return 0;
  // A small window B sits right after window A; a 64 KB one shares A's address (the usual
  // read window / write window pair).
  return cfg.window_size_kb < 64 ? static_cast<uint16_t>(0xA000 + cfg.window_size_kb * 64)
                                 : static_cast<uint16_t>(0xA000);
}
}  // namespace

uint16_t VideoBios::vbe_mode_info(uint16_t mode, std::span<uint8_t, 256> block) {
  hw_.activity.work();
  const VesaConfig& cfg = hw_.config.vesa;
  if (!cfg.present) return kNoVbe;
  // Flag bits above the mode number are dropped, so 4101h is looked up as 101h.
  const VbeModeSpec* s = find_vbe_mode(mode & 0x1FF);
  if (!s) return kVbeFailed;
  VbeModeLayout l = vbe_layout(*s, cfg);
  // The same test as for the mode list, so a mode left out there is refused here as well.
  if (!l.fits) return kVbeFailed;
  std::fill(block.begin(), block.end(), 0);
  put16(block, 0x00, 0x001B);  // supported, extended information, colour, graphics
  block[0x02] = cfg.window_a_attributes;
  block[0x03] = cfg.window_b_attributes;
  put16(block, 0x04, cfg.granularity_kb);
  put16(block, 0x06, cfg.window_size_kb);
  put16(block, 0x08, (cfg.window_a_attributes & 1) ? 0xA000 : 0);
  put16(block, 0x0A, window_b_segment(cfg));
  put_far(block, 0x0C, kRomSegment, kStubOffset);
  put16(block, 0x10, l.pitch);
  put16(block, 0x12, static_cast<uint32_t>(s->width));
  put16(block, 0x14, static_cast<uint32_t>(s->height));
  block[0x16] = 8;
  block[0x17] = 16;
  block[0x18] = s->bits == 4 ? 4 : 1;
  block[0x19] = static_cast<uint8_t>(s->bits);
  block[0x1A] = 1;
  // The memory model: 3 planar, 4 packed pixel, 6 direct colour.
  block[0x1B] = s->bits == 4 ? 3 : s->bits == 8 ? 4 : 6;
  block[0x1C] = 0;
  // The field holds the number of pages less one in a single byte: 3 pages give 2, and larger
  // counts stop at 255.
  block[0x1D] = static_cast<uint8_t>(std::min<uint32_t>(l.pages ? l.pages - 1 : 0, 255));
  block[0x1E] = 1;
  VbeMasks mk = vbe_masks(s->bits);
  block[0x1F] = mk.red_size;
  block[0x20] = mk.red_pos;
  block[0x21] = mk.green_size;
  block[0x22] = mk.green_pos;
  block[0x23] = mk.blue_size;
  block[0x24] = mk.blue_pos;
  block[0x25] = mk.rsvd_size;
  block[0x26] = mk.rsvd_pos;
  block[0x27] = 0;
  return kVbeOk;
}

// Sizes and bit positions of the colour fields; 16 bits is 5:6:5 with red at bit 11. Palette modes
// get zeros. Mode information and mode set both use this, so programs are told the same layout the
// adapter is given.
VbeMasks vbe_masks(int bits) {
  switch (bits) {
    case 15: return {5, 10, 5, 5, 5, 0, 1, 15};
    case 16: return {5, 11, 6, 5, 5, 0, 0, 0};
    case 24: return {8, 16, 8, 8, 8, 0, 0, 0};
    default: return {};
  }
}

uint16_t VideoBios::vbe_set_mode(uint16_t bx) {
  hw_.activity.work();
  const VesaConfig& cfg = hw_.config.vesa;
  if (!cfg.present) return kNoVbe;
  bool keep = bx & 0x8000;
  // Only bit 15 is stripped here, so a number with another high bit set is not found in the table
  // below.
  uint16_t mode = bx & 0x7FFF;
  if (mode < 0x100) {
    // set_mode returns nothing and ignores modes it does not know, so the check has to come first
    // to report the failure.
    if (!mode_allowed(static_cast<uint8_t>(mode))) return kVbeFailed;
    set_mode(static_cast<uint8_t>(mode | (keep ? 0x80 : 0)));
    return kVbeOk;
  }
  const VbeModeSpec* s = find_vbe_mode(mode);
  if (!s) return kVbeFailed;
  VbeModeLayout l = vbe_layout(*s, cfg);
  if (!l.fits) return kVbeFailed;
  // The VGA part of the adapter is set up as for the nearest VGA mode (planar for the
  // 16-colour modes, chained 256-colour for the others); the extension registers then
  // take over timing and addressing.
  const VgaModeTable* t = find_vga_mode(s->bits == 4 ? (s->mode == 0x102 ? 0x6A : 0x12) : 0x13, 0);
  // This also switches the extended mode off, so it has to run before set_svga_mode below.
  program_registers(*t);
  load_dac(dac_contents(t->dac));
  VideoAdapter& v = hw_.video;
  if (!keep) v.clear_memory(0, v.vram().size());
  SvgaMode m;
  m.active = true;
  m.width = s->width;
  m.height = s->height;
  m.bits = s->bits;
  m.pitch = l.pitch;
  VbeMasks mk = vbe_masks(s->bits);
  m.red_size = mk.red_size;
  m.red_pos = mk.red_pos;
  m.green_size = mk.green_size;
  m.green_pos = mk.green_pos;
  m.blue_size = mk.blue_size;
  m.blue_pos = mk.blue_pos;
  v.set_svga_mode(m);
  for (int w = 0; w < 2; ++w) {
    BankWindowRegs& r = v.window(w);
    r.attributes = w == 0 ? cfg.window_a_attributes : cfg.window_b_attributes;
    r.segment = w == 0 ? 0xA000 : window_b_segment(cfg);
    // A configured size or granularity of 0 is raised to 1 KB, so neither register becomes zero.
    r.size = static_cast<uint32_t>(std::max<uint16_t>(cfg.window_size_kb, 1)) * 1024;
    r.granularity = static_cast<uint32_t>(std::max<uint16_t>(cfg.granularity_kb, 1)) * 1024;
    r.position = 0;
  }
  Memory& mem = hw_.mem;
  mem.set_bda8(bda::kVideoMode, s->mode == 0x102 ? 0x6A : 0x7F);
  mem.set_bda16(bda::kColumns, static_cast<uint16_t>(s->width / 8));
  // Stored as rows less one for a 16-line cell: 480 / 16 - 1 = 29.
  mem.set_bda8(bda::kRows, static_cast<uint8_t>(s->height / 16 - 1));
  mem.set_bda16(bda::kCharHeight, 16);
  // With a page size of 0, set_active_page computes offset 0 for every page.
  mem.set_bda16(bda::kPageSize, 0);
  mem.set_bda8(bda::kActivePage, 0);
  mem.set_bda8(bda::kVideoControl, static_cast<uint8_t>((keep ? 0x80 : 0) | 0x60));
  set_font_vectors(16);
  // The host is told last, when registers, windows and BIOS data agree.
  mode_changed();
  return kVbeOk;
}

VbeWindowResult VideoBios::vbe_window(uint8_t subfunction, uint8_t window, uint16_t position) {
  hw_.activity.work();
  if (!hw_.config.vesa.present) return {kNoVbe, 0};
  if (window > 1) return {kVbeFailed, 0};
  uint8_t attributes = window == 0 ? hw_.config.vesa.window_a_attributes
                                   : hw_.config.vesa.window_b_attributes;
  // A window the configuration does not provide can be neither moved nor queried.
  if (!(attributes & 1)) return {kVbeFailed, 0};
  BankWindowRegs& r = hw_.video.window(window);
  if (subfunction == 0) {
    r.position = position;
    return {kVbeOk, 0};
  }
  if (subfunction == 1) return {kVbeOk, static_cast<uint16_t>(r.position)};
  return {kVbeFailed, 0};
}

}  // namespace pc
