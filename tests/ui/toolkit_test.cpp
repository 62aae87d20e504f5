/*
 * Drives the toolkit through a Rig and checks both the cells it writes into text memory and when
 * its waiting calls return. Several box tests draw over a pattern, compare cells at positions
 * worked out from left, top and the text, then close the box to see the earlier picture come back.
 * Calls that wait for input, such as confirm_box(), need their keys, mouse states and callbacks
 * queued in rig.script beforehand, and these are played in order while the call runs. A callback
 * queued between two inputs sees the screen while the box still stands.
 */
#include <gtest/gtest.h>

#include "shared/ui/notices.h"
#include "shared/ui/toolkit.h"
#include "tests/ui/ui_fixture.h"

namespace {

using ui::BoxKind;
using uitest::Rig;

TEST(UiBox, GeometryFrameFillAndText) {
  Rig rig;
  rig.pattern();
  // The empty string ends the block. "not shown" therefore adds no row, and its nine characters do
  // not widen the box, while the " " before it counts as a line.
  rig.tk.show_box({.left = 10, .top = 4, .kind = BoxKind::Warning}, {" Hello", " ", "ab", "", "not shown"});
  const auto& w = rig.tk.window();
  // Three lines, the longest 6: bottom = top + 3 + 3, right = left + 6 + 3.
  EXPECT_EQ(w.top, 4);
  EXPECT_EQ(w.bottom, 10);
  EXPECT_EQ(w.left, 10);
  EXPECT_EQ(w.right, 19);
  const uint8_t a = ui::kDefaultScheme[ui::slot::kWarningBox];
  // A cell is one word with the character in the low byte and the attribute in the high byte.
  EXPECT_EQ(rig.cell(4, 10), 0xDA | a << 8);
  EXPECT_EQ(rig.cell(4, 19), 0xBF | a << 8);
  EXPECT_EQ(rig.cell(10, 19), 0xD9 | a << 8);
  EXPECT_EQ(rig.cell(10, 10), 0xC0 | a << 8);
  EXPECT_EQ(rig.ch(4, 15), 0xC4);
  EXPECT_EQ(rig.ch(7, 10), 0xB3);
  // One blank row under the top frame, text from column left + 2.
  EXPECT_EQ(rig.text(5, 11, 8), std::string(8, ' '));
  // Column 11 is the blank beside the frame and column 12 is the text's own leading space, so the
  // H lands on 13.
  EXPECT_EQ(rig.text(6, 11, 8), "  Hello ");
  EXPECT_EQ(rig.text(8, 12, 3), "ab ");
  EXPECT_EQ(rig.attr(9, 15), a);
}

TEST(UiBox, EdgeLayouts) {
  struct Case {
    const char* name;
    ui::MessageText text;
    bool compact;
    // The sums in the table are top + (lines + 3) and left + (longest line + 3). A first_text_row
    // of -1 means there is no text to look for.
    int bottom, right, first_text_row;
  };
  // An empty string gives no line at all, a single space gives one. Compact keeps the height, 3 +
  // 2 + 3 = 8, but starts the text one row higher, on 4 instead of 5. The 90 characters count as
  // 80, so right is 20 + 80 + 3 = 103, beyond the screen's last column.
  const Case cases[] = {
      {"empty block", {""}, false, 3 + 3, 20 + 3, -1},
      {"one space", {" "}, false, 3 + 4, 20 + 4, 5},
      {"compact", {"xy", "z"}, true, 3 + 5, 20 + 5, 4},
      {"line measured as 80", {std::string(90, 'q')}, false, 3 + 4, 20 + 83, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.tk.show_box({.left = 20, .top = 3, .compact = c.compact}, c.text);
    EXPECT_EQ(rig.tk.window().bottom, c.bottom);
    EXPECT_EQ(rig.tk.window().right, c.right);
    // Show_box() keeps the parameters in tk.box. If the flag stayed set there, a later box drawn
    // from that record would be compact too.
    EXPECT_FALSE(rig.tk.box.compact) << "the compact flag is cleared after drawing";
    if (c.first_text_row >= 0) {
      EXPECT_EQ(rig.ch(c.first_text_row, 22), c.text[0][0]);
    }
  }
}

TEST(UiBox, ShadowAndRestore) {
  Rig rig;
  rig.pattern();
  const auto before = rig.snapshot();
  rig.tk.show_box({.left = 30, .top = 5, .kind = BoxKind::Message}, {"1234"});
  // Shadow: one row under the box from column left + 2, two columns at the right.
  // The characters stay, only their colour turns dark grey.
  const int bottom = 5 + 4, right = 30 + 7;
  auto original = [&](int r, int c) { return before[static_cast<size_t>(r * 80 + c)]; };
  // With bottom 9 and right 37 the shadow covers row 10 from column 32 to 39, and columns 38 and
  // 39 from row 6 down. The three cells read here are both ends of the bottom band and the top of
  // the side band; the ones after them lie just outside.
  EXPECT_EQ(rig.cell(bottom + 1, 32), (original(bottom + 1, 32) & 0xFF) | 0x0800);
  EXPECT_EQ(rig.cell(bottom + 1, right + 2), (original(bottom + 1, right + 2) & 0xFF) | 0x0800);
  EXPECT_EQ(rig.cell(6, right + 1), (original(6, right + 1) & 0xFF) | 0x0800);
  EXPECT_EQ(rig.cell(5, right + 1), original(5, right + 1)) << "no shadow beside the top row";
  EXPECT_EQ(rig.cell(bottom + 1, 31), original(bottom + 1, 31));
  EXPECT_EQ(rig.cell(bottom + 2, 32), original(bottom + 2, 32));

  rig.tk.close_box();
  EXPECT_EQ(rig.snapshot(), before);
  EXPECT_FALSE(rig.tk.box_open());
  // Closing again restores nothing: what was drawn since stays.
  rig.tk.write_cell(6, 31, 0x4F, '!');
  rig.tk.close_box();
  EXPECT_EQ(rig.cell(6, 31), 0x4F00 | '!');
}

TEST(UiBox, NarrowShadowStartsOneColumnLater) {
  Rig rig;
  rig.pattern();
  const auto before = rig.snapshot();
  // Has to be set before the box is drawn. Only the start of the bottom band moves, from column 32
  // to 33; the side band still reaches right + 2 = 39.
  rig.tk.narrow_shadow = true;
  rig.tk.show_box({.left = 30, .top = 5}, {"1234"});
  EXPECT_EQ(rig.cell(10, 32), before[10 * 80 + 32]);
  EXPECT_EQ(rig.attr(10, 33), 0x08);
  EXPECT_EQ(rig.attr(6, 39), 0x08);
  rig.tk.close_box();
  EXPECT_EQ(rig.snapshot(), before);
}

TEST(UiBox, FullWidthShadowWrapsIntoNextRowAndComesBack) {
  Rig rig;
  rig.pattern();
  const auto before = rig.snapshot();
  // Column 0, field width 76: the right frame is column 79, the shadow's columns 80 and
  // 81 are columns 0 and 1 of the next row.
  rig.tk.show_box({.left = 0, .top = 5, .kind = BoxKind::Edit, .fixed_width = true, .width = 76},
                  {"x"});
  const int bottom = 5 + 4;
  // With fixed_width the width field decides, 0 + 76 + 3 = 79, and not the one-character text.
  EXPECT_EQ(rig.tk.window().right, 79);
  EXPECT_EQ(rig.attr(bottom + 1, 0), 0x08) << "beside row bottom: column 80";
  EXPECT_EQ(rig.attr(bottom + 2, 0), 0x08) << "beside the shadow row";
  // Columns 80 and 81 of the shadow row 10 fall on row 11. The saved area must reach that far, or
  // the last comparison below would find two dark cells.
  EXPECT_EQ(rig.attr(bottom + 2, 1), 0x08);
  EXPECT_EQ(rig.attr(bottom + 2, 2), before[(bottom + 2) * 80 + 2] >> 8);
  // The edit field row is blanked again in the Editfield colour.
  EXPECT_EQ(rig.attr(bottom - 2, 2), ui::kDefaultScheme[ui::slot::kEditBoxEditfield]);
  EXPECT_EQ(rig.attr(bottom - 1, 2), ui::kDefaultScheme[ui::slot::kEditBoxDisplay]);
  rig.tk.close_box();
  EXPECT_EQ(rig.snapshot(), before);
}

TEST(UiBox, SecondLevelKeepsTheFirst) {
  Rig rig;
  rig.pattern();
  const auto before = rig.snapshot();
  rig.tk.show_box({.left = 5, .top = 2, .kind = BoxKind::FileFind}, {"dialog", "dialog", "dialog"});
  const auto with_dialog = rig.snapshot();
  // Picks the second save area for the boxes that follow. Without it the message would be saved
  // over the cells kept for the dialog, and the desktop below could not come back.
  rig.tk.second_level = true;
  // Covers columns 8 to 26 and rows 4 to 8. It lies partly over the dialog, which spans columns 5
  // to 14 and rows 2 to 8, and partly over the desktop, so closing it must bring back both.
  rig.tk.show_box({.left = 8, .top = 4, .kind = BoxKind::Error}, {"message over it"});
  rig.tk.close_box();
  EXPECT_EQ(rig.snapshot(), with_dialog);
  // Close_box() works on the selected level, so the flag must go back before the dialog itself can
  // be closed.
  rig.tk.second_level = false;
  EXPECT_TRUE(rig.tk.box_open());
  rig.tk.close_box();
  EXPECT_EQ(rig.snapshot(), before);
}

TEST(UiBox, SampleBoxIsNotSaved) {
  Rig rig;
  rig.pattern();
  rig.tk.show_box({.left = 5, .top = 2, .sample = true}, {"sample"});
  EXPECT_NE(rig.attr(6, 7), 0x08) << "no shadow";
  // The single corner shows that a sample box is still drawn.
  EXPECT_EQ(rig.ch(2, 5), 0xDA);
}

TEST(UiBox, DoubleFrameAndKindColours) {
  Rig rig;
  // Changes a copy and gives frame and text different colours, so a mix-up of the two slots shows.
  ui::SchemeBytes scheme = ui::kDefaultScheme;
  scheme[ui::slot::kHelpFrame] = 0x1F;
  scheme[ui::slot::kHelpText] = 0x2E;
  // The toolkit gets a pointer, so this array must live as long as boxes are drawn from it.
  rig.tk.scheme = &scheme;
  rig.tk.show_box({.left = 1, .top = 1, .kind = BoxKind::Help, .frame = ui::FrameStyle::Double},
                  {"help"});
  EXPECT_EQ(rig.cell(1, 1), 0x1FC9);
  EXPECT_EQ(rig.cell(1, 2), 0x1FCD);
  EXPECT_EQ(rig.cell(2, 1), 0x1FBA);
  // One line of four characters puts the corner at row 1 + 1 + 3 = 5 and column 1 + 4 + 3 = 8.
  EXPECT_EQ(rig.cell(5, 8), 0x1FBC);
  EXPECT_EQ(rig.cell(3, 3), 0x2E00 | 'h');
  // Row 2 is the blank row under the frame; its cells take the text colour, not the frame's.
  EXPECT_EQ(rig.attr(2, 3), 0x2E);
}

TEST(UiBox, ViewerCopy) {
  int width_errors = 0;
  // The handler is called when a line is longer than the box width. It throws here, so show_box()
  // is left through the exception, and the counter tells a call of the handler from an exception
  // of another origin.
  Rig rig(ui::ToolkitSettings::viewer([&] {
    ++width_errors;
    throw pc::HostStop{9, "path too long"};
  }));
  // An attribute is background * 16 + foreground: text 1 on 7 is 0x71, frame 14 on 2 is 0x2E and
  // the fill 2 on 3 is 0x32.
  rig.tk.colours = {.text_fg = 1, .text_bg = 7, .frame_fg = 14, .frame_bg = 2, .fill_bg = 3};
  rig.tk.second_level = true;  // the viewer has one level: ignored
  rig.tk.show_box({.left = 2, .top = 2, .frame = ui::FrameStyle::Double, .width = 5}, {"abcde"});
  EXPECT_EQ(rig.tk.level(), 0);
  EXPECT_EQ(rig.cell(2, 2), 0x2EDA) << "always single, frame fg on frame bg";
  EXPECT_EQ(rig.attr(3, 3), 0x32) << "fill: frame bg on fill bg";
  EXPECT_EQ(rig.cell(4, 4), 0x7100 | 'a');
  rig.tk.close_box();
  // Five characters in a width of 5 still fit. The next box is one column narrower and must call
  // the handler once.
  EXPECT_EQ(width_errors, 0);
  EXPECT_THROW(rig.tk.show_box({.left = 2, .top = 2, .width = 4}, {"abcde"}), pc::HostStop);
  EXPECT_EQ(width_errors, 1);

  rig.tk.quiet = true;
  // Taken after the box that threw, so whatever that call drew is already part of the picture
  // compared below.
  const auto before = rig.snapshot();
  rig.tk.write_text(0, 0, 0x4F, "quiet");
  rig.tk.show_box({.left = 40, .top = 10, .width = 10}, {"abc"});
  EXPECT_EQ(rig.snapshot(), before);
}

TEST(UiBox, CellPrimitivesFollowSettings) {
  // The settings are changed before the Rig is built from them. Row 1, column 2 at width 40 is
  // cell 42, so the first word lies 84 bytes after the page offset 0x800.
  ui::ToolkitSettings s = ui::ToolkitSettings::viewer({});
  s.row_width = 40;
  s.page_offset = 0x800;
  Rig rig(s);
  rig.tk.write_text(1, 2, 0x1E, std::string_view("ab\0cd", 5));
  EXPECT_EQ(rig.m.mem.read16(uitest::kTestSegment, 0x800 + (40 + 2) * 2), 0x1E61);
  EXPECT_EQ(rig.m.mem.read16(uitest::kTestSegment, 0x800 + (40 + 3) * 2), 0x1E62);
  EXPECT_EQ(rig.m.mem.read16(uitest::kTestSegment, 0x800 + (40 + 4) * 2), 0) << "stops at NUL";
}

TEST(UiBox, WaitAnyInputAndClose) {
  {
    Rig rig;
    rig.pattern();
    const auto before = rig.snapshot();
    rig.tk.show_box({.left = 3, .top = 3}, {"Press any key"});
    // Queued first, because the wait does not return without input.
    rig.key('x');
    rig.tk.wait_any_input_and_close();
    EXPECT_EQ(rig.snapshot(), before);
    EXPECT_FALSE(rig.tk.input.key_waiting()) << "the key is consumed";
  }
  {
    // A click of the select button closes once it is let go; the other button does not.
    Rig rig;
    rig.enable_mouse();
    rig.tk.show_box({.left = 3, .top = 3}, {"Press any key"});
    // Three presses follow: the right button alone, both together, and the left alone. Only the
    // last is a click, and the empty script at the end shows that the first two did not close the
    // box early.
    rig.mouse(0, 0, pc::mouse_button::kRight);
    rig.mouse(0, 0, 0);
    rig.mouse(0, 0, pc::mouse_button::kLeft | pc::mouse_button::kRight);
    rig.mouse(0, 0, 0);
    rig.mouse(0, 0, pc::mouse_button::kLeft);
    rig.mouse(0, 0, 0);
    rig.tk.wait_any_input_and_close();
    EXPECT_FALSE(rig.tk.box_open());
    EXPECT_TRUE(rig.script.steps.empty());
  }
  {
    // Left-handed: the right button clicks.
    Rig rig;
    rig.enable_mouse();
    rig.tk.input.set_left_handed(true);
    rig.tk.show_box({.left = 3, .top = 3}, {"Press any key"});
    // With the hands swapped the left press must be passed over. Closing on it would leave steps
    // in the script.
    rig.mouse(0, 0, pc::mouse_button::kLeft);
    rig.mouse(0, 0, 0);
    rig.mouse(0, 0, pc::mouse_button::kRight);
    rig.mouse(0, 0, 0);
    rig.tk.wait_any_input_and_close_with_pointer();
    EXPECT_FALSE(rig.tk.box_open());
    EXPECT_TRUE(rig.script.steps.empty());
  }
}

// The delete confirmation: DELETE at row 13 columns 29-36, CANCEL at columns 40-47.
ui::ConfirmBox delete_box() {
  ui::ConfirmBox b;
  b.box = {.left = 24, .top = 7, .kind = BoxKind::Warning};
  // The fifth line is on row 7 + 2 + 4 = 13 and text starts at column 26. Four spaces put DELETE
  // at 30 and its button, one cell wider on each side, at 29 to 36; CANCEL follows at 41 in a
  // button from 40 to 47. A change to this line or to the box position has to be made in the
  // button numbers too.
  b.text = {"        Warning !", " ", " Confirm to Delete files ", " ", "    DELETE     CANCEL"};
  // After the label come the row and column where it is drawn and the first and last column that
  // take a click. The closing number is the first column of the other button, and in the hover
  // test the pointer is pushed to CANCEL's, 29.
  b.buttons = {ui::ConfirmButton{" DELETE ", 13, 29, 29, 36, 40},
               ui::ConfirmButton{" CANCEL ", 13, 40, 40, 47, 29}};
  return b;
}

TEST(UiConfirm, KeyRules) {
  using namespace ui::key;
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    int answer;
  };
  // Focus starts on DELETE, so keys that lead to CANCEL are tried directly, and keys that lead
  // back are tried after a Right, where their effect can be seen. The digits are full key words,
  // scan code then ASCII: 0x0736 is the '6' key. They match the arrows of the numeric keypad, with
  // 6, 9 and 3 as Right, PgUp and PgDn, and 4, 7 and 1 as Left, Home and End.
  const Case cases[] = {
      {"Enter on the first button", {kEnter}, ui::kConfirmed},
      {"Esc", {kEsc}, ui::kCancelled},
      {"Tab then Enter", {kTab, kEnter}, ui::kCancelled},
      {"Tab twice", {kTab, kTab, kEnter}, ui::kConfirmed},
      {"Right", {kRight, kEnter}, ui::kCancelled},
      {"PgUp", {kPgUp, kEnter}, ui::kCancelled},
      {"PgDn", {kPgDn, kEnter}, ui::kCancelled},
      {"digit 6", {0x0736, kEnter}, ui::kCancelled},
      {"digit 9", {0x0A39, kEnter}, ui::kCancelled},
      {"digit 3", {0x0433, kEnter}, ui::kCancelled},
      {"Right then Left", {kRight, kLeft, kEnter}, ui::kConfirmed},
      {"Right then Home", {kRight, kHome, kEnter}, ui::kConfirmed},
      {"Right then End", {kRight, kEnd, kEnter}, ui::kConfirmed},
      {"Right then 4", {kRight, 0x0534, kEnter}, ui::kConfirmed},
      {"Right then 7", {kRight, 0x0837, kEnter}, ui::kConfirmed},
      {"Right then 1", {kRight, 0x0231, kEnter}, ui::kConfirmed},
      {"other keys ignored", {'x', kUp, kEnter}, ui::kConfirmed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.pattern();
    const auto before = rig.snapshot();
    for (auto k : c.keys) rig.key(k);
    // The last key of each case is Enter or Esc. Without one of them the call would still be
    // waiting when the script ran out.
    EXPECT_EQ(rig.tk.confirm_box(delete_box()), c.answer);
    EXPECT_EQ(rig.snapshot(), before) << "the box is closed";
  }
}

TEST(UiConfirm, FocusIsReversedColour) {
  Rig rig;
  rig.key(ui::key::kRight);
  uint16_t focused_second = 0, first_after = 0;
  // Runs after Right has been handled and before Esc closes the box, the only time the moved focus
  // can be seen.
  rig.script.steps.push_back([&](pc::Hardware&) {
    focused_second = rig.cell(13, 41);
    first_after = rig.cell(13, 30);
  });
  rig.key(ui::key::kEsc);
  const uint8_t a = ui::kDefaultScheme[ui::slot::kWarningBox];
  rig.tk.confirm_box(delete_box());
  // Column 40 holds the button's padding space, so its C is at 41; the D of DELETE is likewise at
  // 30.
  EXPECT_EQ(focused_second, (ui::reversed(a) << 8) | 'C');
  EXPECT_EQ(first_after, (a << 8) | 'D');
}

TEST(UiConfirm, MouseRules) {
  const uint8_t L = pc::mouse_button::kLeft, R = pc::mouse_button::kRight;
  struct Case {
    const char* name;
    std::vector<std::tuple<int, int, uint8_t>> moves;  // row, column, buttons
    int answer;
  };
  // The first case queues no release, so a press is enough for an answer. With both buttons down
  // over DELETE nothing may happen: had that press counted, the answer would be kConfirmed. Column
  // 37 is one past the last hit cell of DELETE, and row 12 is one above the buttons.
  const Case cases[] = {
      {"click on the first", {{13, 29, L}}, ui::kConfirmed},
      {"click on the last cell of the second", {{13, 47, L}, {13, 47, 0}}, ui::kCancelled},
      {"both buttons are no click", {{13, 30, L | R}, {13, 30, 0}, {13, 44, L}, {13, 44, 0}},
       ui::kCancelled},
      {"the other button is no click", {{13, 30, R}, {13, 30, 0}, {13, 30, L}}, ui::kConfirmed},
      {"outside the hit cells", {{13, 37, L}, {13, 37, 0}, {12, 30, L}, {12, 30, 0}, {13, 30, L}},
       ui::kConfirmed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.enable_mouse();
    for (auto [r, col, b] : c.moves) rig.mouse(r, col, b);
    EXPECT_EQ(rig.tk.confirm_box(delete_box()), c.answer);
  }
}

TEST(UiConfirm, HoverMovesFocusAndKeysPushThePointer) {
  Rig rig;
  rig.enable_mouse();
  rig.mouse(13, 42, 0);  // hover over CANCEL: focus moves there
  rig.key(ui::key::kLeft);  // focus back to DELETE while the pointer lies on CANCEL
  int pointer_column = -1;
  // The mouse reports pixels, eight to a text column. The step stands between Left and Enter to
  // catch the pointer after the push and before the answer.
  rig.script.steps.push_back([&](pc::Hardware& hw) { pointer_column = hw.mouse.x() / 8; });
  rig.key(ui::key::kEnter);
  EXPECT_EQ(rig.tk.confirm_box(delete_box()), ui::kConfirmed);
  EXPECT_EQ(pointer_column, 29) << "pushed onto DELETE so hovering does not take it back";
}

TEST(UiConfirm, HeldButtonDoesNotAnswerTheNameVariant) {
  Rig rig;
  rig.enable_mouse();
  auto spec = delete_box();
  // Makes the dialog wait for the button to come up before it takes clicks. Otherwise the press
  // still held from earlier would answer kConfirmed at once.
  spec.wait_release_first = true;
  spec.decorate = [&] { rig.tk.write_text(11, 35, 0x47, "NAME.GIF"); };
  // The select button is still down over DELETE when the box appears.
  rig.m.hw.mouse.move_to(29 * 8, 13 * 8);
  rig.m.hw.mouse.set_buttons(pc::mouse_button::kLeft);
  rig.mouse(0, 0, 0);
  rig.key(ui::key::kEsc);
  EXPECT_EQ(rig.tk.confirm_box(spec), ui::kCancelled);
}

TEST(UiCheckBox, TickAndFocus) {
  Rig rig;
  rig.tk.draw_check_box(3, 4, false, false, 0x70, 0x7E);
  EXPECT_EQ(rig.text(3, 4, 3), "[ ]");
  EXPECT_EQ(rig.attr(3, 4), 0x70);
  // Both flags switch together here. Unset gives a blank and the first attribute, set gives the
  // star and the second one, over all three cells including the brackets.
  rig.tk.draw_check_box(3, 4, true, true, 0x70, 0x7E);
  EXPECT_EQ(rig.text(3, 4, 3), "[*]");
  EXPECT_EQ(rig.attr(3, 4), 0x7E);
  EXPECT_EQ(rig.attr(3, 6), 0x7E);
}

TEST(UiStatusBox, SecondRequestIsNoOpUntilClosed) {
  Rig rig;
  rig.pattern();
  const auto before = rig.snapshot();
  rig.tk.show_wait_box();
  EXPECT_EQ(rig.text(10, 30, 17), "  Please wait... ");
  rig.tk.show_deleting_box();
  // The wait box is still open, so the request for the other one changes nothing. After
  // close_box() the same request draws its box.
  EXPECT_EQ(rig.text(10, 30, 17), "  Please wait... ");
  rig.tk.close_box();
  EXPECT_EQ(rig.snapshot(), before);
  rig.tk.show_deleting_box();
  EXPECT_EQ(rig.text(10, 30, 15), " Deleting file ");
  // Three lines at top 8 give 8 + 3 + 3 = 14.
  EXPECT_EQ(rig.tk.window().bottom, 8 + 6);
}

TEST(UiNotice, TextsPositionsAndEndings) {
  {
    Rig rig;
    rig.key('x');
    ui::show_notice(rig.tk, ui::Notice::LowMemory);
    EXPECT_TRUE(rig.tk.memory_warning_given);
    EXPECT_FALSE(rig.tk.box_open());
  }
  {
    Rig rig;
    // With no mouse present the key is the only thing that can end the notice.
    rig.tk.input.mouse.present = false;
    const auto& nb = ui::notice_box(ui::Notice::ViewerMissing);
    EXPECT_EQ(nb.column, 12);
    EXPECT_EQ(nb.row, 5);
    EXPECT_EQ(nb.text[2], " Cannot locate PIXORAM.EXE on current directory! ");
    rig.script.steps.push_back([&](pc::Hardware&) {
      // Third line of the notice: row 5 + 2 + 2 = 9, column 12 + 2 = 14. It is read from a step
      // because the box is gone once show_notice() returns.
      EXPECT_EQ(rig.text(9, 14, 49), " Cannot locate PIXORAM.EXE on current directory! ");
      EXPECT_EQ(rig.attr(9, 14), ui::kDefaultScheme[ui::slot::kWarningBox]);
    });
    rig.key('x');
    ui::show_notice(rig.tk, ui::Notice::ViewerMissing);
  }
  {
    // Closes by itself after the attention tone and ten ticks.
    Rig rig;
    // No input is queued, so coming back at all shows that this notice does not wait for any.
    ui::show_notice(rig.tk, ui::Notice::OptionsApplied);
    EXPECT_FALSE(rig.tk.box_open());
    ASSERT_FALSE(rig.m.hw.pit.tones().empty());
    // The timer runs at about 1.193 MHz, so a divisor of 1000 sounds at roughly 1193 Hz.
    EXPECT_EQ(rig.m.hw.pit.tones().back().divisor, 1000);
    EXPECT_EQ(ui::notice_box(ui::Notice::NothingSelectedRight).kind, BoxKind::Message);
  }
}

}  // namespace

namespace {

// Boxes far outside the screen or with runaway blocks are the caller's mistake; they must
// still draw and close without touching anything beyond the machine's memory.
TEST(UiBox, OddGeometryDoesNotCrash) {
  // Far more than the screen takes both ways: 300 lines for 25 rows, and 120 characters where a
  // line is measured as 80 at most.
  const ui::MessageText huge(300, std::string(120, 'w'));
  struct Case {
    // One byte each, so 255 is the largest position there is, and adding a width to it no longer
    // fits in a byte.
    uint8_t left, top;
    bool fixed;
    uint8_t width;
    const ui::MessageText* text;
  };
  const ui::MessageText one{"x"};
  const Case cases[] = {{255, 255, false, 0, &one},   {250, 24, true, 255, &one},
                        {0, 0, false, 0, &huge},      {79, 24, false, 0, &huge},
                        {200, 100, true, 76, &huge}};
  for (const auto& c : cases) {
    Rig rig;
    rig.tk.show_box({.left = c.left, .top = c.top, .fixed_width = c.fixed, .width = c.width},
                    *c.text);
    // Only the open and closed state is checked, since cells outside the screen have no defined
    // picture to compare with.
    EXPECT_TRUE(rig.tk.box_open());
    rig.tk.close_box();
    EXPECT_FALSE(rig.tk.box_open());
  }
}

}  // namespace

namespace {

// Each stock notice at its place and in its kind's colour, and how it ends.
TEST(UiNotice, EveryNoticeOnItsPlace) {
  struct Case {
    ui::Notice notice;
    int column, row;
    uint8_t slot;
    const char* first_line;
  };
  const Case cases[] = {
      {ui::Notice::ViewerMissing, 12, 5, ui::slot::kWarningBox, "                    Warning !"},
      {ui::Notice::TooManyDirectories, 22, 8, ui::slot::kWarningBox, "            Warning !"},
      {ui::Notice::LeftBoxFull, 22, 8, ui::slot::kWarningBox, "          Warning !"},
      {ui::Notice::RightBoxFull, 22, 8, ui::slot::kWarningBox, "          Warning !"},
      {ui::Notice::LowMemory, 16, 5, ui::slot::kWarningBox, "                  Warning !"},
      {ui::Notice::NothingSelectedLeft, 27, 8, ui::slot::kMessageBox, " No files selected "},
      {ui::Notice::NothingSelectedRight, 27, 8, ui::slot::kMessageBox, " No files selected "},
      {ui::Notice::OptionsApplied, 24, 9, ui::slot::kMessageBox, " All Selected files Set"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first_line);
    // Uses the real text segment, unlike the plain Rig of most tests here.
    Rig rig(ui::ToolkitSettings::manager(), {}, uitest::kTextSegment);
    rig.enable_mouse();
    rig.pattern();
    const auto before = rig.snapshot();
    std::string shown;
    uint8_t attr = 0, frame = 0;
    const bool self_closing = c.notice == ui::Notice::OptionsApplied;
    // Reads the corner and the first text line at row + 2, column + 2. It must run while the
    // notice stands, so it is queued ahead of the click.
    auto look = [&] {
      const std::string line = c.first_line;
      shown = rig.text(c.row + 2, c.column + 2, static_cast<int>(line.size()));
      attr = rig.attr(c.row + 2, c.column + 2);
      frame = rig.ch(c.row, c.column);
    };
    if (!self_closing) {
      rig.script.steps.push_back([&](pc::Hardware&) { look(); });
      // A click closes it; the message boxes then wait for every button to be let go.
      rig.mouse(0, 0, pc::mouse_button::kLeft);
      rig.mouse(0, 0, pc::mouse_button::kLeft | pc::mouse_button::kRight);
      rig.mouse(0, 0, 0);
    }
    ui::show_notice(rig.tk, c.notice);
    if (self_closing) {
      // It stood while the tone played and the ten ticks passed; its record says where.
      EXPECT_EQ(rig.tk.window().left, c.column);
      EXPECT_EQ(rig.tk.window().top, c.row);
    } else {
      EXPECT_EQ(shown, c.first_line);
      EXPECT_EQ(attr, ui::kDefaultScheme[c.slot]);
      EXPECT_EQ(frame, 0xDA);
    }
    EXPECT_FALSE(rig.tk.box_open());
    EXPECT_EQ(rig.snapshot(), before);
    // True for the two "No files selected" notices. They play the script to its end, with no
    // button down, while a warning returns with the final release still queued.
    const bool message = c.slot == ui::slot::kMessageBox && !self_closing;
    if (message) {
      EXPECT_TRUE(rig.script.steps.empty()) << "waited until every button was up";
      EXPECT_EQ(rig.m.hw.mouse.buttons(), 0);
    } else if (!self_closing) {
      EXPECT_EQ(rig.script.steps.size(), 1u) << "a warning does not wait for the release";
    }
  }
}

}  // namespace
