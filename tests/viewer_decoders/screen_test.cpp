// The viewer's screen, as the monitor shows it, against a reference decode: GIF by giflib,
// TIFF and EPS by libtiff's RGBA reader, PCX by the pixels the writer was given. Each
// reference pixel goes through the colour conversion of the mode (8-bit components to DAC
// values and back out of the DAC, EGA register levels through the mode's DAC, direct-colour
// fields), and every pixel of the screen is compared, the border around the picture too.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstring>
#include <functional>

#include "screen_rig.h"
#include "viewer/display/display.h"
#include "writers.h"

namespace decoders_test {
namespace {

// What the mode of a /r request does to colours.
Kind kind_of(int request) {
  // Requests run in order of colour depth by group: 1 to 3 are the EGA modes, 17 and up are direct
  // colour, and what lies between goes through the DAC. Request 4 (12h) and request 10 (102h) show
  // 16 colours but still count as Dac, because their palettes are set by DAC values. expect_screen
  // checks this answer against the adapter's own state.
  if (request >= 17) return Kind::Direct;
  if (request <= 3) return Kind::Ega;
  return Kind::Dac;
}

// Window positions in this machine count in 4 KB steps, so a viewer that took the step to be 64 KB
// would write its later rows to the wrong place. Everything else keeps the defaults of
// MachineConfig.
pc::MachineConfig small_windows() {
  pc::MachineConfig c;
  c.vesa.granularity_kb = 4;
  return c;
}

// The case tables fill this by position, so the order of the fields matters: {9, false, 5, 2,
// true} is request 9, not centred, placed at 5,2, on the machine with 4 KB windows.
struct Placement {
  int request = 5;
  bool centre = false;
  int x = 0, y = 0;  // with /p (inside the screen, so no clamp moves it)
  bool small_granularity = false;

  Kind kind() const { return kind_of(request); }
  std::string switches() const {
    // Builds the command tail that follows the file name: {1, false, 13, 7} gives "/r1 /p13:7" and
    // {5, true} gives "/r5 /c".
    std::string s = "/r" + std::to_string(request);
    if (centre) s += " /c";
    // One coordinate other than 0 is enough to send both, so {9, false, 0, 7, true} gives "/p0:7".
    // At 0,0 the switch is left out, and the test then relies on the viewer's own default being
    // the top left corner.
    if (x || y) s += " /p" + std::to_string(x) + ":" + std::to_string(y);
    return s;
  }
};

// Shows the file and compares the whole screen: the picture's w x h pixels at their place
// with want(x, y), everything else with the colour of the picture's pixel (0, 0), which is
// index 0 in every test picture (black in direct colour, where no palette backs the border).
void expect_screen(const std::string& name, const Bytes& file, const Placement& p, int w, int h,
                   const std::function<uint32_t(const ScreenRun&, int, int)>& want) {
  // Each call boots a machine of its own, so no palette, mode or file is carried from one case to
  // the next.
  ScreenRun run(p.small_granularity ? small_windows() : pc::MachineConfig{});
  // Status 3 means the viewer reached its wait for a key. Any other status means the program ended
  // or stopped elsewhere, and the text it printed is then the best hint, so it goes into the
  // failure.
  ASSERT_EQ(run.show(name, file, p.switches()), 3) << run.out;
  ASSERT_TRUE(run.captured) << "no picture on the screen; output: " << run.out;
  const int sw = run.frame.width, sh = run.frame.height;
  // The size is compared with the viewer's own mode table before any pixel is read, since the
  // loops below take their bounds from the frame and would accept a picture shown in some other
  // mode.
  const viewer::ModeEntry* mode = viewer::mode_table_row(static_cast<uint8_t>(p.request));
  ASSERT_NE(mode, nullptr);
  ASSERT_EQ(sw, mode->width) << "the requested mode is not on the screen";
  ASSERT_EQ(sh, mode->height);
  // The callers choose their colour conversion from the placement before the run. This check makes
  // sure the adapter really is in a mode of that kind; without it a wrong mode would show up only
  // as a flood of wrong colours.
  ASSERT_EQ(run.kind(), p.kind());
  // Centring applies to each axis by itself and only where the picture is smaller than the screen.
  // A 37 pixel wide picture on 640 columns starts at (640 - 37) / 2 = 301, the half pixel being
  // dropped. An axis the picture fills or overflows falls back to p.x or p.y, which is 0 in the
  // centred cases.
  const int px = p.centre && w < sw ? (sw - w) / 2 : p.x;
  const int py = p.centre && h < sh ? (sh - h) / 2 : p.y;
  // This has to be worked out after show(), because want may look colours up in the DAC contents
  // that show() saved.
  const uint32_t border = p.kind() == Kind::Direct ? 0 : want(run, 0, 0);
  int wrong = 0;
  // Both loops stop at five wrong pixels, since a wholly wrong screen would otherwise report
  // hundreds of thousands of failures.
  for (int y = 0; y < sh && wrong < 5; ++y)
    for (int x = 0; x < sw && wrong < 5; ++x) {
      // The right and bottom edges are exclusive. The loops end at the screen's edge, so for the
      // 640x420 picture on 350 lines want is never asked for rows 350 to 419.
      const bool inside = x >= px && x < px + w && y >= py && y < py + h;
      const uint32_t expected = inside ? want(run, x - px, y - py) : border;
      if (run.at(x, y) != expected) {
        ++wrong;
        // The stream is switched to decimal for the coordinates and back to hex for the two
        // colours.
        ADD_FAILURE() << std::hex << "screen " << std::dec << x << "," << y
                      << (inside ? " (picture " + std::to_string(x - px) + "," + std::to_string(y - py) + ")"
                                 : std::string(" (border)"))
                      << std::hex << ": 0x" << run.at(x, y) << ", want 0x" << expected;
      }
    }
}

// ---------------------------------------------------------------- GIF, against giflib

struct GifPicture {
  // Stays 0 when giflib can't read the file, which the test catches by comparing the width with
  // the spec.
  int width = 0, height = 0;
  // One byte a pixel, row after row without padding, so pixel x, y is at y * width + x.
  std::vector<uint8_t> indices;
  std::vector<GifColorType> colours;
};

// The input callback giflib calls for its bytes. UserData holds the pair of file and read position
// that giflib_decode passed to DGifOpen, and the position moves on with each call.
int read_memory(GifFileType* gif, GifByteType* out, int n) {
  auto* src = static_cast<std::pair<const Bytes*, size_t>*>(gif->UserData);
  // The position never passes the size, so the subtraction can't wrap. Near the end the count
  // comes out short, and at the end it is 0, which giflib takes as a failed read.
  const size_t take = std::min<size_t>(static_cast<size_t>(n), src->first->size() - src->second);
  std::memcpy(out, src->first->data() + src->second, take);
  src->second += take;
  return static_cast<int>(take);
}

GifPicture giflib_decode(const Bytes& file) {
  // giflib keeps a pointer to this pair, so it has to live until DGifCloseFile has returned.
  std::pair<const Bytes*, size_t> src{&file, 0};
  int err = 0;
  GifFileType* gif = DGifOpen(&src, read_memory, &err);
  GifPicture pic;
  if (!gif) return pic;
  // DGifSlurp reads the whole file and puts the rows of an interlaced picture back in top to
  // bottom order, so the indices compare directly with the screen.
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
    const SavedImage& im = gif->SavedImages[0];
    pic.width = im.ImageDesc.Width;
    pic.height = im.ImageDesc.Height;
    // The raster and the colour map belong to giflib and are freed by DGifCloseFile, so both are
    // copied before the close.
    pic.indices.assign(im.RasterBits, im.RasterBits + pic.width * pic.height);
    // Only the global colour map is taken. The test looks colours up by pixel index, so the GIF
    // needs a global map that reaches its highest index.
    if (const ColorMapObject* map = gif->SColorMap)
      pic.colours.assign(map->Colors, map->Colors + map->ColorCount);
  }
  DGifCloseFile(gif, &err);
  return pic;
}

// The name becomes part of the gtest name, so it may hold only letters, digits and underscores and
// must be unique within its table.
struct GifScreenCase {
  const char* name;
  GifSpec spec;
  Placement place;
};

// gtest calls this to describe the parameter in its output; without it the case would be printed
// as raw bytes.
void PrintTo(const GifScreenCase& c, std::ostream* os) { *os << c.name; }

class DecScreenGif : public ::testing::TestWithParam<GifScreenCase> {};

// The same GIF bytes go two ways: through giflib to indices and colours, and through the viewer to
// a screen. The lambda turns each reference index into the colour the mode should show for it.
TEST_P(DecScreenGif, ScreenMatchesGiflib) {
  const GifScreenCase& c = GetParam();
  const Bytes file = make_gif(c.spec);
  const GifPicture ref = giflib_decode(file);
  // Besides checking the size, this stops the test when the reference decode failed, before the
  // lambda can index empty vectors.
  ASSERT_EQ(ref.width, c.spec.width);
  const Kind k = c.place.kind();
  expect_screen("PICTURE.GIF", file, c.place, ref.width, ref.height, [&](const ScreenRun& run, int x, int y) {
    const uint8_t i = ref.indices[static_cast<size_t>(y * ref.width + x)];
    // Direct colour takes no palette: the three bytes of a pixel hold its index.
    if (k == Kind::Direct) return run.via_direct(i, i, i);
    // On palette modes the index is looked up in giflib's map, and the 8-bit colour then loses
    // what the mode can't hold: on the DAC a component of 200 becomes 200 >> 2 = 50 and shows as
    // 50 << 2 | 50 >> 4 = 203.
    const GifColorType& col = ref.colours[i];
    return run.via_mode(k, col.Red, col.Green, col.Blue);
  });
}

// Sets the fields by name and leaves the rest of GifSpec at its defaults.
GifSpec gif(int w, int h, int colours, bool interlaced = false, bool extensions = false) {
  GifSpec s;
  s.width = w, s.height = h, s.colours = colours, s.interlaced = interlaced, s.extensions = extensions;
  return s;
}

// Most cases pair a palette size or an odd width with one mode. The 101h case ends at row 2 + 130
// - 1 = 131, which at 640 bytes a line starts at byte 83,840, so the picture crosses the 64 KB
// mark partway down.
INSTANTIATE_TEST_SUITE_P(
    DecScreen, DecScreenGif,
    ::testing::Values(
        GifScreenCase{"two_colours_odd_width_12h", gif(37, 23, 2), {4}},
        // Taller than the screen: the rows below it are decoded and dropped, and the program
        // is busy all the while (its look at the keyboard per row is not a wait).
        GifScreenCase{"sixteen_taller_than_10h", gif(640, 420, 16), {3}},
        GifScreenCase{"sixteen_interlaced_extensions_10h_centred", gif(61, 40, 16, true, true), {3, true}},
        GifScreenCase{"sixteen_0Dh_placed", gif(45, 31, 16), {1, false, 13, 7}},
        GifScreenCase{"eight_0Eh_centred", gif(203, 50, 8), {2, true}},
        GifScreenCase{"sixteen_vesa_102h_placed", gif(77, 19, 16), {10, false, 301, 17}},
        GifScreenCase{"full_320x200_mode_5", gif(320, 200, 256), {5}},
        GifScreenCase{"odd_width_mode_5_centred", gif(101, 77, 256), {5, true}},
        GifScreenCase{"interlaced_mode_6_placed", gif(99, 41, 256, true), {6, false, 3, 5}},
        GifScreenCase{"sixty_four_mode_7_centred", gif(123, 45, 64, false, true), {7, true}},
        GifScreenCase{"vesa_100h_placed", gif(101, 33, 256), {8, false, 7, 3}},
        GifScreenCase{"vesa_101h_4k_windows_across_banks", gif(611, 130, 256), {9, false, 5, 2, true}},
        GifScreenCase{"direct_15_bit", gif(57, 21, 256), {17, true}},
        GifScreenCase{"direct_16_bit", gif(57, 21, 128), {18, false, 9, 4}},
        GifScreenCase{"direct_24_bit_4k_windows", gif(300, 60, 256, true), {22, true, 0, 0, true}}),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- PCX, against the writer

// The colour (8-bit R, G, B) a PCX picture gives index i, by its layout's palette rules.
std::array<uint8_t, 3> pcx_colour(const PcxSpec& s, uint8_t i) {
  // The 256-colour palette written by formula, each component taken modulo 256: index 10 gives
  // 245, 10 and 770 - 768 = 2. It has to agree with the palette make_pcx puts in the file.
  if (s.bpp == 8) return {static_cast<uint8_t>(255 - i), i, static_cast<uint8_t>(i * 77)};
  if (s.bpp == 2 && s.planes == 1) {
    // Black, light cyan, light magenta and white, indexed by the 2-bit pixel, so i must be below
    // 4.
    static constexpr uint8_t kCga[4][3] = {{0, 0, 0}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}};
    return {kCga[i][0], kCga[i][1], kCga[i][2]};
  }
  // A one-plane, one-bit picture has a fixed black for 0, while its 1 falls through to the header
  // palette: bytes 3, 4 and 5 are 169, 222 and 275 - 256 = 19.
  if (s.bpp == 1 && s.planes == 1 && i == 0) return {0, 0, 0};
  // Byte k of the header palette, modulo 256. Entry i owns bytes 3i to 3i + 2, so entry 0 of a
  // four-plane picture is 10, 63, 116, which is not black, and the border takes that colour too.
  auto header = [&](int k) { return static_cast<uint8_t>(k * 53 + 10); };
  return {header(3 * i), header(3 * i + 1), header(3 * i + 2)};
}

struct PcxScreenCase {
  const char* name;
  PcxSpec spec;
  Placement place;
};

void PrintTo(const PcxScreenCase& c, std::ostream* os) { *os << c.name; }

class DecScreenPcx : public ::testing::TestWithParam<PcxScreenCase> {};

// There is no second decoder here: value_at gives the value the picture was built from, so a fault
// shared by writer and viewer would have to agree with this formula to go unnoticed.
TEST_P(DecScreenPcx, ScreenMatchesThePicture) {
  const PcxScreenCase& c = GetParam();
  const PcxSpec& s = c.spec;
  const Kind k = c.place.kind();
  const bool rgb = s.bpp == 8 && s.planes == 3;
  expect_screen("PICTURE.PCX", make_pcx(s), c.place, s.width, s.height, [&](const ScreenRun& run, int x, int y) {
    const uint8_t v = value_at(s, x, y);
    if (rgb) {  // red, green and blue planes; on a palette mode the red plane as grey
      // Reads plane 0 alone, so the green and blue planes have no influence on the expected
      // colour.
      if (k != Kind::Direct) return ScreenRun::via_dac(v, v, v);
      return run.via_direct(v, value_at(s, x, y, 1), value_at(s, x, y, 2));
    }
    // Direct modes take no palette from an indexed PCX either: the index itself stands in the red,
    // green and blue fields.
    if (k == Kind::Direct) return run.via_direct(v, v, v);
    const auto col = pcx_colour(s, v);
    return run.via_mode(k, col[0], col[1], col[2]);
  });
}

// The 400x300 picture centred on 101h starts at row 90 and ends at row 389. At 640 bytes a line
// that runs from byte 57,600 to beyond 248,960, so it passes three 64 KB marks on the machine with
// 4 KB windows.
INSTANTIATE_TEST_SUITE_P(
    DecScreen, DecScreenPcx,
    ::testing::Values(
        PcxScreenCase{"mono_odd_width_0Dh", {1, 1, 37, 20, false}, {1, true}},
        PcxScreenCase{"cga_four_12h_placed", {2, 1, 50, 30, false}, {4, false, 11, 3}},
        PcxScreenCase{"four_planes_odd_width_10h", {1, 4, 37, 21, false}, {3, false, 5, 9}},
        PcxScreenCase{"four_planes_screen_width_12h", {1, 4, 640, 480, false}, {4}},
        PcxScreenCase{"four_planes_narrower_than_screen_12h", {1, 4, 320, 240, false}, {4}},
        PcxScreenCase{"four_planes_padded_lines_0Eh", {1, 4, 40, 10, false, 6}, {2, true}},
        PcxScreenCase{"packed_nibbles_12h_centred", {4, 1, 33, 12, false}, {4, true}},
        PcxScreenCase{"three_planes_vesa_102h", {1, 3, 45, 15, false}, {10, true}},
        PcxScreenCase{"two_planes_10h", {1, 2, 45, 15, false}, {3}},
        PcxScreenCase{"eight_bit_mode_5_centred", {8, 1, 201, 111}, {5, true}},
        PcxScreenCase{"eight_bit_mode_7_placed", {8, 1, 99, 70}, {7, false, 21, 33}},
        PcxScreenCase{"eight_bit_101h_4k_windows", {8, 1, 400, 300}, {9, true, 0, 0, true}},
        PcxScreenCase{"eight_bit_direct_16_bit", {8, 1, 60, 40}, {18}},
        PcxScreenCase{"rgb_as_grey_mode_5", {8, 3, 60, 40, false}, {5, true}},
        PcxScreenCase{"rgb_direct_15_bit", {8, 3, 60, 40, false}, {17, false, 3, 1}},
        PcxScreenCase{"rgb_direct_24_bit_centred", {8, 3, 61, 41, false}, {19, true}}),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- TIFF and EPS, against libtiff

struct Rgba {
  // Set only after libtiff has decoded the picture, so a width of 0 means failure.
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // libtiff's ABGR words, top row first
};

// TIFFOpen wants a path, so the bytes take a detour through a temporary file. The process id in
// its name keeps test processes running at the same time from overwriting each other's file.
Rgba libtiff_decode(const Bytes& file) {
  auto path = std::filesystem::temp_directory_path() / ("decoders_ref_" + std::to_string(getpid()) + ".tif");
  // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
  // before TIFFOpen reads them.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  Rgba out;
  if (TIFF* t = TIFFOpen(path.c_str(), "r")) {
    uint32_t w = 0, h = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    out.pixels.resize(size_t{w} * h);
    // The plain RGBA reader puts the bottom row first; asking for the top left orientation makes
    // row 0 the top one, as on the screen. The last argument, 0, lets libtiff go on after a read
    // error.
    if (TIFFReadRGBAImageOriented(t, w, h, out.pixels.data(), ORIENTATION_TOPLEFT, 0)) {
      out.width = static_cast<int>(w);
      out.height = static_cast<int>(h);
    }
    TIFFClose(t);
  }
  std::filesystem::remove(path);
  return out;
}

// The 12-byte entry of `tag` in the first directory of an Intel-order TIFF at `base`.
size_t find_entry(const Bytes& f, size_t base, uint16_t tag) {
  // Puts the two bytes together low byte first, whatever the host's byte order.
  auto u16 = [&](size_t at) { return static_cast<uint16_t>(f[at] | f[at + 1] << 8); };
  // Bytes 4 to 7 of the TIFF header hold the directory's offset, counted from the start of the
  // TIFF and therefore added to base. The top byte is widened first so that the shift by 24 can't
  // reach an int's sign bit.
  const size_t ifd = base + (f[base + 4] | f[base + 5] << 8 | f[base + 6] << 16 | size_t{f[base + 7]} << 24);
  // The directory opens with a 2-byte entry count, and entry i starts at ifd + 2 + 12 * i: tag,
  // type, count, then value or offset.
  for (size_t i = 0, n = u16(ifd); i < n; ++i)
    if (u16(ifd + 2 + 12 * i) == tag) return ifd + 2 + 12 * i;
  // 0 can stand for "not found" because the file header occupies that place.
  return 0;
}

// Rewrites the LONG values of an entry as SHORTs: in the entry when two fit, else in place.
// (libtiff writes small byte counts as SHORTs already, and offsets always as LONGs.)
void longs_to_shorts(Bytes& f, uint16_t tag) {
  const size_t e = find_entry(f, 0, tag);
  ASSERT_NE(e, 0u);
  // Type 3 is SHORT and type 4 is LONG. An entry that already holds SHORTs is left as it is.
  if (f[e + 2] == 3) return;
  ASSERT_EQ(f[e + 2], 4);
  uint32_t count = 0, value = 0;
  // Copied in the host's byte order, so this helper needs a little-endian host to read an
  // Intel-order file.
  std::memcpy(&count, &f[e + 4], 4);
  std::memcpy(&value, &f[e + 8], 4);
  // The values are gathered first because the SHORTs are written over the same bytes. A single
  // LONG sits in the entry itself; for more, the entry holds the offset of the array.
  std::vector<uint32_t> values(count);
  if (count == 1) values[0] = value;
  else std::memcpy(values.data(), &f[value], 4 * count);
  f[e + 2] = 3;
  // 40 rows at 3 a strip make 14 strips: their SHORTs fill the first 28 of the array's 56 bytes
  // and the rest goes unused. With two values the array moves into the entry, replacing the
  // offset.
  const size_t at = count <= 2 ? e + 8 : value;
  for (uint32_t i = 0; i < count; ++i) {
    // A larger value would lose its upper half in a SHORT and point to the wrong data.
    ASSERT_LT(values[i], 65536u);
    put16(f, at + 2 * i, static_cast<uint16_t>(values[i]));
  }
}

struct TiffScreenCase {
  const char* name;
  TiffSpec spec;
  Placement place;
  // A change made to the bytes after libtiff has written them, to reach layouts it doesn't produce
  // by itself.
  enum Edit { None, ShortStrips, NoByteCounts, InEps } edit = None;
};

void PrintTo(const TiffScreenCase& c, std::ostream* os) { *os << c.name; }

class DecScreenTiff : public ::testing::TestWithParam<TiffScreenCase> {};

// The reference is taken from the unedited TIFF and the viewer gets the edited one. The edits
// change how the strips are described or what surrounds the TIFF, never the picture, so both must
// still give the same pixels.
TEST_P(DecScreenTiff, ScreenMatchesLibtiff) {
  const TiffScreenCase& c = GetParam();
  const TiffSpec& s = c.spec;
  const Bytes tiff = make_tiff(s);
  const Rgba ref = libtiff_decode(tiff);  // the reference reads the file as libtiff wrote it
  ASSERT_EQ(ref.width, s.width);
  Bytes file = tiff;
  if (c.edit == TiffScreenCase::ShortStrips) {
    longs_to_shorts(file, TIFFTAG_STRIPOFFSETS);
    longs_to_shorts(file, TIFFTAG_STRIPBYTECOUNTS);
  } else if (c.edit == TiffScreenCase::NoByteCounts) {
    const size_t e = find_entry(file, 0, TIFFTAG_STRIPBYTECOUNTS);
    ASSERT_NE(e, 0u);
    // Only the tag number is overwritten, so the entry count and the offsets in the file stay
    // valid.
    put16(file, e, 0xFFF0);  // a private tag the viewer steps over
  } else if (c.edit == TiffScreenCase::InEps) {
    file = eps_around(tiff, 100);
  }
  const Kind k = c.place.kind();
  // Carries what the bare RGBA value no longer tells: whether the grey came from 4-bit samples,
  // and whether 0 meant black or white.
  const TiffFacts facts{s.bits, s.samples, s.photometric, s.colour_map};
  const std::string name = c.edit == TiffScreenCase::InEps ? "PICTURE.EPS" : "PICTURE.TIF";
  expect_screen(name, file, c.place, s.width, s.height, [&](const ScreenRun& run, int x, int y) {
    const uint32_t p = ref.pixels[static_cast<size_t>(y * ref.width + x)];
    return tiff_screen_colour(run, k, facts, static_cast<uint8_t>(TIFFGetR(p)), static_cast<uint8_t>(TIFFGetG(p)),
                              static_cast<uint8_t>(TIFFGetB(p)));
  });
}

// colour_map is not derived from the photometric value, so a palette picture has to pass both kPal
// and true.
TiffSpec tiff(uint16_t w, uint16_t h, uint16_t bits, uint16_t samples, uint16_t photometric,
              uint16_t compression, uint32_t rows_per_strip, bool colour_map = false) {
  return TiffSpec{w, h, bits, samples, photometric, compression, rows_per_strip, colour_map};
}

constexpr uint16_t kNone = COMPRESSION_NONE, kPack = COMPRESSION_PACKBITS, kLzw = COMPRESSION_LZW;
constexpr uint16_t kWhite = PHOTOMETRIC_MINISWHITE, kBlack = PHOTOMETRIC_MINISBLACK,
                   kPal = PHOTOMETRIC_PALETTE, kRgb = PHOTOMETRIC_RGB;

// The two ShortStrips cases cover both branches of longs_to_shorts: 3 rows a strip give arrays
// outside the entry, and 40 rows a strip give one value inside it.
INSTANTIATE_TEST_SUITE_P(
    DecScreen, DecScreenTiff,
    ::testing::Values(
        TiffScreenCase{"one_bit_black_is_zero_12h", tiff(37, 29, 1, 1, kBlack, kNone, 8), {4, true}},
        TiffScreenCase{"one_bit_white_is_zero_10h_packbits", tiff(45, 20, 1, 1, kWhite, kPack, 6), {3, false, 9, 3}},
        TiffScreenCase{"one_bit_lzw_0Dh", tiff(70, 33, 1, 1, kBlack, kLzw, 9), {1}},
        TiffScreenCase{"one_bit_palette_12h", tiff(30, 10, 1, 1, kPal, kNone, 10, true), {4}},
        TiffScreenCase{"one_bit_palette_ega_0Eh", tiff(30, 10, 1, 1, kPal, kPack, 3, true), {2, true}},
        TiffScreenCase{"four_bit_palette_packbits_0Eh", tiff(41, 23, 4, 1, kPal, kPack, 5, true), {2, true}},
        TiffScreenCase{"four_bit_palette_lzw_12h", tiff(41, 23, 4, 1, kPal, kLzw, 5, true), {4, false, 17, 2}},
        TiffScreenCase{"four_bit_grey_12h", tiff(33, 16, 4, 1, kBlack, kNone, 4), {4, true}},
        TiffScreenCase{"four_bit_grey_white_is_zero_vesa_102h", tiff(33, 16, 4, 1, kWhite, kLzw, 4), {10}},
        TiffScreenCase{"four_bit_grey_ega_10h", tiff(33, 16, 4, 1, kBlack, kPack, 4), {3}},
        TiffScreenCase{"four_bit_grey_white_is_zero_ega_0Dh", tiff(33, 16, 4, 1, kWhite, kNone, 16), {1}},
        TiffScreenCase{"eight_bit_palette_lzw_mode_5", tiff(101, 60, 8, 1, kPal, kLzw, 7, true), {5, true}},
        TiffScreenCase{"eight_bit_palette_packbits_mode_6", tiff(64, 50, 8, 1, kPal, kPack, 64, true), {6, false, 3, 9}},
        TiffScreenCase{"eight_bit_grey_short_strips_mode_7", tiff(90, 40, 8, 1, kBlack, kNone, 3), {7, true},
                       TiffScreenCase::ShortStrips},
        TiffScreenCase{"eight_bit_grey_one_short_strip", tiff(90, 40, 8, 1, kWhite, kNone, 40), {5},
                       TiffScreenCase::ShortStrips},
        TiffScreenCase{"eight_bit_grey_no_byte_counts_101h", tiff(90, 40, 8, 1, kWhite, kNone, 5), {9, true},
                       TiffScreenCase::NoByteCounts},
        TiffScreenCase{"eight_bit_palette_101h_4k_windows", tiff(640, 120, 8, 1, kPal, kLzw, 16, true),
                       {9, false, 0, 7, true}},
        TiffScreenCase{"rgb_as_grey_mode_5", tiff(50, 30, 8, 3, kRgb, kLzw, 4), {5}},
        TiffScreenCase{"rgb_lzw_15_bit", tiff(50, 30, 8, 3, kRgb, kLzw, 4), {17, true}},
        TiffScreenCase{"rgb_packbits_16_bit", tiff(50, 30, 8, 3, kRgb, kPack, 11), {21, false, 5, 6}},
        TiffScreenCase{"rgb_none_24_bit_4k_windows", tiff(333, 70, 8, 3, kRgb, kNone, 13), {22, true, 0, 0, true}},
        TiffScreenCase{"grey_direct_24_bit", tiff(50, 30, 8, 1, kBlack, kLzw, 30), {19}},
        TiffScreenCase{"grey_white_is_zero_direct_16_bit", tiff(50, 30, 8, 1, kWhite, kNone, 8), {18, true}},
        TiffScreenCase{"eps_palette_lzw_mode_5", tiff(77, 41, 8, 1, kPal, kLzw, 6, true), {5, true},
                       TiffScreenCase::InEps},
        TiffScreenCase{"eps_rgb_24_bit", tiff(40, 20, 8, 3, kRgb, kNone, 7), {19, false, 4, 4},
                       TiffScreenCase::InEps}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace decoders_test
