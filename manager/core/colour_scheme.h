#pragma once
// The manager's screen colours: 39 text attributes, slot 0 first, kept between runs in
// TAM.PAL (39 bytes, no header). Every part of the manager's screen names its slot by
// number (ui::slot) or by its editor label.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/machine.h"
#include "shared/ui/scheme.h"

namespace manager {

struct ColourScheme {
  ui::SchemeBytes slots = ui::kDefaultScheme;
  uint8_t& operator[](std::size_t i) { return slots[i]; }
  uint8_t operator[](std::size_t i) const { return slots[i]; }
};

// The colour editor's 60 items: a role digit, then the label padded to 27 characters.
// Role 0: foreground of a slot whose background is the next item; 1: that background;
// 2: foreground of a slot of its own; 3: background of a slot of its own. Walking the
// items from the first, the slot number goes up after every item of role 1, 2 or 3.
inline constexpr std::size_t kColourItemCount = 60;
extern const std::array<std::string_view, kColourItemCount> kColourItems;

struct ColourItem {
  uint8_t role = 0;
  std::string_view label;  // 27 characters
  uint8_t slot = 0;
  bool background = false;  // the item edits the high nibble
};
ColourItem colour_item(std::size_t index);

void set_default_colours(ColourScheme& scheme);
// Finds TAM.PAL in the current directory and reads its first 39 bytes; a missing,
// unreadable or short file gives the defaults.
void load_colour_scheme(pc::Machine& m, ColourScheme& scheme);

}  // namespace manager
