// Setting the chosen mode: BIOS modes, the three unchained 256-colour modes built on top of
// mode 13h, the BIOS 800x600x16 mode of the test page, and VESA modes with their window.
#include <algorithm>
#include <array>
#include <span>

#include "viewer/display/display_internal.h"
#include "viewer/display/hardware_palette.h"

namespace viewer {

using namespace display_detail;

namespace {

constexpr uint16_t kSequencer = 0x3C4;
constexpr uint16_t kGraphics = 0x3CE;
constexpr uint16_t kMiscOutput = 0x3C2;

uint16_t crtc_port(Viewer& v) {
  uint16_t port = v.m.mem.bda16(pc::bda::kCrtcPort);
  return port == 0x3B4 ? port : 0x3D4;
}

void write_indexed(Viewer& v, uint16_t port, uint8_t index, uint8_t value) {
  v.m.io.out8(port, index);
  v.m.io.out8(port + 1, value);
}

uint8_t read_indexed(Viewer& v, uint16_t port, uint8_t index) {
  v.m.io.out8(port, index);
  return v.m.io.in8(port + 1);
}

void modify_indexed(Viewer& v, uint16_t port, uint8_t index, uint8_t clear, uint8_t set) {
  uint8_t value = read_indexed(v, port, index);
  v.m.io.out8(port + 1, static_cast<uint8_t>((value & ~clear) | set));
}

void clear_video_memory(Viewer& v) {
  // Map mask is 0Fh here, so one pass clears all four planes.
  std::array<uint8_t, 4096> zeros{};
  for (uint32_t off = 0; off < 0x10000; off += zeros.size())
    video_write(v, 0xA000, static_cast<uint16_t>(off), zeros.data(), zeros.size());
}

void build_line_offsets(ScreenGeometry& g) {
  const uint16_t lines = std::min<uint16_t>(g.height, ScreenGeometry::kMaxLines);
  for (uint16_t y = 0; y < lines; ++y)
    g.line_offset[y] = static_cast<uint16_t>(static_cast<uint32_t>(y) * g.bytes_per_line);
}

// 360x480: mode 13h with the sequencer unchained, a 28 MHz dot clock and the 480-line,
// 90-byte timing written into the CRT controller.
void set_360x480(Viewer& v) {
  v.m.video.set_mode(0x13);
  if (!v.display.hold_palette) palette_blank(v, PaletteKind::Dac256);
  write_indexed(v, kSequencer, 0x04, 0x06);
  write_indexed(v, kSequencer, 0x00, 0x01);
  v.m.io.out8(kMiscOutput, 0xE7);
  write_indexed(v, kSequencer, 0x00, 0x03);
  const uint16_t crtc = crtc_port(v);
  modify_indexed(v, crtc, 0x11, 0x80, 0x00);
  static constexpr std::array<std::array<uint8_t, 2>, 17> kTiming{{
      {0x00, 0x6B}, {0x01, 0x59}, {0x02, 0x5A}, {0x03, 0x8E}, {0x04, 0x5E}, {0x05, 0x8A},
      {0x06, 0x0D}, {0x07, 0x3E}, {0x09, 0x40}, {0x10, 0xEA}, {0x11, 0xAC}, {0x12, 0xDF},
      {0x13, 0x2D}, {0x14, 0x00}, {0x15, 0xE7}, {0x16, 0x06}, {0x17, 0xE3}}};
  for (const auto& [index, value] : kTiming) write_indexed(v, crtc, index, value);
  write_indexed(v, kSequencer, 0x02, 0x0F);
  clear_video_memory(v);
}

// 320x200 and 320x400: mode 13h unchained into four planes of 80 bytes a line.
void set_unchained(Viewer& v, bool four_hundred_lines) {
  v.m.video.set_mode(0x13);
  modify_indexed(v, kSequencer, 0x04, 0x08, 0x04);
  modify_indexed(v, kGraphics, 0x05, 0x10, 0x00);
  modify_indexed(v, kGraphics, 0x06, 0x02, 0x00);
  write_indexed(v, kSequencer, 0x02, 0x0F);
  clear_video_memory(v);
  const uint16_t crtc = crtc_port(v);
  if (four_hundred_lines) modify_indexed(v, crtc, 0x09, 0x1F, 0x00);
  modify_indexed(v, crtc, 0x14, 0x40, 0x00);
  modify_indexed(v, crtc, 0x17, 0x00, 0x40);
}

// The BIOS 800x600x16 mode goes by different numbers on different adapters.
void set_bios_800x600(Viewer& v) {
  static constexpr std::array<uint8_t, 6> kNumbers{0x6A, 0x5B, 0x29, 0x54, 0x16, 0x79};
  for (uint8_t number : kNumbers) {
    v.m.video.set_mode(number);
    if ((v.m.video.get_mode().mode & 0x7F) == number) {
      // From here on addressed as mode 102h, which fits one window: no window moves.
      v.display.geometry.mode = 0x102;
      v.display.bank = BankWindow{};
      v.display.bank.whole_screen_in_window = true;
      return;
    }
  }
  raise(v, FatalError::CannotSet800x600x16);
}

uint16_t word_at(std::span<const uint8_t> block, size_t at) {
  return static_cast<uint16_t>(block[at] | (block[at + 1] << 8));
}

void set_vesa_mode(Viewer& v) {
  DisplayState& d = v.display;
  BankWindow& b = d.bank;
  const uint16_t mode = d.geometry.mode;
  std::array<uint8_t, 256> block{};
  if (v.m.video.vbe_controller_info(block) != 0x004F) raise(v, FatalError::NoVesaDriver);
  block.fill(0);
  if (v.m.video.vbe_mode_info(mode, block) != 0x004F) raise(v, FatalError::CannotSetVesaMode);
  const uint8_t attr_a = block[0x02];
  const uint8_t attr_b = block[0x03];
  if (attr_a & 0x04) {
    b.window = 0;
    b.segment = word_at(block, 0x08);
  } else if (attr_b & 0x04) {
    b.window = 1;
    b.segment = word_at(block, 0x0A);
  } else {
    raise(v, FatalError::CannotSetVesaMode);
  }
  // A window at segment 0 would write over the interrupt vectors; such a BIOS means A000h.
  if (b.segment == 0) b.segment = 0xA000;
  const uint16_t granularity = word_at(block, 0x04);
  const uint16_t size = word_at(block, 0x06);
  if (granularity > size) raise(v, FatalError::GranularityTooLarge);
  b.window_bytes = static_cast<uint16_t>(static_cast<uint32_t>(size) * 1024);
  // A window never covers more than its 64 KB segment; a granularity of 0 counts as 1 KB.
  const uint32_t granule_bytes = (granularity != 0 ? granularity : 1u) * 1024u;
  const uint32_t covered = std::min<uint32_t>(static_cast<uint32_t>(size) * 1024u, 0x10000u);
  b.step_bytes = std::max(covered / granule_bytes, 1u) * granule_bytes;
  b.granules = static_cast<uint16_t>(b.step_bytes / granule_bytes);
  const uint16_t pitch = word_at(block, 0x10);
  if (pitch != 0 && pitch != d.geometry.bytes_per_line) d.geometry.bytes_per_line = pitch;
  b.red_mask_size = block[0x1F];
  b.red_field_position = block[0x20];
  b.green_mask_size = block[0x21];
  b.green_field_position = block[0x22];
  b.blue_mask_size = block[0x23];
  b.blue_field_position = block[0x24];
  if (v.m.video.vbe_set_mode(mode) != 0x004F) raise(v, FatalError::CannotSetVesaMode);
  b.position = 0;
  b.plane_position = {};
  const uint32_t window = b.window_bytes != 0 ? b.window_bytes : 0x10000u;
  b.whole_screen_in_window =
      static_cast<uint32_t>(d.geometry.bytes_per_line) * d.geometry.lines <= window;
  build_line_offsets(d.geometry);
}

}  // namespace

namespace display_detail {

void video_write(Viewer& v, uint16_t segment, uint16_t offset, const uint8_t* bytes,
                 uint32_t count) {
  while (count > 0) {
    const uint32_t room = 0x10000u - offset;
    const uint32_t part = std::min(count, room);
    v.m.mem.write(segment, offset, std::span<const uint8_t>(bytes, part));
    bytes += part;
    count -= part;
    offset = static_cast<uint16_t>(offset + part);
  }
}

}  // namespace display_detail

void set_video_mode(Viewer& v) {
  ScreenGeometry& g = v.display.geometry;
  build_line_offsets(g);
  const ModeEntry* row = chosen_row(v);
  const ModeKind kind = row != nullptr ? row->kind : ModeKind::Bios;
  if (g.mode == 0x6A) {
    set_bios_800x600(v);  // the test page's BIOS number for row 14
  } else if (kind == ModeKind::Tweaked) {
    if (g.height == 480) set_360x480(v);
    else set_unchained(v, g.height == 400);
  } else if (kind == ModeKind::Vesa) {
    set_vesa_mode(v);
  } else {
    v.m.video.set_mode(static_cast<uint8_t>(g.mode));
  }
}

void set_window(Viewer& v, uint16_t position) {
  BankWindow& b = v.display.bank;
  v.m.video.vbe_window(0, b.window, position);
  b.position = position;
}

WindowSpot locate(Viewer& v, uint16_t y, uint32_t x_bytes) { return window_spot(v, y, x_bytes); }

}  // namespace viewer
