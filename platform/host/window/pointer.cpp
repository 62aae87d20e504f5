/*
 * Paints the pointer into the caller's own frame, one pixel at a time through a lambda that drops
 * coordinates outside it, so a pointer at the edge is cut off instead of wrapping into the next
 * row.
 */
#include "platform/host/window/pointer.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace pc {

namespace {
// The arrow: '#' black outline, '.' white fill.
constexpr std::array<const char*, 16> kArrow{
    "#", "##", "#.#", "#..#", "#...#", "#....#", "#.....#", "#......#", "#.......#",
    "#........#", "#.....####", "#..#..#", "#.# #..#", "##  #..#", "     #..#", "      ##"};
}  // namespace

void draw_pointer(Frame& f, const TextScreen& text, int x, int y) {
  if (f.width <= 0 || f.height <= 0) return;
  auto put = [&](int px, int py, uint32_t c, bool invert) {
    if (px < 0 || py < 0 || px >= f.width || py >= f.height) return;
    uint32_t& p = f.pixels[static_cast<std::size_t>(py) * f.width + px];
    // The mask keeps the top byte zero: 0x0000AA turns into 0xFFFF55.
    p = invert ? (~p & 0xFFFFFF) : c;
  };
  if (text.text_mode && text.columns > 0 && text.rows > 0) {
    int column = x, row = y;
    if (column >= text.columns || row >= text.rows) return;
    // Whole pixels per cell: 640 across 80 columns gives 8, so column 79 covers x 632 to 639.
    int cw = f.width / text.columns, ch = f.height / text.rows;
    for (int py = row * ch; py < (row + 1) * ch; ++py)
      for (int px = column * cw; px < (column + 1) * cw; ++px) put(px, py, 0, true);
    return;
  }
  int px0 = x;
  for (std::size_t r = 0; r < kArrow.size(); ++r)
    for (int c = 0; kArrow[r][c]; ++c) {
      // A space matches neither branch, so the picture shows through there.
      char k = kArrow[r][c];
      if (k == '#') put(px0 + c, y + static_cast<int>(r), 0x000000, false);
      else if (k == '.') put(px0 + c, y + static_cast<int>(r), 0xFFFFFF, false);
    }
}

}  // namespace pc
