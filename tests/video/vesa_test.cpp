/*
 * Exercises the VESA BIOS calls and the video memory behind them. Information calls fill a
 * 256-byte block that the tests decode by offset; mode sets and window moves then decide where CPU
 * writes at segment A000h land. Results are checked from the other side, in the raw video memory
 * or in the scanned-out frame. A mode has to be set before its window is used, and 004Fh is the
 * success code throughout. The later tests cover pixel formats, planes and which mode sets clear
 * memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iomanip>

#include "tests/video/video_fixture.h"

namespace pc {
namespace {
using namespace video_test;

// Reads a little-endian word, so the bytes 02h 01h give 0102h. Both o and o + 1 must lie inside
// the block.
uint16_t u16(const std::array<uint8_t, 256>& b, size_t o) {
  return static_cast<uint16_t>(b[o] | (b[o + 1] << 8));
}

TEST(VideoVesa, ControllerInformationAndModeList) {
  Machine m;
  std::array<uint8_t, 256> b{};
  ASSERT_EQ(m.video.vbe_controller_info(b), 0x004F);
  EXPECT_EQ(std::memcmp(b.data(), "VESA", 4), 0);
  EXPECT_EQ(u16(b, 4), 0x0102);
  EXPECT_EQ(u16(b, 0x12), 64);  // 4 MB in 64 KB blocks
  // Far pointers are stored offset first, then segment: the offset is at 6 and the segment at 8.
  // The mode list pointer at 0Eh follows the same order.
  uint32_t oem = linear(u16(b, 8), u16(b, 6));
  std::string s;
  // The string ends at a zero byte, and its length so far serves as the offset of the next one.
  for (uint8_t c; (c = m.mem.read8(oem + s.size())) != 0;) s += static_cast<char>(c);
  EXPECT_EQ(s, m.config().vesa.oem_string);
  uint32_t list = linear(u16(b, 0x10), u16(b, 0x0E));
  std::vector<uint16_t> modes;
  // FFFFh ends the list. Entries are words, hence two bytes per mode already read.
  for (uint16_t v; (v = m.mem.read16(list + 2 * modes.size())) != 0xFFFF;) modes.push_back(v);
  // 100h to 11Bh spans 28 numbers, so a list of 23 has gaps; code must not assume that a number
  // within the range is a valid mode.
  EXPECT_EQ(modes.size(), 23u);
  EXPECT_EQ(modes.front(), 0x100);
  EXPECT_EQ(modes.back(), 0x11B);
}

TEST(VideoVesa, AbsentWithoutTheExtension) {
  MachineConfig cfg;
  cfg.vesa.present = false;
  Machine m(cfg);
  std::array<uint8_t, 256> b{};
  // Each call has to fail by itself, since a program may try a mode without asking for the
  // controller information first.
  EXPECT_NE(m.video.vbe_controller_info(b), 0x004F);
  EXPECT_NE(m.video.vbe_mode_info(0x101, b), 0x004F);
  EXPECT_NE(m.video.vbe_set_mode(0x101), 0x004F);
}

struct InfoCase {
  uint16_t mode;
  // bpl is bytes per scan line, counted per plane in planar modes: 800 pixels at one bit each give
  // 100. A 15-bit pixel takes two bytes, so 320 pixels give 640.
  int width, height, bits, bpl, planes, model;
  // Size and lowest bit position of the red, green and blue fields. In 16-bit colour, red is 5
  // bits at 11, green 6 at 5 and blue 5 at 0. Modes that go through the palette have zeros here.
  uint8_t rs, rp, gs, gp, bs, bp;
};

TEST(VideoVesa, ModeInformationForEveryTableMode) {
  Machine m;
  for (auto c : {InfoCase{0x100, 640, 400, 8, 640, 1, 4, 0, 0, 0, 0, 0, 0},
                 InfoCase{0x102, 800, 600, 4, 100, 4, 3, 0, 0, 0, 0, 0, 0},
                 InfoCase{0x106, 1280, 1024, 4, 160, 4, 3, 0, 0, 0, 0, 0, 0},
                 InfoCase{0x107, 1280, 1024, 8, 1280, 1, 4, 0, 0, 0, 0, 0, 0},
                 InfoCase{0x10D, 320, 200, 15, 640, 1, 6, 5, 10, 5, 5, 5, 0},
                 InfoCase{0x111, 640, 480, 16, 1280, 1, 6, 5, 11, 6, 5, 5, 0},
                 InfoCase{0x11B, 1280, 1024, 24, 3840, 1, 6, 8, 16, 8, 8, 8, 0}}) {
    std::array<uint8_t, 256> b{};
    ASSERT_EQ(m.video.vbe_mode_info(c.mode, b), 0x004F) << std::hex << c.mode;
    // Window A exists (bit 0), can be read (bit 1) and can be written (bit 2).
    EXPECT_EQ(b[2], 0x07);
    // Granularity and window size, both in KB. Being equal, they make one step of the window
    // position move it by a whole window.
    EXPECT_EQ(u16(b, 4), 64);
    EXPECT_EQ(u16(b, 6), 64);
    EXPECT_EQ(u16(b, 8), 0xA000);
    EXPECT_EQ(u16(b, 0x10), c.bpl);
    EXPECT_EQ(u16(b, 0x12), c.width);
    EXPECT_EQ(u16(b, 0x14), c.height);
    EXPECT_EQ(b[0x18], c.planes);
    EXPECT_EQ(b[0x19], c.bits);
    EXPECT_EQ(b[0x1B], c.model);
    EXPECT_EQ(b[0x1F], c.rs);
    EXPECT_EQ(b[0x20], c.rp);
    EXPECT_EQ(b[0x21], c.gs);
    EXPECT_EQ(b[0x22], c.gp);
    EXPECT_EQ(b[0x23], c.bs);
    EXPECT_EQ(b[0x24], c.bp);
  }
  std::array<uint8_t, 256> b{};
  EXPECT_NE(m.video.vbe_mode_info(0x108, b), 0x004F);
}

// Writes a 256-colour line through the bank window the way the viewer does: locate, then
// move the window whenever the offset reaches the window end.
void banked_line(Machine& m, int window, uint16_t segment, uint32_t address,
                 const std::vector<uint8_t>& bytes, uint32_t window_bytes, uint32_t granules) {
  uint32_t bank = address / window_bytes, off = address % window_bytes;
  // The call takes its position in granules, not in windows. At 4 KB granularity a 64 KB window is
  // 16 granules, so bank 1 is position 16.
  m.video.vbe_window(0, static_cast<uint8_t>(window), static_cast<uint16_t>(bank * granules));
  size_t i = 0;
  while (i < bytes.size()) {
    size_t n = std::min<size_t>(bytes.size() - i, window_bytes - off);
    m.mem.write(linear(segment, static_cast<uint16_t>(off)),
                std::span<const uint8_t>(bytes.data() + i, n));
    i += n;
    off += static_cast<uint32_t>(n);
    // The window moves as soon as its end is reached, even when the line ends exactly there; the
    // loop then just finds nothing left to write.
    if (off == window_bytes) {
      off = 0;
      ++bank;
      m.video.vbe_window(0, static_cast<uint8_t>(window), static_cast<uint16_t>(bank * granules));
    }
  }
}

struct BankCase {
  const char* name;
  uint16_t granularity_kb;
  uint8_t a_attr, b_attr;
  // Extra bytes after the visible part of each line: 128 turns a pitch of 640 into 768. Writers
  // must therefore take the pitch from the mode information and not from the width.
  uint16_t line_padding;
};

void PrintTo(const BankCase& c, std::ostream* os) {
  *os << c.name << ": " << c.granularity_kb << " KB granularity, window attributes "
      << std::hex << std::uppercase << std::setfill('0') << std::setw(2) << int{c.a_attr}
      << "h and " << std::setw(2) << int{c.b_attr} << std::dec
      << "h, lines padded by " << c.line_padding;
}

class VideoVesaBanks : public ::testing::TestWithParam<BankCase> {};

TEST_P(VideoVesaBanks, LinesAcrossWindowBoundaries) {
  BankCase c = GetParam();
  MachineConfig cfg;
  cfg.vesa.granularity_kb = c.granularity_kb;
  cfg.vesa.window_a_attributes = c.a_attr;
  cfg.vesa.window_b_attributes = c.b_attr;
  cfg.vesa.line_padding = c.line_padding;
  Machine m(cfg);
  std::array<uint8_t, 256> b{};
  ASSERT_EQ(m.video.vbe_mode_info(0x101, b), 0x004F);
  // Bit 2 marks a writable window. With A read-only (03h) the lines have to go through B, whose
  // segment is in the next word.
  int window = (b[2] & 0x04) ? 0 : 1;
  uint16_t segment = u16(b, window ? 0x0A : 0x08);
  uint32_t pitch = u16(b, 0x10);
  uint32_t granules = u16(b, 6) / u16(b, 4);
  ASSERT_EQ(m.video.vbe_set_mode(0x101), 0x004F);
  for (int y = 0; y < 480; ++y) {
    std::vector<uint8_t> line(640);
    // The value changes with both x and y, so a piece written to the wrong bank or shifted by a
    // line shows up as a wrong colour.
    for (int x = 0; x < 640; ++x) line[x] = static_cast<uint8_t>(x + y);
    banked_line(m, window, segment, static_cast<uint32_t>(y) * pitch, line, 65536, granules);
  }
  Frame f = m.hw.video.scanout();
  ASSERT_EQ(f.width, 640);
  ASSERT_EQ(f.height, 480);
  EXPECT_DOUBLE_EQ(f.refresh_hz, 60.0);
  // Sampling every fifth column saves time while still visiting all 480 lines, including those
  // split between banks.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; x += 5) {
      auto d = m.hw.video.dac(static_cast<uint8_t>(x + y));
      ASSERT_EQ(pixel(f, x, y), rgb6(d[0], d[1], d[2])) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, VideoVesaBanks,
                         ::testing::Values(BankCase{"Gran64", 64, 0x07, 0x00, 0},
                                           BankCase{"Gran4", 4, 0x07, 0x00, 0},
                                           BankCase{"ReadOnlyA", 64, 0x03, 0x05, 0},
                                           BankCase{"Padded", 4, 0x07, 0x00, 128}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(VideoVesa, WindowAttributesDecideWhatReadsAndWritesReach) {
  MachineConfig cfg;
  cfg.vesa.window_a_attributes = 0x03;  // read only
  cfg.vesa.window_b_attributes = 0x05;  // write only, same address
  Machine m(cfg);
  ASSERT_EQ(m.video.vbe_set_mode(0x101), 0x004F);
  m.video.vbe_window(0, 1, 2);  // writes land in bank 2
  m.mem.write8(0xA0010, 0x5A);
  // Bank 2 starts at 2 * 64 KB = 20000h, and the offset in the window adds 10h.
  EXPECT_EQ(m.hw.video.vram()[0x20010], 0x5A);
  EXPECT_EQ(m.mem.read8(0xA0010), 0x00);  // window A still reads bank 0
  m.video.vbe_window(0, 0, 2);
  EXPECT_EQ(m.mem.read8(0xA0010), 0x5A);
  // A first argument of 1 asks for the position instead of setting it. Window B is still at 2, and
  // the 0 passed here must not move it.
  EXPECT_EQ(m.video.vbe_window(1, 1, 0).dx, 2);
  // A window that does not exist is refused.
  MachineConfig one;
  Machine m1(one);
  // Window B is absent from the default configuration.
  EXPECT_NE(m1.video.vbe_window(0, 1, 0).ax, 0x004F);
  // Neither window readable: reads float high; neither writable: writes are lost.
  MachineConfig none;
  none.vesa.window_a_attributes = 0x01;
  Machine m2(none);
  ASSERT_EQ(m2.video.vbe_set_mode(0x101), 0x004F);
  m2.mem.write8(0xA0000, 0x11);
  EXPECT_EQ(m2.hw.video.vram()[0], 0x00);
  EXPECT_EQ(m2.mem.read8(0xA0000), 0xFF);
}

TEST(VideoVesa, DirectColourPacking) {
  struct Case {
    uint16_t mode;
    std::vector<uint8_t> bytes;  // one pixel as stored
    uint32_t rgb;
  };
  // Short fields are widened by repeating their top bits: red 10h becomes 80h + 04h = 84h, and a
  // full field gives FFh. The 24-bit pixel is stored blue first, so 10h 20h 30h reads as 302010h.
  for (const auto& c : {Case{0x110, {0x1F, 0x7C}, 0xFF00FF},   // 15-bit: red 1Fh, blue 1Fh
                        Case{0x111, {0xE0, 0x07}, 0x00FF00},   // 16-bit: green 3Fh
                        Case{0x111, {0x00, 0x80}, 0x840000},   // 16-bit: red 10h
                        Case{0x112, {0x10, 0x20, 0x30}, 0x302010}}) {
    Machine m;
    ASSERT_EQ(m.video.vbe_set_mode(c.mode), 0x004F);
    // The pixel at (3, 2) of a 640-wide screen.
    uint32_t bpp = static_cast<uint32_t>(c.bytes.size());
    // In 24-bit colour this is 3840 + 9 = 3849, well within the first bank, so no window call is
    // needed.
    uint32_t a = 2 * 640 * bpp + 3 * bpp;
    m.mem.write(0xA0000 + a, c.bytes);
    Frame f = m.hw.video.scanout();
    EXPECT_EQ(pixel(f, 3, 2), c.rgb) << std::hex << c.mode;
    // The neighbour must stay black, which fails if a pixel is taken to be wider or narrower than
    // it is.
    EXPECT_EQ(pixel(f, 4, 2), 0u);
  }
}

TEST(VideoVesa, PlanarModesThroughTheBank) {
  Machine m;
  ASSERT_EQ(m.video.vbe_set_mode(0x104), 0x004F);  // 1024x768x16, 128 bytes per plane line
  // Line 600 lies beyond the first 64 KB of each plane: 600 * 128 = 76800.
  uint32_t a = 600 * 128 + 10;
  // a is 76810, which gives bank 1 and offset 11274. The bank counts bytes within a plane, not
  // over all four.
  m.video.vbe_window(0, 0, static_cast<uint16_t>(a / 65536));
  // Map mask 04h lets the write reach plane 2 alone, so the eight pixels from x = 80 get colour 4.
  seq(m, 0x02, 0x04);  // red plane
  m.mem.write8(0xA0000 + a % 65536, 0xFF);
  seq(m, 0x02, 0x0F);
  Frame f = m.hw.video.scanout();
  ASSERT_EQ(f.width, 1024);
  ASSERT_EQ(f.height, 768);
  // Sixteen-colour pixels pass through the attribute palette before the DAC, unlike the 256-colour
  // ones above, which index the DAC directly.
  auto d = m.hw.video.dac(m.hw.video.attr(4));
  EXPECT_EQ(pixel(f, 80, 600), rgb6(d[0], d[1], d[2]));
  EXPECT_EQ(pixel(f, 80, 599), 0u);
  // Back to a BIOS mode: the VGA decode again.
  m.video.set_mode(0x03);
  EXPECT_TRUE(m.hw.video.text_screen().text_mode);
}

TEST(VideoVesa, ModeSetClearsUnlessAskedNotTo) {
  Machine m;
  ASSERT_EQ(m.video.vbe_set_mode(0x101), 0x004F);
  m.mem.write8(0xA0000, 0x42);
  // Bit 15 of the mode number asks for memory to be kept: 8101h is mode 101h without the clear.
  ASSERT_EQ(m.video.vbe_set_mode(0x8101), 0x004F);
  EXPECT_EQ(m.mem.read8(0xA0000), 0x42);
  ASSERT_EQ(m.video.vbe_set_mode(0x101), 0x004F);
  EXPECT_EQ(m.mem.read8(0xA0000), 0x00);
  // The same for BIOS modes with bit 7.
  m.video.set_mode(0x13);
  m.mem.write8(0xA0000, 0x42);
  m.video.set_mode(0x93);
  EXPECT_EQ(m.mem.read8(0xA0000), 0x42);
  // The reported mode keeps bit 7, so callers comparing mode numbers have to mask it off.
  EXPECT_EQ(m.video.get_mode().mode, 0x93);
}

// A mode set gives the pages of the large memory back rather than writing zeros: every
// byte must still read as zero afterwards, through the bank windows and the scanout, and
// memory must take writes again; a mode set with bit 15 keeps all of it.
TEST(VideoVesa, ModeSetClearsTheWholeMemory) {
  Machine m;
  // This view is taken once and used across the mode sets, so clearing must not move the memory
  // elsewhere.
  auto vram = m.hw.video.vram();
  ASSERT_EQ(vram.size(), 4u << 20);
  // The low bit is forced on so that no byte is zero and counting zeros measures exactly what was
  // cleared. Adding i / 4096 makes pages differ; i * 7 alone repeats every 256 bytes, and swapped
  // pages would go unnoticed.
  auto pattern = [](size_t i) { return static_cast<uint8_t>((i * 7 + i / 4096) | 1); };
  auto fill = [&] {
    for (size_t i = 0; i < vram.size(); ++i) vram[i] = pattern(i);
  };
  ASSERT_EQ(m.video.vbe_set_mode(0x105), 0x004F);  // 1024x768x256
  fill();
  ASSERT_EQ(m.video.vbe_set_mode(0x8105), 0x004F);
  // A step of 509 samples each 4096-byte page at least eight times, at shifting offsets.
  for (size_t i = 0; i < vram.size(); i += 509) ASSERT_EQ(vram[i], pattern(i)) << i;
  ASSERT_EQ(m.video.vbe_set_mode(0x105), 0x004F);
  EXPECT_EQ(std::count(vram.begin(), vram.end(), 0), static_cast<std::ptrdiff_t>(vram.size()));
  // 63 * 64 KB + FFFFh is 3FFFFFh, the last byte of the 4 MB.
  m.video.vbe_window(0, 0, 63);  // the last 64 KB
  EXPECT_EQ(m.mem.read8(0xAFFFF), 0x00);
  m.mem.write8(0xAFFFF, 0x5A);
  EXPECT_EQ(m.mem.read8(0xAFFFF), 0x5A);
  EXPECT_EQ(vram.back(), 0x5A);
  Frame f = m.hw.video.scanout();
  auto d = m.hw.video.dac(0);
  EXPECT_EQ(pixel(f, 1023, 767), rgb6(d[0], d[1], d[2]));

  // A range that starts and ends inside pages: the bytes around it stay.
  fill();
  // begin lies 100 bytes into page 3 and end 5 bytes into page 769. The partial pages at both ends
  // have to be cleared by bytes, as giving them back whole would wipe their neighbours. end itself
  // is not cleared.
  const size_t begin = 4096 * 3 + 100, end = (3u << 20) + 4096 + 5;
  m.hw.video.clear_memory(begin, end);
  for (size_t i : {size_t{0}, begin - 1, end, vram.size() - 1}) EXPECT_EQ(vram[i], pattern(i)) << i;
  EXPECT_EQ(std::count(vram.begin() + begin, vram.begin() + end, 0),
            static_cast<std::ptrdiff_t>(end - begin));
}

}  // namespace
}  // namespace pc
