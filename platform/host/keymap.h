#pragma once
// Key words for typed characters and key names, the way a US keyboard and its BIOS make them.
// Names (Esc, F1, Alt-X, Keypad5 ...) come from the shared key table; this adds the plain
// characters a script types or a window receives as text.
#include <cstdint>
#include <optional>
#include <string_view>

namespace pc {

// The key word (scan code high, character low) that typing this ASCII character on a US
// keyboard gives, shift included. Empty for characters no key makes.
std::optional<uint16_t> key_word_for_char(char c);

// The character Shift gives on the key of this unshifted character ('1' -> '!', 'a' -> 'A').
std::optional<char> shifted_char(char plain);

// A key name as scripts write it: the shared table's names, plus any single printable
// character ("a", "A", "!").
std::optional<uint16_t> key_word_for_script_name(std::string_view name);

}  // namespace pc
