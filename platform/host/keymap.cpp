#include "platform/host/keymap.h"

#include <array>

#include "platform/host/keys.h"

namespace pc {

namespace {

struct CharKey {
  char plain;
  char shifted;
  uint8_t scan;
};

// The printing keys of a US keyboard, in scan code order.
constexpr std::array<CharKey, 48> kCharKeys{{
    {'1', '!', 0x02}, {'2', '@', 0x03}, {'3', '#', 0x04}, {'4', '$', 0x05},
    {'5', '%', 0x06}, {'6', '^', 0x07}, {'7', '&', 0x08}, {'8', '*', 0x09},
    {'9', '(', 0x0A}, {'0', ')', 0x0B}, {'-', '_', 0x0C}, {'=', '+', 0x0D},
    {'q', 'Q', 0x10}, {'w', 'W', 0x11}, {'e', 'E', 0x12}, {'r', 'R', 0x13},
    {'t', 'T', 0x14}, {'y', 'Y', 0x15}, {'u', 'U', 0x16}, {'i', 'I', 0x17},
    {'o', 'O', 0x18}, {'p', 'P', 0x19}, {'[', '{', 0x1A}, {']', '}', 0x1B},
    {'a', 'A', 0x1E}, {'s', 'S', 0x1F}, {'d', 'D', 0x20}, {'f', 'F', 0x21},
    {'g', 'G', 0x22}, {'h', 'H', 0x23}, {'j', 'J', 0x24}, {'k', 'K', 0x25},
    {'l', 'L', 0x26}, {';', ':', 0x27}, {'\'', '"', 0x28}, {'`', '~', 0x29},
    {'\\', '|', 0x2B}, {'z', 'Z', 0x2C}, {'x', 'X', 0x2D}, {'c', 'C', 0x2E},
    {'v', 'V', 0x2F}, {'b', 'B', 0x30}, {'n', 'N', 0x31}, {'m', 'M', 0x32},
    {',', '<', 0x33}, {'.', '>', 0x34}, {'/', '?', 0x35}, {' ', ' ', 0x39},
}};

uint16_t word(uint8_t scan, uint8_t ch) { return static_cast<uint16_t>(scan << 8 | ch); }


}  // namespace

std::optional<uint16_t> key_word_for_char(char c) {
  for (const auto& k : kCharKeys) {
    if (k.plain == c) return word(k.scan, static_cast<uint8_t>(c));
    if (k.shifted == c) return word(k.scan, static_cast<uint8_t>(c));
  }
  return std::nullopt;
}

std::optional<char> shifted_char(char plain) {
  for (const auto& k : kCharKeys)
    if (k.plain == plain) return k.shifted;
  return std::nullopt;
}

std::optional<uint16_t> key_word_for_script_name(std::string_view name) {
  if (auto w = key_word_for_name(name)) return w;
  if (name.size() == 1) return key_word_for_char(name[0]);
  return std::nullopt;
}

}  // namespace pc
