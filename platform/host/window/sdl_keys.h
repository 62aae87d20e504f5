#pragma once
// How the window's keyboard becomes the BIOS's: SDL key events (physical key positions of a
// US keyboard and the modifier state) turned into INT 16h key words and the shift flags
// byte at 0040:0017h. Kept apart from the window so the rules can be tried without one.
//
// Key words follow INT 16h function 00h: Alt is looked at first, then Ctrl, then Shift, and
// a combination that function 00h has no word for is dropped, as the BIOS drops it. The
// keypad gives digits with NumLock on (Shift turns that round); Alt held while keypad
// digits are typed enters the character of that decimal code when Alt is let go.
#include <cstdint>
#include <optional>

namespace pc {

// The key word for a key going down (scancode: an SDL_Scancode; mod: SDL_Keymod bits).
std::optional<uint16_t> window_key_word(int scancode, uint16_t mod);

// The shift flags byte after a key event: the Shift, Ctrl and Alt bits say which of those
// keys are held, NumLock, CapsLock and ScrollLock follow the host's lock state, and Insert
// turns over each time Ins goes down (the grey key, or keypad 0 when it is not a digit).
uint8_t window_shift_flags(uint8_t before, int scancode, bool down, uint16_t mod);

// Alt and keypad digits: the code typed so far, -1 when none.
class AltCodeEntry {
 public:
  // A key went down with these modifiers. True when the key was a keypad digit typed with
  // Alt (and not Ctrl): it belongs to the code and gives no key word of its own.
  bool key_down(int scancode, uint16_t mod);
  // A key went up: when it was the last Alt key and digits were typed, the key word of the
  // code (scan code 0, the character in the low byte).
  std::optional<uint16_t> key_up(int scancode, uint16_t mod);

 private:
  int code_ = -1;
};

}  // namespace pc
