#pragma once
// The BIOS key words (scan code high, character low, as INT 16h 00h gives them) that the keys
// of a US keyboard make: by the key's name, as scripts and messages write it, by typed
// character and by keypad key; and the name for a word.
//
// Names: Esc Enter Tab Space Backspace Up Down Left Right Home End PgUp PgDn Ins Del F1-F12,
// Keypad0-Keypad9 Keypad. Keypad+ Keypad- Keypad* Keypad/ KeypadEnter (NumLock on: the
// digit; with "-NoNumLock" appended: NumLock off, the cursor key's word), single printable
// characters ("a", "A", "7", "!"), and the modifiers Shift-, Ctrl- and Alt- before a key
// name ("Shift-Tab", "Ctrl-C", "Alt-X", "Alt-F4", "Shift-a" = "A"). Named keys and modifiers
// match in any letter case; a single character is taken as it stands.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

std::optional<uint16_t> key_word_for_name(std::string_view name);

// The name of the key that makes this word ("Alt-S", "Enter", "a"); a word no key makes is
// shown as four hex digits and "h" ("E00Dh").
std::string key_name_for_word(uint16_t word);

// The word a keypad key gives (key: '0'-'9', '.', '+', '-', '*', '/', or '\r' for Enter)
// with the given NumLock and Shift state: Shift turns NumLock's meaning round, as on a PC.
std::optional<uint16_t> key_word_for_keypad(char key, bool num_lock, bool shift);

// The key word (scan code high, character low) that typing this ASCII character on a US
// keyboard gives, shift included. Empty for characters no key makes.
std::optional<uint16_t> key_word_for_char(char c);

// The character Shift gives on the key of this unshifted character ('1' -> '!', 'a' -> 'A').
std::optional<char> shifted_char(char plain);

// A key name as scripts write it: the names above, plus any single printable character
// ("a", "A", "!").
std::optional<uint16_t> key_word_for_script_name(std::string_view name);

}  // namespace pc
