// The terminal frontend's pieces that need no terminal: graphics as half-block cells, the
// 256-colour fallback, and curses keys through the shared key-name table.
#include <gtest/gtest.h>

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <curses.h>

#include "platform/host/keymap.h"
#include "platform/host/terminal.h"

namespace pc {
namespace {

Frame solid(int w, int h, uint32_t rgb) {
  Frame f;
  f.width = w;
  f.height = h;
  f.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), rgb);
  return f;
}

TEST(HostTerminal, GraphicsFitTheTerminalAt4To3InHalfBlocks) {
  struct Case {
    int fw, fh, cols, rows;
    int columns, cell_rows, left, top;
  };
  const Case cases[] = {
      {640, 480, 80, 24, 64, 24, 8, 0},     // rows limit: 48 pixels tall, 64 wide
      {320, 200, 80, 60, 80, 30, 0, 15},    // columns limit: 80 wide, 60 tall
      {640, 350, 100, 40, 100, 38, 0, 1},   // 75 pixel rows made even
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
    HalfBlockPicture p = half_block_picture(solid(c.fw, c.fh, 0x123456), c.cols, c.rows);
    EXPECT_EQ(p.columns, c.columns);
    EXPECT_EQ(p.rows, c.cell_rows);
    EXPECT_EQ(p.left, c.left);
    EXPECT_EQ(p.top, c.top);
    ASSERT_EQ(p.upper.size(), static_cast<size_t>(c.columns * c.cell_rows));
    EXPECT_EQ(p.upper[0], 0x123456u);
    EXPECT_EQ(p.lower.back(), 0x123456u);
  }
}

TEST(HostTerminal, EachHalfIsTheAverageOfTheScreenPixelsItCovers) {
  // Top half of the screen white, bottom half red, one blue pixel top right; 4 cells wide
  // and 2 tall make 4x4 pixels of 2x2 screen pixels each.
  Frame f = solid(8, 8, 0xFFFFFF);
  for (int y = 4; y < 8; ++y)
    for (int x = 0; x < 8; ++x) f.pixels[static_cast<size_t>(y * 8 + x)] = 0xFF0000;
  f.pixels[7] = 0x0000FF;  // top right pixel blue
  HalfBlockPicture p = half_block_picture(f, 4, 2);
  ASSERT_EQ(p.columns, 4);
  ASSERT_EQ(p.rows, 2);
  EXPECT_EQ(p.upper[0], 0xFFFFFFu);
  EXPECT_EQ(p.lower[4], 0xFF0000u);
  // The top right 2x2 block holds one blue pixel of four.
  EXPECT_EQ(p.upper[3], (0xFFu * 3 / 4) << 16 | (0xFFu * 3 / 4) << 8 | 0xFFu);
}

TEST(HostTerminal, NearestTerminalColours) {
  struct Case {
    uint32_t rgb;
    int index;
  };
  const Case cases[] = {
      {0x000000, 16}, {0xFFFFFF, 231}, {0xFF0000, 196}, {0x00FF00, 46}, {0x0000FF, 21},
      {0x808080, 244}, {0x5F87AF, 67}, {0x121212, 233},
  };
  for (const auto& c : cases) EXPECT_EQ(xterm_256_index(c.rgb), c.index) << std::hex << c.rgb;
  // Sixteen colours only: ANSI order, red before blue, bright ones from 8.
  EXPECT_EQ(ansi_16_index(0xC00000), 1);
  EXPECT_EQ(ansi_16_index(0x0000B0), 4);
  EXPECT_EQ(ansi_16_index(0xF0F0F0), 15);
  EXPECT_EQ(ansi_16_index(0x101010), 0);
}

TEST(HostTerminal, CursesKeysGoThroughTheKeyNameTable) {
  struct Case {
    uint32_t ch;
    bool is_key;
    uint16_t word;
  };
  const Case cases[] = {
      {static_cast<uint32_t>(KEY_UP), true, 0x4800},   {static_cast<uint32_t>(KEY_F(1)), true, 0x3B00},
      {static_cast<uint32_t>(KEY_F(12)), true, 0x8600}, {static_cast<uint32_t>(KEY_F(13)), true, 0x5400},
      {static_cast<uint32_t>(KEY_BTAB), true, 0x0F00}, {static_cast<uint32_t>(KEY_DC), true, 0x5300},
      {static_cast<uint32_t>(KEY_B2), true, 0x4C00},   {27, false, 0x011B},
      {'\r', false, 0x1C0D},                           {127, false, 0x0E08},
      {3, false, 0x2E03},                              {'a', false, 0x1E61},
      {'A', false, 0x1E41},                            {' ', false, 0x3920},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ch);
    auto w = key_word_for_script_name(curses_key_name(c.ch, c.is_key));
    ASSERT_TRUE(w) << curses_key_name(c.ch, c.is_key);
    EXPECT_EQ(*w, c.word);
  }
  EXPECT_EQ(curses_key_name(static_cast<uint32_t>(KEY_MOUSE), true), "");
}

}  // namespace
}  // namespace pc
