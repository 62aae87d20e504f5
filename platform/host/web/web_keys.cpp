/*
 * Turns the page's physical key codes and modifier bits into BIOS key words and the keyboard's
 * shift flags. A key word is looked for first among the named keys, then on the keypad, then among
 * the printing keys of a US layout; a code found in none of them gives no word. The shift flags
 * are worked out separately from the flags before the event, which the caller passes in, so
 * nothing is remembered here between calls.
 */
#include "platform/host/web/web_keys.h"

#include <string>

#include "platform/hardware/keyboard.h"
#include "platform/host/key_words.h"

namespace pc {

namespace {

// The US character on a printing key, by its physical position.
std::optional<char> us_char(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<char>(code[3] - 'A' + 'a');
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
    return code[5];
  struct Named {
    std::string_view code;
    char c;
  };
  static constexpr Named kPunctuation[] = {
      {"Minus", '-'},        {"Equal", '='},         {"BracketLeft", '['}, {"BracketRight", ']'},
      {"Backslash", '\\'},   {"IntlBackslash", '\\'}, {"Semicolon", ';'},  {"Quote", '\''},
      {"Backquote", '`'},    {"Comma", ','},         {"Period", '.'},      {"Slash", '/'},
  };
  for (const auto& n : kPunctuation)
    if (n.code == code) return n.c;
  return std::nullopt;
}

// Keys that the shared key table names.
std::optional<std::string_view> special_name(std::string_view code) {
  struct Named {
    std::string_view code, name;
  };
  static constexpr Named kSpecial[] = {
      {"Escape", "Esc"}, {"Backspace", "Backspace"}, {"Tab", "Tab"},   {"Enter", "Enter"},
      {"Space", "Space"}, {"Home", "Home"},          {"ArrowUp", "Up"}, {"PageUp", "PgUp"},
      {"ArrowLeft", "Left"}, {"ArrowRight", "Right"}, {"End", "End"}, {"ArrowDown", "Down"},
      {"PageDown", "PgDn"}, {"Insert", "Ins"},        {"Delete", "Del"},
  };
  for (const auto& n : kSpecial)
    if (n.code == code) return n.name;
  // F1 ... F12
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
    const std::string_view digits = code.substr(1);
    // F13 and above are refused. The result is a view into the caller's own string, so it must not
    // outlive it.
    if (digits.size() == 1 || digits == "10" || digits == "11" || digits == "12") return code;
  }
  return std::nullopt;
}

// The keypad key as key_word_for_keypad names it.
std::optional<char> pad_key(std::string_view code) {
  if (code.size() == 7 && code.substr(0, 6) == "Numpad" && code[6] >= '0' && code[6] <= '9')
    return code[6];
  if (code == "NumpadDecimal") return '.';
  if (code == "NumpadAdd") return '+';
  if (code == "NumpadSubtract") return '-';
  if (code == "NumpadMultiply") return '*';
  if (code == "NumpadDivide") return '/';
  if (code == "NumpadEnter") return '\r';
  return std::nullopt;
}

// Gives one prefix at most, Alt before Ctrl before Shift: Ctrl+Shift+F1 is looked up as "Ctrl-F1".
std::string modifier_prefix(uint8_t mods) {
  if (mods & web_mod::kAlt) return "Alt-";
  if (mods & web_mod::kCtrl) return "Ctrl-";
  if (mods & web_mod::kShift) return "Shift-";
  return "";
}

}  // namespace

std::optional<uint16_t> web_key_word(std::string_view code, uint8_t mods) {
  const bool shift = mods & web_mod::kShift, ctrl = mods & web_mod::kCtrl, alt = mods & web_mod::kAlt;
  if (auto name = special_name(code)) return key_word_for_name(modifier_prefix(mods) + std::string(*name));
  if (auto pad = pad_key(code)) {
    // With Alt or Ctrl the key is looked up by name, as in "Ctrl-Keypad5", and Num Lock plays no
    // part. Enter, held as a carriage return, has to be spelled out for that.
    if (alt || ctrl) {
      std::string name = *pad == '\r' ? std::string("Enter") : std::string(1, *pad);
      return key_word_for_name(modifier_prefix(mods) + "Keypad" + name);
    }
    return key_word_for_keypad(*pad, (mods & web_mod::kNumLock) != 0, shift);
  }
  auto c = us_char(code);
  if (!c) return std::nullopt;
  // Alt wins over Ctrl, and Shift is ignored with either: the name ends in the unshifted
  // character, as in "Alt-a".
  if (alt) return key_word_for_name(std::string("Alt-") + *c);
  if (ctrl) return key_word_for_name(std::string("Ctrl-") + *c);
  const bool letter = *c >= 'a' && *c <= 'z';
  // Shift and Caps Lock cancel out on a letter, so both together give "a"; on other keys Caps Lock
  // does nothing, and Digit1 stays "1". A character without a shifted form is kept as it is.
  const bool upper = letter ? shift != ((mods & web_mod::kCapsLock) != 0) : shift;
  return key_word_for_char(upper ? shifted_char(*c).value_or(*c) : *c);
}

uint8_t web_shift_flags(uint8_t before, std::string_view code, bool down, uint8_t mods) {
  constexpr uint8_t kSides = shift::kLeftShift | shift::kRightShift;
  // The page tells whether a Shift is held, not which: the Shift keys' own events say that.
  uint8_t sides = before & kSides;
  if (code == "ShiftLeft")
    sides = static_cast<uint8_t>(down ? sides | shift::kLeftShift : sides & ~shift::kLeftShift);
  else if (code == "ShiftRight")
    sides = static_cast<uint8_t>(down ? sides | shift::kRightShift : sides & ~shift::kRightShift);
  // The modifier bits overrule the remembered sides, so a Shift whose release was never seen does
  // not stay down.
  if (!(mods & web_mod::kShift)) sides = 0;
  else if (!sides) sides = shift::kLeftShift;  // held since before the page had the focus
  // Only the Insert state and the Shift sides come from the flags before; the other bits are
  // rebuilt from mods at every event.
  uint8_t f = static_cast<uint8_t>((before & shift::kInsert) | sides);
  if (mods & web_mod::kCtrl) f |= shift::kCtrl;
  if (mods & web_mod::kAlt) f |= shift::kAlt;
  if (mods & web_mod::kNumLock) f |= shift::kNumLock;
  if (mods & web_mod::kCapsLock) f |= shift::kCapsLock;
  if (mods & web_mod::kScrollLock) f |= shift::kScrollLock;
  const bool num = (mods & web_mod::kNumLock) != 0, shifted = (mods & web_mod::kShift) != 0;
  // Keypad 0 acts as Insert when Num Lock and Shift are both off or both on; with just one of them
  // it types a digit.
  const bool ins_key = code == "Insert" || (code == "Numpad0" && num == shifted);
  // Insert is a toggle: it flips on the press, while the release leaves it alone.
  if (down && ins_key && !(mods & (web_mod::kAlt | web_mod::kCtrl))) f ^= shift::kInsert;
  return f;
}

}  // namespace pc
