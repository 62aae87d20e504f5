// GIF: pictures written by giflib, decoded by the viewer, compared row by row with the
// indices giflib was given; and the broken files.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <array>

#include "rig.h"
#include "writers.h"

namespace decoders_test {
namespace {

// Each case is a picture to write with giflib and the value put in mode_request before decoding.
// The cases pass 0 except the direct-colour one, which passes 19.
struct OracleCase {
  const char* name;
  GifSpec spec;
  uint16_t request;
};

// googletest finds this through the namespace of OracleCase, so it has to stay beside the struct;
// without it a failing case would be printed as raw bytes.
void PrintTo(const OracleCase& c, std::ostream* os) { *os << c.name; }

class GifOracle : public ::testing::TestWithParam<OracleCase> {};

TEST_P(GifOracle, RowsAndPaletteMatchWhatGiflibWrote) {
  const OracleCase& c = GetParam();
  Rig rig;
  rig.v.control.switches.mode_request = c.request;
  // run() gives -1 when no fatal error was raised. This has to be an ASSERT, because the checks
  // below read picture fields and rows that a failed decode may not have filled.
  ASSERT_EQ(rig.run(make_gif(c.spec), viewer::decode_gif), -1);
  const auto& pic = rig.v.display.picture;
  EXPECT_EQ(pic.width, c.spec.width);
  EXPECT_EQ(pic.height, c.spec.height);
  EXPECT_EQ(rig.v.decoders.gif.marker, 0);
  // rows is keyed by row number, so a size equal to the height means that many different rows
  // arrived; a row handed over twice would not raise it.
  ASSERT_EQ(rig.rows.size(), static_cast<size_t>(c.spec.height));
  // The same threshold as in Rig::line_size and Rig::pixel. All three must agree, or pixels would
  // be read with the wrong number of bytes.
  const bool direct = rig.v.display.geometry.mode >= 0x10D;
  for (int y = 0; y < c.spec.height; ++y)
    for (int x = 0; x < c.spec.width; ++x) {
      uint32_t want = pattern(x, y, c.spec.colours);
      // pixel() packs three bytes in a direct-colour mode, so index 0x2A is expected as 0x2A2A2A.
      // With three equal bytes this case cannot tell one component order from another.
      if (direct) want = want << 16 | want << 8 | want;
      ASSERT_EQ(rig.pixel(static_cast<uint16_t>(y), static_cast<uint16_t>(x)), want)
          << "at " << x << "," << y;
    }
  if (!direct) {
    auto colours = gif_colours(c.spec.colours);
    // Both arrays start zeroed at the full 256 x 3 size, so entries past the picture's own colours
    // have a defined value.
    std::array<uint8_t, 768> rgb{}, want{};
    for (int i = 0; i < c.spec.colours; ++i) {
      rgb[3 * i] = colours[i].Red;
      rgb[3 * i + 1] = colours[i].Green;
      rgb[3 * i + 2] = colours[i].Blue;
    }
    // The expected bytes come from the viewer's own conversion. The check therefore proves that
    // the decoder passed on the right colours and count, not that convert_palette is right.
    viewer::convert_palette(rig.v, rgb.data(), static_cast<uint16_t>(c.spec.colours), want.data());
    // A planar mode is compared over all 16 entries however few colours the picture has: 16 x 3 =
    // 48 bytes for a DAC, or 16 single-byte registers. Other modes compare three bytes for each
    // picture colour, so 32 colours give 96.
    const size_t bytes = rig.v.display.display_class == viewer::DisplayClass::Planar16
                             ? (viewer::palette_kind(rig.v) == viewer::PaletteKind::Dac16 ? 48 : 16)
                             : 3u * c.spec.colours;
    for (size_t i = 0; i < bytes; ++i)
      ASSERT_EQ(rig.v.display.hardware_palette[i], want[i]) << "palette byte " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Decoders, GifOracle,
    ::testing::Values(OracleCase{"two_colours_16_mode", {64, 48, 2}, 0},
                      OracleCase{"four_colours_odd_width", {37, 23, 4}, 0},
                      OracleCase{"sixteen_colours_vga", {400, 300, 16}, 0},
                      OracleCase{"thirty_two_colours_256_mode", {50, 40, 32}, 0},
                      OracleCase{"full_256", {321, 201, 256}, 0},
                      OracleCase{"interlaced", {61, 47, 256, true}, 0},
                      OracleCase{"interlaced_tiny", {5, 3, 16, true}, 0},
                      OracleCase{"with_extensions", {33, 17, 64, false, true}, 0},
                      OracleCase{"direct_colour_request", {40, 30, 256}, 19}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(GifDecoder, NoGlobalTableLeavesThePaletteBlack) {
  Rig rig;
  GifSpec s{20, 10, 64};
  s.global_table = false;
  ASSERT_EQ(rig.run(make_gif(s), viewer::decode_gif), -1);
  for (size_t i = 0; i < 3 * 64; ++i) ASSERT_EQ(rig.v.display.hardware_palette[i], 0);
}

TEST(GifDecoder, InterlacedPictureIsNeverReduced) {
  Rig rig;
  // The switch is turned on first so that the 0 read after the decode can only come from the
  // decoder clearing it.
  rig.v.control.switches.reduce = 1;
  GifSpec s{30, 20, 16, true};
  ASSERT_EQ(rig.run(make_gif(s), viewer::decode_gif), -1);
  EXPECT_EQ(rig.v.control.switches.reduce, 0);
}

TEST(GifDecoder, EscapeStopsAfterTheRowInProgress) {
  Rig rig;
  // Scan code 01h with ASCII 1Bh is Escape as the BIOS keyboard reports it. It is queued before
  // the decode starts, so it is already waiting when the first row is done; stopping this way
  // raises no error, hence -1.
  rig.m.hw.keyboard.push(0x011B);
  ASSERT_EQ(rig.run(make_gif({40, 30, 256}), viewer::decode_gif), -1);
  EXPECT_EQ(rig.rows_handed, 1u);
}

TEST(GifDecoder, TrailerOrEndOfFileBeforeAnImageShowsNothing) {
  for (Bytes tail : {Bytes{0x3B}, Bytes{}}) {
    Rig rig;
    // A complete 13-byte header for a 2x2 screen. The flags byte is 0, so no colour table follows
    // and the tail comes where the first block would start.
    Bytes f = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x00, 0, 0};
    f.insert(f.end(), tail.begin(), tail.end());
    EXPECT_EQ(rig.run(f, viewer::decode_gif), -1);
    EXPECT_EQ(rig.rows_handed, 0u);
    EXPECT_EQ(rig.v.display.geometry.row, 0) << "no mode is set";
  }
}

TEST(GifDecoder, MissingEndCodeAfterAWholePictureIsAccepted) {
  // 4x1 picture, 2-bit codes (min size 2 -> 3-bit codes): clear, 0, 1, 2, 3, no end code.
  // Codes LSB first, 3 bits each: 4,0,1,2,3 -> bits 100 000 001 010 011.
  uint32_t bits = 4 | 0 << 3 | 1 << 6 | 2 << 9 | 3 << 12;
  // Flags 0x81 announce a global table of 2 << 1 = 4 colours, so exactly 12 bytes must follow
  // before the image separator.
  Bytes f = {'G', 'I', 'F', '8', '7', 'a', 4, 0, 1, 0, 0x81, 0, 0};
  for (int i = 0; i < 12; ++i) f.push_back(static_cast<uint8_t>(i * 20));
  // The codes add up to 0x3444, stored low byte first as 0x44, 0x34 in one sub-block of length 2.
  // They use 15 bits and the spare top bit is zero, so the last code reads as 3 whether three or
  // four bits are taken for it.
  Bytes img = {0x2C, 0, 0, 0, 0, 4, 0, 1, 0, 0, 2, 2,
               static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8), 0, 0x3B};
  f.insert(f.end(), img.begin(), img.end());
  Rig rig;
  ASSERT_EQ(rig.run(f, viewer::decode_gif), -1);
  for (uint16_t x = 0; x < 4; ++x) EXPECT_EQ(rig.pixel(0, x), x);
}

TEST(GifDecoder, TableFullWithoutClearCodeKeepsDecodingSafely) {
  // 8-bit codes (min size 8): after the table fills, codes stay 12 bits wide and the table
  // is left alone; the decoder must neither grow it nor read outside it.
  Bytes f = {'G', 'I', 'F', '8', '7', 'a', 0, 1, 0, 1, 0x87, 0, 0};
  f.resize(f.size() + 768, 0x11);
  Bytes img = {0x2C, 0, 0, 0, 0, 0, 1, 0, 1, 0, 8};  // 256x256
  f.insert(f.end(), img.begin(), img.end());
  // Codes: clear, then 5000 times "0": code widths follow the table growth.
  std::vector<uint8_t> data;
  uint32_t acc = 0;
  // Codes start at 8 + 1 = 9 bits. 256 is clear and 257 is end, so the first free table entry is
  // 258, and 512 is the first value that needs a tenth bit.
  int nbits = 0, width = 9, next = 258, limit = 512;
  auto put = [&](uint32_t code) {
    acc |= code << nbits;
    nbits += width;
    while (nbits >= 8) {
      data.push_back(static_cast<uint8_t>(acc));
      acc >>= 8;
      nbits -= 8;
    }
  };
  put(256);
  for (int i = 0; i < 5000; ++i) {
    put(0);
    // The first code after a clear adds no table entry, as it has no predecessor; each later one
    // adds one until 4096. next reaches 512 after i = 254, so i = 255 is the first code sent in 10
    // bits. The table is full after i = 3838, which leaves 1161 codes to be read against a full
    // table.
    if (i > 0 && next < 4096) {
      ++next;
      if (next >= limit && width < 12) {
        ++width;
        limit *= 2;
      }
    }
  }
  // The end code comes after 5000 of the 65536 pixels, enough for 19 whole rows of 256. The test
  // therefore asks only for some rows and no error.
  put(257);
  // The last partial byte is padded with zero bits; without this the end code could lose its high
  // bits.
  if (nbits) data.push_back(static_cast<uint8_t>(acc));
  // GIF data travels in sub-blocks of at most 255 bytes, each led by its length; the zero byte
  // pushed after the loop ends the chain.
  for (size_t i = 0; i < data.size(); i += 255) {
    size_t n = std::min<size_t>(255, data.size() - i);
    f.push_back(static_cast<uint8_t>(n));
    f.insert(f.end(), data.begin() + static_cast<long>(i), data.begin() + static_cast<long>(i + n));
  }
  f.push_back(0);
  f.push_back(0x3B);
  Rig rig;
  ASSERT_EQ(rig.run(f, viewer::decode_gif), -1);
  EXPECT_FALSE(rig.rows.empty());
}

// A GIF whose image data is written code by code: giflib frames it (screen, colour table,
// image descriptor, sub-blocks, trailer) and the code size byte is set to `code_size`
// afterwards, since giflib itself only writes sizes up to 8. Every pixel is sent as its
// root code, with the code width growing as the decoder's table does.
Bytes gif_of_codes(int code_size, int width, int height, const std::vector<uint8_t>& pixels,
                   bool interlaced = false) {
  Bytes out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, write_bytes, &err);
  auto colours = gif_colours(256);
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  EGifPutScreenDesc(gif, width, height, 8, 0, map);
  EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr);
  // Kept as an index, not a pointer, because out grows with the data written later and may move in
  // memory.
  const size_t size_byte = out.size() - 1;  // written by the image descriptor's set-up
  const uint32_t clear = 1u << code_size;
  std::vector<uint8_t> data;
  // For code size 9, clear is 512, end 513, the first free entry 514 and the first width 10 bits,
  // which lasts until entry 1024. With size 11 the width is 12 from the start and cannot grow.
  uint32_t acc = 0, next = clear + 2, limit = 2 * clear;
  int nbits = 0, bits = code_size + 1;
  auto put = [&](uint32_t code) {
    acc |= code << nbits;
    nbits += bits;
    while (nbits >= 8) {
      data.push_back(static_cast<uint8_t>(acc));
      acc >>= 8;
      nbits -= 8;
    }
  };
  put(clear);
  for (size_t i = 0; i < pixels.size(); ++i) {
    put(pixels[i]);
    // The order of the tests matters: ++next runs only for codes that add an entry, so next stops
    // at 4096 and the width at 12 bits.
    if (i > 0 && next < 4096 && ++next >= limit && bits < 12) {
      ++bits;
      limit *= 2;
    }
  }
  put(clear + 1);
  if (nbits) data.push_back(static_cast<uint8_t>(acc));
  for (size_t i = 0; i < data.size(); i += 255) {
    GifByteType block[256];
    const size_t n = std::min<size_t>(255, data.size() - i);
    block[0] = static_cast<GifByteType>(n);
    std::copy(data.begin() + static_cast<long>(i), data.begin() + static_cast<long>(i + n), block + 1);
    EGifPutCodeNext(gif, block);
  }
  // A null block makes giflib write the zero-length sub-block that ends the image data; it must
  // come before the file is closed.
  EGifPutCodeNext(gif, nullptr);
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  out[size_byte] = static_cast<uint8_t>(code_size);
  return out;
}

TEST(GifDecoder, EveryCodeSizeFromTwoToElevenDecodes) {
  // Pixels are sent as root codes, so they must stay below the clear code: size 2 allows only 0 to
  // 3, hence four colours there, while sizes from 8 up take any byte.
  for (int m : {2, 8, 9, 10, 11}) {
    const int w = 100, h = 100;
    std::vector<uint8_t> pixels;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels.push_back(pattern(x, y, m == 2 ? 4 : 256));
    Rig rig;
    ASSERT_EQ(rig.run(gif_of_codes(m, w, h, pixels), viewer::decode_gif), -1) << "code size " << m;
    ASSERT_EQ(rig.rows.size(), static_cast<size_t>(h)) << "code size " << m;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(rig.pixel(static_cast<uint16_t>(y), static_cast<uint16_t>(x)),
                  pixels[static_cast<size_t>(y * w + x)])
            << "code size " << m << " at " << x << "," << y;
  }
  // Sizes outside the range 2 to 11 must raise error 8. Size 12 would need 13-bit codes at once,
  // beyond GIF's limit of 12.
  for (int m : {0, 1, 12}) {
    Rig rig;
    EXPECT_EQ(rig.run(gif_of_codes(m, 4, 1, {0, 1, 0, 1}), viewer::decode_gif), 8) << "code size " << m;
  }
}

TEST(GifDecoder, DataAfterTheLastRowIsNotDrawn) {
  // 3x2 pictures whose data holds a third row: it must not go over row 0, and the decode
  // stops there rather than reading on.
  for (bool interlaced : {false, true}) {
    Rig rig;
    const std::vector<uint8_t> pixels{1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_EQ(rig.run(gif_of_codes(8, 3, 2, pixels, interlaced), viewer::decode_gif), -1);
    // rows_handed counts every call, so it shows a third row even if that row replaced row 0 in
    // the map, where rows.size() would still be 2.
    EXPECT_EQ(rig.rows_handed, 2u) << (interlaced ? "interlaced" : "progressive");
    // The same values hold for both layouts: with two rows the interlace passes visit row 0 and
    // then row 1, which is plain order.
    for (uint16_t x = 0; x < 3; ++x) {
      EXPECT_EQ(rig.pixel(0, x), 1u + x);
      EXPECT_EQ(rig.pixel(1, x), 4u + x);
    }
  }
}

struct Broken {
  const char* name;
  Bytes file;
  int error;
};

Bytes truncated_gif() {
  Bytes g = make_gif({64, 48, 256});
  // The half is taken of the whole file, header and 768-byte colour table included, so a much
  // smaller picture would be cut in its table instead of its data.
  g.resize(g.size() / 2);
  return g;
}
Bytes gif_with_local_table() {
  GifSpec s{16, 16, 16};
  s.local_table = true;
  return make_gif(s);
}
Bytes gif_with_bad_block() {
  Bytes g = make_gif({16, 16, 16});
  g[13 + 48] = 0x99;  // the image separator after the 16-colour table
  return g;
}
Bytes gif_too_wide() {
  Bytes g = make_gif({16, 16, 16});
  // The block starts at 13 + 48 = 61; one separator byte and two 16-bit offsets put the image
  // width 5 bytes further on. The screen width in the header stays 16, so only the image's own
  // width is too large.
  put16(g, 13 + 48 + 5, 2049);
  return g;
}

TEST(GifDecoder, BrokenFilesEndInTheirMessage) {
  const Broken cases[] = {
      {"bad signature", Bytes{'G', 'I', 'X', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0x3B}, 8},
      {"cut inside the picture data", truncated_gif(), 8},
      {"local colour table", gif_with_local_table(), 9},
      {"unknown block", gif_with_bad_block(), 8},
      {"wider than the row buffer", gif_too_wide(), 18},
      {"header cut short", Bytes{'G', 'I', 'F', '8', '9', 'a', 1}, 8},
  };
  for (const Broken& c : cases) {
    // A fatal error leaves the decode by exception wherever it was, so each file gets a new
    // machine and viewer.
    Rig rig;
    EXPECT_EQ(rig.run(c.file, viewer::decode_gif), c.error) << c.name;
  }
}

}  // namespace
}  // namespace decoders_test
