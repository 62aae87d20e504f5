/*
 * Turns row and column positions into video memory addresses: writes end in word() and reads in
 * read(), and both go through address(), so the wrap rule sits in one place.
 */
#include "shared/ui/text_page.h"

namespace ui {

// With 80 cells a row and page offset 0, row 1, column 2 gives (80 + 2) x 2 = 164.
uint32_t TextPage::address(int row, int column) const {
  // 16-bit offset arithmetic, as the programs computed it: wraps inside the segment.
  const auto offset = static_cast<uint16_t>(page_offset_ + (row * row_width_ + column) * 2);
  return pc::linear(segment_, offset);
}

void TextPage::word(int row, int column, uint16_t cell_word) const {
  m_.mem.write16(address(row, column), cell_word);
}

void TextPage::cell(int row, int column, uint8_t attr, uint8_t ch) const {
  word(row, column, static_cast<uint16_t>(ch | (attr << 8)));
}

void TextPage::text(int row, int column, uint8_t attr, std::string_view s) const {
  for (char c : s) {
    if (c == '\0') break;
    cell(row, column++, attr, static_cast<uint8_t>(c));
  }
}

void TextPage::fill(int row, int column, uint8_t attr, uint8_t ch, int count) const {
  for (int i = 0; i < count; ++i) cell(row, column + i, attr, ch);
}

uint16_t TextPage::read(int row, int column) const { return m_.mem.read16(address(row, column)); }

std::string hex(uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // The body runs before the test, so the value 0 still yields one digit.
  do {
    out.insert(out.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  if (static_cast<int>(out.size()) < digits) out.insert(0, static_cast<size_t>(digits) - out.size(), '0');
  return out;
}

}  // namespace ui
