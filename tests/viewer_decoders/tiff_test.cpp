// TIFF and EPS: pictures written by libtiff (and by a small hand encoder for the layouts
// libtiff never writes), decoded by the viewer and compared row by row; palette set-ups;
// the tag checks and their messages.
#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "rig.h"
#include "writers.h"
#include "viewer/core/fatal_error.h"

namespace decoders_test {
namespace {

// What the viewer's row holds at x, y for a picture of this spec.
uint32_t expected_pixel(const TiffSpec& s, int x, int y, bool direct) {
  if (!direct) return sample_at(s, x, y, 0);
  if (s.samples == 1) {
    // A WhiteIsZero grey goes on a direct screen as black-is-zero levels.
    uint32_t v = sample_at(s, x, y, 0);
    if (s.photometric == PHOTOMETRIC_MINISWHITE) v = 255 - v;
    return v << 16 | v << 8 | v;
  }
  return uint32_t{sample_at(s, x, y, 2)} << 16 | sample_at(s, x, y, 1) << 8 | sample_at(s, x, y, 0);
}

void expect_rows(Rig& rig, const TiffSpec& s) {
  // Checked first, so that no pixel is asked of a row that was never handed over.
  ASSERT_EQ(rig.rows.size(), s.height);
  // 10Dh is the first of the VESA direct-colour mode numbers. The mode is read after the run
  // because the decoder settles it from the picture and the request.
  const bool direct = rig.v.display.geometry.mode >= 0x10D;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      ASSERT_EQ(rig.pixel(static_cast<uint16_t>(y), static_cast<uint16_t>(x)),
                expected_pixel(s, x, y, direct))
          << "at " << x << "," << y;
}

// The name serves as the gtest name, so letters, digits and underscores only. A request of 0
// leaves the mode to the viewer; grey_as_direct alone sets one.
struct OracleCase {
  const char* name;
  TiffSpec spec;
  uint16_t request = 0;
};

void PrintTo(const OracleCase& c, std::ostream* os) { *os << c.name; }

class TiffOracle : public ::testing::TestWithParam<OracleCase> {};

TEST_P(TiffOracle, RowsMatchWhatLibtiffWrote) {
  const OracleCase& c = GetParam();
  Rig rig;
  rig.v.control.switches.mode_request = c.request;
  ASSERT_EQ(rig.run(make_tiff(c.spec), viewer::decode_tiff), -1);
  EXPECT_TRUE(rig.v.decoders.tiff.shown);
  expect_rows(rig, c.spec);
}

constexpr uint16_t kNone = COMPRESSION_NONE, kPack = COMPRESSION_PACKBITS, kLzw = COMPRESSION_LZW;
constexpr uint16_t kBlack = PHOTOMETRIC_MINISBLACK, kWhite = PHOTOMETRIC_MINISWHITE;
constexpr uint16_t kPal = PHOTOMETRIC_PALETTE, kRgb = PHOTOMETRIC_RGB;

INSTANTIATE_TEST_SUITE_P(
    Decoders, TiffOracle,
    ::testing::Values(
        OracleCase{"bit1_black_none", {45, 20, 1, 1, kBlack, kNone}},
        OracleCase{"bit1_white_packbits", {45, 20, 1, 1, kWhite, kPack}},
        OracleCase{"bit1_lzw", {45, 20, 1, 1, kBlack, kLzw}},
        OracleCase{"bit4_grey_none_odd_width", {33, 17, 4, 1, kBlack, kNone}},
        OracleCase{"bit4_white_lzw", {33, 17, 4, 1, kWhite, kLzw}},
        OracleCase{"bit4_palette_packbits", {34, 17, 4, 1, kPal, kPack, 5, true}},
        OracleCase{"bit8_grey_none", {50, 40, 8, 1, kBlack, kNone}},
        OracleCase{"bit8_grey_one_strip_lzw", {50, 40, 8, 1, kBlack, kLzw, 40}},
        OracleCase{"bit8_palette_lzw", {50, 40, 8, 1, kPal, kLzw, 3, true}},
        OracleCase{"bit8_palette_packbits", {50, 40, 8, 1, kPal, kPack, 6, true}},
        OracleCase{"rgb_none", {30, 20, 8, 3, kRgb, kNone}},
        OracleCase{"rgb_lzw", {30, 20, 8, 3, kRgb, kLzw}},
        OracleCase{"rgb_packbits", {30, 20, 8, 3, kRgb, kPack}},
        // One-row strips: the strip arrays are read ahead in pieces, each strip its own code stream.
        OracleCase{"rgb_lzw_one_row_strips", {700, 60, 8, 3, kRgb, kLzw, 1}},
        OracleCase{"rgb_none_rows_cross_blocks", {1000, 30, 8, 3, kRgb, kNone, 30}},
        OracleCase{"rgb_lzw_rows_cross_blocks", {1000, 60, 8, 3, kRgb, kLzw, 60}},
        OracleCase{"grey_as_direct", {30, 20, 8, 1, kBlack, kNone}, 19},
        OracleCase{"white_is_zero_as_direct", {30, 20, 8, 1, kWhite, kLzw}, 19},
        OracleCase{"six_hundred_one_row_strips", {50, 600, 8, 1, kBlack, kLzw, 1}},
        OracleCase{"large_lzw_many_blocks", {700, 500, 8, 1, kBlack, kLzw, 300}},
        OracleCase{"large_none_crosses_blocks", {640, 100, 8, 1, kBlack, kNone, 100}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TiffPalettes, SetUpByPixelFormat) {
  struct Case {
    const char* name;
    TiffSpec spec;
    std::vector<std::pair<int, uint8_t>> bytes;  // hardware palette byte, value
  } cases[] = {
      {"1 bit black is zero, EGA", {45, 20, 1, 1, kBlack}, {{0, 0}, {1, 0x3F}, {15, 0x3F}}},
      {"1 bit white is zero, EGA", {45, 20, 1, 1, kWhite}, {{0, 0x3F}, {1, 0}}},
      {"4 bit grey, EGA 350 lines",
       {33, 300, 4, 1, kBlack},
       {{0, 0}, {4, 0}, {5, 0x38}, {9, 0x38}, {10, 0x07}, {13, 0x07}, {14, 0x3F}, {15, 0x3F}}},
      {"4 bit white is zero, EGA 350 lines",
       {33, 300, 4, 1, kWhite},
       {{0, 0x3F}, {1, 0x3F}, {2, 0x07}, {6, 0x07}, {7, 0x38}, {11, 0x38}, {12, 0}, {15, 0}}},
      // 200 lines: the same table, which such a monitor shows as black, dark grey (38h is the
      // intensity bit alone), light grey and white.
      {"4 bit grey, EGA 200 lines",
       {33, 17, 4, 1, kBlack},
       {{0, 0}, {3, 0}, {4, 0}, {5, 0x38}, {9, 0x38}, {10, 0x07}, {13, 0x07}, {14, 0x3F}, {15, 0x3F}}},
      {"4 bit white is zero, EGA 200 lines",
       {33, 17, 4, 1, kWhite},
       {{0, 0x3F}, {1, 0x3F}, {2, 0x07}, {3, 0x07}, {4, 0x07}, {6, 0x07}, {7, 0x38}, {10, 0x38}, {11, 0x38}, {12, 0}, {13, 0}, {15, 0}}},
      {"4 bit grey, VGA DAC", {640, 480, 4, 1, kBlack, kNone, 64}, {{0, 0}, {3, 4}, {24, 34}, {45, 63}}},
      {"4 bit white is zero, VGA DAC", {640, 480, 4, 1, kWhite, kNone, 64}, {{0, 63}, {24, 29}, {45, 0}}},
      {"8 bit grey", {40, 30, 8, 1, kBlack}, {{0, 0}, {3 * 100, 25}, {3 * 255 + 2, 63}}},
      {"8 bit white is zero", {40, 30, 8, 1, kWhite}, {{0, 63}, {3 * 255, 0}}},
      {"8 bit colour map", {40, 30, 8, 1, kPal, kNone, 7, true},
       {{3 * 10, 40 >> 2}, {3 * 10 + 1, 245 >> 2}, {3 * 10 + 2, (770 & 0xFF) >> 2}}},
  };
  for (const Case& c : cases) {
    Rig rig;
    ASSERT_EQ(rig.run(make_tiff(c.spec), viewer::decode_tiff), -1) << c.name;
    for (auto [at, value] : c.bytes)
      EXPECT_EQ(rig.v.display.hardware_palette[static_cast<size_t>(at)], value)
          << c.name << ", byte " << at;
  }
}

// A hand-made Intel TIFF: the entries given, their long values after the directory, the
// picture data where the test puts it.
struct Entry {
  // The count is written as given and never checked against the values, which lets a test claim
  // more or fewer than it supplies, such as tag 999 with a count of 1000 and one value.
  uint16_t tag, type;
  uint32_t count;
  std::vector<uint32_t> values;
};

// Lays the file out as header, directory at byte 8, values that don't fit their entry, zeros up to
// data_at, then the data. Entries go out in the order given, so a caller who wants ascending tags
// has to sort them.
Bytes hand_tiff(std::vector<Entry> entries, const Bytes& data, size_t data_at = 0) {
  Bytes f = {'I', 'I', 42, 0};
  put32(f, 4, 8);
  // The count, 12 bytes an entry, and the 4-byte offset of a next directory. Seven entries make 90
  // bytes, so the first outside value is at byte 98.
  const size_t dir_size = 2 + 12 * entries.size() + 4;
  size_t extra_at = 8 + dir_size;
  Bytes extra;
  put16(f, 8, static_cast<uint16_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    const size_t at = 10 + 12 * i;
    put16(f, at, e.tag);
    put16(f, at + 2, e.type);
    put32(f, at + 4, e.count);
    // Only SHORT is written in two bytes; the other types used here take four bytes a value.
    const size_t size = e.type == 3 ? 2 : 4;
    // Decided by the values supplied, not by the count. Up to four bytes stay in the entry: two
    // SHORTs share the field, the first in the lower half.
    if (e.values.size() * size <= 4) {
      if (size == 2 && e.values.size() == 2)
        put32(f, at + 8, e.values[0] | e.values[1] << 16);
      else
        put32(f, at + 8, e.values.empty() ? 0 : e.values[0]);
    } else {
      // The offset is taken before the values are appended, so it points at the first of them.
      put32(f, at + 8, static_cast<uint32_t>(extra_at + extra.size()));
      for (uint32_t v : e.values) {
        if (size == 2) put16(extra, extra.size(), static_cast<uint16_t>(v));
        else put32(extra, extra.size(), v);
      }
    }
  }
  // Leaves the offset of the next directory at zero, which marks this one as the last.
  f.resize(8 + dir_size, 0);
  f.insert(f.end(), extra.begin(), extra.end());
  // data_at is a position in the file, and the resize works both ways: a value below the end of
  // the directory and its outside values cuts them off. 0 puts the data straight after them.
  if (data_at) f.resize(data_at, 0);
  f.insert(f.end(), data.begin(), data.end());
  return f;
}

// One byte a pixel without padding, from the same pattern the tests compare with, so row y starts
// at byte y * w.
Bytes grey_rows(int w, int h) {
  Bytes d;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) d.push_back(pattern(x, y, 256));
  return d;
}

// The same 180 bytes are described in four ways and must give the same nine rows. None of the
// cases has a RowsPerStrip tag.
TEST(TiffStrips, OffsetAndCountLayoutsLibtiffNeverWrites) {
  const int w = 20, h = 9;
  const Bytes data = grey_rows(w, h);
  const uint32_t at = 512;
  // 60 bytes, so the strips begin at 512, 572 and 632. The case with two SHORTs instead has a
  // first strip of 120 bytes and a second of 60.
  const uint32_t strip = 3 * w;  // three rows a strip
  struct Case {
    const char* name;
    std::vector<Entry> strip_entries;
  } cases[] = {
      {"SHORT arrays", {{273, 3, 3, {at, at + strip, at + 2 * strip}}, {279, 3, 3, {strip, strip, strip}}}},
      {"LONG offsets, SHORT counts", {{273, 4, 3, {at, at + strip, at + 2 * strip}}, {279, 3, 3, {strip, strip, strip}}}},
      {"no StripByteCounts: to the end of the file", {{273, 4, 1, {at}}}},
      {"two SHORTs in the entry", {{273, 3, 2, {at, at + 2 * strip}}, {279, 3, 2, {2 * strip, strip}}}},
  };
  for (const Case& c : cases) {
    std::vector<Entry> e = {{256, 3, 1, {w}}, {257, 3, 1, {h}}, {258, 3, 1, {8}}, {262, 3, 1, {1}}};
    // The strip tags 273 and 279 are above those already listed, so appending them keeps the
    // directory in ascending order.
    e.insert(e.end(), c.strip_entries.begin(), c.strip_entries.end());
    Rig rig;
    ASSERT_EQ(rig.run(hand_tiff(e, data, at), viewer::decode_tiff), -1) << c.name;
    ASSERT_EQ(rig.rows.size(), static_cast<size_t>(h)) << c.name;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(rig.pixel(static_cast<uint16_t>(y), static_cast<uint16_t>(x)), pattern(x, y, 256))
            << c.name << " at " << x << "," << y;
  }
}

// One-row strips laid out every way a file may have them: in order (several to a block
// read, and more of them than one block holds), backwards, with gaps, several strips on
// the same bytes, and a last strip whose count runs past the end of the file. Every row
// shows the bytes its own strip offset names.
TEST(TiffStrips, StripsInAnyOrderShowTheirOwnBytes) {
  const int w = 100, h = 300;
  const auto slot_of = [](int r) {
    if (r < 100) return r;              // in order
    if (r < 150) return 249 - r;        // backwards
    if (r < 200) return r + 1;          // a slot left out
    if (r < 210) return 5;              // the bytes of an earlier strip again
    return r + 1;
  };
  const int slots = h + 1;
  Bytes data;
  for (int k = 0; k < slots; ++k)
    for (int x = 0; x < w; ++x) data.push_back(static_cast<uint8_t>(k * 7 + x));
  const uint32_t at = 4096;
  std::vector<uint32_t> offsets, counts;
  for (int r = 0; r < h; ++r) {
    offsets.push_back(at + static_cast<uint32_t>(slot_of(r) * w));
    counts.push_back(r == h - 1 ? w + 50 : w);  // the last slot ends the file
  }
  std::vector<Entry> e = {{256, 3, 1, {w}}, {257, 3, 1, {h}}, {258, 3, 1, {8}}, {262, 3, 1, {1}},
                          {273, 4, h, offsets}, {279, 4, h, counts}};
  Rig rig;
  ASSERT_EQ(rig.run(hand_tiff(e, data, at), viewer::decode_tiff), -1);
  ASSERT_EQ(rig.rows.size(), static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      ASSERT_EQ(rig.pixel(static_cast<uint16_t>(y), static_cast<uint16_t>(x)),
                static_cast<uint8_t>(slot_of(y) * 7 + x))
          << "at " << x << "," << y;
}

TEST(TiffStrips, DataEndingEarlyShowsWhatWasThere) {
  const int w = 20, h = 9;
  Bytes data = grey_rows(w, h);
  // 87 of the 180 bytes that StripByteCounts promises: four rows of 20 and 7 pixels of the fifth.
  data.resize(static_cast<size_t>(w) * 4 + 7);
  std::vector<Entry> e = {{256, 3, 1, {w}}, {257, 3, 1, {h}}, {258, 3, 1, {8}},
                          {262, 3, 1, {1}}, {273, 4, 1, {256}}, {279, 4, 1, {uint32_t(w * h)}}};
  Rig rig;
  ASSERT_EQ(rig.run(hand_tiff(e, data, 256), viewer::decode_tiff), -1);
  EXPECT_EQ(rig.rows.size(), 5u);  // four whole rows and the one begun
  // The last byte present is pixel 6 of row 4. Behind it the row must read as 0, not as leftovers
  // of the row before.
  EXPECT_EQ(rig.pixel(4, 6), pattern(6, 4, 256));
  EXPECT_EQ(rig.pixel(4, 7), 0u);
}

TEST(TiffStrips, DirectColourDataEndingInAPixel) {
  // Two whole rows of three pixels, then two pixels and the red and green of a third.
  const int w = 3, h = 4;
  Bytes data;
  for (int i = 0; i < 3 * (2 * w + 2) + 2; ++i) data.push_back(static_cast<uint8_t>(10 + i));
  std::vector<Entry> e = {{256, 3, 1, {w}},      {257, 3, 1, {h}},      {258, 3, 3, {8, 8, 8}},
                          {262, 3, 1, {2}},      {273, 4, 1, {256}},    {277, 3, 1, {3}},
                          {279, 4, 1, {uint32_t(3 * w * h)}}};
  Rig rig;
  ASSERT_EQ(rig.run(hand_tiff(e, data, 256), viewer::decode_tiff), -1);
  ASSERT_EQ(rig.rows.size(), 3u);
  auto rgb = [&](int i) { return uint32_t(12 + i) << 16 | uint32_t(11 + i) << 8 | uint32_t(10 + i); };
  EXPECT_EQ(rig.pixel(0, 0), rgb(0));
  EXPECT_EQ(rig.pixel(1, 2), rgb(15));
  EXPECT_EQ(rig.pixel(2, 1), rgb(21));
  EXPECT_EQ(rig.pixel(2, 2), uint32_t(0) << 16 | uint32_t(35) << 8 | 34);  // no blue came
}

TEST(TiffStrips, StripArrayAtTheEndOfTheOffsetRange) {
  // The StripOffsets array stands at FFFFFFFCh: its first element lies past the end of the
  // file, and the one after it would be at offset 0 again.
  std::vector<Entry> e = {{256, 3, 1, {4}}, {257, 3, 1, {2}}, {258, 3, 1, {8}},
                          {262, 3, 1, {1}}, {273, 4, 2, {0, 0}}, {279, 4, 1, {4}}};
  Bytes f = hand_tiff(e, Bytes(8, 0x40), 256);
  put32(f, 10 + 12 * 4 + 8, 0xFFFFFFFCu);
  Rig rig;
  EXPECT_EQ(rig.run(f, viewer::decode_tiff), 22);
}

TEST(TiffStrips, AnArrayAtTheTopOfTheOffsetsIsReadFromThereNotWrappedRound) {
  // StripOffsets: SHORTs at offset FFFFFFFEh (a fuzzer's find). Its element would end past
  // 2^32; taken for one inside the read-ahead, it was read from far outside it.
  const Bytes file = {
      0x49, 0x49, 0x2a, 0x00, 0x08, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x01, 0x03, 0x00, 0x01,
      0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00,
      0x06, 0x01, 0x00, 0x00, 0x01, 0x02, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00,
      0x00, 0x03, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x01,
      0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x11, 0x01, 0x04, 0x00, 0x01,
      0x00, 0x00, 0x00, 0x7a, 0x00, 0x33, 0x00, 0x11, 0x01, 0x03, 0x00, 0x25, 0x00, 0x03, 0xfb,
      0xfe, 0xff, 0xff, 0xff, 0xf7, 0xff, 0xff, 0x00, 0x03, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00,
      0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x01, 0x03, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x73, 0x01, 0x00, 0x00, 0x00, 0x16, 0x01, 0x03, 0x00, 0x01, 0x00, 0xf1, 0x00,
      0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01, 0x03, 0x00, 0x01, 0x49,
      0x49, 0x2a, 0x32};
  Rig rig;
  EXPECT_GE(rig.run(file, viewer::decode_tiff), 0) << "the strip offsets cannot be read";
}

// LZW codes in TIFF start at nine bits, high bit first. The bytes 00 20 begin with nine zero bits,
// which is code 0 and not the clear code 256, and the decoder must answer with error 22.
TEST(TiffStrips, LzwStripMustStartWithAClearCode) {
  std::vector<Entry> e = {{256, 3, 1, {4}}, {257, 3, 1, {1}}, {258, 3, 1, {8}}, {259, 3, 1, {5}},
                          {262, 3, 1, {1}}, {273, 4, 1, {256}}, {279, 4, 1, {4}}};
  Rig rig;
  EXPECT_EQ(rig.run(hand_tiff(e, Bytes{0x00, 0x20, 0x00, 0x00}, 256), viewer::decode_tiff), 22);
}

// An end code written one width too narrow at the very end of a strip (202h or 404h as read)
// ends that strip only: the next strip is still decoded. The same value with bytes of the
// block after it is an ordinary code.
TEST(TiffStrips, LzwLateEndCodeEndsOnlyItsStrip) {
  struct Bits {
    Bytes bytes;
    uint32_t acc = 0, n = 0;
    void put(uint32_t code, uint32_t width) {
      acc = acc << width | code;
      n += width;
      while (n >= 8) bytes.push_back(static_cast<uint8_t>(acc >> (n -= 8)));
    }
    Bytes done() {
      if (n > 0) bytes.push_back(static_cast<uint8_t>(acc << (8 - n)));
      return bytes;
    }
  };
  // Rows of single bytes, one code a pixel: the first 254 codes after the clear code are
  // read at 9 bits, the rest at 10. The row widths put the end code at every place the
  // reader's buffer can hold it.
  const int h = 2;
  for (int w = 254; w < 290; ++w) {
    const auto strip = [&](int row, bool late) {
      Bits b;
      b.put(256, 9);
      for (int x = 0; x < w; ++x) b.put(static_cast<uint32_t>(pattern(x, row, 256)), x < 254 ? 9 : 10);
      if (late) b.put(257 << 1, 10);  // 9-bit end code and one bit of padding
      else b.put(257, 10);
      return b.done();
    };
    const Bytes one = strip(0, true), two = strip(1, false);
    Bytes data = one;
    data.insert(data.end(), two.begin(), two.end());
    const uint32_t at = 256, n1 = static_cast<uint32_t>(one.size()), n2 = static_cast<uint32_t>(two.size());
    std::vector<Entry> e = {{256, 3, 1, {uint32_t(w)}}, {257, 3, 1, {h}}, {258, 3, 1, {8}},
                            {259, 3, 1, {5}}, {262, 3, 1, {1}}, {273, 4, 2, {at, at + n1}},
                            {279, 4, 2, {n1, n2}}};
    Rig rig;
    ASSERT_EQ(rig.run(hand_tiff(e, data, at), viewer::decode_tiff), -1) << w;
    ASSERT_EQ(rig.rows.size(), 2u) << "width " << w;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(rig.pixel(static_cast<uint16_t>(y), static_cast<uint16_t>(x)), pattern(x, y, 256))
            << "width " << w << " at " << x << "," << y;
  }
}

// The count byte FBh is -5 and asks for 1 + 5 = 6 copies. The two that don't fit the row are
// dropped; if they ran on into row 2, it would start with 9, 9 instead of 1, 2.
TEST(TiffStrips, PackBitsNoOpAndRepeatsCutAtTheRowEnd) {
  // Row 1: -128 (nothing), repeat 6 of 9 cut to 4; row 2: literal 4.
  Bytes data = {0x80, 0xFB, 9, 3, 1, 2, 3, 4};
  std::vector<Entry> e = {{256, 3, 1, {4}}, {257, 3, 1, {2}}, {258, 3, 1, {8}}, {259, 3, 1, {32773}},
                          {262, 3, 1, {1}}, {273, 4, 1, {256}}, {279, 4, 1, {uint32_t(data.size())}}};
  Rig rig;
  ASSERT_EQ(rig.run(hand_tiff(e, data, 256), viewer::decode_tiff), -1);
  for (uint16_t x = 0; x < 4; ++x) {
    EXPECT_EQ(rig.pixel(0, x), 9u);
    EXPECT_EQ(rig.pixel(1, x), x + 1u);
  }
}

// Starts from a small valid picture, 8x2 with 16 data bytes at 256, and replaces the entry with
// the same tag or adds a new one. BitsPerSample and Compression are absent, so the TIFF defaults
// apply: one bit, uncompressed.
Bytes base_tags_with(std::vector<Entry> extra) {
  std::vector<Entry> e = {{256, 3, 1, {8}}, {257, 3, 1, {2}}, {262, 3, 1, {1}},
                          {273, 4, 1, {256}}, {279, 4, 1, {16}}};
  for (const Entry& x : extra) {
    auto it = std::find_if(e.begin(), e.end(), [&](const Entry& y) { return y.tag == x.tag; });
    if (it != e.end()) *it = x;
    else e.push_back(x);
  }
  // Added tags such as 254 or 258 belong before others already in the list, and a TIFF directory
  // is kept in ascending order.
  std::sort(e.begin(), e.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
  return hand_tiff(e, Bytes(16, 0x80), 256);
}

// Each file carries a fault meant to be the first the decoder meets, and the number tells which
// check caught it. A new case has to leave the tags before its fault valid, or an earlier check
// answers instead.
TEST(TiffChecks, BrokenFilesEndInTheirMessage) {
  struct Case {
    const char* name;
    Bytes file;
    int error;
  } cases[] = {
      {"Motorola order", Bytes{'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0}, 100},
      {"version 43", Bytes{'I', 'I', 43, 0, 8, 0, 0, 0, 0, 0}, 4},
      {"header cut short", Bytes{'I', 'I', 42, 0, 8}, 22},
      {"directory past the end", Bytes{'I', 'I', 42, 0, 0xFF, 0, 0, 0}, 22},
      {"directory cut", Bytes{'I', 'I', 42, 0, 8, 0, 0, 0, 3, 0, 0, 1, 3, 0}, 22},
      {"width 1,702", base_tags_with({{256, 3, 1, {1702}}}), 18},
      {"width 0", base_tags_with({{256, 4, 1, {0}}}), 18},
      {"width as RATIONAL", base_tags_with({{256, 5, 1, {8, 1}}}), 102},
      {"two widths", base_tags_with({{256, 3, 2, {8, 8}}}), 102},
      {"bits 8,8,16", base_tags_with({{258, 3, 3, {8, 8, 16}}, {277, 3, 1, {3}}}), 103},
      {"bits count 2", base_tags_with({{258, 3, 2, {8, 8}}}), 103},
      {"bits 2", base_tags_with({{258, 3, 1, {2}}}), 103},
      {"bits 4 with 3 samples", base_tags_with({{258, 3, 3, {4, 4, 4}}, {277, 3, 1, {3}}}), 103},
      {"compression 7", base_tags_with({{259, 3, 1, {7}}}), 104},
      {"compression count 2", base_tags_with({{259, 3, 2, {1, 1}}}), 103},
      {"compression as LONG", base_tags_with({{259, 4, 1, {1}}}), 102},
      {"photometric 4", base_tags_with({{262, 3, 1, {4}}}), 101},
      {"predictor 2", base_tags_with({{317, 3, 1, {2}}}), 101},
      {"samples 2", base_tags_with({{277, 3, 1, {2}}}), 103},
      {"subfile type 3", base_tags_with({{255, 3, 1, {3}}}), 101},
      {"subfile type as LONG", base_tags_with({{255, 4, 1, {1}}}), 102},
      {"new subfile type 2", base_tags_with({{254, 4, 1, {2}}}), 101},
      {"rows per strip count 2", base_tags_with({{278, 3, 2, {1, 1}}}), 103},
      {"strip offsets as BYTE", base_tags_with({{273, 1, 1, {256}}}), 102},
      {"colour map as LONG", base_tags_with({{320, 4, 3, {0, 0, 0}}}), 102},
      {"offsets array past the end", [] {
         // Two LONGs don't fit the entry, so hand_tiff stores an array and the entry holds an
         // offset. The loop finds tag 273, bytes 11h 01h, and replaces that offset with one far
         // beyond the end of the file.
         Bytes f = base_tags_with({{273, 4, 2, {256, 264}}});
         for (size_t at = 10; at + 12 <= f.size(); at += 12)
           if (f[at] == 0x11 && f[at + 1] == 0x01) put32(f, at + 8, 0x7FFFFF00);
         return f;
       }(), 22},
      {"no width", hand_tiff({{257, 3, 1, {2}}, {273, 4, 1, {256}}}, Bytes(16, 0), 256), 4},
      {"EPS: plain text", Bytes{'%', '!', 'P', 'S', '-', 'A', 'd', 'o', 'b', 'e', '-', '3', '.', '0',
                                '\n', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'}, 109},
      {"EPS: no TIFF section", [] { Bytes f = eps_around(base_tags_with({})); put32(f, 20, 0); return f; }(), 109},
      {"EPS: TIFF of no length", [] { Bytes f = eps_around(base_tags_with({})); put32(f, 24, 0); return f; }(), 109},
      {"EPS: header cut", Bytes{0xC5, 0xD0, 0xD3, 0xC6, 0, 0, 0, 0}, 22},
      {"EPS: Motorola TIFF", eps_around(Bytes{'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0}), 100},
  };
  for (const Case& c : cases) {
    Rig rig;
    // The name is more than a label: a case whose name starts with "EPS" goes to decode_eps, the
    // others to decode_tiff.
    const bool eps = std::string_view(c.name).starts_with("EPS");
    EXPECT_EQ(rig.run(c.file, eps ? viewer::decode_eps : viewer::decode_tiff), c.error) << c.name;
  }
}

// The accepting side of the checks above: 1701 is allowed where 1702 is refused, and an unknown
// tag is passed over whatever its count. The RGB file needs 8 * 2 * 3 = 48 bytes but has 16, which
// is no error either.
TEST(TiffChecks, LimitsThatAreAccepted) {
  for (const Bytes& f : {base_tags_with({{256, 3, 1, {1701}}}), base_tags_with({{254, 4, 1, {1}}}),
                         base_tags_with({{258, 3, 3, {8, 8, 8}}, {277, 3, 1, {3}}, {262, 3, 1, {2}}}),
                         base_tags_with({{999, 7, 1000, {0}}})}) {
    Rig rig;
    EXPECT_EQ(rig.run(f, viewer::decode_tiff), -1);
  }
}

// The texts are compared to the last character. The closing $ belongs to them, since it ends a
// string for the DOS print function.
TEST(TiffChecks, MessagesOfTheTiffErrors) {
  const std::pair<uint8_t, std::string_view> want[] = {
      {4, " Header corrupt, aborting...\r\n$"},
      {18, " is too big to view\r\n$"},
      {22, " : Error Unable To read file!\r\n$"},
      {100, " : File is not Intel based Tiff cannot view picture\r\n$"},
      {101, " : File is not supported Tiff type aborting...\r\n$"},
      {102, " : File has unexpected data type in Tag fields\r\n$"},
      {103, " : File type not supported yet by this program.\r\n$"},
      {104, " : Has Compression scheme not supported\r\n$"},
      {109, " : File doesn't contain Tiff Picture.\r\n$"},
      {6, " : Picture type is not supported\r\n$"},
      {11, " : has PCX ID mark missing!\r\n$"},
      {9, "Multiple GIF's not supported!\r\n$"},
  };
  for (auto [n, text] : want) {
    const viewer::FatalMessage* m = viewer::find_fatal_message(static_cast<viewer::FatalError>(n));
    // A number without a row in the table gives a null pointer, which has to stop the test before
    // the text is read.
    ASSERT_NE(m, nullptr) << int(n);
    EXPECT_EQ(m->texts[0], text) << int(n);
  }
}

TEST(TiffColourMap, HighBytesOrLowBytesAndTheFourBitRule) {
  // 4-bit picture with a 24-entry count (8 colours) is read as 16 entries; components in the
  // low bytes are taken when the high bytes are 0.
  std::vector<uint32_t> map(48, 0);
  for (int i = 0; i < 16; ++i) {
    // A colour map stores all reds, then all greens, then all blues. The entry says 24 but 48
    // values are in the file, so a reader going by the count would look for green at 8 instead of
    // 16 and get other colours.
    map[i] = static_cast<uint32_t>(i * 16);           // red: low bytes
    map[16 + i] = static_cast<uint32_t>(i << 8);      // green: high bytes
    map[32 + i] = 0xFF00;
  }
  std::vector<Entry> e = {{256, 3, 1, {4}}, {257, 3, 1, {1}}, {258, 3, 1, {4}}, {262, 3, 1, {3}},
                          {273, 4, 1, {512}}, {279, 4, 1, {2}}, {320, 3, 24, map}};
  Rig rig;
  ASSERT_EQ(rig.run(hand_tiff(e, Bytes{0x01, 0x23}, 512), viewer::decode_tiff), -1);
  EXPECT_EQ(rig.v.display.picture.colour_count, 16);
  // 4x1 picture, mode 0Dh: (F0h, 0Fh, FFh) is nearest to light magenta (intensity, red, blue).
  EXPECT_EQ(rig.v.display.hardware_palette[15], 0x10 | 0x04 | 0x01);
}

TEST(TiffColourMap, ParseOnlyStopsAtTheColourMap) {
  std::vector<uint32_t> map(768, 0x1234);
  std::vector<Entry> e = {{256, 3, 1, {4}}, {257, 3, 1, {1}}, {258, 3, 1, {8}}, {262, 3, 1, {3}},
                          {273, 4, 1, {2048}}, {279, 4, 1, {4}}, {320, 3, 768, map}};
  Rig rig;
  rig.v.decoders.tiff.parse_only = true;
  Bytes f = hand_tiff(e, Bytes(4, 1), 2048);
  rig.v.decoders.memory_file.open = true;
  ASSERT_EQ(rig.run(f, viewer::decode_tiff), -1);
  EXPECT_EQ(rig.v.decoders.tiff.colour_map_count, 768);
  EXPECT_EQ(rig.rows_handed, 0u);
  EXPECT_EQ(rig.v.decoders.memory_file.position, 8u + 2 + 12 * 7 + 4);  // at the colour map
  EXPECT_EQ(rig.v.decoders.picture_palette[0], 0);  // nothing read
}

TEST(Eps, TiffPreviewIsShownWithOffsetsFromItsSection) {
  // Out-of-line values and arrays inside the section: all relative to its start.
  TiffSpec s{30, 20, 8, 3, kRgb, kLzw, 4};
  Bytes tiff = make_tiff(s);
  Rig rig;
  ASSERT_EQ(rig.run(eps_around(tiff, 1000), viewer::decode_eps), -1);
  EXPECT_TRUE(rig.v.decoders.eps.inside);
  EXPECT_EQ(rig.v.decoders.eps.base_offset, 1000u);
  expect_rows(rig, s);
}

TEST(Eps, CutDirectoryGoesOnWithTheEntriesRead) {
  Bytes tiff = hand_tiff({{256, 3, 1, {8}}, {257, 3, 1, {2}}, {262, 3, 1, {1}}, {273, 4, 1, {64}},
                          {279, 4, 1, {16}}},
                         Bytes(16, 7), 64);
  // Nine entries would end at 10 + 9 * 12 = 118, past the 80 bytes of the TIFF. A plain TIFF with
  // a cut directory ends in error 22, whereas the EPS route is expected to carry on and return -1.
  put16(tiff, 8, 9);  // says nine entries, holds five, then picture data
  tiff.resize(64 + 16);
  Rig rig;
  EXPECT_EQ(rig.run(eps_around(tiff), viewer::decode_eps), -1);
}

}  // namespace
}  // namespace decoders_test
