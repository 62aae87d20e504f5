// The header pages of GIF and PCX files and their printouts.
#include <gif_lib.h>

#include <filesystem>

#include "tests/viewer_info/info_rig.h"

namespace info_test {
namespace {

// Checks the information pages the viewer shows for /h, and what it prints from them, by running
// it on small GIF and PCX files built on the spot. Each run writes its file to the scratch C:
// drive, plays a script of keys or mouse clicks, then compares the recorded text screens, and in
// some tests the LPT1 output, with pages laid out here. GIF files are encoded by giflib, so their
// expected page is partly read back from the finished bytes. PCX headers are put together by hand,
// and the expected screen and paper repeat the same literals, so those helpers must change
// together. Each run has its own InfoRun, so no drive or printer file carries over.
struct GifSpec {
  int colour_bits = 4;  // 2^bits colours
  bool global_table = true;
  bool gif89 = false;
  int comment_length = 0;  // a comment extension before the image
  int screen_width = 40, screen_height = 30;
  int left = 3, top = 4, width = 20, height = 10;
  bool interlaced = true;
  int background = 5;
};

// Encodes the picture with giflib and returns the finished file's bytes, so that callers can take
// expected values from what was really written. The pixels only have to make a valid image, as no
// page shows them.
Bytes make_gif(const std::filesystem::path& path, const GifSpec& s) {
  int error = 0;
  GifFileType* g = EGifOpenFileName(path.c_str(), false, &error);
  EXPECT_NE(g, nullptr);
  // giflib accepts only a power of two as the size of a colour map; the shift ensures that.
  const int n = 1 << s.colour_bits;
  ColorMapObject* map = GifMakeMapObject(n, nullptr);
  for (int i = 0; i < n; ++i) {
    map->Colors[i].Red = static_cast<GifByteType>(i * 3);
    map->Colors[i].Green = static_cast<GifByteType>(255 - i);
    map->Colors[i].Blue = static_cast<GifByteType>(i * 7);
  }
  // Must come before the screen descriptor, because giflib writes the signature together with it.
  EGifSetGifVersion(g, s.gif89);
  // The same map goes either here or into the image descriptor below, never into both. That makes
  // the file's table global or local.
  EGifPutScreenDesc(g, s.screen_width, s.screen_height, s.colour_bits, s.background,
                    s.global_table ? map : nullptr);
  // Written between the screen descriptor and the image, so the extension pushes the image
  // separator further into the file by its own length.
  if (s.comment_length) EGifPutComment(g, std::string(static_cast<size_t>(s.comment_length), 'x').c_str());
  EGifPutImageDesc(g, s.left, s.top, s.width, s.height, s.interlaced,
                   s.global_table ? nullptr : map);
  std::vector<GifPixelType> row(static_cast<size_t>(s.width));
  for (int y = 0; y < s.height; ++y) {
    // The modulo keeps each pixel inside the table: with 16 colours, x = 10 and y = 9 give index
    // 3.
    for (int x = 0; x < s.width; ++x) row[static_cast<size_t>(x)] = static_cast<GifPixelType>((x + y) % n);
    EGifPutLine(g, row.data(), s.width);
  }
  // Closing writes the trailer and flushes the file; reading it back any earlier could return a
  // truncated GIF.
  EGifCloseFile(g, &error);
  // giflib keeps its own copies of the maps it is given, so this one still belongs to the caller.
  GifFreeMapObject(map);
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Always two upper-case digits, high half first: 5 gives "05". The braces build a string from two
// characters.
std::string hex2(uint8_t b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[b >> 4], kDigits[b & 15]};
}

// The GIF page as laid out, from the file's own header bytes and the facts of the image.
Layout gif_page(const std::string& path, const Bytes& f, const GifSpec& s, bool found) {
  Layout l = common_head(path, static_cast<uint32_t>(f.size()));
  // The low three bits of the flag byte hold the table size as a power of two less one: 3 gives 1
  // << 4 = 16 colours. Reading the byte rather than colour_bits follows what giflib wrote, also
  // when there is no global table.
  const int colours = 1 << ((f[10] & 7) + 1);
  auto px = [](int n) { return std::to_string(n) + " Pixels"; };
  l.put(6, 5, "GIF Signature         : ").put(6, 29, std::string(f.begin(), f.begin() + 6));
  l.put(6, 44, "BackGround Colour     : ").put(6, 68, hex2(f[11]) + "h");
  l.put(7, 5, "Horizontal Resolution : ").put(7, 29, px(s.screen_width));
  l.put(7, 44, "Header Delimiter      : ").put(7, 68, hex2(f[12]) + "h");
  l.put(8, 5, "Vertical Resolution   : ").put(8, 29, px(s.screen_height));
  // The comma is the image separator itself. When the search fails the page shows "?", and the
  // fields from the image descriptor fall back to 0 pixels and "No".
  l.put(8, 44, "Local Header Start    : ").put(8, 68, found ? "," : "?");
  l.put(9, 5, "Global Flag           : ").put(9, 29, hex2(f[10]) + "h");
  l.put(9, 44, "Minimum X Coordinate  : ").put(9, 68, px(found ? s.left : 0));
  l.put(10, 5, "Number of Colours     : ").put(10, 29, std::to_string(colours));
  l.put(10, 44, "Minimum Y Coordinate  : ").put(10, 68, px(found ? s.top : 0));
  l.put(11, 5, "Colour Map            : ").put(11, 29, s.global_table ? "Global" : "Local");
  // The two maximum fields show the image's width and height, not its far edge: left 3 and width
  // 20 give "20 Pixels", not 22.
  l.put(11, 44, "Maximum X Coordinate  : ").put(11, 68, px(found ? s.width : 0));
  l.put(12, 5, "Interlaced Image      : ").put(12, 29, found && s.interlaced ? "Yes" : "No");
  l.put(12, 44, "Maximum Y Coordinate  : ").put(12, 68, px(found ? s.height : 0));
  return l;
}

TEST(InfoGif, FirstPagePalettePageAndPrintout) {
  InfoRun run;
  const GifSpec spec;
  const Bytes f = make_gif(run.dir / "c" / "PIC.GIF", spec);
  ASSERT_EQ(std::string(f.begin(), f.begin() + 6), "GIF87a");
  // Print from the first page, go on to the palette, leave.
  ASSERT_EQ(run.run("PIC.GIF /h", "key P\nkey 1\nkey Space\nkey Esc\n"), 0);
  // Only a lower bound, since printing can add screens between the two pages; the checks below use
  // the first and the last one.
  ASSERT_GE(run.screens.size(), 2u);

  Layout first = gif_page("PIC.GIF", f, spec, true);
  first.put(19, 26, "Press 'P' to print header").put(21, 21, "Press any other key to view palette");
  expect_page(run.screens.front(), first, "first page");

  // The global table follows the 6-byte signature and the 7-byte screen descriptor, hence offset
  // 13; 16 colours of 3 bytes make 48.
  const Bytes table(f.begin() + 13, f.begin() + 13 + 48);
  Layout palette;
  palette.put(0, 0, "Palette Information :");
  screen_listing(palette, 1, table);
  palette.put(19, 28, "Press 'P' to print header").put(21, 25, "Press any other key to continue");
  expect_page(run.screens.back(), palette, "palette page");

  // The printout: every field on its own line, colons in column 23, the path unchanged.
  const std::string raw = run.printed();
  // Compared as raw bytes because printed_lines() drops every CR and so cannot tell the order of
  // CR and LF.
  const std::string head = " PIXORAM V2.22 \n\r\nPath + Filename       : PIC.GIF\n\r";
  EXPECT_EQ(raw.substr(0, head.size()), head);
  // Paper has one column, so the screen's two are interleaved: the left field of a row, then the
  // right field of the same row.
  std::vector<std::string> want = {
      " PIXORAM V2.22 ",
      "",
      paper("Path + Filename : ", "PIC.GIF"),
      paper("Filelength : ", std::to_string(f.size()) + " Bytes"),
      paper("GIF Signature         : ", "GIF87a"),
      paper("BackGround Colour     : ", "05h"),
      paper("Horizontal Resolution : ", "40 Pixels"),
      paper("Header Delimiter      : ", hex2(f[12]) + "h"),
      paper("Vertical Resolution   : ", "30 Pixels"),
      paper("Local Header Start    : ", ","),
      paper("Global Flag           : ", hex2(f[10]) + "h"),
      paper("Minimum X Coordinate  : ", "3 Pixels"),
      paper("Number of Colours     : ", "16"),
      paper("Minimum Y Coordinate  : ", "4 Pixels"),
      paper("Colour Map            : ", "Global"),
      paper("Maximum X Coordinate  : ", "20 Pixels"),
      paper("Interlaced Image      : ", "Yes"),
      paper("Maximum Y Coordinate  : ", "10 Pixels"),
      paper("Palette Information :", ""),
  };
  // The 48 table bytes make two paper lines of 24.
  for (const std::string& line : paper_listing(table)) want.push_back(line);
  EXPECT_EQ(run.printed_lines(), want);
  // The printout must not contain a form feed.
  EXPECT_EQ(raw.find('\f'), std::string::npos);
}

// Where the image separator is looked for, and a GIF without a global table.
TEST(InfoGif, SeparatorSearchAndLocalTable) {
  struct Case {
    const char* what;
    GifSpec spec;
    bool found;
  };
  GifSpec local;
  local.global_table = false;
  GifSpec short_comment;
  short_comment.gif89 = true;
  short_comment.comment_length = 40;
  GifSpec long_comment;
  long_comment.gif89 = true;
  // The comment alone is longer than the 3,000-byte search. Its text is all 'x' and giflib cuts it
  // into blocks of 255 and a last one of 40, so neither text nor length bytes contain a comma
  // (2Ch) that could pass for the separator.
  long_comment.comment_length = 3100;
  const Case cases[] = {
      {"local colour table", local, true},
      {"extension before the image", short_comment, true},
      {"separator more than 3,000 bytes on", long_comment, false},
  };
  for (const Case& c : cases) {
    InfoRun run;
    const Bytes f = make_gif(run.dir / "c" / "PIC.GIF", c.spec);
    // A global table adds a palette page, which needs a second key to leave; with a local table
    // the first key already ends the program.
    ASSERT_EQ(run.run("PIC.GIF /h", c.spec.global_table ? "key Esc\nkey Esc\n" : "key Esc\n"), 0)
        << c.what;
    ASSERT_EQ(run.screens.size(), c.spec.global_table ? 2u : 1u) << c.what;
    Layout l = gif_page("PIC.GIF", f, c.spec, c.found);
    if (c.spec.global_table)
      l.put(19, 26, "Press 'P' to print header").put(21, 21, "Press any other key to view palette");
    else  // no palette page: the first page is the last
      l.put(19, 28, "Press 'P' to print header").put(21, 25, "Press any other key to continue");
    expect_page(run.screens[0], l, c.what);
  }
}

TEST(InfoGif, CtrlCLeavesAndStaysForDos) {
  InfoRun run;
  make_gif(run.dir / "c" / "PIC.GIF", {});
  ASSERT_EQ(run.run("PIC.GIF /h", "key Ctrl-C\n"), 0);
  EXPECT_EQ(run.screens.size(), 1u);
  auto key = run.m.bios.peek_key();
  ASSERT_TRUE(key.has_value());
  // Scan code 2Eh in the high byte, character 03h in the low one. Peeking shows that the key is
  // still in the BIOS buffer after the viewer has ended.
  EXPECT_EQ(*key, 0x2E03);
}

// ---- PCX ----

Bytes pcx_header(uint8_t bits, uint8_t planes) {
  // Starts from 128 zero bytes, the full size of a PCX header, so fields not set below read as 0.
  Bytes h(128, 0);
  h[0] = 0x0A;
  h[1] = 5;
  h[2] = 1;
  h[3] = bits;
  // The four corners and the two resolutions all differ, so a page that mixes up two of these
  // fields fails.
  put16(h, 4, 2);
  put16(h, 6, 3);
  put16(h, 8, 33);
  put16(h, 10, 18);
  put16(h, 12, 300);
  put16(h, 14, 301);
  for (int i = 0; i < 48; ++i) h[static_cast<size_t>(16 + i)] = static_cast<uint8_t>(i * 5);
  h[64] = 0;
  h[65] = planes;
  // Agrees with the corners: columns 2 to 33 are 32 pixels, which take 32 bytes at 8 bits and 4
  // bytes per plane at 1 bit.
  put16(h, 66, static_cast<uint16_t>(bits == 8 ? 32 : 4));
  put16(h, 68, 1);
  return h;
}

// Only the path, length, bits and planes vary; the other values repeat the literals in
// pcx_header().
Layout pcx_page(const std::string& path, uint32_t length, uint8_t bits, uint8_t planes) {
  Layout l = common_head(path, length);
  l.put(6, 5, "Manufacturers Code : ").put(6, 26, "10");
  l.put(6, 41, "BitsPerPixel          : ").put(6, 65, std::to_string(bits));
  l.put(7, 5, "Version            : ").put(7, 26, "5");
  l.put(7, 41, "Minimum X Coordinate  : ").put(7, 65, "2 Pixels");
  l.put(8, 5, "Encoding           : ").put(8, 26, "1");
  l.put(8, 41, "Minimum Y Coordinate  : ").put(8, 65, "3 Pixels");
  l.put(9, 5, "Reserved           : ").put(9, 26, "0");
  l.put(9, 41, "Maximum X Coordinate  : ").put(9, 65, "33 Pixels");
  l.put(10, 5, "Planes             : ").put(10, 26, std::to_string(planes));
  l.put(10, 41, "Maximum Y Coordinate  : ").put(10, 65, "18 Pixels");
  l.put(11, 5, "BytesPerLine       : ").put(11, 26, bits == 8 ? "32" : "4");
  l.put(11, 41, "Horizontal Resolution : ").put(11, 65, "300 Pixels");
  l.put(12, 5, "Palette Type       : ").put(12, 26, "1");
  l.put(12, 41, "Vertical Resolution   : ").put(12, 65, "301 Pixels");
  return l;
}

// Ends with the palette heading so that a test only has to append its own listing. The path is
// fixed, so the callers must name their file C:\PIC.PCX.
std::vector<std::string> pcx_paper_fields(uint32_t length, uint8_t bits, uint8_t planes) {
  return {
      " PIXORAM V2.22 ",
      "",
      paper("Path + Filename : ", "C:\\PIC.PCX"),
      paper("Filelength : ", std::to_string(length) + " Bytes"),
      paper("Manufacturers Code : ", "10"),
      paper("BitsPerPixel          : ", std::to_string(bits)),
      paper("Version            : ", "5"),
      paper("Minimum X Coordinate  : ", "2 Pixels"),
      paper("Encoding           : ", "1"),
      paper("Minimum Y Coordinate  : ", "3 Pixels"),
      paper("Reserved           : ", "0"),
      paper("Maximum X Coordinate  : ", "33 Pixels"),
      paper("Planes             : ", std::to_string(planes)),
      paper("Maximum Y Coordinate  : ", "18 Pixels"),
      paper("BytesPerLine       : ", bits == 8 ? "32" : "4"),
      paper("Horizontal Resolution : ", "300 Pixels"),
      paper("Palette Type       : ", "1"),
      paper("Vertical Resolution   : ", "301 Pixels"),
      paper("Palette Information :", ""),
  };
}

TEST(InfoPcx, SixteenColoursShowTheHeaderPaletteOnTheFirstPage) {
  InfoRun run;
  Bytes f = pcx_header(1, 4);
  f.resize(128 + 200, 0xC1);  // picture data is never looked at
  run.file("PIC.PCX", f);
  ASSERT_EQ(run.run("C:\\PIC.PCX /h", "key p\nkey 1\nkey Enter\n"), 0);
  // The page, the port box over it, the page again.
  ASSERT_EQ(run.screens.size(), 3u);
  // Closing the port box must restore the page exactly as it was.
  EXPECT_EQ(run.screens[0], run.screens[2]);
  Layout l = pcx_page("C:\\PIC.PCX", static_cast<uint32_t>(f.size()), 1, 4);
  const Bytes palette(f.begin() + 16, f.begin() + 64);
  l.put(14, 0, "Palette Information :");
  // Eleven entries fit in a row, so 16 entries take rows 15 and 16 and stay clear of the prompts
  // on rows 19 and 21.
  screen_listing(l, 15, palette);
  l.put(19, 28, "Press 'P' to print header").put(21, 25, "Press any other key to continue");
  expect_page(run.screens[0], l, "16-colour page");

  std::vector<std::string> want = pcx_paper_fields(static_cast<uint32_t>(f.size()), 1, 4);
  for (const std::string& line : paper_listing(palette)) want.push_back(line);
  EXPECT_EQ(run.printed_lines(), want);
}

TEST(InfoPcx, TwoHundredFiftySixColoursOfferThePaletteOnASecondPage) {
  InfoRun run;
  Bytes f = pcx_header(8, 1);
  f.resize(128 + 300, 0x11);
  Bytes palette(768);
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i * 11 + 3);
  // The mark 0Ch stands directly before the 768 palette bytes, so it is found 769 bytes from the
  // end of the file.
  f.push_back(0x0C);
  f.insert(f.end(), palette.begin(), palette.end());
  run.file("PIC.PCX", f);
  // A mouse click leaves the first page; the palette page is printed and left with a key.
  ASSERT_EQ(run.run("C:\\PIC.PCX /h", "mouse 10 10 left\nmouse 10 10 none\nkey P\nkey 1\nkey x\n"), 0);
  ASSERT_EQ(run.screens.size(), 4u);  // first page, palette page, port box, palette page
  Layout first = pcx_page("C:\\PIC.PCX", static_cast<uint32_t>(f.size()), 8, 1);
  first.put(19, 28, "Press 'P' to print header").put(21, 21, "Press any other key to view 256 palette");
  expect_page(run.screens[0], first, "first page");

  // The listing fills rows 1 to 24: no prompt is written over it, as on a GIF's page.
  Layout second;
  second.put(0, 0, "Palette Information :");
  // 256 entries at 11 a row fill 23 rows and leave 3 entries for a last one, row 24, the bottom of
  // the screen.
  screen_listing(second, 1, palette);
  expect_page(run.screens[1], second, "palette page");
  EXPECT_EQ(run.screens[1], run.screens[3]);

  std::vector<std::string> want = pcx_paper_fields(static_cast<uint32_t>(f.size()), 8, 1);
  for (const std::string& line : paper_listing(palette)) want.push_back(line);
  EXPECT_EQ(run.printed_lines(), want);
}

// An 8-bit, one-plane file without the palette mark still offers the 256-entry page; the
// table it lists is the one the viewer holds (all black).
TEST(InfoPcx, TwoHundredFiftySixColoursWithoutTheMarkStillOfferThePalettePage) {
  InfoRun run;
  Bytes f = pcx_header(8, 1);
  // Long enough that the byte 769 from the end, offset 259 of 1,028, lies in the picture data and
  // is 11h, not the mark 0Ch.
  f.resize(128 + 900, 0x11);
  run.file("PIC.PCX", f);
  ASSERT_EQ(run.run("C:\\PIC.PCX /h", "key Space\nkey Space\n"), 0);
  ASSERT_EQ(run.screens.size(), 2u);
  Layout first = pcx_page("C:\\PIC.PCX", static_cast<uint32_t>(f.size()), 8, 1);
  first.put(19, 28, "Press 'P' to print header").put(21, 21, "Press any other key to view 256 palette");
  expect_page(run.screens[0], first, "first page");
  Layout second;
  second.put(0, 0, "Palette Information :");
  screen_listing(second, 1, Bytes(768, 0));
  expect_page(run.screens[1], second, "palette page");
}

}  // namespace
}  // namespace info_test
