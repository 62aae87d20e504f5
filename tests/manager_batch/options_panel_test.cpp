// The options panel on a manager run state: drawing, ticking with exclusions, value
// editing, the mode list, the buttons, leaving to the main screen's buttons, and storing
// only into the entry the panel shows.
#include <gtest/gtest.h>

#include "manager/batch/options_panel.h"
#include "manager/boxes/boxes.h"
#include "manager/core/commands.h"
#include "tests/manager_batch/batch_rig.h"

namespace {

using batchtest::ManagerRig;
namespace key = ui::key;

const std::string kGif256("GIF89a\x40\x01\xC8\x00\xF7\x00", 12);
const std::string kGif16("GIF89a\x40\x01\xC8\x00\xF3\x00", 12);

struct PanelRig : ManagerRig {
  explicit PanelRig(pc::MachineConfig cfg = batchtest::virtual_time()) : ManagerRig(cfg) {
    file("PICS/A.GIF", kGif256);
    file("PICS/B.GIF", kGif16);
    file("PICS/C.PCX", std::string(128, '\0'));
    EXPECT_TRUE(manager::append_batch_row(s, " a        gif ", "C:\\PICS", "/T005", 12));
    EXPECT_TRUE(manager::append_batch_row(s, " b        gif ", "C:\\PICS", "/X", 12));
    EXPECT_TRUE(manager::append_batch_row(s, " c        pcx ", "C:\\PICS", "", 128));
    s.right_box.selection = {1, 3};
    s.start.vga_present = true;
    // The Options button has the focus when the panel opens.
    s.focus.zone = manager::FocusZone::Buttons;
    s.focus.button = 7;
    s.focus.button_row = 17;
  }
  void open() { manager::open_options_panel(s); }
  void press(uint16_t k) { manager::options_panel_input(s, k, {}, false); }
  manager::batch::OptionsPanel& panel() { return manager::batch::options_panel(s); }
  const std::string& switches(int row) { return s.batch[static_cast<std::size_t>(row)].switches; }
};

TEST(OptionsPanel, OpensOnTheFirstSelectedEntry) {
  PanelRig rig;
  rig.open();
  EXPECT_TRUE(rig.s.focus.options_panel_open);
  EXPECT_EQ(rig.text(4, 1, 8), " OPTIONS");
  EXPECT_EQ(rig.text(4, 11, 16), "a.gif  256 Cols ");
  EXPECT_EQ(rig.text(3, 2, 13), "C:\\PICS\\a.gif");
  EXPECT_EQ(rig.text(11, 2, 19), "Delay in seconds   ");
  EXPECT_EQ(rig.ch(11, 23), 0xFB) << "the stored T is ticked";
  EXPECT_EQ(rig.text(11, 27, 3), "005");
  EXPECT_EQ(rig.text(7, 27, 8), "    :   ") << "an item that is off shows a blank field";
  EXPECT_EQ(rig.ch(12, 29), 0x19);
  EXPECT_EQ(rig.text(19, 1, 37), "         SetAll  Next  Previous  Ok  ");
  // The current item follows the Options button's row (17): Header info.
  EXPECT_EQ(rig.panel().current, 13);
  EXPECT_EQ(rig.attr(17, 21), ui::kDefaultScheme[ui::slot::kOptionsHiTickBox]);
}

TEST(OptionsPanel, TickingExcludesAndOkStores) {
  PanelRig rig;
  rig.open();
  rig.press(key::kHome);
  rig.press(key::kEnter);  // Centring on
  for (int i = 0; i < 2; ++i) rig.press(key::kDown);
  rig.press(key::kEnter);  // Positioning on: Centring off
  EXPECT_EQ(rig.ch(5, 23), ' ');
  EXPECT_EQ(rig.text(7, 27, 8), "0000:000");
  // Edit X: typing 2000 shows 1024 after the fourth digit, with the error tone.
  rig.type("2000");
  rig.key(key::kEsc);
  rig.press(key::kRight);
  EXPECT_EQ(rig.text(7, 27, 8), "1024:000");
  EXPECT_FALSE(rig.m.hw.pit.tones().empty());
  // To Ok: End, Down (Previous), Right (Ok), Enter.
  rig.press(key::kEnd);
  rig.press(key::kDown);
  EXPECT_EQ(rig.panel().current, manager::batch::kPrevious);
  rig.press(key::kRight);
  rig.press(key::kEnter);
  EXPECT_FALSE(rig.s.focus.options_panel_open);
  EXPECT_EQ(rig.switches(1), "/P1024:000/T005");
  EXPECT_EQ(rig.switches(3), "") << "the next entry was not shown";
}

TEST(OptionsPanel, NextPreviousAndSetAll) {
  PanelRig rig;
  rig.open();
  rig.press(key::kHome);
  rig.press(key::kEnter);  // C on entry 1
  rig.press(key::kEnd);
  rig.press(key::kDown);   // Previous
  rig.press(key::kLeft);   // Next
  rig.press(key::kEnter);
  EXPECT_EQ(rig.panel().position, 1);
  EXPECT_EQ(rig.text(4, 11, 5), "c.pcx");
  EXPECT_EQ(rig.switches(1), "/C/T005") << "Next stored the entry it left";
  rig.press(key::kEnter);  // Next on the last entry: nothing
  EXPECT_EQ(rig.panel().position, 1);
  rig.press(key::kLeft);   // SetAll
  rig.press(key::kEnter);
  EXPECT_EQ(rig.switches(1), "");
  EXPECT_EQ(rig.switches(3), "");
  EXPECT_EQ(rig.switches(2), "/X") << "an entry that is not selected keeps its switches";
  rig.press(key::kHome);
  rig.press(key::kEnter);  // C on entry 3
  rig.press(key::kEnd);
  rig.press(key::kDown);
  rig.press(key::kEnter);  // Previous
  EXPECT_EQ(rig.panel().position, 0);
  EXPECT_EQ(rig.switches(3), "/C");
}

TEST(OptionsPanel, StoresOnlyIntoTheEntryItStillShows) {
  PanelRig rig;
  rig.open();
  rig.press(key::kHome);
  rig.press(key::kEnter);  // C on entry 1, not stored yet
  // Another command removes entry 1 and the rows close up under the panel.
  rig.s.right_box.rows[1] = rig.s.right_box.rows[2];
  rig.s.batch[1] = rig.s.batch[2];
  rig.s.right_box.rows[2] = rig.s.right_box.rows[3];
  rig.s.batch[2] = rig.s.batch[3];
  rig.s.right_box.rows[3] = manager::FileEntry::blank();
  rig.s.batch[3] = {};
  rig.s.right_box.selection = {2};
  manager::options_panel_restart(rig.s);
  EXPECT_EQ(rig.switches(1), "/X") << "the entry now at row 1 is another picture";
  EXPECT_EQ(rig.panel().shown_row, 2);
  EXPECT_EQ(rig.text(4, 11, 5), "c.pcx");
  // A restart with the entry still in place stores first.
  rig.press(key::kHome);
  rig.press(key::kEnter);
  manager::options_panel_restart(rig.s);
  EXPECT_EQ(rig.switches(2), "/C");
}

// Insert moves the rows under an open panel: what was edited is stored into the entry it
// was made for before the move, and the panel starts again on the (now empty) selection.
TEST(OptionsPanel, InsertStoresBeforeTheRowsMove) {
  PanelRig rig;
  rig.open();
  rig.press(key::kHome);
  rig.press(key::kEnter);  // C on entry 1 (a), not stored yet
  rig.s.focus.insert_mode = true;
  rig.s.right_box.current_row = 3;
  rig.s.right_box.cursor_line = 2;
  manager::move_selected_to_marker(rig.s);
  std::string a_switches = "not found";
  for (int r = 1; r <= 3; ++r)
    if (rig.s.right_box.rows[static_cast<std::size_t>(r)].text() == " a        gif ") a_switches = rig.switches(r);
  EXPECT_EQ(a_switches, "/C/T005");
  EXPECT_TRUE(rig.panel().no_entry);
  EXPECT_EQ(rig.text(3, 1, 40), std::string(40, '\xB0'));
}

TEST(OptionsPanel, ModeListChoosesAnOfferedMode) {
  PanelRig rig;
  rig.open();
  rig.press(key::kHome);
  for (int i = 0; i < 7; ++i) rig.press(key::kDown);
  rig.press(key::kEnter);  // Mode set/override on
  std::string list;
  rig.key(key::kDown);     // in the field: opens the list
  rig.at_idle([&](pc::Hardware& hw) {
    list = rig.text(8, 10, 18);
    hw.keyboard.push(key::kTab);
  });
  rig.key(key::kEnter);    // the second offered mode: 6
  rig.press(key::kRight);
  EXPECT_EQ(list, " 1 = 320x200x16   ");
  EXPECT_EQ(rig.text(12, 27, 2), "06");
  rig.press(key::kHome);
  rig.press(key::kRight);  // leaves: stored
  EXPECT_EQ(rig.switches(1), "/T005/R06");
}

TEST(OptionsPanel, NoModeFitsOnAnEgaMachine) {
  PanelRig rig(batchtest::virtual_time("ega"));
  rig.s.start.vga_present = false;
  rig.open();
  rig.press(key::kHome);
  for (int i = 0; i < 7; ++i) rig.press(key::kDown);
  rig.press(key::kEnter);
  std::string shown;
  rig.key(key::kPgDn);
  rig.at_idle([&](pc::Hardware& hw) {
    shown = rig.screen();
    hw.keyboard.push(' ');
  });
  rig.key(key::kEsc);
  rig.press(key::kRight);
  EXPECT_NE(shown.find("Sorry, the computer is not"), std::string::npos) << shown;
  EXPECT_EQ(rig.text(12, 27, 2), "00");
}

TEST(OptionsPanel, LeavingGivesTheFocusToTheRightButtonColumn) {
  struct Case {
    int item;
    uint8_t row;
  };
  for (const Case& c : {Case{1, 5}, Case{2, 5}, Case{11, 15}, Case{14, 17}}) {
    PanelRig rig;
    rig.open();
    rig.press(key::kHome);
    for (int i = 1; i < c.item; ++i) rig.press(key::kDown);
    rig.press(key::kRight);
    EXPECT_FALSE(rig.panel().has_input) << c.item;
    EXPECT_TRUE(rig.s.focus.options_panel_open);
    EXPECT_EQ(rig.s.focus.button_row, c.row) << c.item;
    EXPECT_EQ(rig.s.focus.button, (c.row - 5) / 2 + 9);
    EXPECT_EQ(rig.text(4, 11, 24), std::string(24, ' '));
    EXPECT_EQ(rig.m.bios.peek_key().value_or(0), key::kRight) << "the Right key goes on";
    rig.m.bios.read_key();
    // Back from the buttons: the item on the button's row takes the input.
    rig.s.focus.button = 11;
    rig.s.focus.button_row = 9;
    rig.press(key::kEnter);
    EXPECT_TRUE(rig.panel().has_input);
    EXPECT_EQ(rig.panel().current, 5);
  }
}

}  // namespace

namespace {

TEST(OptionsPanel, MouseHoverClickAndLeave) {
  PanelRig rig;
  rig.enable_mouse();
  rig.m.hw.mouse.move_to(10 * 8, 17 * 8);
  rig.open();
  EXPECT_EQ(rig.panel().current, 13) << "the item on the pointer's row";
  auto reading = [](int row, int column, uint16_t buttons) {
    return ui::MouseReading{buttons, static_cast<uint16_t>(column * 8), static_cast<uint16_t>(row * 8)};
  };
  // A pointer at rest leaves the keyboard's choice alone; one that moves takes it.
  rig.press(key::kHome);
  manager::options_panel_input(rig.s, 0, reading(17, 10, 0), true);
  EXPECT_EQ(rig.panel().current, 1);
  rig.press(key::kDown);
  manager::options_panel_input(rig.s, 0, reading(17, 10, 0), true);
  EXPECT_EQ(rig.panel().current, 2);
  manager::options_panel_input(rig.s, 0, reading(5, 10, 0), true);
  EXPECT_EQ(rig.panel().current, 1);
  // A press on an item's row switches it on; a press inside an on item's field edits it.
  manager::options_panel_input(rig.s, 0, reading(7, 10, 1), true);
  EXPECT_TRUE(rig.panel().form.on[3]);
  rig.type("12");
  rig.key(key::kEsc);
  manager::options_panel_input(rig.s, 0, reading(7, 29, 1), true);
  EXPECT_EQ(rig.text(7, 27, 8), "0012:000") << "typing starts at the digit pressed";
  // Row 19: the buttons by column.
  manager::options_panel_input(rig.s, 0, reading(19, 20, 0), true);
  EXPECT_EQ(rig.panel().current, manager::batch::kNext);
  // Past pixel column 298 the panel lets the main screen have the input, stored.
  manager::options_panel_input(rig.s, 0, reading(12, 40, 0), true);
  EXPECT_FALSE(rig.panel().has_input);
  EXPECT_EQ(rig.switches(1), "/P0012:000/T005");
  EXPECT_EQ(rig.s.focus.button_row, 19);
}

}  // namespace
