// The mode test page in each mode of the table, and the VESA information screen.
#include <gtest/gtest.h>

#include <string>

#include "rig.h"

namespace display_test {
namespace {

// Runs a screen that ends with a wait; `look` sees the machine at that wait.
template <class Screen>
void run_to_wait(Rig& rig, Screen screen, std::function<void(pc::Hardware&)> look) {
  // The hook lives on this stack frame, so the machine's pointer to it is cleared before
  // returning. A screen that returns without waiting leaves `stopped` false and fails the check;
  // exceptions other than HostStop pass through to the test.
  StopWhenIdle hook(std::move(look));
  rig.m.hw.host = &hook;
  bool stopped = false;
  try {
    screen(rig.v);
  } catch (const pc::HostStop&) {
    stopped = true;
  }
  rig.m.hw.host = nullptr;
  EXPECT_TRUE(stopped) << "the screen did not wait for a key";
}

class TestPage : public ::testing::TestWithParam<uint16_t> {};

// Draws the page for one request and compares every visible pixel with a pattern worked out again
// here. The formula depends on the colour depth and kind of the table row.
TEST_P(TestPage, DrawsThePattern) {
  const uint16_t request = GetParam();
  Rig rig;
  rig.v.control.switches.mode_test = 1;
  rig.v.control.switches.mode_request = request;
  // The row expected for a request: 0 falls back to row 3, 32 to row 17, and the rest use their
  // own number.
  uint16_t row_number = request == 0 ? 3 : request > 31 ? 17 : request;
  const viewer::ModeEntry& row = *viewer::mode_table_row(static_cast<uint8_t>(row_number));
  pc::Frame frame;
  std::vector<int> indices;
  int w = 0, h = 0;
  run_to_wait(rig, [](viewer::Viewer& v) { viewer::show_mode_test_page(v); },
              [&](pc::Hardware&) {
                // The order matters: the frame is taken with the page's own palette, and only then
                // is the palette replaced so that screen pixels can be read back as colour
                // indices.
                frame = rig.m.hw.video.scanout();
                identity_palette(rig.m);
                indices = screen_indices(rig.m, w, h);
              });
  ASSERT_EQ(w, row.width);
  ASSERT_EQ(h, row.height);
  const uint16_t pitch = rig.v.display.geometry.bytes_per_line;
  // Each colour counter wraps at this limit: for a 640-pixel line it is 80 from hardware mode 116h
  // upwards and 160 below.
  const uint16_t n = row.hardware_mode >= 0x116 ? row.width / 8 : row.width / 4;
  // These three work like an odometer and live across lines: blue steps fastest, carries into
  // green, and green into red. They are not reset at the start of a line, so one missed step would
  // shift all later expectations.
  uint32_t blue = 0, green = 0, red = 0;
  int wrong = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bool ok = true;
      if (row.colours == viewer::ModeColours::C16) {
        ok = indices[y * w + x] == (y / 10) % 16;
      } else if (row.kind == viewer::ModeKind::Tweaked) {
        ok = indices[y * w + x] == y % 255;
      } else if (row.colours == viewer::ModeColours::C256) {
        ok = indices[y * w + x] == (y / 10) % 255;
      } else {
        const uint32_t px = frame.pixels[y * w + x];
        const int bits = row.colours == viewer::ModeColours::C16M ? 8 : 5;
        // Only the bits that the mode can surely keep are compared. With 5 bits a counter value of
        // 23 counts as 2, so any value from 16 to 23 matches.
        const auto top = [bits](uint32_t value) { return (value & 0xFFu) >> (8 - bits); };
        ok = top(px >> 16) == top(red) && top(px >> 8) == top(green) && top(px) == top(blue);
        // The counter steps on for every byte of the line, shown or not.
        if (x == w - 1) {
          // Adds the steps for bytes past the last visible pixel, so each line advances the
          // counter by the full pitch. A 640-pixel line of 1920 bytes gets 1280 extra steps here.
          for (int skip = w; skip < pitch; ++skip) {
            if (++blue >= n) {
              blue = 0;
              if (++green >= n) {
                green = 0;
                if (++red >= n) red = 0;
              }
            }
          }
        }
        if (++blue >= n) {
          blue = 0;
          if (++green >= n) {
            green = 0;
            if (++red >= n) red = 0;
          }
        }
      }
      // Every wrong pixel is counted, but only the first five are reported, to keep a broken mode
      // from flooding the log.
      if (!ok && wrong++ < 5) ADD_FAILURE() << "mode row " << row_number << " pixel " << x << "," << y;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// Named by the /r value each case asks for.
INSTANTIATE_TEST_SUITE_P(Display, TestPage, ::testing::Range<uint16_t>(0, 33),
                         [](const auto& p) { return "r" + std::to_string(p.param); });

TEST(DisplayTestPage, KeyStopsTheDrawingAndEndsTheRun) {
  Rig rig;
  rig.v.control.switches.mode_request = 7;
  rig.m.hw.keyboard.push(0x011B);
  // With the key already waiting the page is left at once, before any idle point.
  EXPECT_THROW(viewer::show_mode_test_page(rig.v), pc::ProcessExit);
}

// The error number is part of the expectation, so the exception is caught and inspected rather
// than just required.
TEST(DisplayTestPage, BiosWithoutThe800x600ModeIsError2) {
  Rig rig("ega");
  rig.v.control.switches.mode_request = 14;
  try {
    viewer::show_mode_test_page(rig.v);
    ADD_FAILURE() << "no error";
  } catch (const Fatal& f) {
    EXPECT_EQ(f.error, 2);
  }
}

// ---- VESA information screen ----------------------------------------------------------------

std::string text_at(const pc::TextScreen& s, int row, int column, size_t length) {
  // Reads cells row by row, so a long length runs on into the next row. At the end of the screen
  // it stops early, and the shorter string then fails the comparison instead of reading past the
  // cells.
  std::string out;
  for (size_t i = 0; i < length; ++i) {
    const size_t at = static_cast<size_t>(row * s.columns + column) + i;
    if (at >= s.cells.size()) break;
    out.push_back(static_cast<char>(s.cells[at].ch));
  }
  return out;
}

uint8_t attr_at(const pc::TextScreen& s, int row, int column) {
  const size_t at = static_cast<size_t>(row * s.columns + column);
  // Outside the screen the answer is 0, which differs from the attributes expected below, so a
  // screen that is too small fails.
  return at < s.cells.size() ? s.cells[at].attr : 0;
}

uint8_t char_at(const pc::TextScreen& s, int row, int column) {
  const size_t at = static_cast<size_t>(row * s.columns + column);
  return at < s.cells.size() ? s.cells[at].ch : 0;
}

pc::TextScreen vesa_screen(Rig& rig, uint16_t request) {
  rig.v.control.switches.vesa_info = 1;
  rig.v.control.switches.mode_request = request;
  // Filled at the wait, while the information is still displayed, and returned as a copy that the
  // checks can use after the run has ended.
  pc::TextScreen screen;
  run_to_wait(rig, [](viewer::Viewer& v) { viewer::show_vesa_info(v); },
              [&](pc::Hardware& hw) { screen = hw.video.text_screen(); });
  return screen;
}

// Checks the full layout for an 8-bit mode: title, adapter line, driver line, mode list, then the
// window and mode details.
TEST(DisplayVesaScreen, WithVesaAndAVesaMode) {
  Rig rig;
  const pc::TextScreen s = vesa_screen(rig, 9);
  ASSERT_TRUE(s.text_mode);
  ASSERT_EQ(s.columns, 80);
  ASSERT_EQ(s.rows, 25);
  EXPECT_EQ(text_at(s, 0, 32, 15), " PIXORAM V2.22 ");
  // The high half of an attribute is the background and the low half the foreground: 1Fh is bright
  // white on blue.
  EXPECT_EQ(attr_at(s, 0, 32), 0x1F);
  EXPECT_EQ(char_at(s, 1, 5), 0xC4);
  EXPECT_EQ(attr_at(s, 11, 79), 0x14);
  // Empty cells on this screen hold FFh, not a space. Checks for text that must be absent look for
  // this character.
  EXPECT_EQ(char_at(s, 3, 40), 0xFF);
  EXPECT_EQ(attr_at(s, 3, 40), 0x17);
  EXPECT_EQ(text_at(s, 2, 0, 16), "Video type     :");
  EXPECT_EQ(text_at(s, 2, 17, 10), "VGA Colour");
  EXPECT_EQ(text_at(s, 2, 37, 19), "Bios return code : ");
  EXPECT_EQ(text_at(s, 2, 56, 2), "1A");
  EXPECT_EQ(text_at(s, 2, 61, 4), "0008");
  EXPECT_EQ(text_at(s, 4, 0, 26), "VESA Signature : VESA V1.2");
  EXPECT_EQ(text_at(s, 4, 37, 6), "OEM : ");
  EXPECT_EQ(text_at(s, 4, 43, 18), "PC machine VBE 1.2");
  EXPECT_EQ(text_at(s, 6, 0, 23), "VESA supported modes : ");
  EXPECT_EQ(text_at(s, 8, 5, 5), "0100 ");
  EXPECT_EQ(text_at(s, 12, 31, 18), "Mode information :");
  EXPECT_EQ(text_at(s, 14, 0, 20), "Window A : Supported");
  EXPECT_EQ(text_at(s, 15, 11, 8), "Readable");
  EXPECT_EQ(text_at(s, 16, 11, 8), "Writable");
  EXPECT_EQ(text_at(s, 18, 26, 23), "Horizontal pixels : 640");
  EXPECT_EQ(text_at(s, 19, 26, 23), "Vertical pixels   : 480");
  // The FFh after the 8 shows that the number ends there; without it, 8 followed by another digit
  // could pass.
  EXPECT_EQ(text_at(s, 20, 26, 22), "Bits per pixel    : 8\xFF");
  EXPECT_EQ(text_at(s, 18, 0, 23), "Window A segment : A000");
  // Labels and values differ in colour: the label starts at column 0, and its 19 characters put
  // the value at column 19.
  EXPECT_EQ(attr_at(s, 18, 0), 0x13);
  EXPECT_EQ(attr_at(s, 18, 19), 0x17);
}

TEST(DisplayVesaScreen, WithoutVesa) {
  Rig rig("vga");
  const pc::TextScreen s = vesa_screen(rig, 9);
  ASSERT_TRUE(s.text_mode);
  ASSERT_EQ(s.rows, 25);
  EXPECT_EQ(text_at(s, 2, 17, 10), "VGA Colour");
  EXPECT_EQ(text_at(s, 12, 29, 20), "No VESA driver found");
  // The signature line, filled when a driver is present, must stay blank here.
  EXPECT_EQ(char_at(s, 4, 0), 0xFF);
}

// A driver is present, so the mode list still appears; only the details give way to a message.
TEST(DisplayVesaScreen, ModeThatIsNotVesa) {
  Rig rig;
  const pc::TextScreen s = vesa_screen(rig, 4);
  EXPECT_EQ(text_at(s, 6, 0, 23), "VESA supported modes : ");
  EXPECT_EQ(text_at(s, 18, 25, 25), "Mode set is not VESA mode");
}

TEST(DisplayVesaScreen, NoModeAndEga) {
  Rig rig("ega");
  const pc::TextScreen s = vesa_screen(rig, 0);
  EXPECT_EQ(text_at(s, 2, 17, 10), "EGA Colour");
  // With no driver this message appears even though no mode was requested either.
  EXPECT_EQ(text_at(s, 12, 29, 20), "No VESA driver found");
}

TEST(DisplayVesaScreen, DirectColourModeAndTheModeList) {
  Rig rig;
  const pc::TextScreen s = vesa_screen(rig, 22);
  // 14 modes a row from column 5, wrapping after column 70.
  EXPECT_EQ(text_at(s, 8, 70, 5), "0112 ");
  EXPECT_EQ(text_at(s, 9, 5, 5), "0113 ");
  // Each entry takes five columns, so column 45 is the ninth on this row: 0113h plus 8 is 011Bh.
  EXPECT_EQ(text_at(s, 9, 45, 4), "011B");
  EXPECT_EQ(char_at(s, 9, 50), 0xFF) << "the list ends at FFFFh";
  EXPECT_EQ(text_at(s, 14, 26, 24), "Window B : Not supported");
  // Column 37 is where a usable window B would list its access, 11 columns after its heading as
  // for window A.
  EXPECT_EQ(char_at(s, 15, 37), 0xFF);
  EXPECT_EQ(text_at(s, 14, 53, 22), "Window size in KB : 64");
  // 640 pixels of three bytes each.
  EXPECT_EQ(text_at(s, 21, 53, 24), "Bytes per line    : 1920");
  EXPECT_EQ(text_at(s, 20, 26, 22), "Bits per pixel    : 24");
  EXPECT_EQ(text_at(s, 22, 0, 19), "Red mask size    :8");
  // Red lies in the top byte, green in the middle and blue in the lowest, so the positions are 16,
  // 8 and 0.
  EXPECT_EQ(text_at(s, 23, 0, 20), "Red field pos    :16");
  EXPECT_EQ(text_at(s, 23, 26, 20), "Green field pos   :8");
  EXPECT_EQ(text_at(s, 23, 53, 20), "Blue field pos    :0");
  EXPECT_EQ(text_at(s, 24, 26, 20), "Direct colour Info:0");
  EXPECT_EQ(text_at(s, 21, 0, 20), "Memory model     : 6");
  EXPECT_EQ(attr_at(s, 22, 0), 0x13);
  // The value follows its 18-character label directly, so the colour changes at column 18.
  EXPECT_EQ(attr_at(s, 22, 18), 0x17);
}

TEST(DisplayVesaScreen, RequestsWithoutAVesaNumber) {
  {
    Rig rig;  // /r14 shows the VESA 800x600x16 mode
    const pc::TextScreen s = vesa_screen(rig, 14);
    EXPECT_EQ(text_at(s, 18, 26, 23), "Horizontal pixels : 800");
    EXPECT_EQ(text_at(s, 20, 26, 21), "Bits per pixel    : 4");
  }
  {
    Rig rig;  // /r32 to /r38 have no mode of the table: number 0, which the BIOS refuses
    const pc::TextScreen s = vesa_screen(rig, 35);
    EXPECT_EQ(text_at(s, 18, 29, 18), "Mode not supported");
    // The heading for the mode details starts at this cell when a mode is described, so a blank
    // proves it was left out.
    EXPECT_EQ(char_at(s, 12, 31), 0xFF);
  }
  {
    // Request 0 with a driver present: now the message is about the missing mode, not the missing
    // driver.
    Rig rig;
    const pc::TextScreen s = vesa_screen(rig, 0);
    EXPECT_EQ(text_at(s, 18, 29, 16), "No mode selected");
  }
}

}  // namespace
}  // namespace display_test
