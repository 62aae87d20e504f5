/*
 * Tries the shared key names first; the character look-up after them adds the single blank.
 */
#include "platform/host/keymap.h"


#include "platform/host/keys.h"

namespace pc {

std::optional<uint16_t> key_word_for_script_name(std::string_view name) {
  if (auto w = key_word_for_name(name)) return w;
  if (name.size() == 1) return key_word_for_char(name[0]);
  return std::nullopt;
}

}  // namespace pc
