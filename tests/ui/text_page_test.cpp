/*
 * Checks the cells ui::TextPage writes against raw machine memory and the adapter's picture, and
 * the digits ui::hex returns.
 */
#include "shared/ui/text_page.h"

#include <gtest/gtest.h>

#include "platform/machine.h"

namespace {

TEST(UiTextPage, CellsFollowSegmentPageAndRowWidth) {
  pc::Machine m;
  const ui::TextPage page(m, 0x9000, 0x0800, 40);
  // Row 1, column 2 at width 40 is cell 42, so 'a' (0x61) lies at 0x800 + 84 as 0x1E61. The length
  // 5 is given so that the view holds the NUL and what follows it.
  page.text(1, 2, 0x1E, std::string_view("ab\0cd", 5));
  EXPECT_EQ(m.mem.read16(0x9000, 0x800 + (40 + 2) * 2), 0x1E61);
  EXPECT_EQ(m.mem.read16(0x9000, 0x800 + (40 + 3) * 2), 0x1E62);
  EXPECT_EQ(m.mem.read16(0x9000, 0x800 + (40 + 4) * 2), 0) << "stops at the NUL";
  page.fill(2, 38, 0x70, 0xB0, 4);
  // No bounds: the last two cells of the fill are the first two of the next row.
  EXPECT_EQ(page.read(2, 39), 0x70B0);
  EXPECT_EQ(page.read(3, 0), 0x70B0);
  EXPECT_EQ(page.read(3, 1), 0x70B0);
  EXPECT_EQ(page.read(3, 2), 0);
  page.cell(0, 0, 0x4F, '!');
  EXPECT_EQ(m.mem.read16(0x9000, 0x800), 0x4F21);
  // The offset is 16-bit: the last cell of the segment, then its first.
  const ui::TextPage top(m, 0x9000, 0xFFFE, 80);
  top.fill(0, 0, 0x07, 'x', 2);
  EXPECT_EQ(m.mem.read16(0x9000, 0xFFFE), 0x0778);
  EXPECT_EQ(m.mem.read16(0x9000, 0x0000), 0x0778);
}

TEST(UiTextPage, ColourTextPageIsWhatTheAdapterShows) {
  pc::Machine m;
  // The text ends in cell 24 * 80 + 79 = 1999, the last one on the screen.
  ui::TextPage(m).text(24, 78, 0x1F, "OK");
  const pc::TextScreen t = m.hw.video.text_screen();
  ASSERT_TRUE(t.text_mode);
  EXPECT_EQ(t.cells[24 * 80 + 78].ch, 'O');
  EXPECT_EQ(t.cells[24 * 80 + 79].ch, 'K');
  EXPECT_EQ(t.cells[24 * 80 + 79].attr, 0x1F);
}

TEST(UiHex, UpperCaseZeroPaddedNoSuffix) {
  // The digit count is a minimum: 0x12345 keeps five digits when four are asked for, and 0 at
  // width 0 still gives "0".
  const std::tuple<uint32_t, int, const char*> cases[] = {
      {0, 4, "0000"},     {0xBEEF, 4, "BEEF"}, {0xA, 2, "0A"},         {0x3D00, 4, "3D00"},
      {0x12345, 4, "12345"}, {0, 0, "0"},      {0xFFFFFFFF, 8, "FFFFFFFF"}, {0x7, 1, "7"}};
  for (auto [value, digits, text] : cases) EXPECT_EQ(ui::hex(value, digits), text) << value;
}

}  // namespace
