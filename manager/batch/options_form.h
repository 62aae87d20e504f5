#pragma once
// A picture's viewer switches as the options panel edits them: fourteen items, each on or
// off, six of them with a value field, and the stored switch text built from them. Also
// the video modes the panel's mode list offers for a picture.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "manager/batch/colour_count.h"
#include "platform/machine.h"

namespace manager::batch {

inline constexpr int kSwitchItems = 14;

struct SwitchItem {
  std::string_view label;  // 19 characters, space padded
  char letter;
  std::string_view zeros;  // the value field of a valued item as switched on; "" for a flag
};
// Items 1-14 in panel order (index 0 is item 1): C D P U F V T R S A X B H M.
extern const std::array<SwitchItem, kSwitchItems> kSwitchItemTable;
const SwitchItem& switch_item(int item);
// The item of a switch letter (either case), 0 when none.
int item_of_letter(char letter);

// The editing form: on/off per item and each value field's characters as shown.
struct PictureSwitches {
  std::array<bool, kSwitchItems + 1> on{};            // index 1-14
  std::array<std::string, kSwitchItems + 1> field{};  // "" when off or a flag

  friend bool operator==(const PictureSwitches&, const PictureSwitches&) = default;
};

// The form of a stored switch text: each letter ticks its item; a valued letter takes the
// fixed-width number that follows (missing digits count as 0).
PictureSwitches parse_switch_text(std::string_view text);
// The stored text: for items 1-14 in order, each ticked item's "/", letter and field.
std::string switch_text(const PictureSwitches& form);

// The items switching `item` on switches off, as a bit mask (bit k for item k).
uint16_t exclusions(int item);
// Switches an item on (its field shows zeros) and the items it excludes off.
void switch_on(PictureSwitches& form, int item);
// Switches an item off: its field is blanked and its value is 0.
void switch_off(PictureSwitches& form, int item);

// Puts a digit into a value field at character `pos` (not the colon). When the digit is
// the last of its part (the X or Y of a pair, or the whole number), a part over the
// panel's limit is replaced by the limit (the mode number by 0); true then, for the error
// tone.
bool put_digit(PictureSwitches& form, int item, std::size_t pos, char digit);
// The same check on every part of a field, for when editing ends part-way through one.
bool clamp_field(PictureSwitches& form, int item);

// ---- video modes ----

enum class ModeClass : uint8_t { Colours16, Colours256, Direct };

struct ModeName {
  uint8_t number;      // 1-31, the row of the viewer's mode table
  uint16_t vesa;       // the VESA mode number probed for it, 0 for BIOS and tweaked modes
  ModeClass colours;
  std::string_view name;  // 18 characters: " 1 = 320x200x16   " ... "31 = 1280x1024x16M"
};
extern const std::array<ModeName, 31> kModeNames;

// Which modes the machine can set (index 1-31): modes 1-3 always, 4-7 and 14 with a VGA,
// the VESA modes when the VESA BIOS answers 4F00h and 4F01h for their numbers.
using ModeAvailability = std::array<bool, 32>;
ModeAvailability probe_vesa_modes(pc::Machine& m, bool vga);

// The available modes that fit a picture, in mode order: the 16-colour modes for at most
// 16 colours, else the 256-colour modes and, unless the picture is a GIF, the direct ones.
std::vector<uint8_t> offered_modes(const ColourCount& picture, const ModeAvailability& available);

}  // namespace manager::batch
