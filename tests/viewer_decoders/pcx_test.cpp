// PCX and PCC: pictures of every layout written by a small encoder here, decoded by the
// viewer and compared row by row; the palette rules; the broken files.
#include <gtest/gtest.h>

#include <functional>

#include "rig.h"
#include "writers.h"

namespace decoders_test {
namespace {

struct LayoutCase {
  const char* name;
  // The fields start with bits per pixel, planes, width and height. The padded case ends in 6
  // bytes per line where 40 one-bit pixels need 5, so the decoder has to skip the spare byte of
  // each plane.
  PcxSpec spec;
  int layout;
};

// Shows a failing case by its name; it must stay in the namespace of LayoutCase to be found.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class PcxLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PcxLayouts, RowsMatchThePicture) {
  const LayoutCase& c = GetParam();
  Rig rig;
  ASSERT_EQ(rig.run(make_pcx(c.spec), viewer::decode_pcx), -1);
  EXPECT_EQ(rig.v.decoders.pcx.layout, c.layout);
  const auto& s = c.spec;
  // A picture taller than the screen yields one row more than the screen has: 520 rows on a
  // 480-line mode give 481.
  const uint16_t rows = std::min<uint16_t>(s.height, rig.v.display.geometry.height + 1u);
  ASSERT_EQ(rig.rows.size(), rows);
  const bool direct = rig.v.display.geometry.mode >= 0x10D;
  // The extra row below the screen is counted above but its pixels are not compared, so the loop
  // stops at the screen height.
  for (int y = 0; y < std::min<int>(rows, rig.v.display.geometry.height); ++y)
    for (int x = 0; x < s.width; ++x) {
      // On a palette mode this value stands alone, so a 24-bit picture is expected as its red
      // component used as an index. On a direct mode, planes 2, 1 and 0 go from the high byte
      // down, matching the 0xBBGGRR that pixel() returns; an 8-bit index is repeated in all three
      // bytes.
      uint32_t want = value_at(s, x, y);
      if (c.layout == 7 && direct)
        want = uint32_t{value_at(s, x, y, 2)} << 16 | value_at(s, x, y, 1) << 8 | want;
      else if (c.layout == 4 && direct)
        want = want << 16 | want << 8 | want;
      ASSERT_EQ(rig.pixel(static_cast<uint16_t>(y), static_cast<uint16_t>(x)), want)
          << "at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Decoders, PcxLayouts,
    ::testing::Values(LayoutCase{"mono_odd_width", {1, 1, 37, 20, false}, 0},
                      LayoutCase{"cga_four", {2, 1, 50, 30, false}, 1},
                      LayoutCase{"four_planes_odd_width", {1, 4, 37, 21, false}, 2},
                      LayoutCase{"four_planes_screen_width", {1, 4, 640, 480, false}, 2},
                      LayoutCase{"four_planes_narrower_than_screen", {1, 4, 320, 240, false}, 2},
                      LayoutCase{"four_planes_padded_lines", {1, 4, 40, 10, false, 6}, 2},
                      LayoutCase{"packed_nibbles", {4, 1, 33, 12, false}, 3},
                      LayoutCase{"eight_bit", {8, 1, 321, 201}, 4},
                      LayoutCase{"eight_bit_crosses_blocks", {8, 1, 400, 300}, 4},
                      LayoutCase{"three_planes", {1, 3, 45, 15, false}, 5},
                      LayoutCase{"two_planes", {1, 2, 45, 15, false}, 6},
                      LayoutCase{"twenty_four_bit", {8, 3, 60, 40, false}, 7},
                      LayoutCase{"taller_than_screen", {8, 1, 320, 520}, 4}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PcxDecoder, PalettesFollowTheLayoutRules) {
  {  // 256 colours: the table at the end of the file
    Rig rig;
    ASSERT_EQ(rig.run(make_pcx({8, 1, 320, 200}), viewer::decode_pcx), -1);
    // DAC components have six bits, so 255 becomes 63. Entry 0 must have full red and entry 255,
    // at byte 765, none; a palette read from the wrong offset or in reverse would fail here.
    EXPECT_EQ(rig.v.display.hardware_palette[0], 255 >> 2);
    EXPECT_EQ(rig.v.display.hardware_palette[3 * 255], 0);
  }
  {  // no 0Ch marker: all black
    Rig rig;
    ASSERT_EQ(rig.run(make_pcx({8, 1, 320, 200, false}), viewer::decode_pcx), -1);
    for (int i = 0; i < 768; ++i) ASSERT_EQ(rig.v.display.hardware_palette[i], 0);
  }
  {  // CGA: black, light cyan, light magenta, white whatever the header says (mode 0Dh)
    Rig rig;
    ASSERT_EQ(rig.run(make_pcx({2, 1, 50, 30, false}), viewer::decode_pcx), -1);
    ASSERT_EQ(viewer::palette_kind(rig.v), viewer::PaletteKind::EgaRegisters);
    // In 200 lines a register is intensity (bit 4) and colour (bits 2-0).
    const uint8_t want[4] = {0x00, 0x13, 0x15, 0x17};
    // One byte per entry, as these are registers and not DAC triples. 0x13 is intensity 10h with
    // green 2 and blue 1, light cyan; 0x15 has red 4 and blue 1, light magenta.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rig.v.display.hardware_palette[i], want[i]) << i;
  }
  {  // mono: entry 0 black; entry 1 from the header (10, 15, 20 -> black) made white
    Rig rig;
    Bytes f = make_pcx({1, 1, 37, 20, false});
    // The header palette starts at byte 16 with three bytes a colour, so this clears entries 0 and
    // 1. Both would be black and the picture invisible unless the decoder made entry 1 white.
    for (int i = 16; i < 22; ++i) f[i] = 0;
    ASSERT_EQ(rig.run(f, viewer::decode_pcx), -1);
    EXPECT_EQ(rig.v.display.hardware_palette[0], 0x00);
    EXPECT_EQ(rig.v.display.hardware_palette[1], 0x17);  // white in 0Dh
  }
  {  // 24-bit on a palette mode: a grey ramp
    Rig rig;
    rig.v.control.switches.mode_request = 5;
    ASSERT_EQ(rig.run(make_pcx({8, 3, 60, 40, false}), viewer::decode_pcx), -1);
    // Guards the loop below: a direct-colour mode would have no grey ramp to compare.
    ASSERT_LT(rig.v.display.geometry.mode, 0x10D);
    // Only the first component of each entry is checked, scaled to six bits: entry 200 must hold
    // 50.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(rig.v.display.hardware_palette[3 * i], i >> 2);
  }
}

TEST(PcxDecoder, DataEndingEarlyKeepsTheRowsDecoded) {
  Bytes f = make_pcx({8, 1, 100, 50, false});
  // The 128-byte header stays whole and only the encoded data is halved. How many rows that leaves
  // depends on how well the runs packed, so the count is bounded loosely and row 3, well before
  // the cut, is compared in full.
  f.resize(128 + (f.size() - 128) / 2);
  Rig rig;
  ASSERT_EQ(rig.run(f, viewer::decode_pcx), -1);
  EXPECT_GT(rig.rows.size(), 5u);
  EXPECT_LT(rig.rows.size(), 50u);
  for (int x = 0; x < 100; ++x) ASSERT_EQ(rig.pixel(3, static_cast<uint16_t>(x)), pattern(x, 3, 256));
}

TEST(PcxDecoder, BrokenFilesEndInTheirMessage) {
  // Starts from a valid file and applies one edit, so that the edit alone accounts for the error
  // expected.
  auto with = [](PcxSpec s, const std::function<void(Bytes&)>& edit) {
    Bytes f = make_pcx(s);
    edit(f);
    return f;
  };
  // The edits use header offsets: 3 is bits per pixel, 4 the left edge, 8 the right edge, 10 the
  // bottom. Edges are inclusive, so a right edge of 1700 means 1701 pixels, one more than the
  // width accepted at the end of the test. Data starts at byte 128, where 0xC0 | 12 is a run of 12
  // pixels in a 10-pixel line.
  struct Case {
    const char* name;
    Bytes file;
    int error;
  } cases[] = {
      {"128 bytes", Bytes(128, 0x0A), 4},
      {"no PCX mark", with({}, [](Bytes& f) { f[0] = 0x0B; }), 11},
      {"1,701 wide", with({8, 1, 10, 10}, [](Bytes& f) { put16(f, 8, 1700); }), 18},
      {"1,701 high", with({8, 1, 10, 10}, [](Bytes& f) { put16(f, 10, 1700); }), 18},
      {"one pixel wide", with({8, 1, 10, 10}, [](Bytes& f) { put16(f, 8, 0); put16(f, 4, 0); }), 4},
      {"two bits four planes", with({1, 4, 16, 4, false}, [](Bytes& f) { f[3] = 2; }), 6},
      {"run past the line", with({8, 1, 10, 2, false}, [](Bytes& f) { f[128] = 0xC0 | 12; }), 8},
  };
  for (const Case& c : cases) {
    Rig rig;
    EXPECT_EQ(rig.run(c.file, viewer::decode_pcx), c.error) << c.name;
  }
  // Exactly at the limit: accepted.
  Rig rig;
  EXPECT_EQ(rig.run(make_pcx({8, 1, 1700, 2, false}), viewer::decode_pcx), -1);
}

}  // namespace
}  // namespace decoders_test
