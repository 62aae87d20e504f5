#pragma once
// How the page's keyboard becomes the BIOS's: a DOM key event (KeyboardEvent.code, the
// physical key of a US keyboard, and the modifier state) turned into an INT 16h key word and
// the shift flags byte at 0040:0017h, through the same key table the window and the scripts
// use. Plain C++, so the rules can be tried without a browser.
//
// Key words follow INT 16h function 00h: Alt is looked at first, then Ctrl, then Shift, and a
// combination that function 00h has no word for is dropped, as the BIOS drops it. The keypad
// gives digits with NumLock on (Shift turns that round).
#include <cstdint>
#include <optional>
#include <string_view>

namespace pc {

// The modifier state of a DOM key event (KeyboardEvent.shiftKey ... getModifierState).
namespace web_mod {
inline constexpr uint8_t kShift = 0x01;
inline constexpr uint8_t kCtrl = 0x02;
inline constexpr uint8_t kAlt = 0x04;
inline constexpr uint8_t kCapsLock = 0x08;
inline constexpr uint8_t kNumLock = 0x10;
inline constexpr uint8_t kScrollLock = 0x20;
}  // namespace web_mod

// The key word for a key going down; empty for keys that make none (a modifier alone, a
// combination the BIOS drops, a key a PC keyboard does not have).
std::optional<uint16_t> web_key_word(std::string_view code, uint8_t mods);

// The shift flags byte after a key event: Shift, Ctrl and Alt say which of those are held
// (the left or right Shift key by the key that went down), the locks follow the page's lock
// state, and Insert turns over each time Ins goes down (the grey key, or keypad 0 when it is
// not a digit).
uint8_t web_shift_flags(uint8_t before, std::string_view code, bool down, uint8_t mods);

}  // namespace pc
