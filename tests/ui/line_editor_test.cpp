/*
 * Runs the one-line text editor by queuing keys, calling edit_line() or edit_field(), and then
 * comparing the exit code, the result and the cells on the screen. Normally the caller sets the
 * box and the purpose first; edit_line() then draws the box with the given lines, and the last
 * line is the field. In File Find mode, and when edit_field() is called directly, no box is drawn
 * and the text must already be on the screen. Keys and callbacks wait in one ordered script, so a
 * callback sees the screen as the keys before it left it. The result stops at the first blank,
 * while the field itself can hold more.
 */
#include <gtest/gtest.h>

#include "shared/ui/toolkit.h"
#include "tests/ui/ui_fixture.h"

namespace {

using ui::EditExit;
using uitest::Rig;
namespace key = ui::key;

// The Select box of the left file box: column 22, row 9, a 12-cell field at row 11
// from column 24; the cursor starts at the field's first column.
constexpr int kRow = 11, kFirst = 24, kWidth = 12;

// The text starts two columns and two rows inside the box, which is how left 22 and top 9 give
// column 24 and row 11. The purpose is set as well because it affects where the cursor starts:
// Save Batch does not begin on the first cell.
void select_box(Rig& rig) {
  rig.tk.box = {.left = 22, .top = 9, .fixed_width = true, .width = kWidth};
  rig.tk.editor.purpose = ui::EditPurpose::SelectDeselect;
}

TEST(UiLineEditor, KeySequences) {
  struct Case {
    const char* name;
    std::string initial;
    std::vector<uint16_t> keys;  // Enter is added unless the sequence ends by itself
    std::string field;           // the field on the screen at the end
    std::string result;
  };
  // The high byte is the scan code and the low byte the digit or point that NumLock produces.
  // Keypad 1, 7, 4, 6, 0 and the point must act as editing keys, although each also carries a
  // printable character.
  const uint16_t numpad_end = 0x4F31, numpad_home = 0x4737, numpad_left = 0x4B34,
                 numpad_right = 0x4D36, numpad_ins = 0x5230, numpad_del = 0x532E;
  // Insert mode refuses a character once the last cell is taken, while overwrite mode keeps
  // replacing that cell. With 11 letters in the 12 cells, End goes to the last cell, X fills it
  // and Y is refused. In the keypad case ABCD becomes ABCDX, then ACDX after Home, Right and Del,
  // then YACDX after Left and Y.
  const Case cases[] = {
      {"Enter reads the field", "ABCD", {}, "ABCD", "ABCD"},
      {"insert at the start", "ABCD", {'X'}, "XABCD", "XABCD"},
      {"End then type", "ABCD", {key::kEnd, 'X'}, "ABCDX", "ABCDX"},
      {"Home after End", "ABCD", {key::kEnd, key::kHome, 'Z'}, "ZABCD", "ZABCD"},
      {"overwrite", "ABCD", {key::kIns, 'X', 'Y'}, "XYCD", "XYCD"},
      {"Ins twice is insert again", "ABCD", {key::kIns, key::kIns, 'X'}, "XABCD", "XABCD"},
      {"Del", "ABCD", {key::kRight, key::kDel}, "ACD", "ACD"},
      {"Backspace", "ABCD", {key::kRight, key::kRight, key::kBackspace}, "ACD", "ACD"},
      {"Backspace at the first column", "ABCD", {key::kBackspace}, "ABCD", "ABCD"},
      {"Left stops at the first column", "ABCD", {key::kLeft, 'Z'}, "ZABCD", "ZABCD"},
      {"Right stops at the last column", "A",
       {key::kRight, key::kRight, key::kRight, key::kRight, key::kRight, key::kRight,
        key::kRight, key::kRight, key::kRight, key::kRight, key::kRight, key::kRight, key::kRight,
        'Z'},
       "A          Z", "A"},
      {"a blank ends the result", "ABCD", {key::kEnd, ' ', 'X'}, "ABCD X", "ABCD"},
      {"leading blank gives nothing", "ABCD", {' '}, " ABCD", ""},
      {"all blank", "AB", {key::kDel, key::kDel}, "", ""},
      {"End on an all-blank field stays", " ", {key::kRight, key::kRight, key::kEnd, 'X'},
       "  X", ""},
      {"refused characters", "", {'@', '`', '|', 0x7F, '{', 0x9C}, "{\x9C", "{\x9C"},
      {"an alias's tilde is typed", "", {'A', '~', '1'}, "A~1", "A~1"},
      {"keypad with NumLock edits by scan code", "ABCD",
       {numpad_end, 'X', numpad_home, numpad_right, numpad_del, numpad_left, 'Y'},
       "YACDX", "YACDX"},
      {"keypad Ins", "ABCD", {numpad_ins, 'Q'}, "QBCD", "QBCD"},
      {"keypad 2 3 5 8 9 type digits", "", {0x5032, 0x5133, 0x4C35, 0x4838, 0x4939}, "23589",
       "23589"},
      {"full field refuses in insert mode", "ABCDEFGHIJKL", {'X'}, "ABCDEFGHIJKL",
       "ABCDEFGHIJKL"},
      {"overwrite at the last column keeps replacing it", "ABCDEFGHIJKL",
       {key::kIns, key::kEnd, 'X', 'Y'}, "ABCDEFGHIJKY", "ABCDEFGHIJKY"},
      {"typing at the last column in insert mode", "ABCDEFGHIJK", {key::kEnd, 'X', 'Y'},
       "ABCDEFGHIJKX", "ABCDEFGHIJKX"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    select_box(rig);
    for (auto k : c.keys) rig.key(k);
    rig.key(key::kEnter);
    // An empty starting text is passed as a single blank, so the block still has a line to serve
    // as the field.
    EXPECT_EQ(rig.tk.edit_line({c.initial.empty() ? " " : c.initial}), EditExit::Accepted);
    std::string field = rig.text(kRow, kFirst, kWidth);
    // For a field of blanks only, the search returns npos; adding 1 wraps to 0, so the whole
    // string is erased and matches "".
    field.erase(field.find_last_not_of(' ') + 1);
    EXPECT_EQ(field, c.field);
    EXPECT_EQ(rig.tk.editor.result(), c.result);
    EXPECT_EQ(rig.attr(kRow, kFirst), ui::kDefaultScheme[ui::slot::kEditBoxEditfield]);
  }
}

TEST(UiLineEditor, EscAndFileFindExits) {
  struct Case {
    bool file_find;
    uint16_t k;
    EditExit exit;
  };
  // Tab and Down leave forwards, Shift-Tab and Up backwards. These exits are tested in File Find
  // mode only; Esc cancels in both modes.
  const Case cases[] = {
      {false, key::kEsc, EditExit::Cancelled},     {true, key::kEsc, EditExit::Cancelled},
      {true, key::kTab, EditExit::NextField},      {true, key::kDown, EditExit::NextField},
      {true, key::kShiftTab, EditExit::PreviousField}, {true, key::kUp, EditExit::PreviousField},
      {true, key::kEnter, EditExit::Accepted},
  };
  for (const auto& c : cases) {
    Rig rig;
    select_box(rig);
    if (c.file_find) {
      rig.tk.editor.file_find = true;
      rig.tk.editor.field_row = 13;
      rig.tk.editor.field_column = 18;
      rig.tk.editor.field_width = 12;
      // No box is drawn in this mode, so the test fills the 12 cells itself: 8 characters and 4
      // blanks.
      rig.tk.write_text(13, 18, 0x17, "C:\\*.GIF    ");
    }
    rig.key(c.k);
    EXPECT_EQ(rig.tk.edit_line({"C:\\*.GIF"}), c.exit);
  }
}

TEST(UiLineEditor, FileFindModeTypesInItsFieldAndColour) {
  Rig rig;
  rig.tk.editor.file_find = true;
  rig.tk.editor.field_row = 13;
  rig.tk.editor.field_column = 18;
  rig.tk.editor.field_width = 12;
  rig.tk.write_text(13, 18, 0x17, "C:\\*.GIF    ");
  // The cursor starts on the last separator; keypad 8 types a digit, it is not Up.
  rig.keys({'X', 0x4838, key::kIns, key::kTab});
  EXPECT_EQ(rig.tk.edit_line({"C:\\*.GIF"}), EditExit::NextField);
  // The last backslash is the third cell, so X and 8 go in before it and push the rest right: 10
  // characters and 2 blanks. Ins changes only the mode, and Tab leaves without touching the text.
  EXPECT_EQ(rig.text(13, 18, 12), "C:X8\\*.GIF  ");
  EXPECT_EQ(rig.attr(13, 20), ui::kDefaultScheme[ui::slot::kFileFindEditField]);
  EXPECT_FALSE(rig.tk.box_open()) << "no box is drawn in File Find mode";
}

TEST(UiLineEditor, SaveBatchBoxLabelsAndCursor) {
  Rig rig;
  rig.pattern();
  rig.tk.box = {.left = 0, .top = 10, .fixed_width = true, .width = 76};
  rig.tk.editor.purpose = ui::EditPurpose::SaveBatch;
  // The cursor starts after the last "\": typing goes in front of the file name.
  std::string label_after_ins;
  rig.key(key::kIns);
  // Queued between the two Ins keys, this reads the mode label while overwrite is on. By the end
  // the second Ins has switched it back to Insert.
  rig.script.steps.push_back([&](pc::Hardware&) { label_after_ins = rig.text(14, 67, 11); });
  rig.keys({key::kIns, 'X', key::kEnter});
  ASSERT_EQ(rig.tk.edit_line({"C:\\PICS\\SHOW.BAT"}), EditExit::Accepted);
  EXPECT_EQ(rig.tk.editor.result(), "C:\\PICS\\XSHOW.BAT");
  const int bottom = 14;
  EXPECT_EQ(rig.text(10, 33, 12), " Save Batch ");
  EXPECT_EQ(rig.attr(10, 33), ui::kDefaultScheme[ui::slot::kEditBoxTitle]);
  EXPECT_EQ(rig.text(bottom, 67, 11), "  Insert   ");
  EXPECT_EQ(label_after_ins, " Overwrite ");
  EXPECT_EQ(rig.attr(bottom, 67), ui::kDefaultScheme[ui::slot::kEditBoxBorder]);
  EXPECT_EQ(rig.text(bottom, 2, 15), " ESC to cancel ");
  // The two desktop cells the wrapped shadow darkened are painted back.
  const uint16_t desktop = 0xB0 | ui::kDefaultScheme[ui::slot::kMainScreen] << 8;
  // A cell past column 79 falls on the start of the next row, so the shadow under the box, on row
  // 15, runs over into columns 0 and 1 of row 16.
  EXPECT_EQ(rig.cell(bottom + 2, 0), desktop);
  EXPECT_EQ(rig.cell(bottom + 2, 1), desktop);
  EXPECT_EQ(rig.tk.window().bottom, bottom) << "the box stays for the caller";
}

TEST(UiLineEditor, TitlesAndMoveRenamePrompts) {
  {
    Rig rig;
    select_box(rig);
    rig.tk.editor.deselect = true;
    rig.tk.editor.right_box = true;
    // Only the left edge moves; the top, the width and the purpose stay as select_box() set them.
    rig.tk.box.left = 40;
    rig.key(key::kEsc);
    rig.tk.edit_line({"*.*"});
    EXPECT_EQ(rig.text(9, 44, 8), "DeSelect");
    // The hint is 15 characters long and this box has room for 12.
    EXPECT_NE(rig.text(13, 42, 15), " ESC to cancel ");
  }
  {
    Rig rig;
    rig.tk.box = {.left = 0, .top = 6, .fixed_width = true, .width = 76};
    rig.tk.editor.purpose = ui::EditPurpose::MoveRename;
    rig.tk.editor.source_path = "C:\\PICS\\A.GIF";
    rig.tk.editor.options_panel_open = true;
    rig.key(key::kEsc);
    auto block = rig.tk.editor.previous_block();
    // The block has five lines, so with the top at 6 they take rows 8 to 12. Replacing the last
    // one sets the text of the field on row 12.
    block.back() = "D:\\";
    rig.tk.edit_line(block);
    EXPECT_EQ(rig.text(6, 39 - 9, 18), " Move/Rename file ");
    EXPECT_EQ(rig.text(8, 2, 8), "Source: ");
    EXPECT_EQ(rig.text(9, 2, 14), "C:\\PICS\\A.GIF ");
    EXPECT_EQ(rig.text(10, 2, 3), "   ") << "the placeholder row is blanked";
    EXPECT_EQ(rig.text(11, 2, 12), "Destination:");
    EXPECT_EQ(rig.attr(11, 2), ui::kDefaultScheme[ui::slot::kEditBoxDisplay]);
    EXPECT_EQ(rig.text(12, 2, 3), "D:\\");
    // This is the same spilled shadow cell as under the Save Batch box, two rows below the bottom
    // edge. With the options panel open it must get the panel's colour back, not the desktop's.
    EXPECT_EQ(rig.cell(16, 1), 0x20 | ui::kDefaultScheme[ui::slot::kOptionsSwitchTitles] << 8);
  }
}

TEST(UiLineEditor, ReentryShowsThePreviousResultWithItsBlanks) {
  Rig rig;
  select_box(rig);
  rig.key(key::kEnter);
  rig.tk.edit_line({"AB CD"});
  // The result is cut at the blank, but the editor keeps the full field, so a box opened again
  // shows "AB CD" and not just "AB".
  EXPECT_EQ(rig.tk.editor.result(), "AB");
  auto block = rig.tk.editor.previous_block();
  ASSERT_EQ(block.size(), 5u);
  EXPECT_EQ(block[0], "\xDB");
  EXPECT_EQ(block.back(), "AB CD");
  rig.tk.close_box();

  // With the redraw flag the box on the screen is edited as it is.
  rig.tk.show_box(rig.tk.box, block);
  // A marker on the top edge of the box: drawing the box again would wipe it out, so finding it
  // afterwards shows that the redraw flag left the box alone.
  rig.tk.write_cell(9, 23, 0x4F, '#');
  rig.tk.editor.redraw = true;
  rig.keys({key::kEnd, 'E', key::kEnter});
  rig.tk.edit_line(block);
  EXPECT_EQ(rig.cell(9, 23), 0x4F00 | '#');
  // The field is found from the bottom edge because the box now holds five lines instead of one.
  // End goes past the last character that is not blank, so E lands after "CD" and not in the gap
  // after "AB".
  EXPECT_EQ(rig.text(rig.tk.window().bottom - 2, 24, 6), "AB CDE");

  ui::LineEditor empty;
  EXPECT_EQ(empty.previous_block().back(), " ") << "a zero first byte is shown as a blank";
}

TEST(UiLineEditor, RefusedCharacterTonesAndFlushes) {
  Rig rig;
  select_box(rig);
  // Both keys arrive in one step, so Y is already waiting when X is refused. Queued as separate
  // steps, Y would come after the flush and sound a second tone.
  rig.script.steps.push_back([](pc::Hardware& hw) {
    hw.keyboard.push('X');
    hw.keyboard.push('Y');  // type-ahead, discarded by the flush
  });
  // Enter is a step of its own, so it arrives after the flush and can still end the edit.
  rig.key(key::kEnter);
  rig.tk.edit_line({"ABCDEFGHIJKL"});
  EXPECT_EQ(rig.tk.editor.result(), "ABCDEFGHIJKL");
  const auto& tones = rig.m.hw.pit.tones();
  ASSERT_EQ(tones.size(), 1u);
  EXPECT_EQ(tones[0].divisor, 2010);
  EXPECT_EQ(tones[0].ticks, 1u);
}

TEST(UiLineEditor, ViewerCopy) {
  Rig rig(ui::ToolkitSettings::viewer({}));
  // The background goes in the high four bits of an attribute and the foreground in the low four:
  // the frame's 6 and 12 give the 0x6C checked on the mode label.
  rig.tk.colours = {.text_fg = 0, .text_bg = 7, .frame_fg = 12, .frame_bg = 6, .fill_bg = 6};
  rig.tk.box = {.left = 1, .top = 10, .fixed_width = true, .width = 72};
  rig.keys({'X', key::kIns, 'Y', key::kEnter});
  rig.tk.edit_line({"C:\\PICS\\A.GIF"});
  // X is inserted before C, then Ins turns on overwrite and Y replaces the C.
  EXPECT_EQ(rig.tk.editor.result(), "XY:\\PICS\\A.GIF") << "the cursor starts at the first column";
  EXPECT_EQ(rig.cell(12, 3), 0x7100 | 'X');
  EXPECT_EQ(rig.attr(12, 10), 0x71);
  EXPECT_EQ(rig.text(10, 31, 14), " Save Palette ");
  EXPECT_EQ(rig.attr(10, 31), 0x6E);
  // The label starts at left plus width minus 9 as in the manager: 64 here, and 67 for the Save
  // Batch box with left 0 and width 76.
  EXPECT_EQ(rig.text(14, 1 + 72 - 9, 11), " Overwrite ");
  EXPECT_EQ(rig.attr(14, 64), 0x6C);
  EXPECT_EQ(rig.text(14, 3, 15).find("ESC"), std::string::npos);
}

}  // namespace

namespace {

// Odd field geometry and a stream of every kind of key: the editor must keep to its field,
// end on Enter and hand back at most 80 characters.
TEST(UiLineEditor, OddFieldsDoNotRunAway) {
  struct Case {
    const char* name;
    bool file_find;
    // For a box, row is used as its top and column as its left edge. The values are bytes, so
    // column 250 plus width 20 gives 270, more than a byte can hold.
    uint8_t row, column, width;  // File Find field, or the box's left/top/fixed width
  };
  const Case cases[] = {
      {"field past column 255", true, 24, 250, 20},
      {"zero-width field", true, 0, 0, 0},
      {"field wider than the buffer", true, 3, 0, 200},
      {"box of width 0", false, 5, 10, 0},
      {"box of width 255", false, 5, 0, 255},
  };
  // Ins comes twice in the stream, so every round starts in the same mode as the one before.
  const uint16_t stream[] = {key::kEnd,  'A', 'B',       key::kHome,      key::kIns, 'C',
                             key::kLeft, key::kDel,      key::kBackspace, key::kRight,
                             key::kRight, 0x9C,          key::kIns,       'D', key::kEnd,
                             'E',        key::kBackspace, 0x4838,         key::kUp, key::kTab};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    if (c.file_find) {
      rig.tk.editor.file_find = true;
      rig.tk.editor.field_row = c.row;
      rig.tk.editor.field_column = c.column;
      rig.tk.editor.field_width = c.width;
    } else {
      rig.tk.box = {.left = c.column, .top = c.row, .fixed_width = true, .width = c.width};
    }
    // Up and Tab are left out in File Find mode because they would end the edit before Enter, and
    // the exit would not be Accepted. Keypad 8 stays in, since there it types a digit. That makes
    // 160 keys for a box and 144 for a File Find field.
    for (int round = 0; round < 8; ++round)
      for (auto k : stream)
        if (!(c.file_find && (k == key::kUp || k == key::kTab))) rig.key(k);
    rig.key(key::kEnter);
    EXPECT_EQ(rig.tk.edit_line({"X:\\A B"}), EditExit::Accepted);
    EXPECT_LE(rig.tk.editor.result().size(), 80u);
    // An empty script shows that the editor took every key and ended on Enter, not earlier.
    EXPECT_TRUE(rig.script.steps.empty());
  }
}

}  // namespace

namespace {

// Type-ahead: the manager's editor drops what was typed ahead of each character; the
// viewer's keeps it (it flushes only after a refused character).
TEST(UiLineEditor, TypeAheadPerCopy) {
  struct Case {
    const char* name;
    bool viewer;
    std::string result;
  };
  const Case cases[] = {{"manager", false, "A"}, {"viewer", true, "AB"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.viewer ? ui::ToolkitSettings::viewer({}) : ui::ToolkitSettings::manager());
    rig.tk.box = {.left = 22, .top = 9, .fixed_width = true, .width = 12};
    rig.tk.editor.purpose = ui::EditPurpose::SelectDeselect;  // the cursor on the first cell
    // Both letters arrive together, so B is waiting while A is handled. The manager's flush after
    // A drops it, while the viewer goes on to read it.
    rig.script.steps.push_back([](pc::Hardware& hw) {
      hw.keyboard.push('A');
      hw.keyboard.push('B');
    });
    rig.key(key::kEnter);
    rig.tk.edit_line({" "});
    EXPECT_EQ(rig.tk.editor.result(), c.result);
  }
}

}  // namespace

namespace {

// The field editor on its own, as a dialog of its own calls it: its row, columns, colour,
// start column, mode label and key rules are all the caller's.
TEST(UiLineEditor, FieldEditorOnACallersField) {
  Rig rig;
  rig.tk.write_text(4, 10, 0x1F, "AB:CD   ");
  ui::FieldSpec f;
  f.row = 4;
  f.first = 10;
  f.width = 8;
  f.attribute = 0x2E;
  // The field covers columns 10 to 17, so 40 is brought back to 17 and X goes into the last cell,
  // which is still blank.
  f.cursor = 40;  // outside the field: kept inside, on its last column
  f.keys.leave_by_tab_and_arrows = true;
  f.mode_label = true;
  f.label_row = 6;
  f.label_column = 10;
  f.label_attribute = 0x4F;
  std::string label;
  rig.keys({'X', key::kHome, key::kIns});
  rig.script.steps.push_back([&](pc::Hardware&) { label = rig.text(6, 10, 11); });
  // Overwrite must be on by now: X has filled the last cell, so insert mode would refuse the Y.
  rig.keys({'Y', key::kShiftTab});
  EXPECT_EQ(rig.tk.edit_field(f), EditExit::PreviousField);
  EXPECT_EQ(rig.text(4, 10, 8), "YB:CD  X");
  EXPECT_EQ(rig.attr(4, 10), 0x2E) << "typed in the field's colour";
  EXPECT_EQ(rig.attr(4, 11), 0x1F) << "the cells it did not touch keep theirs";
  EXPECT_EQ(label, " Overwrite ");
  EXPECT_EQ(rig.attr(6, 10), 0x4F);
}

}  // namespace
