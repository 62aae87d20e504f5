/*
 * Turns SDL key events into key words and the shift flags byte, working from physical scancodes so
 * that the host's keyboard layout plays no part. For a key going down, three lookups are tried in
 * turn: named keys, keypad keys, then printing keys; the shared key table supplies the word. Alt
 * with keypad digits is kept apart in AltCodeEntry, the only state held here between events. The
 * window's event loop asks it first and looks up a key word only when it did not take the key.
 */
#include "platform/host/window/sdl_keys.h"

#include <SDL.h>

#include <string>

#include "platform/hardware/keyboard.h"
#include "platform/host/key_words.h"

namespace pc {

namespace {

// The US character on a printing key, by its physical position.
std::optional<char> us_char(SDL_Scancode sc) {
  // SDL numbers the letters in a row and the digits 1 to 9 in a row, with 0 after 9, so 0 needs
  // its own case below.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<char>('a' + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return static_cast<char>('1' + (sc - SDL_SCANCODE_1));
  switch (sc) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_MINUS: return '-';
    case SDL_SCANCODE_EQUALS: return '=';
    case SDL_SCANCODE_LEFTBRACKET: return '[';
    case SDL_SCANCODE_RIGHTBRACKET: return ']';
    case SDL_SCANCODE_BACKSLASH: return '\\';
    case SDL_SCANCODE_SEMICOLON: return ';';
    case SDL_SCANCODE_APOSTROPHE: return '\'';
    case SDL_SCANCODE_GRAVE: return '`';
    case SDL_SCANCODE_COMMA: return ',';
    case SDL_SCANCODE_PERIOD: return '.';
    case SDL_SCANCODE_SLASH: return '/';
    default: return std::nullopt;
  }
}

// Keys that the shared key table names.
const char* special_name(SDL_Scancode sc) {
  switch (sc) {
    case SDL_SCANCODE_ESCAPE: return "Esc";
    case SDL_SCANCODE_BACKSPACE: return "Backspace";
    case SDL_SCANCODE_TAB: return "Tab";
    case SDL_SCANCODE_RETURN: return "Enter";
    case SDL_SCANCODE_SPACE: return "Space";
    case SDL_SCANCODE_F1: return "F1";
    case SDL_SCANCODE_F2: return "F2";
    case SDL_SCANCODE_F3: return "F3";
    case SDL_SCANCODE_F4: return "F4";
    case SDL_SCANCODE_F5: return "F5";
    case SDL_SCANCODE_F6: return "F6";
    case SDL_SCANCODE_F7: return "F7";
    case SDL_SCANCODE_F8: return "F8";
    case SDL_SCANCODE_F9: return "F9";
    case SDL_SCANCODE_F10: return "F10";
    case SDL_SCANCODE_HOME: return "Home";
    case SDL_SCANCODE_UP: return "Up";
    case SDL_SCANCODE_PAGEUP: return "PgUp";
    case SDL_SCANCODE_LEFT: return "Left";
    case SDL_SCANCODE_RIGHT: return "Right";
    case SDL_SCANCODE_END: return "End";
    case SDL_SCANCODE_DOWN: return "Down";
    case SDL_SCANCODE_PAGEDOWN: return "PgDn";
    case SDL_SCANCODE_INSERT: return "Ins";
    case SDL_SCANCODE_DELETE: return "Del";
    default: return nullptr;
  }
}

// The keypad key as key_word_for_keypad names it.
std::optional<char> pad_key(SDL_Scancode sc) {
  switch (sc) {
    case SDL_SCANCODE_KP_0: return '0';
    case SDL_SCANCODE_KP_1: return '1';
    case SDL_SCANCODE_KP_2: return '2';
    case SDL_SCANCODE_KP_3: return '3';
    case SDL_SCANCODE_KP_4: return '4';
    case SDL_SCANCODE_KP_5: return '5';
    case SDL_SCANCODE_KP_6: return '6';
    case SDL_SCANCODE_KP_7: return '7';
    case SDL_SCANCODE_KP_8: return '8';
    case SDL_SCANCODE_KP_9: return '9';
    case SDL_SCANCODE_KP_PERIOD: return '.';
    case SDL_SCANCODE_KP_PLUS: return '+';
    case SDL_SCANCODE_KP_MINUS: return '-';
    case SDL_SCANCODE_KP_MULTIPLY: return '*';
    case SDL_SCANCODE_KP_DIVIDE: return '/';
    // Enter has no printable character of its own, so a carriage return stands for it;
    // window_key_word spells it out again when it builds a name.
    case SDL_SCANCODE_KP_ENTER: return '\r';
    default: return std::nullopt;
  }
}

// At most one prefix is given, the first that applies: Ctrl and Shift held with F1 make "Ctrl-F1".
const char* modifier_prefix(uint16_t mod) {
  if (mod & KMOD_ALT) return "Alt-";
  if (mod & KMOD_CTRL) return "Ctrl-";
  if (mod & KMOD_SHIFT) return "Shift-";
  return "";
}

bool is_alt_key(SDL_Scancode sc) { return sc == SDL_SCANCODE_LALT || sc == SDL_SCANCODE_RALT; }

}  // namespace

std::optional<uint16_t> window_key_word(int scancode, uint16_t mod) {
  const auto sc = static_cast<SDL_Scancode>(scancode);
  const bool shift = mod & KMOD_SHIFT, ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT;
  if (const char* name = special_name(sc)) return key_word_for_name(std::string(modifier_prefix(mod)) + name);
  if (auto pad = pad_key(sc)) {
    // With Alt or Ctrl the lock state no longer matters and the key goes by name, as in
    // "Ctrl-Keypad7" or "Alt-KeypadEnter".
    if (alt || ctrl) {
      std::string name = *pad == '\r' ? std::string("Enter") : std::string(1, *pad);
      return key_word_for_name(std::string(modifier_prefix(mod)) + "Keypad" + name);
    }
    return key_word_for_keypad(*pad, (mod & KMOD_NUM) != 0, shift);
  }
  auto c = us_char(sc);
  if (!c) return std::nullopt;
  if (alt) return key_word_for_name(std::string("Alt-") + *c);
  if (ctrl) return key_word_for_name(std::string("Ctrl-") + *c);
  const bool letter = *c >= 'a' && *c <= 'z';
  // CapsLock turns Shift round for letters only: with both on, A gives 'a', while 1 still gives
  // its shifted character.
  const bool upper = letter ? shift != ((mod & KMOD_CAPS) != 0) : shift;
  return key_word_for_char(upper ? shifted_char(*c).value_or(*c) : *c);
}

uint8_t window_shift_flags(uint8_t before, int scancode, bool down, uint16_t mod) {
  const auto sc = static_cast<SDL_Scancode>(scancode);
  // Only Insert is carried over from the old byte, since SDL has no state for it; the other bits
  // are built afresh from mod.
  uint8_t f = before & shift::kInsert;
  if (mod & KMOD_RSHIFT) f |= shift::kRightShift;
  if (mod & KMOD_LSHIFT) f |= shift::kLeftShift;
  if (mod & KMOD_CTRL) f |= shift::kCtrl;
  if (mod & KMOD_ALT) f |= shift::kAlt;
  if (mod & KMOD_NUM) f |= shift::kNumLock;
  if (mod & KMOD_CAPS) f |= shift::kCapsLock;
  if (mod & KMOD_SCROLL) f |= shift::kScrollLock;
  // The event's modifier state may or may not count the modifier key of this very event;
  // the key itself says for sure.
  auto held = [&](uint8_t bit) { f = static_cast<uint8_t>(down ? (f | bit) : (f & ~bit)); };
  // SDL_SCANCODE_UNKNOWN matches no case, so the caller can use it to refresh the flags from mod
  // alone when the window regains focus.
  switch (sc) {
    case SDL_SCANCODE_LSHIFT: held(shift::kLeftShift); break;
    case SDL_SCANCODE_RSHIFT: held(shift::kRightShift); break;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
      // One bit serves both Ctrl keys, so letting go of the left one while the right is held must
      // not clear it. Alt below works the same way.
      if (down || !(mod & (sc == SDL_SCANCODE_LCTRL ? KMOD_RCTRL : KMOD_LCTRL))) held(shift::kCtrl);
      break;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
      if (down || !(mod & (sc == SDL_SCANCODE_LALT ? KMOD_RALT : KMOD_LALT))) held(shift::kAlt);
      break;
    default: break;
  }
  // Keypad 0 is Ins when NumLock and Shift are both off or both on; with just one of them it is a
  // digit.
  const bool ins_key = sc == SDL_SCANCODE_INSERT ||
                       (sc == SDL_SCANCODE_KP_0 && ((mod & KMOD_NUM) != 0) == ((mod & KMOD_SHIFT) != 0));
  if (down && ins_key && !(mod & (KMOD_ALT | KMOD_CTRL))) f ^= shift::kInsert;
  return f;
}

bool AltCodeEntry::key_down(int scancode, uint16_t mod) {
  const auto sc = static_cast<SDL_Scancode>(scancode);
  if (!(mod & KMOD_ALT) || (mod & KMOD_CTRL)) return false;
  // SDL places keypad 0 right after keypad 9, so this one range covers all ten digits.
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_0) {
    int digit = sc == SDL_SCANCODE_KP_0 ? 0 : sc - SDL_SCANCODE_KP_1 + 1;
    // The code wraps at 256 after each digit: 3, 2, 1 goes 3, 32, then 321 % 256 = 65, the
    // character 'A'. A code of -1 starts from 0.
    code_ = ((code_ < 0 ? 0 : code_) * 10 + digit) % 256;
    return true;
  }
  // Alt's own key-down, which may repeat while it is held, must not wipe the digits typed so far.
  if (!is_alt_key(sc)) code_ = -1;  // another key between: no code
  return false;
}

std::optional<uint16_t> AltCodeEntry::key_up(int scancode, uint16_t mod) {
  const auto sc = static_cast<SDL_Scancode>(scancode);
  if (!is_alt_key(sc)) return std::nullopt;
  // The code is kept while the other Alt is down, so it is delivered once, when the last one goes
  // up.
  if (mod & (sc == SDL_SCANCODE_LALT ? KMOD_RALT : KMOD_LALT)) return std::nullopt;  // other Alt held
  int code = code_;
  // Cleared before the check so that the next Alt press starts with no digits.
  code_ = -1;
  // Zero is a typed code and is passed on; only -1 means that no digits were typed.
  if (code < 0) return std::nullopt;
  return static_cast<uint16_t>(code);
}

}  // namespace pc
