// The dialog item chooser: keys and keypad digits with wrap-around, check boxes, cancel
// rules, focus colours per box kind, and the mouse (click, hover, pointer following keys).
#include <gtest/gtest.h>

#include "manager/chooser/chooser.h"
#include "tests/manager_batch/batch_rig.h"

namespace {

using manager::chooser::Cancel;
using manager::chooser::ChooserItem;
using manager::chooser::ChooserSettings;
using manager::chooser::choose_item;
namespace key = ui::key;

// Item i starts at column 20 + 10 * i on row 10, so B0 to B3 start at columns 20, 30, 40 and 50.
// The cells and clicks used further down are worked out from this layout: column 31 is the letter
// of item 1.
std::vector<ChooserItem> buttons(int n) {
  std::vector<ChooserItem> items;
  for (int i = 0; i < n; ++i)
    items.push_back({10, static_cast<uint8_t>(20 + 10 * i), 6, " B" + std::to_string(i) + "  "});
  return items;
}

// Items 0 to 8 are boxes on rows 5 to 13 and item 9 is the button on row 15, so row 6 means item 1
// and row 8 means item 3.
std::vector<ChooserItem> check_dialog() {
  std::vector<ChooserItem> items;
  for (int i = 0; i < 9; ++i) items.push_back({static_cast<uint8_t>(5 + i), 30, 3, "[ ]"});
  items.push_back({15, 30, 6, " Find "});
  return items;
}

TEST(Chooser, KeysMoveTheFocusWithWrapAround) {
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;  // Enter is added
    int chosen;
  };
  // BIOS key words: the scan code is in the high byte and the digit's character in the low byte.
  // The plain '3' and '9' below have no scan code, so both forms of a digit are covered.
  const uint16_t kp2 = 0x5032, kp8 = 0x4838, kp7 = 0x4737, kp1 = 0x4F31, kp6 = 0x4D36;
  // With four items the longest walk goes 0, 1, 2, 1, 0 and then wraps to 3. The keypad row 2, 2,
  // 8, 6 goes 1, 2, 1, 2.
  const Case cases[] = {
      {"enter at once", {}, 0},
      {"tab", {key::kTab}, 1},
      {"shift-tab from item 0 goes to the last", {key::kShiftTab}, 3},
      {"tab on the last goes to item 0", {key::kEnd, key::kTab}, 0},
      {"right down left up", {key::kRight, key::kDown, key::kLeft, key::kUp, key::kUp}, 3},
      {"home pgup end pgdn", {key::kPgDn, key::kHome, key::kPgUp, key::kDown}, 1},
      {"keypad digits", {kp2, kp2, kp8, kp6}, 2},
      {"keypad end then home", {kp1, kp7}, 0},
      {"digits 3 and 9", {'3', '9', '3'}, 3},
      {"other keys ignored", {'x', key::kIns, ' '}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    batchtest::ManagerRig rig;
    // The keys are queued before the chooser starts, because choose_item returns only after a
    // choice or a cancel. Without the closing Enter it would go on waiting.
    for (uint16_t k : c.keys) rig.key(k);
    rig.key(key::kEnter);
    ChooserSettings st;
    auto r = choose_item(rig.s.tk, buttons(4), st);
    EXPECT_EQ(r.item, c.chosen);
    EXPECT_FALSE(r.cancelled);
  }
}

TEST(Chooser, CancelOnlyWhenAllowed) {
  {
    batchtest::ManagerRig rig;
    rig.keys({key::kTab, key::kEsc});
    ChooserSettings st;
    auto r = choose_item(rig.s.tk, buttons(3), st);
    EXPECT_TRUE(r.cancelled);
    // The outcome is also written back into the caller's settings, so a settings object used again
    // after a cancel no longer holds its starting value.
    EXPECT_EQ(st.cancel, Cancel::Cancelled);
  }
  {
    batchtest::ManagerRig rig;
    // Tab and Enter after the refused Esc show that the chooser is still running: item 1 can only
    // come from the Tab that follows.
    rig.keys({key::kEsc, key::kTab, key::kEnter});
    ChooserSettings st;
    st.cancel = Cancel::NotAllowed;
    auto r = choose_item(rig.s.tk, buttons(3), st);
    EXPECT_FALSE(r.cancelled) << "Esc does nothing";
    EXPECT_EQ(r.item, 1);
    EXPECT_EQ(st.cancel, Cancel::NotAllowed);
  }
}

TEST(Chooser, FocusColoursPerBoxKind) {
  const auto& sc = ui::kDefaultScheme;
  struct Case {
    ui::BoxKind kind;
    uint8_t unfocused, focused;
  };
  // The three message kinds derive the focus colour by reversing their one attribute, while File
  // Find has a scheme slot of its own for each state.
  const Case cases[] = {
      {ui::BoxKind::Message, sc[24], ui::reversed(sc[24])},
      {ui::BoxKind::Warning, sc[25], ui::reversed(sc[25])},
      {ui::BoxKind::Error, sc[26], ui::reversed(sc[26])},
      {ui::BoxKind::FileFind, sc[31], sc[34]},
  };
  for (const Case& c : cases) {
    batchtest::ManagerRig rig;
    rig.key(key::kTab);
    // Looks at the screen while the chooser waits for its second key.
    uint8_t a0 = 0, a1 = 0;
    // Tab has moved the focus from item 0 to item 1 by now, so one look gives both colours: column
    // 21 lies in the unfocused item and column 31 in the focused one.
    rig.at_idle([&](pc::Hardware& hw) {
      a0 = rig.attr(10, 21);
      a1 = rig.attr(10, 31);
      hw.keyboard.push(key::kEnter);
    });
    ChooserSettings st;
    st.kind = c.kind;
    choose_item(rig.s.tk, buttons(2), st);
    EXPECT_EQ(a0, c.unfocused) << int(c.kind);
    EXPECT_EQ(a1, c.focused) << int(c.kind);
  }
}

TEST(Chooser, CheckBoxesTickWithSpaceAndClicksAndTheButtonChooses) {
  batchtest::ManagerRig rig;
  rig.enable_mouse();
  // The pointer starts off every item, so its position cannot take the focus before the scripted
  // moves.
  rig.m.hw.mouse.move_to(0, 0);
  const auto& sc = ui::kDefaultScheme;
  uint16_t ticked_cell = 0, box3_left = 0, button_attr = 0;
  rig.keys({key::kDown, ' '});  // item 1 ticked from the keyboard
  rig.mouse(8, 31, 1);          // a click on item 3 ticks it and keeps the dialog open
  rig.mouse(8, 31, 0);
  // Runs between the two clicks. It pushes no key, since the click on the button below is what
  // ends the dialog.
  rig.at_idle([&](pc::Hardware&) {
    ticked_cell = rig.cell(6, 31);
    box3_left = rig.cell(8, 30);
    button_attr = rig.attr(15, 31);
  });
  rig.mouse(15, 32, 1);  // a click on item 9 chooses it
  rig.mouse(15, 32, 0);
  ChooserSettings st;
  st.kind = ui::BoxKind::FileFind;
  st.check_boxes = true;
  // One entry for each item, the button included. Item 5 starts ticked to show that ticks set by
  // the caller survive next to the new ones on 1 and 3.
  st.checks.assign(10, 0);
  st.checks[5] = 1;
  manager::chooser::Chooser chooser(rig.s.tk, check_dialog(), st);
  for (uint8_t i = 0; i < 10; ++i) chooser.draw_item(i, false);
  auto r = chooser.run();
  EXPECT_EQ(r.item, 9);
  EXPECT_FALSE(r.cancelled);
  // The ticks are read from the caller's own settings, so these must outlive the chooser.
  EXPECT_EQ(st.checks, (std::vector<uint8_t>{0, 1, 0, 1, 0, 1, 0, 0, 0, 0}));
  // A cell holds the character in its low byte and the attribute in its high byte; the shift binds
  // before the OR.
  EXPECT_EQ(ticked_cell, '*' | sc[31] << 8) << "an unfocused tick in File Find Selected";
  EXPECT_EQ(box3_left, '[' | sc[31] << 8) << "the focused box all in File Find Selected";
  EXPECT_EQ(button_attr, sc[29]) << "the unfocused button of a check dialog in File Find Text";
}

TEST(Chooser, OtherButtonInCheckModeChoosesTheFocusedItem) {
  batchtest::ManagerRig rig;
  rig.enable_mouse();
  rig.m.hw.mouse.move_to(0, 0);
  rig.key(key::kDown);
  rig.mouse(0, 0, 2);
  rig.mouse(0, 0, 0);
  ChooserSettings st;
  st.check_boxes = true;
  // Cancelling is allowed here on purpose: the other button would cancel a plain dialog, but with
  // check boxes it chooses, even when pressed away from every item.
  st.cancel = Cancel::Allowed;
  auto r = choose_item(rig.s.tk, check_dialog(), st);
  EXPECT_EQ(r.item, 1);
  EXPECT_FALSE(r.cancelled);
}

TEST(Chooser, HoverMovesTheFocusAndKeysMoveThePointer) {
  batchtest::ManagerRig rig;
  rig.enable_mouse();
  rig.m.hw.mouse.move_to(0, 0);
  int x_after_tab = -1, y_after_tab = -1;
  rig.mouse(10, 42, 0);  // hover over item 2
  rig.key(key::kTab);    // focus to item 3, the pointer follows it
  rig.at_idle([&](pc::Hardware& hw) {
    auto st = rig.m.mouse.status();
    x_after_tab = st.x;
    y_after_tab = st.y;
    hw.keyboard.push(key::kEnter);
  });
  ChooserSettings st;
  auto r = choose_item(rig.s.tk, buttons(4), st);
  EXPECT_EQ(r.item, 3);
  // The mouse counts pixels, eight to a cell. Item 3 starts at column 50 on row 10, so the pointer
  // lands on its first cell at 400, 80.
  EXPECT_EQ(x_after_tab, 50 * 8);
  EXPECT_EQ(y_after_tab, 10 * 8);
}

TEST(Chooser, ClickChoosesAndOtherButtonCancels) {
  for (uint8_t button : {1, 2}) {
    batchtest::ManagerRig rig;
    rig.enable_mouse();
    rig.m.hw.mouse.move_to(0, 0);
    // Column 33 lies inside item 1, so both buttons are pressed over an item and only the button
    // decides the outcome.
    rig.mouse(10, 33, button);
    rig.mouse(10, 33, 0);
    ChooserSettings st;
    auto r = choose_item(rig.s.tk, buttons(3), st);
    EXPECT_EQ(r.cancelled, button == 2);
    if (button == 1) {
      EXPECT_EQ(r.item, 1);
    }
  }
}

}  // namespace
