/*
 * Starts machines and compares the views a fresh adapter gives of itself: the decoded text screen,
 * the scanned-out frame and the BIOS data area. No test sets a mode, so what they see comes from
 * constructing the Machine, plus the few characters or bytes a test writes. The parameterised
 * suite repeats the check for several profiles and configured row counts, where the font height
 * ties rows to scan lines.
 */
#include <gtest/gtest.h>

#include "tests/video/video_fixture.h"

namespace pc {
namespace {
using namespace video_test;

TEST(VideoPowerOn, TextMode3WithCleanScreen) {
  Machine m;
  TextScreen t = m.hw.video.text_screen();
  ASSERT_TRUE(t.text_mode);
  EXPECT_EQ(t.columns, 80);
  EXPECT_EQ(t.rows, 25);
  EXPECT_EQ(t.cells[0].ch, 0x20);
  EXPECT_EQ(t.cells[0].attr, 0x07);
  Frame f = m.hw.video.scanout();
  // Cells are nine dots wide, so 80 * 9 = 720, and 25 rows of 16 lines make 400.
  EXPECT_EQ(f.width, 720);
  EXPECT_EQ(f.height, 400);
  EXPECT_DOUBLE_EQ(f.refresh_hz, 70.0);
  EXPECT_EQ(m.mem.bda8(bda::kVideoMode), 3);
  EXPECT_EQ(m.mem.bda16(bda::kColumns), 80);
  // The BIOS data area holds the row count minus one.
  EXPECT_EQ(m.mem.bda8(bda::kRows), 24);
  EXPECT_EQ(m.mem.bda16(bda::kCharHeight), 16);
  EXPECT_EQ(m.mem.bda16(bda::kCrtcPort), 0x3D4);
  // Light grey on black: attribute 07h through palette register 7 and the DAC.
  EXPECT_EQ(t.colours[7], rgb6(0x2A, 0x2A, 0x2A));
  // Colour 6 is brown: its green is 15h, half the red, where plain dark yellow would have 2Ah in
  // both.
  EXPECT_EQ(t.colours[6], rgb6(0x2A, 0x15, 0x00));
}

TEST(VideoPowerOn, TeletypeWritesAndScrolls) {
  Machine m;
  for (char c : std::string("AB\r\nC")) m.video.teletype(static_cast<uint8_t>(c), 0, 7);
  TextScreen t = m.hw.video.text_screen();
  EXPECT_EQ(t.cells[0].ch, 'A');
  EXPECT_EQ(t.cells[1].ch, 'B');
  // CR returns to column 0 and LF moves down one row, so C lands in cell 1 * 80 + 0.
  EXPECT_EQ(t.cells[80].ch, 'C');
  EXPECT_EQ(t.cursor_row, 1);
  EXPECT_EQ(t.cursor_column, 1);
  EXPECT_TRUE(t.cursor_visible);
  // The cursor is on row 1: 23 line feeds take it to row 24 and the 24th scrolls.
  for (int i = 0; i < 24; ++i) m.video.teletype('\n', 0, 7);
  t = m.hw.video.text_screen();
  EXPECT_EQ(t.cells[0].ch, 'C');  // scrolled up by one line
  EXPECT_EQ(t.cursor_row, 24);
}

TEST(VideoPowerOn, GlyphsComeFromPlaneTwo) {
  Machine m;
  m.mem.write8(0xB8000, 0xDB);  // full block
  // The odd byte is the attribute: 1Fh is bright white on blue.
  m.mem.write8(0xB8001, 0x1F);
  Frame f = m.hw.video.scanout();
  EXPECT_EQ(pixel(f, 0, 0), rgb6(0x3F, 0x3F, 0x3F));
  // The ninth dot of a line-graphics character repeats the eighth.
  EXPECT_EQ(pixel(f, 8, 5), rgb6(0x3F, 0x3F, 0x3F));
  // Next cell: blank on black.
  EXPECT_EQ(pixel(f, 9, 5), 0u);
}

struct RowsCase {
  const char* profile;
  int rows_at_start;
  int rows;
  int char_height;
  int scan_lines;
};

void PrintTo(const RowsCase& c, std::ostream* os) {
  *os << c.profile << " started with " << c.rows_at_start << " rows: " << c.rows << " rows of "
      << c.char_height << " lines, " << c.scan_lines << " scan lines";
}

class VideoStartRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(VideoStartRows, StartsWithTheConfiguredRows) {
  RowsCase c = GetParam();
  MachineConfig cfg = *MachineConfig::preset(c.profile);
  cfg.text_rows = static_cast<uint8_t>(c.rows_at_start);
  Machine m(cfg);
  TextScreen t = m.hw.video.text_screen();
  ASSERT_TRUE(t.text_mode);
  EXPECT_EQ(t.rows, c.rows);
  EXPECT_EQ(m.mem.bda8(bda::kRows), c.rows - 1);
  EXPECT_EQ(m.mem.bda16(bda::kCharHeight), c.char_height);
  // Scan lines are rows times character height: 43 * 8 = 344, not the 350 of 25 rows of 14.
  EXPECT_EQ(m.hw.video.scanout().height, c.scan_lines);
  EXPECT_EQ(m.video.font_info(0).height, c.char_height);
}

INSTANTIATE_TEST_SUITE_P(Profiles, VideoStartRows,
                         ::testing::Values(RowsCase{"vga-vesa", 25, 25, 16, 400},
                                           RowsCase{"vga-vesa", 43, 43, 8, 344},
                                           RowsCase{"vga-vesa", 50, 50, 8, 400},
                                           RowsCase{"ega", 25, 25, 14, 350},
                                           RowsCase{"ega", 43, 43, 8, 344},
                                           RowsCase{"vga-mono", 25, 25, 16, 400}),
                         [](const auto& p) {
                           std::string n = std::string(p.param.profile) + "_" +
                                           std::to_string(p.param.rows_at_start);
                           // Test names may not contain a dash, so "vga-vesa" with 43 rows becomes
                           // vga_vesa_43.
                           for (auto& ch : n) if (ch == '-') ch = '_';
                           return n;
                         });

}  // namespace
}  // namespace pc
