// The about screen and the help pages, compared cell by cell with their layout.
#include <gtest/gtest.h>

#include "viewer/control/screens.h"
#include "viewer_run.h"

namespace {

using viewer_test::row_text;
using viewer_test::ViewerRun;

// A character code with its text attribute: blue background in the high nibble of 0x17, light grey
// foreground in the low one.
struct Cell {
  uint8_t ch;
  uint8_t attr;
};

// Cells are stored row by row, so on 80 columns row 4, column 42 is index 362. Nothing checks the
// range; the caller must know the screen's size.
const pc::TextCell& cell(const pc::TextScreen& s, int r, int c) {
  return s.cells[static_cast<size_t>(r * s.columns + c)];
}

// Compares the screen with rows of text over a background; `attr_of` gives each text
// cell's attribute.
void expect_screen(const pc::TextScreen& s, const std::function<std::string(int)>& text, Cell background,
                   const std::function<uint8_t(int, uint8_t)>& attr_of, const char* what) {
  // A failed ASSERT leaves only this helper, before any cell is indexed with the wrong size; the
  // calling test carries on.
  ASSERT_TRUE(s.text_mode) << what;
  ASSERT_EQ(s.columns, 80) << what;
  ASSERT_EQ(s.rows, 25) << what;
  int wrong = 0;
  for (int r = 0; r < 25; ++r) {
    const std::string t = text(r);
    for (int c = 0; c < 80; ++c) {
      // Spaces inside a row's text count as text; the background starts only past the end of its
      // string.
      const bool in_text = c < static_cast<int>(t.size());
      const uint8_t ch = in_text ? static_cast<uint8_t>(t[static_cast<size_t>(c)]) : background.ch;
      const uint8_t attr = in_text ? attr_of(r, ch) : background.attr;
      const pc::TextCell& got = cell(s, r, c);
      // The counter moves only on a mismatch, so the first five are reported in detail and the
      // rest just add to the total checked below.
      if ((got.ch != ch || got.attr != attr) && wrong++ < 5)
        ADD_FAILURE() << what << " row " << r << " column " << c << ": got " << int(got.ch) << "/"
                      << int(got.attr) << ", want " << int(ch) << "/" << int(attr);
    }
  }
  EXPECT_EQ(wrong, 0) << what;
}

// 0xC2 is left out: it joins the divider to the rule in row 4 of page 1, which gets its colour by
// row.
bool is_line_drawing(uint8_t ch) { return ch == 0xC4 || ch == 0xB3 || ch == 0xB4 || ch == 0xC3 || ch == 0xC1; }

// The top rows are coloured by row alone; from row 5 down the glyph decides, red (0x14) for lines
// and grey (0x17) for text. Row 4 is a red rule on page 1 but plain text on page 2.
uint8_t help_attr(int page, int row, uint8_t ch) {
  if (row <= 1) return 0x1F;
  if (row == 2) return 0x14;
  if (row == 3) return 0x17;
  if (row == 4) return page == 1 ? 0x14 : 0x17;
  return is_line_drawing(ch) ? 0x14 : 0x17;
}

TEST(ControlScreens, AboutScreenLayout) {
  ViewerRun run;
  EXPECT_EQ(run.run("pic.gif /i", "key Enter\n"), 0);
  ASSERT_FALSE(run.screens.empty());
  const pc::TextScreen& s = run.screens.front();
  // 29 blanks and the 19-character title make 48. This literal checks the wording itself, since
  // the full comparison below takes its text from the viewer's own table.
  EXPECT_EQ(row_text(s, 0).substr(0, 48), std::string(29, ' ') + "About PIXORAM V2.22");
  EXPECT_EQ(row_text(s, 1).substr(29, 19), std::string(19, '\xC4'));
  expect_screen(
      s, [](int r) { return r < 23 ? std::string(viewer::screen_text::kAbout[static_cast<size_t>(r)]) : ""; },
      {0xFF, 0x17},
      [](int r, uint8_t) -> uint8_t {
        // Two bright headings, each with a red row directly beneath.
        if (r == 0 || r == 16) return 0x1F;
        if (r == 1 || r == 17) return 0x14;
        return 0x17;
      },
      "about");
  // The bottom right cell of the 80x25 screen.
  EXPECT_EQ(s.cursor_row, 24);
  EXPECT_EQ(s.cursor_column, 79);
  // The key that closed it is gone; the screen is text mode 3 again.
  EXPECT_FALSE(run.m.bios.peek_key().has_value());
  EXPECT_EQ(run.out, "");
}

// The second Right leaves page 2 unchanged, so it adds no entry to the recorded screens.
TEST(ControlScreens, HelpPagesFollowKeysAndButtons) {
  ViewerRun run;
  // Intro, any key: page 1; Right: page 2; Right again: page 2 redrawn; left button:
  // page 1; right button: page 2; Left: page 1; Esc ends.
  const char* script =
      "key a\n"
      "key Right\n"
      "key Right\n"
      "mouse 1 1 left\nmouse 1 1 none\n"
      "mouse 1 1 right\nmouse 1 1 none\n"
      "key Left\n"
      "key Esc\n";
  EXPECT_EQ(run.run("/c", script), 0);  // no name before the slash: the help pages
  // Distinct screens in order: intro, page 1, page 2, page 1, page 2, page 1.
  ASSERT_GE(run.screens.size(), 6u);
  const pc::TextScreen& intro = run.screens[0];
  EXPECT_EQ(row_text(intro, 24).substr(0, 45), std::string(32, ' ') + "Press any Key");
  // Unlike the about table, this one is read for all 25 rows.
  expect_screen(
      intro, [](int r) { return std::string(viewer::screen_text::kHelpIntro[static_cast<size_t>(r)]); },
      {0xFF, 0x17},
      [](int r, uint8_t) -> uint8_t {
        if (r == 0 || r == 12 || r == 17) return 0x1F;
        if (r == 1 || r == 18) return 0x14;
        return 0x17;
      },
      "intro");
  const int pages[] = {1, 2, 1, 2, 1};
  // Entry 0 is the intro, hence the offset of one.
  for (int i = 0; i < 5; ++i) {
    const int page = pages[i];
    expect_screen(
        run.screens[static_cast<size_t>(i + 1)], [page](int r) { return viewer::screen_text::help_line(page, r); },
        {' ', 0x17}, [page](int r, uint8_t ch) { return help_attr(page, r, ch); },
        page == 1 ? "page 1" : "page 2");
  }
  // Literal rows again, because the loop above would accept any wording that help_line returns.
  const pc::TextScreen& p1 = run.screens[1];
  EXPECT_EQ(row_text(p1, 0).substr(0, 79), "PIXORAM:  Picture Viewer/SlideShow  GIF/PCX/PCC/TIFF/EPS  Version 2.22 12/07/93");
  EXPECT_EQ(row_text(p1, 5).substr(0, 43), "/c       = Automatic image centring       \xB3");
  EXPECT_EQ(row_text(p1, 23).substr(0, 65), "              Next Page : RIGHT key/button       Cancel : ESC key");
  // The divider in column 42 (the 0xB3 ending row 5's text) meets the rules above and below it
  // here.
  EXPECT_EQ(cell(p1, 4, 42).ch, 0xC2);
  EXPECT_EQ(cell(p1, 22, 42).ch, 0xC1);
  const pc::TextScreen& p2 = run.screens[2];
  EXPECT_EQ(row_text(p2, 17).substr(0, 50), "11 = 800x600x256 (VESA)  22 = 640x480x16M   (VESA)");
  EXPECT_EQ(row_text(p2, 23).substr(0, 65), "              Previous Page : LEFT key/button    Cancel : ESC key");
  EXPECT_EQ(run.out, "");
}

TEST(ControlScreens, HelpForNoNameAndQuestionMark) {
  // No name, or /? even beside a name, leads to the help pages; switches alone do not count as a
  // name.
  for (const char* tail : {"", "/?", "pic.gif /?", "/c /x"}) {
    ViewerRun run;
    EXPECT_EQ(run.run(tail, "key a\nkey Esc\n"), 0) << tail;
    // Key a passes the intro, so entry 1 is page 1. A failure here ends the whole test, skipping
    // the remaining tails.
    ASSERT_GE(run.screens.size(), 2u) << tail;
    EXPECT_EQ(row_text(run.screens[1], 3).substr(0, 13), "Command Line:") << tail;
  }
}

}  // namespace
