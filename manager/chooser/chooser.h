#pragma once
// The dialog item chooser: moves a focus over the items of a dialog box that is already on
// the screen (buttons, or nine check boxes and one button), with the keyboard or the
// mouse, ticks check boxes, and leaves with a choice or a cancel. The caller draws its box
// and items, fills an item table and the settings, runs choose_item and reads back the
// chosen item, the check states and whether the user cancelled. The box is closed before
// choose_item returns.
//
// Keys: Enter chooses the focused item; Tab, Right, Down, "6", "2" the next item; Shift-Tab,
// Left, Up, "4", "8" the previous one (both wrap around); Home, PgUp, "7", "9" item 0; End,
// PgDn, "1", "3" the last item; Space ticks in check-box mode; Esc cancels when allowed.
// The digits are taken by their character, so the keypad with NumLock on works as well.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shared/ui/toolkit.h"

namespace manager::chooser {

// One item of the table: where it stands, how many cells a click or hover hits, its label.
struct ChooserItem {
  uint8_t row = 0;
  uint8_t column = 0;
  uint8_t width = 0;
  std::string label;  // drawn from column on; a check box's label is its 3-cell box
};

// In check-box mode items 0-8 are check boxes and item 9 is the dialog's button.
inline constexpr uint8_t kCheckBoxButton = 9;

enum class Cancel : uint8_t {
  NotAllowed = 0,  // Esc and the other mouse button do not cancel
  Allowed = 1,
  Cancelled = 2,   // set by the chooser when the user cancelled
};

struct ChooserSettings {
  // Message (2), Warning (3), Error (4) or FileFind (6): selects the item colours.
  ui::BoxKind kind = ui::BoxKind::Message;
  bool check_boxes = false;
  // One state per item (1 ticked, 0 not); read and written in check-box mode. Sized to the
  // item table by choose_item when shorter.
  std::vector<uint8_t> checks;
  Cancel cancel = Cancel::Allowed;
};

struct ChooserResult {
  uint8_t item = 0;        // the focused item when the chooser returned
  bool cancelled = false;  // also settings.cancel == Cancel::Cancelled
};

class Chooser {
 public:
  Chooser(ui::Toolkit& tk, std::vector<ChooserItem> items, ChooserSettings& settings);

  // Runs the loop: the focus starts on item 0. Returns when an item is chosen or the user
  // cancels; the toolkit's current box is closed first. An empty table returns at once
  // (cancelled, the box closed).
  ChooserResult run();

  // Redraws the old item unfocused and `target` focused: 0xFF means the last item, a
  // target above the last item means item 0.
  void move_focus(uint8_t target);
  // Check-box mode: flips the focused item's tick (not the button) and redraws it.
  void toggle_check();

  uint8_t focus() const { return focus_; }
  uint8_t last_item() const { return static_cast<uint8_t>(items_.size() - 1); }
  // Draws one item focused or not (the caller may draw the items this way before run()).
  void draw_item(uint8_t index, bool focused);
  // The item whose row is `row` and whose cells column..column+width hold `column`.
  int item_at(uint8_t row, uint8_t column) const;

 private:
  uint8_t button_attribute(uint8_t index, bool focused) const;
  void pointer_to_focus();

  ui::Toolkit& tk_;
  std::vector<ChooserItem> items_;
  ChooserSettings& settings_;
  uint8_t focus_ = 0;
};

// The focus moves every dialog shares, for a dialog that keeps its own loop:
// The item after (step +1) or before (step -1) `from` among `count` items, going round
// past either end and over the items `can_focus` refuses; `from` when no other item can
// take the focus.
int step_focus(int count, int from, int step, const std::function<bool(int)>& can_focus);
// The item of a table whose row is `row` and whose cells column..column+width hold
// `column`; -1 when none. The first such item wins.
int item_at(const std::vector<ChooserItem>& items, uint8_t row, uint8_t column);

// The one-call form: builds a Chooser and runs it.
ChooserResult choose_item(ui::Toolkit& tk, const std::vector<ChooserItem>& items,
                          ChooserSettings& settings);

}  // namespace manager::chooser
