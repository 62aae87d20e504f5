// The page's keys through the one key table: DOM key codes and modifier states to BIOS key
// words and shift flags, as a US keyboard and its BIOS give them.
#include "platform/host/web/web_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/hardware/keyboard.h"
#include "platform/host/key_words.h"

namespace {

using pc::web_key_word;
namespace mod = pc::web_mod;

std::optional<uint16_t> named(const char* name) { return pc::key_word_for_name(name); }

TEST(WebKeys, CodesAndModifiersGiveTheBiosWords) {
  struct Case {
    const char* code;
    uint8_t mods;
    std::optional<uint16_t> want;
  };
  const Case cases[] = {
      {"KeyA", 0, 0x1E61},
      {"KeyA", mod::kShift, 0x1E41},
      {"KeyA", mod::kCapsLock, 0x1E41},
      {"KeyA", mod::kCapsLock | mod::kShift, 0x1E61},
      {"KeyC", mod::kCtrl, 0x2E03},           // Ctrl-C reaches the program
      {"KeyX", mod::kAlt, named("Alt-X")},
      {"Digit1", mod::kShift, 0x0221},        // '!'
      {"Digit1", mod::kCapsLock, 0x0231},     // Caps Lock leaves digits alone
      {"Slash", 0, 0x352F},
      {"Backslash", 0, 0x2B5C},
      {"IntlBackslash", 0, 0x2B5C},
      {"Enter", 0, 0x1C0D},
      {"Escape", 0, 0x011B},
      {"F1", 0, 0x3B00},
      {"F10", mod::kAlt, named("Alt-F10")},
      {"F12", 0, 0x8600},
      {"ArrowUp", 0, 0x4800},
      {"Tab", mod::kShift, 0x0F00},
      {"Delete", 0, named("Del")},
      {"Numpad7", mod::kNumLock, 0x4737},     // NumLock: the digit, with the keypad scan code
      {"Numpad7", 0, 0x4700},                 // without: Home
      {"Numpad7", mod::kNumLock | mod::kShift, 0x4700},
      {"NumpadEnter", 0, pc::key_word_for_keypad('\r', false, false)},
      {"ShiftLeft", mod::kShift, std::nullopt},  // a modifier alone makes no word
      {"MetaLeft", 0, std::nullopt},
      {"Tab", mod::kAlt, std::nullopt},          // no INT 16h 00h word: dropped
      {"KeyQ", mod::kAlt | mod::kCtrl, named("Alt-q")},
      {"F13", 0, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(web_key_word(c.code, c.mods), c.want) << c.code << " mods " << int(c.mods);
}

TEST(WebKeys, ShiftFlagsFollowTheKeysAndLocks) {
  using namespace pc::shift;
  // Right Shift down: the right bit only; then left as well; then right up.
  uint8_t f = pc::web_shift_flags(0, "ShiftRight", true, mod::kShift);
  EXPECT_EQ(f, kRightShift);
  f = pc::web_shift_flags(f, "ShiftLeft", true, mod::kShift);
  EXPECT_EQ(f, kRightShift | kLeftShift);
  f = pc::web_shift_flags(f, "ShiftRight", false, mod::kShift);
  EXPECT_EQ(f, kLeftShift);
  // The page says no Shift is held (released while away): none is.
  EXPECT_EQ(pc::web_shift_flags(kLeftShift, "KeyA", true, 0), 0);
  // Held since before the page had the focus: counted as the left one.
  EXPECT_EQ(pc::web_shift_flags(0, "KeyA", true, mod::kShift), kLeftShift);
  EXPECT_EQ(pc::web_shift_flags(0, "ControlLeft", true, mod::kCtrl | mod::kNumLock), kCtrl | kNumLock);
  EXPECT_EQ(pc::web_shift_flags(kCtrl, "ControlLeft", false, 0), 0);
  EXPECT_EQ(pc::web_shift_flags(0, "AltRight", true, mod::kAlt | mod::kCapsLock | mod::kScrollLock),
            kAlt | kCapsLock | kScrollLock);
  // Insert turns over on Ins, and on keypad 0 only where it is not a digit.
  f = pc::web_shift_flags(0, "Insert", true, 0);
  EXPECT_EQ(f, kInsert);
  EXPECT_EQ(pc::web_shift_flags(f, "Insert", false, 0), kInsert);
  EXPECT_EQ(pc::web_shift_flags(f, "Insert", true, 0), 0);
  EXPECT_EQ(pc::web_shift_flags(0, "Numpad0", true, mod::kNumLock), kNumLock);
  EXPECT_EQ(pc::web_shift_flags(0, "Numpad0", true, 0), kInsert);
}

}  // namespace
