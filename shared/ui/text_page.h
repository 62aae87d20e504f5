#pragma once
// One writer for text screens drawn straight into video memory: the toolkit's boxes, the
// viewer's help, about and information screens and the header pages all put their cells
// through it. A cell is two bytes, character (code page 437) then attribute; the cell of
// row r, column c lies at page offset + (r x row width + c) x 2 in the video segment.
//
// Nothing checks bounds, as on the PC: the offset is 16-bit arithmetic, so a cell past the
// end of a row is the start of the next one and the page wraps at 64K within its segment.
// Callers that must stop at the right edge cut their text first.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace ui {

inline constexpr uint16_t kColourTextSegment = 0xB800;

class TextPage {
 public:
  explicit TextPage(pc::Machine& machine, uint16_t segment = kColourTextSegment,
                    uint16_t page_offset = 0, int row_width = 80)
      : m_(machine), segment_(segment), page_offset_(page_offset), row_width_(row_width) {}

  // The characters of `s` from the cell rightwards, each with `attr`; stops at a NUL.
  void text(int row, int column, uint8_t attr, std::string_view s) const;
  void cell(int row, int column, uint8_t attr, uint8_t ch) const;
  // `count` cells of the same character and attribute from the cell rightwards.
  void fill(int row, int column, uint8_t attr, uint8_t ch, int count) const;
  // The character-and-attribute word of one cell (character in the low byte).
  uint16_t read(int row, int column) const;
  // Writes a whole cell word as read() returns it.
  void word(int row, int column, uint16_t cell_word) const;

  uint16_t segment() const { return segment_; }
  uint16_t page_offset() const { return page_offset_; }
  int row_width() const { return row_width_; }
  // The linear address of a cell.
  uint32_t address(int row, int column) const;

 private:
  pc::Machine& m_;
  uint16_t segment_;
  uint16_t page_offset_;
  int row_width_;
};

// `value` as `digits` upper-case hexadecimal digits, zero padded, no suffix ("00FF").
// A value with more digits than asked keeps them all.
std::string hex(uint32_t value, int digits);

}  // namespace ui
