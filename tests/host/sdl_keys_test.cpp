// The window's keyboard as the BIOS sees it: key words, shift flags and Alt-keypad codes.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/hardware/keyboard.h"
#include "platform/host/window/sdl_keys.h"

namespace pc {
namespace {

TEST(HostWindowKeys, KeyWordsFollowTheBiosRules) {
  struct Case {
    SDL_Scancode sc;
    uint16_t mod;
    int word;  // -1: the BIOS has no word, the key is dropped
  };
  const Case cases[] = {
      {SDL_SCANCODE_A, KMOD_NONE, 0x1E61},
      {SDL_SCANCODE_A, KMOD_LSHIFT, 0x1E41},
      {SDL_SCANCODE_A, KMOD_CAPS, 0x1E41},
      {SDL_SCANCODE_A, KMOD_CAPS | KMOD_RSHIFT, 0x1E61},
      {SDL_SCANCODE_1, KMOD_CAPS, 0x0231},  // CapsLock leaves the top row alone
      {SDL_SCANCODE_1, KMOD_LSHIFT, 0x0221},
      {SDL_SCANCODE_SLASH, KMOD_LSHIFT, 0x353F},
      {SDL_SCANCODE_C, KMOD_LCTRL, 0x2E03},
      {SDL_SCANCODE_6, KMOD_RCTRL, 0x071E},
      {SDL_SCANCODE_X, KMOD_LALT, 0x2D00},
      {SDL_SCANCODE_X, KMOD_LALT | KMOD_LCTRL, 0x2D00},  // Alt comes first
      {SDL_SCANCODE_3, KMOD_RALT, 0x7A00},
      {SDL_SCANCODE_SEMICOLON, KMOD_LALT, -1},
      {SDL_SCANCODE_F1, KMOD_NONE, 0x3B00},
      {SDL_SCANCODE_F1, KMOD_LSHIFT, 0x5400},
      {SDL_SCANCODE_F10, KMOD_LCTRL, 0x6700},
      {SDL_SCANCODE_F4, KMOD_LALT, 0x6B00},
      {SDL_SCANCODE_LEFT, KMOD_NONE, 0x4B00},
      {SDL_SCANCODE_LEFT, KMOD_LCTRL, 0x7300},
      {SDL_SCANCODE_PAGEDOWN, KMOD_LCTRL, 0x7600},
      {SDL_SCANCODE_HOME, KMOD_RCTRL, 0x7700},
      {SDL_SCANCODE_TAB, KMOD_LSHIFT, 0x0F00},
      {SDL_SCANCODE_RETURN, KMOD_LCTRL, 0x1C0A},
      {SDL_SCANCODE_BACKSPACE, KMOD_LCTRL, 0x0E7F},
      {SDL_SCANCODE_ESCAPE, KMOD_LSHIFT, 0x011B},
      {SDL_SCANCODE_SPACE, KMOD_NONE, 0x3920},
      // The keypad: digits with NumLock, Shift turning it round, cursor keys without.
      {SDL_SCANCODE_KP_8, KMOD_NUM, 0x4838},
      {SDL_SCANCODE_KP_8, KMOD_NONE, 0x4800},
      {SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_LSHIFT, 0x4800},
      {SDL_SCANCODE_KP_8, KMOD_LSHIFT, 0x4838},
      {SDL_SCANCODE_KP_5, KMOD_NUM, 0x4C35},
      {SDL_SCANCODE_KP_PERIOD, KMOD_NONE, 0x5300},
      {SDL_SCANCODE_KP_PLUS, KMOD_NONE, 0x4E2B},
      {SDL_SCANCODE_KP_ENTER, KMOD_NONE, 0x1C0D},
      {SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, -1},
      {SDL_SCANCODE_NUMLOCKCLEAR, KMOD_NUM, -1},
  };
  for (const auto& c : cases) {
    auto w = window_key_word(c.sc, c.mod);
    if (c.word < 0) {
      EXPECT_FALSE(w.has_value()) << SDL_GetScancodeName(c.sc) << " mod " << c.mod;
    } else {
      ASSERT_TRUE(w.has_value()) << SDL_GetScancodeName(c.sc) << " mod " << c.mod;
      EXPECT_EQ(*w, c.word) << SDL_GetScancodeName(c.sc) << " mod " << c.mod;
    }
  }
}

TEST(HostWindowKeys, ShiftFlagsFollowTheKeysAndLocks) {
  // Whether or not SDL already counts the key of the event in its modifier state, the
  // flags come out the same.
  for (bool mod_counts_the_key : {false, true}) {
    SCOPED_TRACE(mod_counts_the_key);
    uint8_t f = shift::kNumLock;
    auto down = [&](SDL_Scancode sc, uint16_t before, uint16_t after) {
      f = window_shift_flags(f, sc, true, mod_counts_the_key ? after : before);
    };
    auto up = [&](SDL_Scancode sc, uint16_t before, uint16_t after) {
      f = window_shift_flags(f, sc, false, mod_counts_the_key ? after : before);
    };
    down(SDL_SCANCODE_LSHIFT, KMOD_NONE, KMOD_LSHIFT);
    EXPECT_EQ(f, shift::kLeftShift);  // the host's NumLock is off
    down(SDL_SCANCODE_RCTRL, KMOD_LSHIFT, KMOD_LSHIFT | KMOD_RCTRL);
    down(SDL_SCANCODE_LCTRL, KMOD_LSHIFT | KMOD_RCTRL, KMOD_LSHIFT | KMOD_CTRL);
    EXPECT_EQ(f, shift::kLeftShift | shift::kCtrl);
    up(SDL_SCANCODE_LCTRL, KMOD_LSHIFT | KMOD_CTRL, KMOD_LSHIFT | KMOD_RCTRL);
    EXPECT_EQ(f, shift::kLeftShift | shift::kCtrl);  // the right Ctrl is still down
    up(SDL_SCANCODE_RCTRL, KMOD_LSHIFT | KMOD_RCTRL, KMOD_LSHIFT);
    up(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, KMOD_NONE);
    EXPECT_EQ(f, 0);
    down(SDL_SCANCODE_RALT, KMOD_NONE, KMOD_RALT);
    EXPECT_EQ(f, shift::kAlt);
    up(SDL_SCANCODE_RALT, KMOD_RALT, KMOD_NONE);
    // SDL turns a lock over before it reports the lock key.
    down(SDL_SCANCODE_NUMLOCKCLEAR, KMOD_NUM, KMOD_NUM);
    down(SDL_SCANCODE_CAPSLOCK, KMOD_NUM | KMOD_CAPS, KMOD_NUM | KMOD_CAPS);
    EXPECT_EQ(f, shift::kNumLock | shift::kCapsLock);
    down(SDL_SCANCODE_RSHIFT, KMOD_NUM | KMOD_CAPS, KMOD_NUM | KMOD_CAPS | KMOD_RSHIFT);
    EXPECT_EQ(f, shift::kNumLock | shift::kCapsLock | shift::kRightShift);
    up(SDL_SCANCODE_RSHIFT, KMOD_NUM | KMOD_CAPS | KMOD_RSHIFT, KMOD_NUM | KMOD_CAPS);
    // Ins turns the insert state over; keypad 0 does so only when it is not a digit.
    down(SDL_SCANCODE_INSERT, KMOD_NUM, KMOD_NUM);
    EXPECT_TRUE(f & shift::kInsert);
    down(SDL_SCANCODE_KP_0, KMOD_NUM, KMOD_NUM);
    EXPECT_TRUE(f & shift::kInsert);
    down(SDL_SCANCODE_KP_0, KMOD_NUM | KMOD_LSHIFT, KMOD_NUM | KMOD_LSHIFT);
    EXPECT_FALSE(f & shift::kInsert);
  }
}

TEST(HostWindowKeys, AltAndKeypadDigitsTypeACharacterCode) {
  AltCodeEntry e;
  EXPECT_FALSE(e.key_down(SDL_SCANCODE_LALT, KMOD_LALT));
  EXPECT_TRUE(e.key_down(SDL_SCANCODE_KP_1, KMOD_LALT | KMOD_NUM));
  EXPECT_TRUE(e.key_down(SDL_SCANCODE_KP_3, KMOD_LALT));
  EXPECT_TRUE(e.key_down(SDL_SCANCODE_KP_0, KMOD_LALT));
  EXPECT_EQ(e.key_up(SDL_SCANCODE_KP_0, KMOD_LALT), std::nullopt);
  EXPECT_EQ(e.key_up(SDL_SCANCODE_LALT, KMOD_NONE), std::optional<uint16_t>(130));  // é in CP437
  // Past 255 the code wraps as on a PC; Alt alone, or Alt with another key, types nothing.
  for (auto sc : {SDL_SCANCODE_KP_3, SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_0}) e.key_down(sc, KMOD_RALT);
  EXPECT_EQ(e.key_up(SDL_SCANCODE_RALT, KMOD_NONE), std::optional<uint16_t>(300 % 256));
  e.key_down(SDL_SCANCODE_LALT, KMOD_LALT);
  EXPECT_EQ(e.key_up(SDL_SCANCODE_LALT, KMOD_NONE), std::nullopt);
  e.key_down(SDL_SCANCODE_KP_6, KMOD_LALT);
  EXPECT_FALSE(e.key_down(SDL_SCANCODE_X, KMOD_LALT));
  EXPECT_EQ(e.key_up(SDL_SCANCODE_LALT, KMOD_NONE), std::nullopt);
  // Ctrl-Alt with the keypad is no code.
  EXPECT_FALSE(e.key_down(SDL_SCANCODE_KP_6, KMOD_LALT | KMOD_LCTRL));
}

}  // namespace
}  // namespace pc
