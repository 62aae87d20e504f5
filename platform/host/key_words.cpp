/*
 * Converts between key names, typed characters, keypad keys and 16-bit BIOS key words, by
 * searching three constant tables: character keys, special keys and keypad keys. A name loses at
 * most one modifier prefix and then goes through the keypad names, the special keys and the single
 * characters in that order. The way back from a word to a name searches the same tables, and where
 * several keys share a word the order of the searches decides which name comes out. Nothing is
 * kept between calls. A forward lookup that finds no key returns an empty optional, while the way
 * back ends in a hex form.
 */
#include "platform/host/key_words.h"

#include <array>
#include <cstdio>

#include "platform/dos/dos_names.h"

namespace pc {

namespace {

constexpr uint16_t word(uint8_t scan, uint8_t ch) { return static_cast<uint16_t>(scan << 8 | ch); }

// Both characters of a key share its scan code, so '1' and '!' differ only in the low byte: 0231h
// and 0221h.
struct CharKey {
  char plain, shifted;
  uint8_t scan;
};

// The printing keys of a US keyboard.
constexpr std::array<CharKey, 47> kCharKeys{{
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
    {',', '<', 0x33}, {'.', '>', 0x34}, {'/', '?', 0x35},
}};

// A special key and the words it gives plain and with each modifier (0: no such word, the
// BIOS drops the combination).
struct SpecialKey {
  std::string_view name;
  uint16_t plain, shift, ctrl, alt;
};

constexpr std::array<SpecialKey, 27> kSpecialKeys{{
    {"Esc", 0x011B, 0x011B, 0x011B, 0},
    {"Backspace", 0x0E08, 0x0E08, 0x0E7F, 0},
    {"Tab", 0x0F09, 0x0F00, 0, 0},
    {"Enter", 0x1C0D, 0x1C0D, 0x1C0A, 0},
    {"Space", 0x3920, 0x3920, 0x3920, 0x3920},
    {"F1", 0x3B00, 0x5400, 0x5E00, 0x6800},
    {"F2", 0x3C00, 0x5500, 0x5F00, 0x6900},
    {"F3", 0x3D00, 0x5600, 0x6000, 0x6A00},
    {"F4", 0x3E00, 0x5700, 0x6100, 0x6B00},
    {"F5", 0x3F00, 0x5800, 0x6200, 0x6C00},
    {"F6", 0x4000, 0x5900, 0x6300, 0x6D00},
    {"F7", 0x4100, 0x5A00, 0x6400, 0x6E00},
    {"F8", 0x4200, 0x5B00, 0x6500, 0x6F00},
    {"F9", 0x4300, 0x5C00, 0x6600, 0x7000},
    {"F10", 0x4400, 0x5D00, 0x6700, 0x7100},
    {"F11", 0x8500, 0x8700, 0x8900, 0x8B00},
    {"F12", 0x8600, 0x8800, 0x8A00, 0x8C00},
    {"Home", 0x4700, 0x4700, 0x7700, 0},
    {"Up", 0x4800, 0x4800, 0, 0},
    {"PgUp", 0x4900, 0x4900, 0x8400, 0},
    {"Left", 0x4B00, 0x4B00, 0x7300, 0},
    {"Right", 0x4D00, 0x4D00, 0x7400, 0},
    {"End", 0x4F00, 0x4F00, 0x7500, 0},
    {"Down", 0x5000, 0x5000, 0, 0},
    {"PgDn", 0x5100, 0x5100, 0x7600, 0},
    {"Ins", 0x5200, 0x5200, 0, 0},
    {"Del", 0x5300, 0x5300, 0, 0},
}};

// Keypad keys: scan code, NumLock character, and the word without NumLock.
struct PadKey {
  char key;
  uint8_t scan;
  uint16_t cursor;  // the word with NumLock off (0: same as with it)
};
constexpr std::array<PadKey, 15> kPadKeys{{
    {'7', 0x47, 0x4700}, {'8', 0x48, 0x4800}, {'9', 0x49, 0x4900}, {'-', 0x4A, 0},
    {'4', 0x4B, 0x4B00}, {'5', 0x4C, 0x4C00}, {'6', 0x4D, 0x4D00}, {'+', 0x4E, 0},
    {'1', 0x4F, 0x4F00}, {'2', 0x50, 0x5000}, {'3', 0x51, 0x5100}, {'0', 0x52, 0x5200},
    {'.', 0x53, 0x5300}, {'*', 0x37, 0},      {'/', 0x35, 0},
}};

// The prefix alone does not match: something must follow it, so callers can cut it off and have at
// least one character left.
bool starts_with(std::string_view s, std::string_view prefix) {
  return s.size() > prefix.size() && dosname::same_folded(s.substr(0, prefix.size()), prefix);
}

// Finds the key by either of its characters, so '!' and '1' give the same entry. Space is not in
// the table and gives null; callers that accept it handle it themselves.
const CharKey* char_key(char c) {
  for (const auto& k : kCharKeys)
    if (k.plain == c || k.shifted == c) return &k;
  return nullptr;
}

enum class Mod { None, Shift, Ctrl, Alt };

// Takes what follows "Keypad". "5-NoNumLock" loses its suffix and gives key '5' with NumLock off,
// hence 4C00h.
std::optional<uint16_t> keypad(std::string_view rest, Mod mod) {
  bool num_lock = true;
  constexpr std::string_view kOff = "-NoNumLock";
  if (rest.size() > kOff.size() && dosname::same_folded(rest.substr(rest.size() - kOff.size()), kOff)) {
    num_lock = false;
    rest = rest.substr(0, rest.size() - kOff.size());
  }
  char key;
  if (dosname::same_folded(rest, "Enter")) key = '\r';
  else if (rest.size() == 1) key = rest[0];
  else return std::nullopt;
  // With Ctrl or Alt the only keypad key that makes a word is Ctrl with Enter, 1C0Ah.
  if (mod == Mod::Ctrl || mod == Mod::Alt) {
    if (mod == Mod::Alt && key >= '0' && key <= '9') return std::nullopt;  // ASCII entry
    if (key == '\r') return mod == Mod::Ctrl ? word(0x1C, 0x0A) : std::optional<uint16_t>{};
    return std::nullopt;
  }
  return key_word_for_keypad(key, num_lock, mod == Mod::Shift);
}

// Expects the modifier already cut off the name. A second one left in it, as in "Ctrl-Alt-x",
// matches no table and gives an empty result.
std::optional<uint16_t> with_modifier(std::string_view name, Mod mod) {
  if (starts_with(name, "Keypad")) return keypad(name.substr(6), mod);
  for (const auto& k : kSpecialKeys) {
    if (!dosname::same_folded(k.name, name)) continue;
    uint16_t w = mod == Mod::None    ? k.plain
                 : mod == Mod::Shift ? k.shift
                 : mod == Mod::Ctrl  ? k.ctrl
                                     : k.alt;
    // The table's 0 must become an empty result here, or callers would take it for a real word.
    if (w == 0) return std::nullopt;
    return w;
  }
  if (name.size() != 1) return std::nullopt;
  char c = name[0];
  const CharKey* k = char_key(c);
  if (!k) return std::nullopt;
  switch (mod) {
    case Mod::None:
      // The character itself goes into the word, so "A" gives 1E41h without a modifier, the same
      // as "Shift-a".
      return word(k->scan, static_cast<uint8_t>(c));
    case Mod::Shift:
      return word(k->scan, static_cast<uint8_t>(k->shifted));
    case Mod::Ctrl: {
      // Letters give 1 to 26 whichever case was named: Ctrl-C is 2E03h.
      if (k->plain >= 'a' && k->plain <= 'z')
        return word(k->scan, static_cast<uint8_t>(k->plain - 'a' + 1));
      switch (k->plain) {
        case '[': return word(k->scan, 0x1B);
        case '\\': return word(k->scan, 0x1C);
        case ']': return word(k->scan, 0x1D);
        case '6': return word(k->scan, 0x1E);
        case '-': return word(k->scan, 0x1F);
        // Character 0 is a real result here: the word is 0300h, not a missing key.
        case '2': return word(k->scan, 0x00);
        default: return std::nullopt;
      }
    }
    case Mod::Alt:
      // Alt with the top row gives scan codes 78h-83h, with a letter its own scan code.
      if (k->scan >= 0x02 && k->scan <= 0x0D) return word(static_cast<uint8_t>(k->scan + 0x76), 0);
      if ((k->plain >= 'a' && k->plain <= 'z')) return word(k->scan, 0);
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<uint16_t> key_word_for_keypad(char key, bool num_lock, bool shift) {
  if (key == '\r') return word(0x1C, 0x0D);
  for (const auto& p : kPadKeys) {
    if (p.key != key) continue;
    // Shift inverts NumLock: '7' gives 4737h when just one of the two is on, and 4700h when both
    // or neither are.
    bool digit = num_lock != shift;
    if (p.cursor == 0 || digit) return word(p.scan, static_cast<uint8_t>(key));
    return p.cursor;
  }
  return std::nullopt;
}

std::optional<uint16_t> key_word_for_name(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (name.size() > 1) {
    // Only the first prefix is cut, so "Ctrl--" leaves "-" and gives 0C1Fh.
    if (starts_with(name, "Shift-")) return with_modifier(name.substr(6), Mod::Shift);
    if (starts_with(name, "Ctrl-")) return with_modifier(name.substr(5), Mod::Ctrl);
    if (starts_with(name, "Alt-")) return with_modifier(name.substr(4), Mod::Alt);
  }
  return with_modifier(name, Mod::None);
}

std::string key_name_for_word(uint16_t w) {
  uint8_t ch = static_cast<uint8_t>(w);
  uint8_t scan = static_cast<uint8_t>(w >> 8);
  // Printing characters name themselves (the main keyboard's, not the keypad's).
  if (ch > 0x20 && ch < 0x7F) {
    const CharKey* k = char_key(static_cast<char>(ch));
    // The scan code tells the main '7' (0837h) from the keypad's (4737h). The slash has scan code
    // 35h on both, so 352Fh is always named "/".
    if (k && k->scan == scan) return std::string(1, static_cast<char>(ch));
  }
  // Searched before the keypad, so 4700h is "Home" and 1C0Dh is "Enter". Plain is tested first
  // because some keys repeat that word under a modifier.
  for (const auto& k : kSpecialKeys) {
    if (k.plain == w) return std::string(k.name);
    if (k.shift == w) return "Shift-" + std::string(k.name);
    if (k.ctrl == w) return "Ctrl-" + std::string(k.name);
    if (k.alt == w) return "Alt-" + std::string(k.name);
  }
  for (const auto& p : kPadKeys) {
    if (scan == p.scan && ch == static_cast<uint8_t>(p.key))
      return "Keypad" + std::string(1, p.key);
    // Special keys have already claimed the other cursor words, which leaves 4C00h,
    // "Keypad5-NoNumLock".
    if (p.cursor == w) return "Keypad" + std::string(1, p.key) + "-NoNumLock";
  }
  // Runs the forward lookup on each key with this scan code and compares words, so both directions
  // follow the same rules. The view has length 1 because the character has no terminator.
  for (const auto& k : kCharKeys) {
    if (k.scan != scan) continue;
    if (ch == 0) {
      std::optional<uint16_t> a = with_modifier(std::string_view(&k.plain, 1), Mod::Alt);
      if (a && *a == w) {
        return std::string("Alt-") + dosname::to_upper(k.plain);
      }
    }
    std::optional<uint16_t> c = with_modifier(std::string_view(&k.plain, 1), Mod::Ctrl);
    if (c && *c == w) {
      return std::string("Ctrl-") + dosname::to_upper(k.plain);
    }
  }
  // Alt on the top row changes the scan code, so the loop above cannot find these: 7800h is 02h +
  // 76h, "Alt-1".
  for (const auto& k : kCharKeys) {
    if (scan == static_cast<uint8_t>(k.scan + 0x76) && ch == 0 && k.scan <= 0x0D)
      return std::string("Alt-") + k.plain;
  }
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", w);
  return std::string(buf) + "h";
}

std::optional<uint16_t> key_word_for_char(char c) {
  if (c == ' ') return word(0x39, ' ');
  if (const CharKey* k = char_key(c)) return word(k->scan, static_cast<uint8_t>(c));
  return std::nullopt;
}

// Looks at unshifted characters only: 'A' or '!' gives an empty result.
std::optional<char> shifted_char(char plain) {
  if (plain == ' ') return ' ';
  for (const auto& k : kCharKeys)
    if (k.plain == plain) return k.shifted;
  return std::nullopt;
}

// The second lookup matters for a single blank, which the name lookup does not know and which
// gives 3920h here.
std::optional<uint16_t> key_word_for_script_name(std::string_view name) {
  if (auto w = key_word_for_name(name)) return w;
  if (name.size() == 1) return key_word_for_char(name[0]);
  return std::nullopt;
}

}  // namespace pc
