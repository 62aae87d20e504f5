// The terminal frontend's pieces that need no terminal: graphics as half-block cells, the
// 256-colour fallback, curses keys through the shared key-name table, and mouse reports on
// their way to the driver.
#include <gtest/gtest.h>

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <curses.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/hardware/hardware.h"
#include "platform/host/key_feed.h"
#include "platform/host/key_words.h"
#include "platform/host/terminal.h"

namespace pc {
namespace {

Frame solid(int w, int h, uint32_t rgb) {
  Frame f;
  f.width = w;
  f.height = h;
  f.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), rgb);
  return f;
}

TEST(HostTerminal, GraphicsFitTheTerminalAt4To3InHalfBlocks) {
  struct Case {
    int fw, fh, cols, rows;
    int columns, cell_rows, left, top;
  };
  const Case cases[] = {
      {640, 480, 80, 24, 64, 24, 8, 0},     // rows limit: 48 pixels tall, 64 wide
      {320, 200, 80, 60, 80, 30, 0, 15},    // columns limit: 80 wide, 60 tall
      {640, 350, 100, 40, 100, 38, 0, 1},   // 75 pixel rows made even
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
    HalfBlockPicture p = half_block_picture(solid(c.fw, c.fh, 0x123456), c.cols, c.rows);
    EXPECT_EQ(p.columns, c.columns);
    EXPECT_EQ(p.rows, c.cell_rows);
    EXPECT_EQ(p.left, c.left);
    EXPECT_EQ(p.top, c.top);
    ASSERT_EQ(p.upper.size(), static_cast<size_t>(c.columns * c.cell_rows));
    EXPECT_EQ(p.upper[0], 0x123456u);
    EXPECT_EQ(p.lower.back(), 0x123456u);
  }
}

TEST(HostTerminal, EachHalfIsTheAverageOfTheScreenPixelsItCovers) {
  // Top half of the screen white, bottom half red, one blue pixel top right; 4 cells wide
  // and 2 tall make 4x4 pixels of 2x2 screen pixels each.
  Frame f = solid(8, 8, 0xFFFFFF);
  for (int y = 4; y < 8; ++y)
    for (int x = 0; x < 8; ++x) f.pixels[static_cast<size_t>(y * 8 + x)] = 0xFF0000;
  f.pixels[7] = 0x0000FF;  // top right pixel blue
  HalfBlockPicture p = half_block_picture(f, 4, 2);
  ASSERT_EQ(p.columns, 4);
  ASSERT_EQ(p.rows, 2);
  EXPECT_EQ(p.upper[0], 0xFFFFFFu);
  EXPECT_EQ(p.lower[4], 0xFF0000u);
  // The top right 2x2 block holds one blue pixel of four.
  EXPECT_EQ(p.upper[3], (0xFFu * 3 / 4) << 16 | (0xFFu * 3 / 4) << 8 | 0xFFu);
}

TEST(HostTerminal, NearestTerminalColours) {
  struct Case {
    uint32_t rgb;
    int index;
  };
  const Case cases[] = {
      {0x000000, 16}, {0xFFFFFF, 231}, {0xFF0000, 196}, {0x00FF00, 46}, {0x0000FF, 21},
      {0x808080, 244}, {0x5F87AF, 67}, {0x121212, 233},
  };
  for (const auto& c : cases) EXPECT_EQ(xterm_256_index(c.rgb), c.index) << std::hex << c.rgb;
  // Sixteen colours only: ANSI order, red before blue, bright ones from 8.
  EXPECT_EQ(ansi_16_index(0xC00000), 1);
  EXPECT_EQ(ansi_16_index(0x0000B0), 4);
  EXPECT_EQ(ansi_16_index(0xF0F0F0), 15);
  EXPECT_EQ(ansi_16_index(0x101010), 0);
}

TEST(HostTerminal, CursesKeysGoThroughTheKeyNameTable) {
  struct Case {
    uint32_t ch;
    bool is_key;
    uint16_t word;
  };
  const Case cases[] = {
      {static_cast<uint32_t>(KEY_UP), true, 0x4800},   {static_cast<uint32_t>(KEY_F(1)), true, 0x3B00},
      {static_cast<uint32_t>(KEY_F(12)), true, 0x8600}, {static_cast<uint32_t>(KEY_F(13)), true, 0x5400},
      {static_cast<uint32_t>(KEY_BTAB), true, 0x0F00}, {static_cast<uint32_t>(KEY_DC), true, 0x5300},
      {static_cast<uint32_t>(KEY_B2), true, 0x4C00},   {27, false, 0x011B},
      {'\r', false, 0x1C0D},                           {127, false, 0x0E08},
      {3, false, 0x2E03},                              {'a', false, 0x1E61},
      {'A', false, 0x1E41},                            {' ', false, 0x3920},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ch);
    auto w = key_word_for_script_name(curses_key_name(c.ch, c.is_key));
    ASSERT_TRUE(w) << curses_key_name(c.ch, c.is_key);
    EXPECT_EQ(*w, c.word);
  }
  EXPECT_EQ(curses_key_name(static_cast<uint32_t>(KEY_MOUSE), true), "");
}

TEST(HostTerminal, ATerminalSmallerThanTheTextScreenIsNamedWithTheSizeItNeeds) {
  EXPECT_EQ(terminal_size_note(80, 25, 80, 25), "");
  EXPECT_EQ(terminal_size_note(80, 25, 120, 40), "");
  EXPECT_EQ(terminal_size_note(80, 25, 80, 24), "the 80x25 screen is cut to 80x24: make the terminal at least 80x25");
  EXPECT_EQ(terminal_size_note(80, 50, 100, 30), "the 80x50 screen is cut to 100x30: make the terminal at least 80x50");
  EXPECT_LE(terminal_size_note(80, 25, 79, 24).size(), 79u) << "the note fits the row it is shown on";
}

// Text cells as the terminal draws them on each kind of display: colour attributes keep
// their colours on a colour monitor; the monochrome attributes of mode 7 show as blank,
// normal, intense, reverse and underlined; a monochrome monitor shows greys only.
TEST(HostTerminal, TextCellsLookAsTheMonitorShowsThem) {
  struct Case {
    const char* profile;
    uint8_t mode;
    uint8_t attr;
    uint8_t fg, bg;  // the PC's colour numbers the terminal draws
    bool underline, blank;
  };
  const Case cases[] = {
      {"vga", 0x03, 0x1E, 14, 1, false, false},      // yellow on blue
      {"vga", 0x03, 0x01, 1, 0, false, false},       // blue, not underlined
      {"ega-mono", 0x07, 0x07, 7, 0, false, false},  // normal
      {"ega-mono", 0x07, 0x0F, 15, 0, false, false}, // intense
      {"ega-mono", 0x07, 0x70, 0, 7, false, false},  // reverse
      {"ega-mono", 0x07, 0x01, 7, 0, true, false},   // underline
      {"ega-mono", 0x07, 0x1E, 15, 0, false, false}, // a colour attribute: intense on black
      {"ega-mono", 0x07, 0x00, 0, 0, false, true},   // nothing shows
      {"ega-mono", 0x07, 0x88, 0, 0, false, true},
      {"vga-mono", 0x07, 0x70, 0, 7, false, false},
      {"vga-mono", 0x07, 0x09, 15, 0, true, false},  // intense underline
      {"vga-mono", 0x03, 0x1F, 15, 0, false, false}, // white on blue: blue is near black in grey
      {"vga-mono", 0x03, 0x2F, 15, 8, false, false}, // on green: a dark grey
      {"vga-mono", 0x03, 0x71, 0, 7, false, false},  // blue on light grey
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.profile) + " mode " + std::to_string(c.mode) + " attr " + std::to_string(c.attr));
    auto cfg = MachineConfig::preset(c.profile);
    ASSERT_TRUE(cfg);
    Machine m(*cfg);
    m.video.set_mode(c.mode);
    const TextScreen s = m.hw.video.text_screen();
    ASSERT_TRUE(s.text_mode);
    const TerminalCellStyle st = terminal_cell_style(s, c.attr);
    EXPECT_EQ(st.fg, c.fg);
    EXPECT_EQ(st.bg, c.bg);
    EXPECT_EQ(st.underline, c.underline);
    EXPECT_EQ(st.blank, c.blank);
  }
}

// tam's main screen keeps the pointer on rows 5-19 (driver pixels 40-152) of an 80x25 text
// screen; the frontend is not opened, so only its mouse mapping runs.
struct TerminalMouse : testing::Test {
  Machine m;
  TerminalFrontend fe{m};
  ScopedHost attach{m.hw, &fe};
  void SetUp() override {
    m.video.set_mode(0x03);
    m.mouse.reset();
    m.mouse.set_y_limits(40, 152);
  }
  void press(int column, int row, mmask_t button = BUTTON1_PRESSED) { fe.curses_mouse(column, row, button); }
  void release(int column, int row, mmask_t button = BUTTON1_RELEASED) { fe.curses_mouse(column, row, button); }
  void click(int column, int row) {
    press(column, row);
    release(column, row);
  }
};

TEST_F(TerminalMouse, AClickWhoseReportsCameInOneReadIsSeenOnce) {
  // Press and release before the program polls: the first poll sees the button down where
  // it was pressed, the next one up.
  click(27, 15);
  MouseStatus first = m.mouse.status();
  EXPECT_EQ(first.buttons, mouse_button::kLeft);
  EXPECT_EQ(first.x, 27 * 8);
  EXPECT_EQ(first.y, 15 * 8);
  EXPECT_EQ(m.mouse.status().buttons, 0);
  EXPECT_EQ(m.mouse.status().buttons, 0);
  // A program that asks for the press count (function 5) sees one press, then the release.
  press(27, 15, BUTTON3_PRESSED);
  release(27, 15, BUTTON3_RELEASED);
  MousePress p = m.mouse.press_info(1);
  EXPECT_EQ(p.count, 1);
  EXPECT_EQ(p.y, 15 * 8);
  EXPECT_EQ(m.mouse.status().buttons, 0);
  EXPECT_EQ(m.mouse.release_info(1).count, 1);
  // A press held across polls goes up as soon as the host lets go.
  press(30, 10);
  EXPECT_EQ(m.mouse.status().buttons, mouse_button::kLeft);
  EXPECT_EQ(m.mouse.status().buttons, mouse_button::kLeft);
  release(30, 10);
  EXPECT_EQ(m.mouse.status().buttons, 0);
  EXPECT_EQ(m.mouse.press_info(0).count, 2);  // this press and the first click's
  // Both reports in one read reach curses as one release: the click still happened.
  release(45, 12);
  EXPECT_EQ(m.mouse.status().buttons, mouse_button::kLeft);
  EXPECT_EQ(m.mouse.status().buttons, 0);
  EXPECT_EQ(m.mouse.press_info(0).count, 1);
}

// A wheel step is an Up or Down key, and moves the pointer where it is, with no press.
TEST_F(TerminalMouse, WheelStepsAreUpAndDownKeys) {
  fe.curses_mouse(60, 10, BUTTON4_PRESSED);
  fe.curses_mouse(60, 10, BUTTON5_PRESSED);
  std::vector<uint16_t> keys;
  for (int look = 0; look < 8; ++look)
    if (m.bios.peek_key()) keys.push_back(m.bios.read_key());
  EXPECT_EQ(keys, (std::vector<uint16_t>{0x4800, 0x5000}));
  MouseStatus s = m.mouse.status();
  EXPECT_EQ(s.buttons, 0);
  EXPECT_EQ(s.x, 60 * 8);
  EXPECT_EQ(s.y, 10 * 8);
  EXPECT_EQ(m.mouse.press_info(0).count, 0);
}

TEST_F(TerminalMouse, APressOutsideThePointerLimitsIsNoPress) {
  struct Case {
    const char* what;
    int column, row;
    bool press;
  };
  const Case cases[] = {
      {"below the limits, kept on row 19", 45, 22, false},
      {"above them, kept on row 5", 27, 2, false},
      {"on the last row inside", 45, 19, true},
      {"on the first row inside", 27, 5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    click(c.column, c.row);
    MouseStatus s = m.mouse.status();
    EXPECT_EQ(s.buttons, c.press ? mouse_button::kLeft : 0);
    EXPECT_EQ(s.y, std::clamp(c.row, 5, 19) * 8);  // the driver still keeps the pointer inside
    EXPECT_EQ(m.mouse.press_info(0).count, c.press ? 1 : 0);
    EXPECT_EQ(m.mouse.status().buttons, 0);
  }
  // A button pressed outside and dragged in is still no press; let go and pressed inside it is.
  press(45, 22);
  fe.curses_mouse(45, 12, REPORT_MOUSE_POSITION);
  EXPECT_EQ(m.mouse.status().buttons, 0);
  EXPECT_EQ(m.mouse.status().y, 12 * 8);
  release(45, 12);
  click(45, 12);
  EXPECT_EQ(m.mouse.status().buttons, mouse_button::kLeft);
}

// A program that takes keys one at a time and flushes the keyboard after each, as the
// programs' line editor does; the terminal frontend is not opened, so only its key mapping
// and its hand-over of keys run. Returns the characters it got.
std::string take_keys_flushing_after_each(Machine& m, size_t n) {
  std::string got;
  while (got.size() < n) {
    bool found = false;
    for (int look = 0; look < 100 && !found; ++look) found = m.bios.peek_key().has_value();
    if (!found) break;
    got += static_cast<char>(m.bios.read_key() & 0xFF);
    while (m.bios.peek_key()) m.bios.read_key();
  }
  return got;
}

std::vector<TerminalFrontend::CursesInput> typed(const std::string& text) {
  std::vector<TerminalFrontend::CursesInput> v;
  for (unsigned char c : text) v.push_back({false, c});
  return v;
}

TEST(HostTerminalKeys, OneReadOfManyKeysReachesAProgramThatFlushesAfterEachKey) {
  Machine m;
  TerminalFrontend fe{m};
  ScopedHost attach{m.hw, &fe};
  // A path pasted (or sent in one ssh packet): every character arrives.
  fe.curses_keys(typed("C:\\DEST"));
  EXPECT_EQ(take_keys_flushing_after_each(m, 7), "C:\\DEST");
  // Longer than the BIOS buffer holds: nothing lost, nothing out of order.
  std::string long_text;
  for (int i = 0; i < 120; ++i) long_text += static_cast<char>('a' + i % 26);
  fe.curses_keys(typed(long_text));
  EXPECT_EQ(take_keys_flushing_after_each(m, long_text.size()), long_text);
  EXPECT_EQ(fe.keys_waiting(), 0u);
  // Esc and a key in one read are Alt with that key; Esc at the end of a read is Esc.
  fe.curses_keys({{false, 27}, {false, 'X'}, {false, 27}, {true, static_cast<uint32_t>(KEY_UP)}, {false, 27}});
  std::vector<uint16_t> words;
  for (int i = 0; i < 3; ++i) {
    for (int look = 0; look < 100 && !m.bios.peek_key(); ++look) {
    }
    if (m.bios.peek_key()) words.push_back(m.bios.read_key());
    while (m.bios.peek_key()) m.bios.read_key();
  }
  EXPECT_EQ(words, (std::vector<uint16_t>{0x2D00, 0x011B, 0x4800}));
}

TEST(HostTerminalKeys, CtrlCGoesInAtOnceWhileTheProgramIsBusy) {
  Machine m;
  TerminalFrontend fe{m};
  ScopedHost attach{m.hw, &fe};
  // The program does not read: the first key waits in the buffer, the rest here, but the
  // Ctrl-C is in the buffer behind the first so that DOS sees it.
  fe.curses_keys(typed("ab\x03" "c"));
  EXPECT_EQ(m.hw.keyboard.count(), 2);
  EXPECT_EQ(m.hw.keyboard.pop(), 0x1E61);
  EXPECT_EQ(m.hw.keyboard.pop(), 0x2E03);
  EXPECT_EQ(take_keys_flushing_after_each(m, 2), "bc");
}

// The hand-over rules with the clock in the test's hands: a program that is busy and looks
// at the keyboard now and then (for Esc) gets the next key a person's typing gap after it
// read the one before, never in the flush straight after that read.
TEST(HostTerminalKeys, ABusyProgramGetsTypeAheadAtTypingPace) {
  Machine m;
  Keyboard& kb = m.hw.keyboard;
  KeyFeed keys;
  const auto t0 = KeyFeed::Clock::now();
  const auto gap = KeyFeed::kTypingGap;
  keys.key(kb, 0x1E61, t0);  // nothing waited before it: in at once
  keys.key(kb, 0x3062, t0);
  keys.key(kb, 0x2E63, t0);
  EXPECT_EQ(kb.count(), 1);
  EXPECT_EQ(keys.waiting(), 2u);
  keys.before_keyboard_poll(kb, t0 + gap * 5);  // not read yet: nothing more goes in
  EXPECT_EQ(kb.count(), 1);
  EXPECT_EQ(kb.pop(), 0x1E61);
  keys.before_keyboard_poll(kb, t0 + gap * 5);  // the flush straight after the read
  EXPECT_TRUE(kb.empty());
  keys.before_keyboard_poll(kb, t0 + gap * 5 + gap / 2);
  EXPECT_TRUE(kb.empty());
  keys.before_keyboard_poll(kb, t0 + gap * 6);  // a typing gap later
  EXPECT_EQ(kb.pop(), 0x3062);
  // An idle point with the buffer empty: the program waits for the next key, which goes in.
  keys.idle(kb, t0 + gap * 6);
  EXPECT_EQ(kb.pop(), 0x2E63);
  EXPECT_EQ(keys.waiting(), 0u);
  // A full buffer keeps the break here until there is room; it then goes in first.
  while (kb.push(0x1F73)) {
  }
  keys.key(kb, 0x1474, t0 + gap * 7);
  keys.key(kb, 0x2E03, t0 + gap * 7);
  EXPECT_EQ(keys.waiting(), 2u);
  kb.clear();
  keys.idle(kb, t0 + gap * 8);
  EXPECT_EQ(kb.pop(), 0x2E03);
  keys.idle(kb, t0 + gap * 8);
  EXPECT_EQ(kb.pop(), 0x1474);
}

}  // namespace
}  // namespace pc
