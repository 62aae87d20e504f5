/*
 * Checks the adapter from the program's side: DAC fades, latch copies between pages, text pages
 * and scrolling, tall text screens, retrace timing and what the display profiles report. Each test
 * builds its own Machine, drives it through BIOS calls, ports or video memory, and reads the
 * result back from the scanout, the text screen, registers or the BIOS data area. Graphics results
 * are compared as scanned-out pixels, so the path from planes through palette registers to DAC is
 * covered as a whole.
 */
#include <gtest/gtest.h>

#include "tests/video/video_fixture.h"

namespace pc {
namespace {
using namespace video_test;

// The fades' 16-entry write: entries 0-15, then entry 6 again at 14h and 8-15 at 38h, so the
// colours land whichever way the attribute controller maps the 16 colours.
void sixteen_entry_write(Machine& m, const uint8_t (&pal)[16][3]) {
  // Waits for vertical retrace, bit 3 of the status port. There is no timeout: the loop ends
  // because reading the port moves the emulated clock on.
  while (!(m.io.in8(0x3DA) & 0x08)) {
  }
  // One index write serves all 16 entries, since the DAC steps to the next entry after every third
  // component byte.
  m.io.out8(0x3C8, 0x00);
  for (auto& e : pal)
    for (uint8_t v : e) m.io.out8(0x3C9, v);
  // Entries 14h and 38h-3Fh lie outside 0-15, so these extra writes cannot disturb the identity
  // mapping, while the EGA mapping finds colour 6 and colours 8-15 there.
  m.io.out8(0x3C8, 0x14);
  for (uint8_t v : pal[6]) m.io.out8(0x3C9, v);
  m.io.out8(0x3C8, 0x38);
  for (int i = 8; i < 16; ++i)
    for (uint8_t v : pal[i]) m.io.out8(0x3C9, v);
}

TEST(VideoFades, SixteenEntryWriteLandsUnderBothAttributeMappings) {
  // Every component stays within the DAC's 6 bits and no two colours are equal, so a misplaced
  // entry shows. Colour 6, for example, is 24, 39, 13.
  uint8_t pal[16][3];
  for (int i = 0; i < 16; ++i) {
    pal[i][0] = static_cast<uint8_t>(i * 4);
    pal[i][1] = static_cast<uint8_t>(63 - i * 4);
    pal[i][2] = static_cast<uint8_t>(i * 2 + 1);
  }
  for (bool identity : {false, true}) {
    Machine m;
    m.video.set_mode(0x12);
    if (identity) {
      // The 17th value is the border colour, left at 0.
      std::array<uint8_t, 17> regs{};
      for (uint8_t i = 0; i < 16; ++i) regs[i] = i;
      m.video.set_all_palette_registers(regs);
    }
    // A column of 8 pixels in each colour on line 0.
    for (int k = 0; k < 16; ++k) {
      // With set/reset enabled on all four planes the colour comes from register 0 and the CPU's
      // byte is ignored. Byte k covers pixels 8k to 8k + 7, and the check below samples the fourth
      // of them.
      gc(m, 0x00, static_cast<uint8_t>(k));
      gc(m, 0x01, 0x0F);
      m.mem.write8(0xA0000 + static_cast<uint32_t>(k), 0);
    }
    gc(m, 0x01, 0x00);
    sixteen_entry_write(m, pal);
    Frame f = m.hw.video.scanout();
    for (int k = 0; k < 16; ++k)
      EXPECT_EQ(pixel(f, k * 8 + 3, 0), rgb6(pal[k][0], pal[k][1], pal[k][2]))
          << "colour " << k << (identity ? " identity" : " EGA mapping");
  }
}

TEST(VideoFades, ShutterCopiesToTheSecondPageThroughTheLatches) {
  Machine m;
  m.video.set_mode(0x10);
  // The picture: line y of page 0 in colour y % 16.
  for (int y = 0; y < 350; ++y) {
    gc(m, 0x00, static_cast<uint8_t>(y % 16));
    gc(m, 0x01, 0x0F);
    for (int b = 0; b < 80; ++b) m.mem.write8(0xA0000 + static_cast<uint32_t>(y * 80 + b), 0);
  }
  gc(m, 0x01, 0x00);
  // Show the still empty second page, then copy with write mode 1.
  crtc(m, 0x0C, 0x6D);
  // The start address is now 6D60h = 28000 = 350 lines * 80 bytes, the first byte after page 0.
  crtc(m, 0x0D, 0x60);
  EXPECT_EQ(pixel(m.hw.video.scanout(), 10, 20), 0u);
  // Write mode 1 stores the four latches and ignores the CPU's byte, so one read and write pair
  // moves eight pixels in all planes. The read must come before each write, or the previous byte's
  // latches would be stored again.
  gc(m, 0x05, 0x01);
  for (int y = 0; y < 175; ++y)
    for (int b = 0; b < 80; ++b) {
      uint32_t off = static_cast<uint32_t>(y * 80 + b);
      (void)m.mem.read8(0xA0000 + off);
      m.mem.write8(0xA0000 + 0x6D60 + off, 0);
    }
  gc(m, 0x05, 0x00);
  Frame f = m.hw.video.scanout();
  auto colour = [&](int k) {
    auto d = m.hw.video.dac(m.hw.video.attr(static_cast<uint8_t>(k)));
    return rgb6(d[0], d[1], d[2]);
  };
  for (int y = 0; y < 175; y += 5) ASSERT_EQ(pixel(f, 100, y), colour(y % 16)) << y;
  EXPECT_EQ(pixel(f, 100, 200), 0u);  // not copied yet
  // Back to page 0: the whole picture.
  crtc(m, 0x0C, 0);
  crtc(m, 0x0D, 0);
  EXPECT_EQ(pixel(m.hw.video.scanout(), 100, 200), colour(200 % 16));
}

TEST(VideoFades, DacBlocksAndPaletteRegistersThroughTheBios) {
  Machine m;
  m.video.set_mode(0x13);
  std::vector<uint8_t> black(768, 0);
  m.video.set_dac_block(0, 256, black);
  EXPECT_EQ(pixel(m.hw.video.scanout(), 0, 0), 0u);
  m.video.set_dac_register(5, 0x3F, 0x40, 0x01);  // components keep 6 bits
  EXPECT_EQ(m.video.get_dac_register(5), (std::array<uint8_t, 3>{0x3F, 0x00, 0x01}));
  std::vector<uint8_t> out(6);
  // Starts one entry early: entry 4 is still black from the block write, and entry 5 follows with
  // its masked green.
  m.video.get_dac_block(4, 2, out);
  EXPECT_EQ(out, (std::vector<uint8_t>{0, 0, 0, 0x3F, 0, 1}));
  m.video.set_mode(0x10);
  m.video.set_palette_register(1, 0x3F);
  EXPECT_EQ(m.hw.video.attr(1), 0x3F);
  EXPECT_EQ(m.hw.video.text_screen().text_mode, false);
}

TEST(VideoText, PagesAreShownByStartAddress) {
  Machine m;
  m.video.set_cursor_position(1, 2, 3);
  // Writes two cells from column 3 without moving the cursor, which is why the cursor is still
  // expected at column 3 afterwards.
  m.video.write_char_attr('X', 0x1E, 1, 2);
  EXPECT_EQ(m.hw.video.text_screen().cells[2 * 80 + 3].ch, 0x20);  // page 0 still shown
  m.video.set_active_page(1);
  TextScreen t = m.hw.video.text_screen();
  EXPECT_EQ(t.cells[2 * 80 + 3].ch, 'X');
  EXPECT_EQ(t.cells[2 * 80 + 4].attr, 0x1E);
  EXPECT_EQ(t.cursor_row, 2);
  EXPECT_EQ(t.cursor_column, 3);
  EXPECT_EQ(m.mem.bda16(bda::kPageOffset), 0x1000);
  EXPECT_EQ(m.video.get_mode().page, 1);
  // Attribute in the high byte, character in the low one: 1Eh and 'X' (58h).
  EXPECT_EQ(m.video.read_char_attr(1), 0x1E58);
}

TEST(VideoText, ScrollAndClearAWindow) {
  Machine m;
  for (uint8_t r = 0; r < 5; ++r) {
    m.video.set_cursor_position(0, r, 10);
    m.video.write_char_attr(static_cast<uint8_t>('0' + r), 0x07, 0, 1);
  }
  // Scrolls rows 1-4 of columns 10-20 up by two: '3' and '4' land on rows 1 and 2, rows 3 and 4
  // are blanked with 4Fh, and row 0 is outside the window.
  m.video.scroll_up(2, 0x4F, 1, 10, 4, 20);
  TextScreen t = m.hw.video.text_screen();
  EXPECT_EQ(t.cells[0 * 80 + 10].ch, '0');
  EXPECT_EQ(t.cells[1 * 80 + 10].ch, '3');
  EXPECT_EQ(t.cells[2 * 80 + 10].ch, '4');
  EXPECT_EQ(t.cells[3 * 80 + 10].ch, ' ');
  EXPECT_EQ(t.cells[3 * 80 + 10].attr, 0x4F);
  EXPECT_EQ(t.cells[3 * 80 + 21].attr, 0x07);  // outside the window
  // A count of 0 clears the whole window, here the full screen.
  m.video.scroll_up(0, 0x17, 0, 0, 24, 79);
  t = m.hw.video.text_screen();
  for (auto c : t.cells) ASSERT_EQ(c.attr, 0x17);
}

TEST(VideoText, TallScreenRebuildAfterModeThree) {
  // What the viewer's exit does to put a 43- or 50-row screen back.
  for (int rows : {43, 50}) {
    MachineConfig cfg;
    cfg.text_rows = static_cast<uint8_t>(rows);
    Machine m(cfg);
    m.video.set_mode(0x12);
    m.video.set_mode(0x03);
    uint8_t h = 8;
    // The CRTC index port comes from the BIOS data area; the data port is the one after it.
    uint16_t port = m.mem.bda16(bda::kCrtcPort);
    m.io.out8(port, 0x14);
    m.io.out8(static_cast<uint16_t>(port + 1), h);
    // Register 9 holds the cell height less one. The same value serves both cases, so the 43 or 50
    // rows follow from the configured screen.
    m.io.out8(port, 0x09);
    m.io.out8(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(h - 1));
    m.video.load_rom_8x8_font(0);
    TextScreen t = m.hw.video.text_screen();
    EXPECT_EQ(t.rows, rows);
    // The BIOS data area keeps the number of the last row, not the count.
    EXPECT_EQ(m.mem.bda8(bda::kRows), rows - 1);
    EXPECT_EQ(m.video.font_info(0).height, 8);
    // The last row is written and shown.
    m.video.set_cursor_position(0, static_cast<uint8_t>(rows - 1), 0);
    m.video.write_char_attr('Z', 0x07, 0, 1);
    EXPECT_EQ(m.hw.video.text_screen().cells[static_cast<size_t>((rows - 1) * 80)].ch, 'Z');
  }
}

TEST(VideoText, MonoProfileUsesModeSevenAtB000) {
  Machine m(*MachineConfig::preset("vga-mono"));
  EXPECT_EQ(m.video.get_mode().mode, 7);
  EXPECT_EQ(m.mem.bda16(bda::kCrtcPort), 0x3B4);
  m.video.teletype('M', 0, 7);
  EXPECT_EQ(m.mem.read8(0xB0000), 'M');
  EXPECT_EQ(m.hw.video.text_screen().cells[0].ch, 'M');
  EXPECT_EQ(m.io.in8(0x3D5), 0xFF);  // the colour ports are not decoded
}

TEST(VideoRetrace, FollowsTheClockAt70And60Hz) {
  for (auto [mode, hz] : {std::pair<uint8_t, int>{0x10, 70}, {0x12, 60}}) {
    Machine m;
    m.video.set_mode(mode);
    int64_t t0 = m.hw.clock.now();
    int starts = 0;
    // Counting only changes from clear to set makes the many polls within one retrace count once.
    // The second may start anywhere in a frame, hence the tolerance of 1.
    bool was = m.io.in8(0x3DA) & 0x08;
    while (m.hw.clock.now() - t0 < Clock::kNsPerS) {
      bool now = m.io.in8(0x3DA) & 0x08;
      if (now && !was) ++starts;
      was = now;
    }
    EXPECT_NEAR(starts, hz, 1) << int(mode);
  }
}

TEST(VideoRetrace, ReadingStatusResetsTheAttributeFlipFlop) {
  Machine m;
  m.video.set_mode(0x12);
  m.io.out8(0x3C0, 0x01);  // index written: the next write would be data
  (void)m.io.in8(0x3DA);   // back to index
  m.io.out8(0x3C0, 0x22);  // index 2, palette to the display
  m.io.out8(0x3C0, 0x3F);
  EXPECT_EQ(m.hw.video.attr(2), 0x3F);
  // Had the status read not reset the flip-flop, 22h would have gone into register 1 as data.
  EXPECT_EQ(m.hw.video.attr(1), 0x01);
}

struct ProfileCase {
  const char* profile;
  // 1Ah here means the display combination call is answered; with any other value bx is not
  // compared.
  uint8_t al;
  uint16_t bx;
  uint16_t ega_bx;
};

TEST(VideoProfiles, DisplayCombinationAndEgaInformation) {
  for (auto c : {ProfileCase{"vga-vesa", 0x1A, 0x0008, 0x0003}, ProfileCase{"vga-mono", 0x1A, 0x0007, 0x0103},
                 ProfileCase{"vga-dual", 0x1A, 0x0708, 0x0003}, ProfileCase{"ega", 0x00, 0, 0x0003},
                 ProfileCase{"ega-mono", 0x00, 0, 0x0103}, ProfileCase{"cga", 0x00, 0, 0x0010}}) {
    Machine m(*MachineConfig::preset(c.profile));
    DisplayCombination d = m.video.display_combination();
    EXPECT_EQ(d.al == 0x1A, c.al == 0x1A) << c.profile;
    if (c.al == 0x1A) {
      EXPECT_EQ(d.bx, c.bx) << c.profile;
    }
    // The call goes in with BX = 0010h, and the CGA case expects that value back unchanged.
    EXPECT_EQ(m.video.ega_info(0x0010).bx, c.ega_bx) << c.profile;
  }
  // An EGA knows no 640x480 mode: the mode stays as it was.
  Machine ega(*MachineConfig::preset("ega"));
  ega.video.set_mode(0x12);
  EXPECT_EQ(ega.video.get_mode().mode, 3);
  ega.video.set_mode(0x6A);
  EXPECT_EQ(ega.video.get_mode().mode, 3);
}

}  // namespace
}  // namespace pc
