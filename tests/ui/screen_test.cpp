// The toolkit and the line editor on the real text screen: what the adapter shows (cells,
// attributes, the hardware cursor), not just the bytes written into memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "shared/ui/toolkit.h"
#include "tests/ui/ui_fixture.h"

namespace {

namespace fs = std::filesystem;
using ui::BoxKind;
using uitest::Rig;
namespace key = ui::key;

// A rig whose toolkit draws into text memory at B800h instead of plain memory, so that what tk
// writes is what the adapter's text_screen() reports. Tests draw through tk and read back through
// shown() or screen(); input comes from steps queued in the script before the call that waits for
// them.
struct ScreenRig : Rig {
  explicit ScreenRig(ui::ToolkitSettings s = ui::ToolkitSettings::manager(),
                     pc::MachineConfig cfg = {})
      : Rig(std::move(s), cfg, uitest::kTextSegment) {}

  // The row stride is the adapter's own column count. at() throws past the last cell, but a column
  // of 80 or more is not caught: it reads from the next row.
  pc::TextCell shown(int r, int c) {
    const pc::TextScreen t = m.hw.video.text_screen();
    EXPECT_TRUE(t.text_mode);
    return t.cells.at(static_cast<size_t>(r * t.columns + c));
  }
  // Each cell is packed with the character in the low byte and the attribute in the high byte, row
  // after row, so cell (r, c) is at r * 80 + c and callers split it with & 0xFF and >> 8.
  std::vector<uint16_t> screen() {
    const pc::TextScreen t = m.hw.video.text_screen();
    std::vector<uint16_t> v;
    for (const auto& cell : t.cells) v.push_back(static_cast<uint16_t>(cell.ch | cell.attr << 8));
    return v;
  }
  // Every visible cell distinct, so a restore that is off by one shows.
  void screen_pattern() {
    // Neighbours differ in both bytes: (0,0) is 10h 'A', (0,1) is 11h 'B' and (1,0) is 17h 'B'.
    // Attributes stay within 10h to 6Fh.
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c)
        tk.write_cell(static_cast<uint8_t>(r), static_cast<uint8_t>(c),
                      static_cast<uint8_t>(0x10 + (r * 7 + c) % 0x60),
                      static_cast<uint8_t>('A' + (r + c) % 26));
  }
};

// The other tests compute cell indexes as row * 80 + column and loop over 25 rows, so they rest on
// this start-up mode.
TEST(UiScreen, StartsIn80x25Text) {
  ScreenRig rig;
  const pc::TextScreen t = rig.m.hw.video.text_screen();
  ASSERT_TRUE(t.text_mode);
  EXPECT_EQ(t.columns, 80);
  EXPECT_EQ(t.rows, 25);
}

TEST(UiScreen, ShadowsAtTheScreenEdge) {
  struct Case {
    const char* name;
    ui::BoxParams box;
    ui::MessageText text;
    std::vector<std::pair<int, int>> dark;   // cells the shadow darkens
    std::vector<std::pair<int, int>> light;  // cells it must leave alone
  };
  // A box ends at bottom = top + lines + 3 and right = left + width + 3. The first case gives 18 +
  // 2 + 3 = 23 and 60 + 3 + 3 = 66, so its shadow is columns 67-68 on rows 19-23 and columns 62-68
  // on row 24; the light cells lie just outside that. The second gives bottom 17 + 1 + 3 = 21 and
  // right 0 + 76 + 3 = 79.
  const Case cases[] = {
      // Bottom at row 23: the band under it is the last screen row.
      {"last row",
       {.left = 60, .top = 18},
       {"abc", "def"},
       {{24, 62}, {24, 68}, {19, 67}, {19, 68}, {23, 68}},
       {{24, 61}, {24, 69}, {18, 67}, {19, 69}}},
      // Right frame at column 79: the shadow's columns 80 and 81 are columns 0 and 1 of the
      // next row, below the box at rows bottom + 1 and bottom + 2.
      {"full width",
       {.left = 0, .top = 17, .kind = BoxKind::Edit, .fixed_width = true, .width = 76},
       {"x"},
       {{22, 0}, {22, 1}, {23, 0}, {23, 1}, {22, 2}, {22, 79}},
       {{23, 2}, {24, 0}, {24, 1}, {16, 79}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenRig rig;
    rig.screen_pattern();
    // Taken after the pattern and before the box: the shadow checks and the final restore check
    // both compare with this copy.
    const auto before = rig.screen();
    rig.tk.show_box(c.box, c.text);
    // A shadow replaces the attribute only, so the character must still be the pattern's.
    for (auto [r, col] : c.dark) {
      EXPECT_EQ(rig.shown(r, col).attr, ui::kShadowAttribute) << r << "," << col;
      EXPECT_EQ(rig.shown(r, col).ch, before[static_cast<size_t>(r * 80 + col)] & 0xFF)
          << "the character stays";
    }
    for (auto [r, col] : c.light) {
      EXPECT_EQ(rig.shown(r, col).attr, before[static_cast<size_t>(r * 80 + col)] >> 8)
          << r << "," << col;
    }
    rig.tk.close_box();
    // Comparing the whole screen covers the cells under the frame, the text and the shadow,
    // including shadow cells wrapped onto the next row.
    EXPECT_EQ(rig.screen(), before) << "closing gives the screen back";
  }
}

TEST(UiScreen, BoxFrameAndTextAsShown) {
  ScreenRig rig;
  rig.tk.show_box({.left = 27, .top = 8, .kind = BoxKind::Message},
                  {" No files selected ", "    in left box", " ", "   Press any key"});
  // Text starts two rows and two columns inside the frame, at (10, 29). The first line begins with
  // a blank, so its 'N' is at column 30; the fourth line is on row 13 with three blanks, which
  // puts 'P' at 29 + 3 = 32.
  const uint8_t a = ui::kDefaultScheme[ui::slot::kMessageBox];
  EXPECT_EQ(rig.shown(8, 27).ch, 0xDA);
  EXPECT_EQ(rig.shown(8, 27).attr, a);
  EXPECT_EQ(rig.shown(15, 49).ch, 0xD9) << "bottom = 8 + 4 + 3, right = 27 + 19 + 3";
  EXPECT_EQ(rig.shown(10, 29).ch, ' ');
  EXPECT_EQ(rig.shown(10, 30).ch, 'N');
  EXPECT_EQ(rig.shown(10, 30).attr, a);
  EXPECT_EQ(rig.shown(13, 32).ch, 'P');
}

TEST(UiScreen, LineEditorCursorShapeAndPosition) {
  ScreenRig rig;
  // The Select box of the left file box: field at row 11 from column 24.
  rig.tk.box = {.left = 22, .top = 9, .fixed_width = true, .width = 12};
  rig.tk.editor.purpose = ui::EditPurpose::SelectDeselect;
  // One look at the cursor, from two sides: shape is the word the video BIOS reports, while
  // first_line and last_line come from the CRT controller's registers.
  struct Seen {
    uint16_t shape = 0;
    bool visible = false;
    int row = -1, column = -1;
    std::string label;
    int first_line = -1, last_line = -1;  // the scan lines the CRT controller draws
  };
  std::vector<Seen> seen;
  // Queues a step that records the screen. A step runs only at an idle point with the keyboard
  // buffer empty, so a look queued after a key sees the screen once the editor has taken that key.
  auto look = [&] {
    rig.script.steps.push_back([&](pc::Hardware&) {
      const pc::TextScreen t = rig.m.hw.video.text_screen();
      std::string label;
      // The bottom frame is row 13; the label stands from column right - 12.
      for (int c = 37 - 12; c < 37 - 1; ++c)
        label.push_back(static_cast<char>(t.cells[static_cast<size_t>(13 * 80 + c)].ch));
      // Only the low five bits of CRTC registers 0Ah and 0Bh are scan lines; the mask drops the
      // cursor-off and skew bits.
      seen.push_back({rig.m.video.get_cursor(0).shape, t.cursor_visible, t.cursor_row,
                      t.cursor_column, label, rig.m.hw.video.crtc(0x0A) & 0x1F,
                      rig.m.hw.video.crtc(0x0B) & 0x1F});
    });
  };
  // The whole session is queued before edit_line() runs, because a wait with no steps left ends
  // the run. The four looks see insert mode, overwrite mode, the typed X, and insert mode again.
  look();
  rig.key(key::kIns);
  look();
  rig.key('X');
  look();
  rig.key(key::kIns);
  look();
  rig.key(key::kEnter);
  ASSERT_EQ(rig.tk.edit_line({"*.GIF"}), ui::EditExit::Accepted);
  ASSERT_EQ(seen.size(), 4u);
  // Insert: underline (scan lines 6-7, which the adapter's 16-line cell shows at its foot).
  EXPECT_EQ(seen[0].shape, 0x0607);
  EXPECT_TRUE(seen[0].visible);
  EXPECT_EQ(seen[0].row, 11);
  EXPECT_EQ(seen[0].column, 24);
  EXPECT_EQ(seen[0].label, "  Insert   ");
  EXPECT_EQ(seen[0].first_line, 13);
  EXPECT_EQ(seen[0].last_line, 14);
  // Overwrite: the block cursor.
  EXPECT_EQ(seen[1].shape, 0x000E);
  EXPECT_TRUE(seen[1].visible);
  EXPECT_EQ(seen[1].label, " Overwrite ");
  EXPECT_EQ(seen[1].first_line, 0);
  EXPECT_EQ(seen[1].last_line, 14);
  EXPECT_EQ(seen[2].column, 25) << "the cursor follows the typed character";
  EXPECT_EQ(seen[3].shape, 0x0607);
  EXPECT_EQ(seen[3].label, "  Insert   ");
  // On leaving, the cursor is hidden and parked at the top left.
  const pc::TextScreen t = rig.m.hw.video.text_screen();
  EXPECT_FALSE(t.cursor_visible);
  // Bit 5 of the shape's high byte is the BIOS's way to hide the cursor.
  EXPECT_EQ(rig.m.video.get_cursor(0).shape, 0x2000);
  EXPECT_EQ(t.cursor_row, 0);
  EXPECT_EQ(t.cursor_column, 0);
  // The cursor began on the '*', which X replaced; insert mode would have given "X*.GIF".
  EXPECT_EQ(rig.tk.editor.result(), "X.GIF") << "typed in overwrite mode";
}

TEST(UiScreen, FullWidthEditBoxRepaintsTheDesktopCells) {
  ScreenRig rig;
  const uint8_t main_screen = ui::kDefaultScheme[ui::slot::kMainScreen];
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c)
      rig.tk.write_cell(static_cast<uint8_t>(r), static_cast<uint8_t>(c), main_screen, 0xB0);
  rig.tk.box = {.left = 0, .top = 9, .fixed_width = true, .width = 76};
  rig.tk.editor.purpose = ui::EditPurpose::SaveBatch;
  rig.key(key::kEsc);
  EXPECT_EQ(rig.tk.edit_line({"\xDB", "\xDB", "\xDB", "\xDB", "C:\\SHOW.BAT"}),
            ui::EditExit::Cancelled);
  // Five lines give bottom = 9 + 5 + 3 = 17. The box is still on screen after Esc, so the checks
  // below read it directly. Unlike the full-width show_box() case above, the first two cells of
  // row bottom + 2 must have their desktop look back.
  const int bottom = 9 + 8;
  EXPECT_EQ(rig.shown(bottom + 1, 0).attr, ui::kShadowAttribute) << "column 80 of row bottom";
  EXPECT_EQ(rig.shown(bottom + 2, 0).attr, main_screen);
  EXPECT_EQ(rig.shown(bottom + 2, 0).ch, 0xB0);
  EXPECT_EQ(rig.shown(bottom + 2, 1).attr, main_screen);
  EXPECT_EQ(rig.shown(bottom + 1, 5).attr, ui::kShadowAttribute);
  EXPECT_EQ(rig.shown(bottom + 2, 2).attr, main_screen);
  // The edited text is the last of the five lines, on row 9 + 2 + 4 = 15, which is bottom - 2.
  EXPECT_EQ(rig.shown(bottom - 2, 2).ch, 'C');
  EXPECT_EQ(rig.shown(bottom - 2, 2).attr, ui::kDefaultScheme[ui::slot::kEditBoxEditfield]);
}

// The Move/Rename box over the desktop, as the adapter shows it: title, prompts, source,
// the previous destination, both labels on the bottom frame, and the two desktop cells
// under the wrapped shadow painted back.
const std::string kMoveRenameScreen = R"(░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
┌───────────────────────────── Move/Rename file ───────────────────────────────┐
│                                                                              │
│ Source:                                                                      │
│ C:\PICS\HOLIDAY.GIF                                                          │
│                                                                              │
│ Destination:                                                                 │
│ D:\SLIDES\HOLIDAY.GIF                                                        │
│                                                                              │
└─ ESC to cancel ──────────────────────────────────────────────────  Insert   ─┘
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
)";

TEST(UiScreen, MoveRenameBoxAsAWholeScreen) {
  ScreenRig rig;
  const uint8_t main_screen = ui::kDefaultScheme[ui::slot::kMainScreen];
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c)
      rig.tk.write_cell(static_cast<uint8_t>(r), static_cast<uint8_t>(c), main_screen, 0xB0);
  rig.tk.box = {.left = 0, .top = 9, .fixed_width = true, .width = 76};
  rig.tk.editor.purpose = ui::EditPurpose::MoveRename;
  rig.tk.editor.source_path = "C:\\PICS\\HOLIDAY.GIF";
  std::string shown;
  // Must be queued before Esc, so that the picture is taken while the editor is waiting.
  // screen_rows() holds characters only, so the shadow looks like plain desktop here and colours
  // are not compared.
  rig.script.steps.push_back([&](pc::Hardware&) { shown = rig.screen_rows(); });
  rig.key(key::kEsc);
  auto block = rig.tk.editor.previous_block();
  // The block's last line is the field being edited, so this puts an earlier destination there.
  block.back() = "D:\\SLIDES\\HOLIDAY.GIF";
  EXPECT_EQ(rig.tk.edit_line(block), ui::EditExit::Cancelled);
  EXPECT_EQ(shown, kMoveRenameScreen);
}

TEST(UiScreen, ViewerBackgroundFill) {
  ScreenRig rig(ui::ToolkitSettings::viewer({}));
  // The pattern has no B0h character and no attribute 01h, so a cell the fill missed cannot pass.
  rig.screen_pattern();
  rig.tk.fill_screen_background();
  const auto cells = rig.m.hw.video.text_screen().cells;
  ASSERT_EQ(cells.size(), 2000u);
  for (const auto& c : cells) {
    ASSERT_EQ(c.ch, 0xB0);
    ASSERT_EQ(c.attr, 0x01);
  }
}

TEST(UiScreen, ProbeDisplayPerProfile) {
  struct Case {
    const char* profile;
    bool combination;
    uint16_t bx;
  };
  const Case cases[] = {
      {"vga-vesa", true, 0x0008}, {"vga", true, 0x0008},      {"vga-mono", true, 0x0007},
      {"ega", false, 0x0003},     {"ega-mono", false, 0x0103}, {"cga", false, 0x0010},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    auto cfg = pc::MachineConfig::preset(c.profile);
    // Stops before *cfg is read, which an unknown profile name would leave empty.
    ASSERT_TRUE(cfg.has_value());
    pc::Machine m(*cfg);
    const ui::DisplayProbe p = ui::probe_display(m);
    EXPECT_EQ(p.combination, c.combination);
    // With a display combination code the whole word must match: 8 is a colour VGA, 7 a monochrome
    // one. Without one, BL is checked only for being 10h with BH zero or not, so another memory
    // size in BL would also pass for "ega".
    if (c.combination) {
      EXPECT_EQ(p.bx, c.bx);
    } else {
      // The EGA information call: BL still 10h means no EGA; otherwise BH is colour (0)
      // or monochrome (1).
      EXPECT_EQ(p.bx == 0x0010, c.bx == 0x0010);
      EXPECT_EQ(p.bx >> 8, c.bx >> 8);
    }
  }
}

}  // namespace
