#pragma once
// Key words for typed characters and key names, the way a US keyboard and its BIOS make them.
// Names (Esc, F1, Alt-X, Keypad5 ...) come from the shared key table; this adds the plain
// characters a script types or a window receives as text.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/host/keys.h"

namespace pc {

// A key name as scripts write it: the shared table's names, plus any single printable
// character ("a", "A", "!").
std::optional<uint16_t> key_word_for_script_name(std::string_view name);

}  // namespace pc
