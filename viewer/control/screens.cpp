/*
 * Draws the about screen, a help introduction and two help pages as coloured character cells, then
 * waits for the user. Both entry points fill the screen blue and lay a fixed table of rows over
 * it. The help then loops: draw_help_page fetches the text of a row from help_line and picks its
 * colours, and keys or mouse buttons change v.control.help_page before the next redraw. That field
 * is read on entry, so the caller sets the starting page first.
 */
#include "viewer/control/screens.h"

#include "shared/ui/input.h"
#include "shared/ui/text_page.h"
#include "viewer/core/timing.h"
#include "viewer/core/viewer.h"

namespace viewer {

namespace {

// The high digit of an attribute is the background and the low digit the foreground: 17h is colour
// 7 on colour 1.
constexpr uint8_t kNormal = 0x17;   // light grey on blue
constexpr uint8_t kBright = 0x1F;   // bright white on blue
constexpr uint8_t kLines = 0x14;    // red on blue: headings' underlines and line drawing


// Parentheses choose the count-and-character constructor; braces would make a two-character
// string. n must not be negative, as the cast would turn it into a huge length.
std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

const char kH = '\xC4';   // horizontal line
const char kV = '\xB3';   // vertical line

void put_cell(Viewer& v, int row, int col, uint8_t ch, uint8_t attr) {
  // cell takes the attribute before the character, the reverse of put_cell. Both are uint8_t here,
  // so swapping them is easy to overlook.
  ui::TextPage(v.m).cell(row, col, attr, ch);
}

void put_text(Viewer& v, int row, std::string_view text, uint8_t attr) {
  // Text beyond column 79 is cut off. Cells after a shorter text keep what they had, and an empty
  // text leaves the whole row as it was.
  for (std::size_t i = 0; i < text.size() && i < 80; ++i)
    put_cell(v, row, static_cast<int>(i), static_cast<uint8_t>(text[i]), attr);
}

// Rows drawn character by character: the line-drawing characters stand out in red.
void put_text_lines_marked(Viewer& v, int row, std::string_view text) {
  for (std::size_t i = 0; i < text.size() && i < 80; ++i) {
    // The cast matters where char is signed: C4h would be negative there and never equal 0xC4 in
    // the tests below.
    const auto ch = static_cast<uint8_t>(text[i]);
    // C2h is not in this set. It occurs in row 4 of page 1, which draw_help_page colours red as a
    // whole.
    const bool line = ch == 0xC4 || ch == 0xB3 || ch == 0xB4 || ch == 0xC3 || ch == 0xC1;
    put_cell(v, row, static_cast<int>(i), ch, line ? kLines : kNormal);
  }
}

// The about screens start from a blue screen of FFh cells (blank in code page 437), filled
// through the BIOS as four pages' worth from the top.
void fill_blue_background(Viewer& v) {
  v.m.video.set_cursor_position(0, 0, 0);
  v.m.video.write_char_attr(0xFF, kNormal, 0, 4096);
  // Writing characters through the BIOS does not move the cursor, so it is put in the last cell
  // here, away from the text.
  v.m.video.set_cursor_position(0, 24, 79);
}

// Polls until no button is held, so that one press counts once. Returns at once if none is down.
void wait_buttons_up(Viewer& v) {
  while (mouse_buttons(v) != 0) {
  }
}

// Entry i shares row i + 5 with entry i of kRightColumn, so both tables need 17 entries for rows 5
// to 21; the empty last one pairs with the Save Image line. An entry may have 42 characters at
// most, which the two longest /f lines reach exactly.
constexpr std::array<std::string_view, 17> kLeftColumn{
    "/c       = Automatic image centring",
    "/d       = Hide DOS prompt after display",
    "/pX:Y    = Position picture on screen",
    "/u       = Fade VGA picture onto screen",
    "/u[1-40] = Fade EGA picture onto screen,",
    "           Enter number of shutters",
    "/u[1-6]  = 24 bit only, rearrange RGB",
    "           presentation",
    "/f       = Fade VGA Picture off the screen",
    "/f[1-40] = Fade EGA picture off the screen",
    "/v       = Mode Test Page (Default mode 3)",
    "/?       = Display options",
    "/i       = Credits & copyright notice",
    "/m       = VESA Information",
    "/r[1-31] = Mode override switch",
    "/t[secs] = Time delay in seconds (1-999)",
    "",
};

// The column starts at screen column 43, after the separator, which leaves 37 characters for an
// entry.
constexpr std::array<std::string_view, 17> kRightColumn{
    " /s    = Scroll image onto screen",
    "         whilst unpacking image",
    " /a    = Reduce to fit onto screen",
    " /aX:Y = Reduce image by X:Y size",
    " /x    = Turn off beep after picture",
    "         has been unpacked",
    " /b    = Permit brightness, contrast",
    "         and RGB adjustment",
    " /h    = Display header information",
    "",
    "            Decrease Increase Reset",
    "  Red       :    e        t      r",
    "  Green     :    f        h      g",
    "  Blue      :    v        n      b",
    "  Brightness:    4        6      5",
    "  Contrast  :    7        8      5",
    "  Save Image:    Alt-s",
};

// Drawn from row 7 of page 2, so the 11 entries end at row 17. One more would need the blank range
// 18 to 21 in help_line shortened.
constexpr std::array<std::string_view, 11> kModeList{
    " 1 = 320x200x16  (BIOS)  12 = 1024x768x16   (VESA)  23 = 800x600x32K   (VESA)",
    " 2 = 640x200x16  (BIOS)  13 = 1024x768x256  (VESA)  24 = 800x600x64K   (VESA)",
    " 3 = 640x350x16  (BIOS)  14 = 800x600x16    (BIOS)  25 = 800x600x16M   (VESA)",
    " 4 = 640x480x16  (BIOS)  15 = 1280x1024x16  (VESA)  26 = 1024x768x32K  (VESA)",
    " 5 = 320x200x256 (BIOS)  16 = 1280x1024x256 (VESA)  27 = 1024x768x64K  (VESA)",
    " 6 = 320x400x256         17 = 320x200x32K   (VESA)  28 = 1024x768x16M  (VESA)",
    " 7 = 360x480x256         18 = 320x200x64K   (VESA)  29 = 1280x1024x32K (VESA)",
    " 8 = 640x400x256 (VESA)  19 = 320x200x16M   (VESA)  30 = 1280x1024x64K (VESA)",
    " 9 = 640x480x256 (VESA)  20 = 640x480x32K   (VESA)  31 = 1280x1024x16M (VESA)",
    "10 = 800x600x16  (VESA)  21 = 640x480x64K   (VESA)",
    "11 = 800x600x256 (VESA)  22 = 640x480x16M   (VESA)",
};

void draw_help_page(Viewer& v, int page) {
  // Clears the screen first, because many rows are shorter than 80 characters and would leave
  // parts of the previous page standing.
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) put_cell(v, row, col, ' ', kNormal);
  // Row 4 is a rule on page 1 but the heading of the mode list on page 2, hence the two colours.
  const uint8_t row4_attr = page == 1 ? kLines : kNormal;
  const uint8_t head_attr[5] = {kBright, kBright, kLines, kNormal, row4_attr};
  for (int row = 0; row < 5; ++row)
    put_text(v, row, screen_text::help_line(page, row), head_attr[row]);
  // The rest stops at the last visible row.
  for (int row = 5; row < 25; ++row) put_text_lines_marked(v, row, screen_text::help_line(page, row));
}

}  // namespace

namespace screen_text {

const std::array<std::string_view, 23> kAbout{
    "                             About PIXORAM V2.22",
    "                             \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4",
    "",
    "   PIXORAM shows GIF, PCX, PCC, TIFF and EPS pictures on EGA, VGA and VESA",
    "   screens: one picture at a time, or every picture that matches a wildcard,",
    "   one after another, as a slide show.",
    "",
    "   GIF87a and GIF89a files show their first image; TIFF files must be in",
    "   Intel byte order (uncompressed, PackBits or LZW); EPS files show the TIFF",
    "   preview they carry.",
    "",
    "   It picks a video mode to fit each picture, or takes the one named with /r,",
    "   and can centre, place, reduce, fade and adjust the picture as it is shown.",
    "",
    "   Start PIXORAM with /? for the list of switches and video modes.",
    "",
    "                             TORVALEN software",
    "                             \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4",
    "",
    "   PIXORAM is TORVALEN software's picture viewer and slide-show program.",
    "   If a picture file will not show, please tell us about it, so that we can",
    "   support it in a later version.",
    "",
};

const std::array<std::string_view, 25> kHelpIntro{
    "                             About PIXORAM V2.22",
    "                             \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4",
    "",
    "   PIXORAM shows GIF, PCX, PCC, TIFF and EPS pictures on EGA, VGA and VESA",
    "   screens, one at a time or as a slide show.",
    "",
    "   Give it the name of a picture file, or a wildcard such as *.GIF to show",
    "   every matching picture of a directory in turn, followed by switches.",
    "   Each switch starts with a slash; upper and lower case are the same.",
    "",
    "   The next two pages list the switches and the video modes.",
    "",
    "   Usage:  PIXORAM [path+{filename or wildcard entry}] [options]",
    "",
    "   Example:  PIXORAM C:\\PICTURES\\*.GIF /c /t5",
    "             shows every GIF picture centred, five seconds each.",
    "",
    "                             TORVALEN software",
    "                             \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4",
    "",
    "   If a picture file will not show, please tell us about it, so that we can",
    "   support it in a later version.",
    "",
    "",
    "                                Press any Key",
};

// Row must be 0 to 24: the table lookups have no bounds check and rely on the fixed rows being
// returned before them. Any page other than 1 gives page 2.
std::string help_line(int page, int row) {
  switch (row) {
    case 0: return "PIXORAM:  Picture Viewer/SlideShow  GIF/PCX/PCC/TIFF/EPS  Version 2.22 12/07/93";
    case 1: return "TORVALEN software.  Switches may be typed in upper or lower case.";
    case 2: return repeat(kH, 80);
    case 24: return " ";
    default: break;
  }
  if (page == 1) {
    if (row == 3) return "Command Line:  PIXORAM [path+{filename or wildcard entry}] [options]";
    // 42 + 1 + 37 fills the 80 columns and puts the junction in column 42, right above the
    // separator of the rows below. Row 22 closes it with the upward junction.
    if (row == 4) return repeat(kH, 42) + '\xC2' + repeat(kH, 37);
    if (row == 22) return repeat(kH, 42) + '\xC1' + repeat(kH, 37);
    if (row == 23) return "              Next Page : RIGHT key/button       Cancel : ESC key";
    std::string left(kLeftColumn[static_cast<std::size_t>(row - 5)]);
    // Pads to 42 so that the separator lines up; a longer entry would lose its end here.
    left.resize(42, ' ');
    return left + kV + std::string(kRightColumn[static_cast<std::size_t>(row - 5)]);
  }
  if (row == 3 || row == 6 || (row >= 18 && row <= 21)) return " ";
  if (row == 4) return " Video modes used by PIXORAM";
  if (row == 5) return " " + repeat(kH, 27);
  if (row == 22) return repeat(kH, 80);
  if (row == 23) return "              Previous Page : LEFT key/button    Cancel : ESC key";
  return std::string(kModeList[static_cast<std::size_t>(row - 7)]);
}

}  // namespace screen_text

void show_about_screen(Viewer& v) {
  fill_blue_background(v);
  for (std::size_t row = 0; row < screen_text::kAbout.size(); ++row) {
    // The colours go by row number: 0 and 16 are headings, 1 and 17 their underlines. Inserting a
    // line in kAbout means changing these numbers too.
    const uint8_t attr = row == 0 || row == 16 ? kBright : (row == 1 || row == 17) ? kLines : kNormal;
    put_text(v, static_cast<int>(row), screen_text::kAbout[row], attr);
  }
  wait_key_or_button(v);
}

void show_help_screens(Viewer& v) {
  fill_blue_background(v);
  for (std::size_t row = 0; row < screen_text::kHelpIntro.size(); ++row) {
    uint8_t attr = kNormal;
    // Row 12 is the usage line. As in the about screen, the numbers must follow changes to
    // kHelpIntro.
    if (row == 0 || row == 12 || row == 17) attr = kBright;
    if (row == 1 || row == 18) attr = kLines;
    put_text(v, static_cast<int>(row), screen_text::kHelpIntro[row], attr);
  }
  wait_key_or_button(v);
  // Removes the key that ended the introduction if it is still in the buffer. Otherwise the loop
  // below would act on it, and an Esc would close the help before a page could be read.
  if (v.m.bios.peek_key()) v.m.bios.read_key();

  // Each pass redraws the whole page, even when its number has not changed. Esc is the one way
  // out.
  for (;;) {
    draw_help_page(v, v.control.help_page);
    // Mouse first, then the keyboard, until something happens.
    for (;;) {
      // Read once per round, so the three tests judge the same state. A value other than 1, 2 or 3
      // falls through to the keyboard.
      const uint8_t buttons = mouse_buttons(v);
      if (buttons == 0x01) {
        v.control.help_page = 1;
        wait_buttons_up(v);
        break;
      }
      if (buttons == 0x02) {
        // Without this wait a held button would redraw the page over and over.
        wait_buttons_up(v);
        v.control.help_page = 2;
        break;
      }
      if (buttons == 0x03) {
        // Both together redraw the page once they are let go (redrawing while they are
        // held would keep the screen busy and the pointer flickering).
        wait_buttons_up(v);
        break;
      }
      if (auto key = v.m.bios.peek_key()) {
        // Takes the key out of the buffer, or the next peek would find it again. Keys other than
        // Esc, Left and Right just cause a redraw.
        v.m.bios.read_key();
        if (*key == ui::key::kEsc) return;
        if (*key == ui::key::kRight) v.control.help_page = 2;
        if (*key == ui::key::kLeft) v.control.help_page = 1;
        break;
      }
    }
  }
}

}  // namespace viewer
