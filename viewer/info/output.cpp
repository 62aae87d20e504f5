// The number formats of the header pages and the two writers every text goes through.
#include <algorithm>

#include "viewer/control/viewer.h"
#include "viewer/info/info_internal.h"

namespace viewer {

std::string decimal(uint32_t value) { return std::to_string(value); }

std::string hex_digits(uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string s(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i) {
    s[static_cast<size_t>(i)] = kDigits[value & 0x0F];
    value >>= 4;
  }
  return s;
}

std::string hex_byte(uint8_t value) { return hex_digits(value, 2) + "h"; }
std::string hex32(uint32_t value) { return hex_digits(value, 8) + "h"; }

std::string binary32(uint32_t value) {
  std::string s(32, '0');
  for (int i = 0; i < 32; ++i)
    if (value & (0x80000000u >> i)) s[static_cast<size_t>(i)] = '1';
  return s + "b";
}

namespace {

uint32_t cell_address(const Viewer& v, uint8_t row, uint8_t column) {
  // The offset is 16-bit arithmetic within the text segment, as the cell writes of the
  // toolkit: a text running past column 79 goes on in the next row.
  auto offset = static_cast<uint16_t>(v.info.build_page * kTextPageBytes + (row * 80 + column) * 2);
  return pc::linear(kTextSegment, offset);
}

}  // namespace

void screen_text(Viewer& v, uint8_t row, uint8_t column, uint8_t attribute,
                 std::string_view text) {
  if (v.info.printing) return;
  for (char c : text) {
    if (c == '\0') break;
    v.m.mem.write16(cell_address(v, row, column),
                    static_cast<uint16_t>(static_cast<uint8_t>(c) | attribute << 8));
    ++column;
  }
}

void screen_fill_page(Viewer& v) {
  if (v.info.printing) return;
  const uint32_t base = pc::linear(kTextSegment, static_cast<uint16_t>(v.info.build_page * kTextPageBytes));
  for (uint32_t i = 0; i < 80 * 25; ++i)
    v.m.mem.write16(base + 2 * i, static_cast<uint16_t>(0xFF | attr::kBackground << 8));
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
      screen_text(v, row, column, attr::kValue, hex_digits(bytes[i], 2));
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
    const std::string digits = hex_digits(b, 2);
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
