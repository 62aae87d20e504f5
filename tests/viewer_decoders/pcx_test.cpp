// PCX and PCC: pictures of every layout written by a small encoder here, decoded by the
// viewer and compared row by row; the palette rules; the broken files.
#include <gtest/gtest.h>

#include <functional>

#include "rig.h"

namespace decoders_test {
namespace {

struct PcxSpec {
  uint8_t bpp = 8, planes = 1;
  uint16_t width = 64, height = 40;
  bool palette_256 = true;
  int pad = 0;  // extra bytes per plane line beyond what the pixels need
};

int colours_of(const PcxSpec& s) {
  if (s.bpp == 8) return 256;
  return 1 << (s.bpp * s.planes);
}

// The value (index, or component for 24-bit plane p) the test picture has at x, y.
uint8_t value_at(const PcxSpec& s, int x, int y, int plane = 0) {
  return static_cast<uint8_t>(pattern(x + plane * 3, y, colours_of(s)));
}

void rle_line(Bytes& out, const Bytes& line) {
  for (size_t i = 0; i < line.size();) {
    size_t run = 1;
    while (i + run < line.size() && line[i + run] == line[i] && run < 63) ++run;
    if (run > 1 || (line[i] & 0xC0) == 0xC0) {
      out.push_back(static_cast<uint8_t>(0xC0 | run));
      out.push_back(line[i]);
    } else {
      out.push_back(line[i]);
    }
    i += run;
  }
}

uint16_t bytes_per_line(const PcxSpec& s) {
  uint32_t bits = uint32_t{s.width} * s.bpp;
  uint16_t b = static_cast<uint16_t>((bits + 7) / 8 + s.pad);
  return static_cast<uint16_t>(b + (b & 1));  // even, as the format asks
}

Bytes make_pcx(const PcxSpec& s) {
  Bytes f(128, 0);
  f[0] = 0x0A;
  f[1] = 5;
  f[2] = 1;
  f[3] = s.bpp;
  put16(f, 4, 0);
  put16(f, 6, 0);
  put16(f, 8, static_cast<uint16_t>(s.width - 1));
  put16(f, 10, static_cast<uint16_t>(s.height - 1));
  for (int i = 0; i < 48; ++i) f[16 + i] = static_cast<uint8_t>(i * 5 + 10);
  f[65] = s.planes;
  const uint16_t bpl = bytes_per_line(s);
  put16(f, 66, bpl);
  for (int y = 0; y < s.height; ++y) {
    for (int p = 0; p < s.planes; ++p) {
      Bytes line(bpl, 0);
      for (int x = 0; x < s.width; ++x) {
        if (s.bpp == 8) {
          line[x] = value_at(s, x, y, p);
        } else if (s.planes == 1) {
          const int per = 8 / s.bpp;
          const int shift = 8 - s.bpp * (x % per + 1);
          line[x / per] |= static_cast<uint8_t>(value_at(s, x, y) << shift);
        } else if ((value_at(s, x, y) >> p) & 1) {
          line[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
      }
      rle_line(f, line);
    }
  }
  if (s.palette_256) {
    f.push_back(0x0C);
    for (int i = 0; i < 768; ++i) f.push_back(static_cast<uint8_t>(255 - i / 3));
  }
  return f;
}

struct LayoutCase {
  const char* name;
  PcxSpec spec;
  int layout;
};

class PcxLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PcxLayouts, RowsMatchThePicture) {
  const LayoutCase& c = GetParam();
  Rig rig;
  ASSERT_EQ(rig.run(make_pcx(c.spec), viewer::decode_pcx), -1);
  EXPECT_EQ(rig.v.decoders.pcx_layout, c.layout);
  const auto& s = c.spec;
  const uint16_t rows = std::min<uint16_t>(s.height, rig.v.display.geometry.height + 1u);
  ASSERT_EQ(rig.rows.size(), rows);
  const bool direct = rig.v.display.geometry.mode >= 0x10D;
  for (int y = 0; y < std::min<int>(rows, rig.v.display.geometry.height); ++y)
    for (int x = 0; x < s.width; ++x) {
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
    const uint8_t want[4] = {0x00, 0x3B, 0x3D, 0x3F};  // 55h is the one-third level
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rig.v.display.hardware_palette[i], want[i]) << i;
  }
  {  // mono: entry 0 black; entry 1 from the header (10, 15, 20 -> black) made white
    Rig rig;
    Bytes f = make_pcx({1, 1, 37, 20, false});
    for (int i = 16; i < 22; ++i) f[i] = 0;
    ASSERT_EQ(rig.run(f, viewer::decode_pcx), -1);
    EXPECT_EQ(rig.v.display.hardware_palette[0], 0x00);
    EXPECT_EQ(rig.v.display.hardware_palette[1], 0x3F);
  }
  {  // 24-bit on a palette mode: a grey ramp
    Rig rig;
    rig.v.control.switches.mode_request = 5;
    ASSERT_EQ(rig.run(make_pcx({8, 3, 60, 40, false}), viewer::decode_pcx), -1);
    ASSERT_LT(rig.v.display.geometry.mode, 0x10D);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(rig.v.display.hardware_palette[3 * i], i >> 2);
  }
}

TEST(PcxDecoder, DataEndingEarlyKeepsTheRowsDecoded) {
  Bytes f = make_pcx({8, 1, 100, 50, false});
  f.resize(128 + (f.size() - 128) / 2);
  Rig rig;
  ASSERT_EQ(rig.run(f, viewer::decode_pcx), -1);
  EXPECT_GT(rig.rows.size(), 5u);
  EXPECT_LT(rig.rows.size(), 50u);
  for (int x = 0; x < 100; ++x) ASSERT_EQ(rig.pixel(3, static_cast<uint16_t>(x)), pattern(x, 3, 256));
}

TEST(PcxDecoder, BrokenFilesEndInTheirMessage) {
  auto with = [](PcxSpec s, const std::function<void(Bytes&)>& edit) {
    Bytes f = make_pcx(s);
    edit(f);
    return f;
  };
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
