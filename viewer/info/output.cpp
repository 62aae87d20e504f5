// The number formats of the header pages and the two writers every text goes through.
#include <algorithm>

#include "shared/ui/text_page.h"
#include "viewer/core/viewer.h"
#include "viewer/info/info_internal.h"

namespace viewer {

std::string decimal(uint32_t value) { return std::to_string(value); }


std::string hex_byte(uint8_t value) { return ui::hex(value, 2) + "h"; }
std::string hex32(uint32_t value) { return ui::hex(value, 8) + "h"; }

std::string binary32(uint32_t value) {
  std::string s(32, '0');
  for (int i = 0; i < 32; ++i)
    if (value & (0x80000000u >> i)) s[static_cast<size_t>(i)] = '1';
  return s + "b";
}

ui::TextPage text_page(Viewer& v, uint8_t page) {
  return ui::TextPage(v.m, ui::kColourTextSegment, static_cast<uint16_t>(page * kTextPageBytes));
}

// A text running past column 79 goes on in the next row, as the toolkit's cells do.
void screen_text(Viewer& v, uint8_t row, uint8_t column, uint8_t attribute,
                 std::string_view text) {
  if (v.info.printing) return;
  text_page(v, v.info.build_page).text(row, column, attribute, text);
}

void screen_fill_page(Viewer& v) {
  if (v.info.printing) return;
  text_page(v, v.info.build_page).fill(0, 0, attr::kBackground, 0xFF, 80 * 25);
}

void screen_rule(Viewer& v, uint8_t row) {
  screen_text(v, row, 0, attr::kRule, std::string(80, '\xC4'));
}

void field(Viewer& v, uint8_t row, uint8_t label_column, std::string_view label,
           uint8_t value_column, std::string_view value) {
  if (!v.info.printing) {
    screen_text(v, row, label_column, attr::kLabel, label);
    screen_text(v, row, value_column, attr::kValue, value);
    return;
  }
  print_string(v, label);
  print_line(v, value);
}

void hex_listing(Viewer& v, uint8_t row, std::span<const uint8_t> bytes) {
  if (!v.info.printing) {
    uint8_t column = 0;
    for (size_t i = 0; i < bytes.size() && row < 25; ++i) {
      screen_text(v, row, column, attr::kValue, ui::hex(bytes[i], 2));
      column = static_cast<uint8_t>(column + 2);
      if (i % 3 == 2) ++column;
      if (column >= 76) {
        ++row;
        column = 0;
      }
    }
    return;
  }
  PrintState& p = v.info.print;
  p.group_bytes = 0;
  p.line_bytes = 0;
  for (uint8_t b : bytes) {
    const std::string digits = ui::hex(b, 2);
    print_char(v, static_cast<uint8_t>(digits[0]));
    print_char(v, static_cast<uint8_t>(digits[1]));
    if (++p.group_bytes == 3) {
      print_char(v, ' ');
      p.group_bytes = 0;
    }
    if (++p.line_bytes == 24) {
      print_line_end(v);
      p.line_bytes = 0;
    }
  }
  // A listing that stops inside a line still ends it, so the next label starts a line.
  if (p.line_bytes != 0) print_line_end(v);
  p.line_bytes = 0;
  p.group_bytes = 0;
}

}  // namespace viewer
