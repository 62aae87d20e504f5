/*
 * Moves a focus over the items of an open dialog box until one is chosen or the user cancels. Each
 * pass of run looks at the mouse first and then takes at most one waiting key; both paths change
 * the focus through move_focus, which redraws the old and the new item. Ticks and the cancel state
 * are written straight into the caller's settings, which must therefore outlive the Chooser. The
 * exits of run go through its finish lambda, which closes the box.
 */
#include "manager/chooser/chooser.h"

#include <algorithm>

namespace manager::chooser {

namespace {
using ui::key::character;
}  // namespace

// The check list is only ever lengthened, so that draw_item and toggle_check can index it by item;
// states the caller has set are kept.
Chooser::Chooser(ui::Toolkit& tk, std::vector<ChooserItem> items, ChooserSettings& settings)
    : tk_(tk), items_(std::move(items)), settings_(settings) {
  if (settings_.checks.size() < items_.size()) settings_.checks.resize(items_.size(), 0);
}

// File Find boxes have their own slots for the focused state; the other kinds show focus by
// reversing the box colour.
uint8_t Chooser::button_attribute(uint8_t index, bool focused) const {
  if (settings_.kind == ui::BoxKind::FileFind) {
    if (focused) return tk_.slot(ui::slot::kFileFindSelButton);
    if (settings_.check_boxes && index == kCheckBoxButton) return tk_.slot(ui::slot::kFileFindText);
    return tk_.slot(ui::slot::kFileFindSelected);
  }
  uint8_t colour = tk_.slot(ui::slot::kMessageBox);
  if (settings_.kind == ui::BoxKind::Warning) colour = tk_.slot(ui::slot::kWarningBox);
  if (settings_.kind == ui::BoxKind::Error) colour = tk_.slot(ui::slot::kErrorBox);
  return focused ? ui::reversed(colour) : colour;
}

void Chooser::draw_item(uint8_t index, bool focused) {
  if (index >= items_.size()) return;
  const ChooserItem& it = items_[index];
  tk_.input.hide_pointer();
  if (settings_.check_boxes && index < kCheckBoxButton) {
    const uint8_t text = tk_.slot(ui::slot::kFileFindText);
    const uint8_t tick = tk_.slot(ui::slot::kFileFindSelected);
    const bool ticked = settings_.checks[index] != 0;
    const uint8_t brackets = focused ? tick : text;
    tk_.write_cell(it.row, it.column, brackets, '[');
    tk_.write_cell(it.row, static_cast<uint8_t>(it.column + 1), ticked || focused ? tick : text,
                   ticked ? '*' : ' ');
    tk_.write_cell(it.row, static_cast<uint8_t>(it.column + 2), brackets, ']');
  } else {
    tk_.write_text(it.row, it.column, button_attribute(index, focused), it.label);
  }
  tk_.input.show_pointer();
}

// The right edge is exclusive: column 10 with width 3 covers cells 10, 11 and 12, and an item of
// width 0 is never hit.
int item_at(const std::vector<ChooserItem>& items, uint8_t row, uint8_t column) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ChooserItem& it = items[i];
    if (it.row == row && column >= it.column && column < it.column + it.width)
      return static_cast<int>(i);
  }
  return -1;
}

int step_focus(int count, int from, int step, const std::function<bool(int)>& can_focus) {
  int c = from;
  for (int i = 0; i < count; ++i) {
    // Adding count before the second % keeps a backward step in range: from 0 with step -1 and
    // count 4, -1 becomes 3.
    c = ((c + step) % count + count) % count;
    if (can_focus(c)) return c;
  }
  return from;
}

int Chooser::item_at(uint8_t row, uint8_t column) const { return chooser::item_at(items_, row, column); }

void Chooser::move_focus(uint8_t target) {
  if (items_.empty()) return;
  // 0xFF has to be resolved before the range check, which would otherwise send it to item 0.
  if (target == 0xFF) target = last_item();
  if (target > last_item()) target = 0;
  draw_item(focus_, false);
  focus_ = target;
  draw_item(focus_, true);
}

void Chooser::toggle_check() {
  if (!settings_.check_boxes || focus_ >= kCheckBoxButton) return;
  settings_.checks[focus_] = settings_.checks[focus_] ? 0 : 1;
  draw_item(focus_, true);
}

// The mouse counts 8 units per cell, so row 5, column 10 becomes x 80, y 40.
void Chooser::pointer_to_focus() {
  if (!tk_.input.mouse.present) return;
  const ChooserItem& it = items_[focus_];
  tk_.input.move_pointer(static_cast<uint16_t>(it.column * 8), static_cast<uint16_t>(it.row * 8));
}

ChooserResult Chooser::run() {
  ui::Input& in = tk_.input;
  const bool mouse = in.mouse.present;
  auto finish = [&](bool cancelled) {
    tk_.close_box();
    if (cancelled) settings_.cancel = Cancel::Cancelled;
    return ChooserResult{focus_, cancelled};
  };
  if (items_.empty()) return finish(true);
  // Read once before the loop. A Cancelled value left over from an earlier run also permits
  // cancelling.
  const bool may_cancel = settings_.cancel != Cancel::NotAllowed;

  focus_ = 0;
  draw_item(0, true);
  // The starting position is the baseline for hovering: a pointer already resting on an item does
  // not take the focus until it moves.
  ui::MouseReading last = mouse ? in.read_mouse() : ui::MouseReading{};

  for (;;) {
    if (mouse) {
      const ui::MouseReading r = in.read_mouse();
      if (in.is_click(r)) {
        const int hit = item_at(r.row(), r.column());
        if (hit >= 0) {
          if (hit != focus_) move_focus(static_cast<uint8_t>(hit));
          if (settings_.check_boxes && hit < kCheckBoxButton) {
            toggle_check();
            // Without this wait a held button would flip the tick again on the next pass. Reading
            // the mouse afterwards keeps movement during the press from counting as a hover.
            in.wait_buttons_released();
            last = in.read_mouse();
            continue;
          }
          in.wait_buttons_released();
          return finish(false);
        }
      } else if (in.is_other(r)) {
        // With check boxes the other button leaves as a choice, with the focus where it is, even
        // when cancelling is not allowed.
        if (settings_.check_boxes) {
          in.wait_buttons_released();
          return finish(false);
        }
        if (may_cancel) {
          in.wait_buttons_released();
          return finish(true);
        }
      } else if (r.buttons == 0 && (r.x != last.x || r.y != last.y)) {
        const int hit = item_at(r.row(), r.column());
        if (hit >= 0 && hit != focus_) move_focus(static_cast<uint8_t>(hit));
      }
      last = r;
    }
    if (!in.key_waiting()) continue;
    const uint16_t k = in.read_key();
    const uint8_t c = character(k);
    // Stays -1 for keys that do not move the focus.
    int target = -1;
    if (k == ui::key::kEnter) return finish(false);
    if (k == ui::key::kEsc) {
      if (may_cancel) return finish(true);
      continue;
    }
    const auto any = [](int) { return true; };
    const int count = static_cast<int>(items_.size());
    if (k == ui::key::kShiftTab || k == ui::key::kLeft || k == ui::key::kUp || c == '4' ||
        c == '8') {
      target = step_focus(count, focus_, -1, any);
    } else if (k == ui::key::kTab || k == ui::key::kRight || k == ui::key::kDown || c == '6' ||
               c == '2') {
      target = step_focus(count, focus_, +1, any);
    } else if (k == ui::key::kHome || k == ui::key::kPgUp || c == '7' || c == '9') {
      target = 0;
    } else if (k == ui::key::kEnd || k == ui::key::kPgDn || c == '1' || c == '3') {
      // move_focus turns 0xFF into the last item.
      target = 0xFF;
    } else if (c == ' ') {
      toggle_check();
      continue;
    }
    if (target < 0) continue;
    move_focus(static_cast<uint8_t>(target));
    // With a mouse the pointer follows the focus, so that hovering does not take the
    // focus straight back to the item the pointer was left on.
    pointer_to_focus();
    // Takes the position just set as the new baseline, so the program's own pointer move is not
    // read as a hover.
    if (mouse) last = in.read_mouse();
  }
}

// The items are copied into the Chooser, while the settings are shared with the caller.
ChooserResult choose_item(ui::Toolkit& tk, const std::vector<ChooserItem>& items,
                          ChooserSettings& settings) {
  Chooser c(tk, items, settings);
  return c.run();
}

}  // namespace manager::chooser
