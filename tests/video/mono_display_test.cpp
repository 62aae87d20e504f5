#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "tests/video/video_fixture.h"

namespace pc {
namespace {
using namespace video_test;

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kNormal = 0xAAAAAA;   // 2Ah on every component
constexpr uint32_t kIntense = 0xFFFFFF;  // 3Fh

inline uint32_t grey6(uint8_t v) { return rgb6(v, v, v); }

// One screen row of test cells: per attribute the letter H, a full block and a space, so
// the block shows the glyph's shade, the space the background's and the letter that the
// glyph's dots really are drawn.
struct CellRow {
  Frame frame;
  int char_height = 0;
  int underline = 0;

  // Writes the cells on row 2 through the BIOS and takes the picture.
  CellRow(Machine& m, const std::vector<uint8_t>& attrs) {
    for (size_t i = 0; i < attrs.size(); ++i) {
      const auto col = static_cast<uint8_t>(i * 4);
      for (auto [dx, ch] :
           std::initializer_list<std::pair<uint8_t, uint8_t>>{{0, 'H'}, {1, 0xDB}, {2, ' '}}) {
        m.video.set_cursor_position(0, 2, static_cast<uint8_t>(col + dx));
        m.video.write_char_attr(ch, attrs[i], 0, 1);
      }
    }
    m.video.set_cursor_position(0, 24, 79);  // the cursor out of the way
    frame = m.hw.video.scanout();
    char_height = frame.height / 25;
    underline = m.hw.video.crtc(0x14) & 0x1F;
  }
  // Pixel (x, line) of the cell `k` columns right of attribute i's letter.
  uint32_t at(size_t i, int k, int x, int line) const {
    return pixel(frame, static_cast<int>(i * 4 + static_cast<size_t>(k)) * 9 + x,
                 2 * char_height + line);
  }
  uint32_t glyph(size_t i) const { return at(i, 1, 3, char_height / 2); }
  uint32_t background(size_t i) const { return at(i, 2, 3, char_height / 2); }
  // The underline line lies outside the cell when the mode has none.
  bool underlined(size_t i) const {
    return underline < char_height && at(i, 2, 3, underline) != background(i);
  }
  // The colours of the letter's cell above the underline line.
  std::set<uint32_t> letter_colours(size_t i) const {
    std::set<uint32_t> s;
    for (int line = 0; line < std::min(underline, char_height); ++line)
      for (int x = 0; x < 9; ++x) s.insert(at(i, 0, x, line));
    return s;
  }
};

struct Look {
  uint8_t attr;
  uint32_t glyph;
  uint32_t background;
  bool underlined;
};

void expect_looks(Machine& m, const std::vector<Look>& looks, const std::string& what) {
  std::vector<uint8_t> attrs;
  for (const Look& l : looks) attrs.push_back(l.attr);
  const CellRow row(m, attrs);
  for (size_t i = 0; i < looks.size(); ++i) {
    const Look& l = looks[i];
    SCOPED_TRACE(what + " attribute " + std::to_string(l.attr));
    EXPECT_EQ(row.glyph(i), l.glyph);
    EXPECT_EQ(row.background(i), l.background);
    EXPECT_EQ(row.underlined(i), l.underlined);
    if (l.glyph != l.background) {
      EXPECT_EQ(row.letter_colours(i), (std::set<uint32_t>{l.glyph, l.background}));
    } else {
      EXPECT_EQ(row.letter_colours(i), (std::set<uint32_t>{l.glyph}));
    }
  }
}

// Mode 7 reads attributes by the monochrome display's rules, on the EGA and on the VGA.
TEST(MonoText, ModeSevenShowsTheMonochromeLooks) {
  const std::vector<Look> looks = {
      {0x07, kNormal, kBlack, false},  {0x70, kBlack, kNormal, false},
      {0x01, kNormal, kBlack, true},   {0x0F, kIntense, kBlack, false},
      {0x17, kNormal, kBlack, false},  {0x71, kNormal, kBlack, false},
      {0x09, kIntense, kBlack, true},  {0x3B, kIntense, kBlack, false},
      {0x00, kBlack, kBlack, false},   {0x08, kBlack, kBlack, false},
      {0x88, kBlack, kBlack, false},   {0xF0, kBlack, kNormal, false},
      {0x87, kNormal, kBlack, false},
  };
  for (const char* profile : {"ega-mono", "vga-mono", "vga"}) {
    Machine m(*MachineConfig::preset(profile));
    m.video.set_mode(0x07);
    ASSERT_EQ(m.video.get_mode().mode, 7) << profile;
    TextScreen t = m.hw.video.text_screen();
    EXPECT_TRUE(t.mono_attributes) << profile;
    expect_looks(m, looks, profile);
  }
}

TEST(MonoText, BlinkingOffMakesAReverseBackgroundIntense) {
  Machine m(*MachineConfig::preset("ega-mono"));
  m.video.set_palette_register(0x10, static_cast<uint8_t>(m.hw.video.attr(0x10) & ~0x08));
  expect_looks(m,
               {{0xF0, kBlack, kIntense, false},
                {0x70, kBlack, kNormal, false},
                {0x87, kNormal, kBlack, false},
                {0x88, kBlack, kBlack, false}},
               "blink off");
}

// A VGA driving a monochrome monitor in a colour text mode: the colours come out as their
// grey sums, so every one of them stays readable on its background.
TEST(MonoText, ColourModeOnAMonochromeVgaShowsGreySums) {
  Machine m(*MachineConfig::preset("vga-mono"));
  m.video.set_mode(0x03);
  ASSERT_EQ(m.video.get_mode().mode, 3);
  const uint32_t blue = grey6(0x05);  // 11% of 2Ah
  const TextScreen t = m.hw.video.text_screen();
  EXPECT_FALSE(t.mono_attributes);
  EXPECT_TRUE(t.mono_monitor);
  EXPECT_EQ(t.colours[1], blue);
  expect_looks(m,
               {{0x07, kNormal, kBlack, false},
                {0x70, kBlack, kNormal, false},
                {0x01, blue, kBlack, false},
                {0x0F, kIntense, kBlack, false},
                {0x17, kNormal, blue, false},
                {0x71, blue, kNormal, false},
                {0x1E, grey6(0x3A), blue, false}},  // yellow: 3Fh, 3Fh, 15h
               "vga-mono mode 3");
  // The same mode on a colour monitor keeps its colours.
  Machine colour(*MachineConfig::preset("vga"));
  colour.video.set_mode(0x03);
  expect_looks(colour, {{0x17, kNormal, rgb6(0, 0, 0x2A), false}}, "vga mode 3");
}

// What the BIOS loads into the DAC while a monochrome monitor is attached: every mode's
// table and the DAC functions, summed to grey; a colour written to the DAC ports is left as
// it is and the monitor shows its green.
TEST(MonoDac, BiosSumsEveryModeAndTheDacFunctions) {
  Machine m(*MachineConfig::preset("vga-mono"));
  for (uint8_t mode : {0x03, 0x0D, 0x10, 0x12, 0x13}) {
    m.video.set_mode(mode);
    for (int i = 0; i < 256; ++i) {
      auto d = m.video.get_dac_register(static_cast<uint8_t>(i));
      ASSERT_TRUE(d[0] == d[1] && d[1] == d[2]) << int(mode) << " entry " << i;
    }
  }
  // Mode 13h's default table: entry 4 is red (2Ah, 0, 0), entry 14 yellow (3Fh, 3Fh, 15h).
  EXPECT_EQ(m.video.get_dac_register(4), (std::array<uint8_t, 3>{0x0D, 0x0D, 0x0D}));
  EXPECT_EQ(m.video.get_dac_register(14), (std::array<uint8_t, 3>{0x3A, 0x3A, 0x3A}));
  m.video.set_dac_register(5, 0x3F, 0x00, 0x00);
  EXPECT_EQ(m.video.get_dac_register(5), (std::array<uint8_t, 3>{0x13, 0x13, 0x13}));
  const std::vector<uint8_t> block = {0x00, 0x3F, 0x00, 0x00, 0x00, 0x3F, 0x3F, 0x3F, 0x3F};
  m.video.set_dac_block(6, 3, block);
  std::vector<uint8_t> out(9);
  m.video.get_dac_block(6, 3, out);
  EXPECT_EQ(out, (std::vector<uint8_t>{0x25, 0x25, 0x25, 0x07, 0x07, 0x07, 0x3F, 0x3F, 0x3F}));

  // Straight to the ports: the DAC keeps the colour, the monitor shows the green signal.
  m.mem.fill(0xA0000, 9, 2);
  m.mem.fill(0xA0000 + 2, 10, 2);
  m.io.out8(0x3C8, 9);
  for (uint8_t v : {0x3F, 0x00, 0x3F, 0x10, 0x20, 0x30}) m.io.out8(0x3C9, v);
  EXPECT_EQ(m.video.get_dac_register(9), (std::array<uint8_t, 3>{0x3F, 0x00, 0x3F}));
  Frame f = m.hw.video.scanout();
  EXPECT_EQ(pixel(f, 0, 0), kBlack);
  EXPECT_EQ(pixel(f, 2, 0), grey6(0x20));

  // A colour monitor: nothing summed.
  Machine colour(*MachineConfig::preset("vga"));
  colour.video.set_mode(0x13);
  EXPECT_EQ(colour.video.get_dac_register(4), (std::array<uint8_t, 3>{0x2A, 0x00, 0x00}));
  colour.video.set_dac_register(5, 0x3F, 0x00, 0x00);
  EXPECT_EQ(colour.video.get_dac_register(5), (std::array<uint8_t, 3>{0x3F, 0x00, 0x00}));
}

}  // namespace
}  // namespace pc
