// The TIFF and EPS header pages on the eight text pages, the page keys and the printout.
#include <algorithm>

#include "tests/viewer_info/info_rig.h"

namespace info_test {
namespace {

struct TiffEntry {
  uint16_t tag;
  uint16_t type;  // 3 SHORT, 4 LONG
  std::vector<uint32_t> values;
};

// A little-endian TIFF with one directory at offset 8; values that do not fit in an entry
// follow the directory.
Bytes make_tiff(const std::vector<TiffEntry>& entries) {
  Bytes b = {'I', 'I', 42, 0};
  put32(b, 4, 8);
  const size_t n = entries.size();
  put16(b, 8, static_cast<uint16_t>(n));
  size_t data = 8 + 2 + 12 * n + 4;
  b.resize(data, 0);
  for (size_t i = 0; i < n; ++i) {
    const TiffEntry& e = entries[i];
    const size_t at = 10 + 12 * i;
    const size_t size = e.type == 3 ? 2 : 4;
    put16(b, at, e.tag);
    put16(b, at + 2, e.type);
    put32(b, at + 4, static_cast<uint32_t>(e.values.size()));
    size_t where = at + 8;
    if (e.values.size() * size > 4) {
      put32(b, at + 8, static_cast<uint32_t>(b.size()));
      where = b.size();
    }
    for (size_t k = 0; k < e.values.size(); ++k) {
      if (size == 2)
        put16(b, where + 2 * k, static_cast<uint16_t>(e.values[k]));
      else
        put32(b, where + 4 * k, e.values[k]);
    }
  }
  b.resize(b.size() + 64, 0x55);  // picture data, never looked at
  return b;
}

std::string hex(uint32_t v, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string s(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = kDigits[v & 15];
  return s;
}

std::vector<uint32_t> range(uint32_t first, uint32_t step, size_t n) {
  std::vector<uint32_t> v;
  for (size_t i = 0; i < n; ++i) v.push_back(first + step * static_cast<uint32_t>(i));
  return v;
}

// A palette picture with many entries: nine single-valued blocks, two strip arrays, a tag
// that is not shown and a colour map of 768 values.
std::vector<TiffEntry> many_entries() {
  return {
      {254, 4, {2}},
      {256, 3, {16}},
      {257, 3, {20}},
      {258, 3, {8, 8, 8}},
      {259, 3, {1}},
      {262, 3, {3}},
      {273, 3, range(0x200, 16, 20)},
      {277, 3, {1}},
      {278, 3, {1}},
      {279, 4, range(16, 1, 20)},
      {284, 3, {1}},
      {296, 3, {2}},
      {320, 3, range(0, 85, 768)},
  };
}

// Reads the eight text pages out of video memory.
std::vector<PageText> all_pages(pc::Hardware& hw) {
  std::vector<PageText> pages;
  for (int p = 0; p < 8; ++p) {
    PageText t;
    for (int r = 0; r < 25; ++r) {
      std::string row;
      for (int c = 0; c < 80; ++c)
        row.push_back(static_cast<char>(hw.mem.read8(pc::linear(0xB800, static_cast<uint16_t>(p * 0x1000 + (r * 80 + c) * 2)))));
      t.push_back(row);
    }
    pages.push_back(t);
  }
  return pages;
}

Layout tiff_head(const std::string& path, uint32_t length) {
  Layout l = common_head(path, length);
  l.put(21, 5, "TIFF/EPS Header Screens:");
  l.put(22, 5, "    Previous Page : LEFT key/button         Cancel : ESC key");
  l.put(23, 5, "    Next Page     : RIGHT key/button             P : Print Header");
  return l;
}

void block(Layout& l, int r, const std::string& tag, const std::string& type, int count,
           const std::string& data) {
  l.put(r, 5, "Tag Code           : ").put(r, 26, tag);
  l.put(r + 1, 5, "Type of Data       : ").put(r + 1, 26, type);
  l.put(r + 2, 5, "Length Field       : ").put(r + 2, 26, std::to_string(count));
  l.put(r + 3, 5, "Data               : ").put(r + 3, 26, data);
}

Layout colour_map_page(size_t first_value) {
  Layout l;
  l.put(0, 0, "Tag Code : ").put(0, 11, "320 (ColourMap)").put(0, 31, "Length : ").put(0, 40, "768");
  l.rule(1);
  for (size_t i = 0; i < 368; ++i)
    l.put(2 + static_cast<int>(i / 16), static_cast<int>(i % 16) * 5, hex(static_cast<uint32_t>((first_value + i) * 85), 4));
  return l;
}

std::vector<Layout> many_entry_pages(const std::string& path, uint32_t length) {
  std::vector<Layout> p(6, tiff_head(path, length));
  p[0].put(6, 5, "Byte Order         : ").put(6, 26, "II");
  p[0].put(7, 5, "Version Number     : ").put(7, 26, "42");
  p[0].put(8, 5, "First IFD Pointer  : ").put(8, 26, "00000008h");
  p[0].put(9, 5, "Tag Count          : ").put(9, 26, "13");
  block(p[0], 11, "254 (NewSubFileType)", "Long", 1, "00000000000000000000000000000010b");
  block(p[0], 16, "256 (ImageWidth)", "Short", 1, "16");
  block(p[1], 6, "257 (ImageLength)", "Short", 1, "20");
  block(p[1], 11, "258 (BitsPerSample)", "Short", 3, "8\xFF" "8\xFF" "8");
  block(p[1], 16, "259 (Compression)", "Short", 1, "1");
  block(p[2], 6, "262 (PhotometricInterpretation)", "Short", 1, "3");
  block(p[2], 11, "277 (SamplesPerPixel)", "Short", 1, "1");
  block(p[2], 16, "278 (RowsPerStrip)", "Short", 1, "1");
  block(p[3], 6, "284 (PlanarConfiguration)", "Short", 1, "1");
  block(p[4], 6, "273 (StripOffsets)", "Short", 20, "");
  for (int i = 0; i < 20; ++i) p[4].put(10 + i / 16, (i % 16) * 5, hex(0x200 + 16u * static_cast<uint32_t>(i), 4));
  block(p[5], 6, "279 (StripByteCounts)", "Long", 20, "");
  for (int i = 0; i < 20; ++i) p[5].put(10, 3 + i * 3, std::to_string(16 + i));
  p.push_back(colour_map_page(0));
  p.push_back(colour_map_page(368));
  return p;
}

TEST(InfoTiff, ManyEntriesFillTheEightPagesAndThePageKeysStayInside) {
  InfoRun run;
  const Bytes f = make_tiff(many_entries());
  run.file("PAL.TIF", f);
  std::vector<PageText> pages;
  run.hook = [&](pc::Hardware& hw) {
    if (pages.empty()) pages = all_pages(hw);
  };
  // The right button to page 1, the RIGHT key on to page 7 and once more, LEFT back to 6,
  // the left button back to 5.
  std::string script = "mouse 0 0 right\nmouse 0 0 none\n";
  for (int i = 0; i < 7; ++i) script += "key Right\n";
  script += "key Left\nmouse 0 0 left\nmouse 0 0 none\nkey Esc\n";
  ASSERT_EQ(run.run("PAL.TIF /h", script), 0);

  const std::vector<Layout> want = many_entry_pages("PAL.TIF", static_cast<uint32_t>(f.size()));
  ASSERT_EQ(pages.size(), 8u);
  for (size_t p = 0; p < 8; ++p) expect_page(pages[p], want[p], "page " + std::to_string(p));

  // Shown in turn: 0, 1 ... 7 (RIGHT on 7 changes nothing), 6, 5.
  ASSERT_EQ(run.screens.size(), 10u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(run.screens[i], pages[i]) << "step " << i;
  EXPECT_EQ(run.screens[8], pages[6]);
  EXPECT_EQ(run.screens[9], pages[5]);
}

TEST(InfoTiff, PrintoutListsEveryBlockOfBothPasses) {
  InfoRun run;
  const Bytes f = make_tiff(many_entries());
  run.file("PAL.TIF", f);
  ASSERT_EQ(run.run("PAL.TIF /h", "key Right\nkey P\nkey 4\nkey 1\nkey Esc\n"), 0);
  // The box went onto the page on show and left it as it was.
  const int box = run.screen_with(9, "Please enter number");
  ASSERT_GT(box, 0);
  EXPECT_EQ(run.screens[static_cast<size_t>(box) - 1], run.screens[static_cast<size_t>(box) + 1]);

  std::vector<std::string> want = {
      " PIXORAM V2.22 ", "",
      paper("Path + Filename : ", "PAL.TIF"),
      paper("Filelength : ", std::to_string(f.size()) + " Bytes"),
      paper("Byte Order         : ", "II"),
      paper("Version Number     : ", "42"),
      paper("First IFD Pointer  : ", "00000008h"),
      paper("Tag Count          : ", "13"),
  };
  auto blk = [&](const std::string& tag, const std::string& type, int count, const std::string& data) {
    want.push_back(paper("Tag Code           : ", tag));
    want.push_back(paper("Type of Data       : ", type));
    want.push_back(paper("Length Field       : ", std::to_string(count)));
    want.push_back(paper("Data               : ", data));
  };
  blk("254 (NewSubFileType)", "Long", 1, "00000000000000000000000000000010b");
  blk("256 (ImageWidth)", "Short", 1, "16");
  blk("257 (ImageLength)", "Short", 1, "20");
  blk("258 (BitsPerSample)", "Short", 3, "8 8 8");
  blk("259 (Compression)", "Short", 1, "1");
  blk("262 (PhotometricInterpretation)", "Short", 1, "3");
  blk("277 (SamplesPerPixel)", "Short", 1, "1");
  blk("278 (RowsPerStrip)", "Short", 1, "1");
  blk("284 (PlanarConfiguration)", "Short", 1, "1");
  blk("273 (StripOffsets)", "Short", 20, "");
  std::string line;
  for (int i = 0; i < 20; ++i) {
    line += (i % 16 ? " " : "") + hex(0x200 + 16u * static_cast<uint32_t>(i), 4);
    if (i % 16 == 15 || i == 19) {
      want.push_back(line);
      line.clear();
    }
  }
  blk("279 (StripByteCounts)", "Long", 20, "");
  for (int i = 0; i < 20; ++i) line += (i ? " " : "") + std::to_string(16 + i);
  want.push_back(line);
  line.clear();
  want.push_back(paper("Tag Code : ", "320 (ColourMap)"));
  want.push_back(paper("Length : ", "768"));
  for (int i = 0; i < 736; ++i) {
    line += (i % 16 ? " " : "") + hex(static_cast<uint32_t>(i) * 85, 4);
    if (i % 16 == 15) {
      want.push_back(line);
      line.clear();
    }
  }
  EXPECT_EQ(run.printed_lines(), want);
}

// Strip arrays of a few values stay on the Data row; a single offset gets its "h".
TEST(InfoTiff, ShortStripArraysStayOnTheDataRow) {
  InfoRun run;
  run.file("S.TIF", make_tiff({{256, 3, {4}},
                               {273, 4, {0x1234}},
                               {279, 3, range(1000, 1000, 8)}}));
  std::vector<PageText> pages;
  run.hook = [&](pc::Hardware& hw) {
    if (pages.empty()) pages = all_pages(hw);
  };
  ASSERT_EQ(run.run("S.TIF /h", "key Right\nkey Right\nkey Right\nkey Esc\n"), 0);
  ASSERT_EQ(pages.size(), 8u);
  EXPECT_EQ(pages[1][9].substr(26, 10), "00001234h\xFF");
  EXPECT_EQ(pages[2][9].substr(26, 40),
            "1000\xFF" "2000\xFF" "3000\xFF" "4000\xFF" "5000\xFF" "6000\xFF" "7000\xFF" "8000\xFF");
  EXPECT_EQ(pages[2][10], std::string(80, '\xFF'));
  // Three pages were built: RIGHT stops at page 2.
  ASSERT_EQ(run.screens.size(), 3u);
}

// More entries than eight pages hold: the pages end with what fits and the run ends well.
TEST(InfoTiff, DirectoryLongerThanEightPagesEndsCleanly) {
  std::vector<TiffEntry> entries;
  for (int i = 0; i < 40; ++i) entries.push_back({256, 3, {static_cast<uint32_t>(i)}});
  entries.push_back({273, 4, {8}});
  InfoRun run;
  run.file("BIG.TIF", make_tiff(entries));
  std::vector<PageText> pages;
  run.hook = [&](pc::Hardware& hw) {
    if (pages.empty()) pages = all_pages(hw);
  };
  std::string script;
  for (int i = 0; i < 9; ++i) script += "key Right\n";
  ASSERT_EQ(run.run("BIG.TIF /h", script + "key Esc\n"), 0);
  ASSERT_EQ(pages.size(), 8u);
  // Two blocks on page 0 and three on each of the other seven: values 0 to 22.
  EXPECT_EQ(pages[7][19].substr(26, 3), "22\xFF");
  EXPECT_EQ(run.screens.size(), 8u);
}

TEST(InfoEps, PreviewFieldsAndTheTiffInside) {
  const Bytes tiff = make_tiff({{256, 3, {72}}, {257, 3, {48}}, {273, 4, {0x40}}});
  Bytes f(28, 0);
  f[0] = 0xC5;
  f[1] = 0xD0;
  f[2] = 0xD3;
  f[3] = 0xC6;
  const std::string ps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 48\n";
  put32(f, 4, 28);
  put32(f, 8, static_cast<uint32_t>(ps.size()));
  put32(f, 20, static_cast<uint32_t>(28 + ps.size()));
  put32(f, 24, static_cast<uint32_t>(tiff.size()));
  f.insert(f.end(), ps.begin(), ps.end());
  f.insert(f.end(), tiff.begin(), tiff.end());

  InfoRun run;
  run.file("ART.EPS", f);
  ASSERT_EQ(run.run("ART.EPS /h", "key P\nkey 1\nkey Right\nkey Esc\n"), 0);
  const uint32_t at = static_cast<uint32_t>(28 + ps.size());
  Layout first = tiff_head("ART.EPS", static_cast<uint32_t>(f.size()));
  first.put(6, 42, "EPS Preview ID : ").put(6, 59, "C5D0D3C6h");
  first.put(7, 42, "TIFF Location  : ").put(7, 59, hex(at, 8) + "h");
  first.put(8, 42, "TIFF Length    : ").put(8, 59, std::to_string(tiff.size()));
  first.put(6, 5, "Byte Order         : ").put(6, 26, "II");
  first.put(7, 5, "Version Number     : ").put(7, 26, "42");
  first.put(8, 5, "First IFD Pointer  : ").put(8, 26, "00000008h");
  first.put(9, 5, "Tag Count          : ").put(9, 26, "3");
  block(first, 11, "256 (ImageWidth)", "Short", 1, "72");
  block(first, 16, "257 (ImageLength)", "Short", 1, "48");
  ASSERT_GE(run.screens.size(), 2u);
  expect_page(run.screens.front(), first, "EPS page 0");
  Layout second = tiff_head("ART.EPS", static_cast<uint32_t>(f.size()));
  block(second, 6, "273 (StripOffsets)", "Long", 1, "00000040h");
  expect_page(run.screens.back(), second, "EPS page 1");

  const std::vector<std::string> lines = run.printed_lines();
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[4], paper("EPS Preview ID : ", "C5D0D3C6h"));
  EXPECT_EQ(lines[5], paper("TIFF Location  : ", hex(at, 8) + "h"));
  EXPECT_EQ(lines[6], paper("TIFF Length    : ", std::to_string(tiff.size())));
  EXPECT_EQ(lines[7], paper("Byte Order         : ", "II"));
  EXPECT_EQ(lines.back(), paper("Data               : ", "00000040h"));
  EXPECT_EQ(lines.size(), 4u + 3 + 4 + 12);
}

}  // namespace
}  // namespace info_test

namespace info_test {
namespace {

TEST(InfoTiff, WaysOut) {
  // Ctrl-C leaves at once and stays in the keyboard for DOS.
  {
    InfoRun run;
    run.file("S.TIF", make_tiff({{256, 3, {4}}}));
    ASSERT_EQ(run.run("S.TIF /h", "key Ctrl-C\n"), 0);
    auto key = run.m.bios.peek_key();
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(*key, 0x2E03);
  }
  // A directory pointer past the end of the file: the tag count cannot be read.
  {
    InfoRun run;
    Bytes f = make_tiff({{256, 3, {4}}});
    put32(f, 4, 0x10000);
    run.file("S.TIF", f);
    ASSERT_EQ(run.run("S.TIF /h", ""), 0);
    EXPECT_GE(run.screen_with(0, "S.TIF : Error Unable To read file!"), 0);
  }
}

// In a slide show each picture's length comes from the show's own directory entry.
TEST(InfoTiff, SlideShowShowsEachPicturesLength) {
  InfoRun run;
  const Bytes a = make_tiff({{256, 3, {4}}});
  Bytes b = a;
  b.resize(b.size() + 1000, 0);
  run.file("A.TIF", a);
  run.file("B.TIF", b);
  ASSERT_EQ(run.run("*.TIF /h", "key Esc\nkey Esc\n"), 0);
  EXPECT_GE(run.screen_with(4, "Filelength : " + std::to_string(a.size()) + " Bytes"), 0);
  EXPECT_GE(run.screen_with(4, "Filelength : " + std::to_string(b.size()) + " Bytes"), 0);
  EXPECT_GE(run.screen_with(2, "Path + Filename : B.TIF"), 0);
  EXPECT_GE(run.screen_with(0, "No more files on target directory"), 0);
}

}  // namespace
}  // namespace info_test

namespace info_test {
namespace {

// Directory values no writer would make: counts far beyond the file and the buffer, offsets
// past the end, zero counts. An offset DOS cannot seek to is the fatal seek error; otherwise
// the pages show what can be read, page and print, and leave.
TEST(InfoTiff, ArraysPastTheFileOrTheBufferEndCleanly) {
  struct Raw {
    uint16_t tag, type;
    uint32_t count, value;
  };
  const struct {
    Raw entries[3];
    bool pages;  // false: the seek fails and the fatal message ends the run
  } cases[] = {
      {{{258, 3, 0xFFFFFFFFu, 0x7FFFFFF0u}, {273, 4, 0xFFFFFFFFu, 0xFFFFFF00u}, {320, 3, 0xFFFFu, 0x10u}}, false},
      {{{258, 3, 0, 0}, {279, 3, 100000, 8}, {320, 3, 0xFFFFu, 0x10u}}, true},
      {{{258, 3, 5, 0x100000u}, {273, 4, 0xFFFFFFFFu, 0x20000u}, {320, 3, 0xFFFFFFFFu, 0x30000u}}, true},
      {{{273, 3, 7, 0x12345}, {279, 4, 0, 0}, {320, 3, 0, 0}}, true},
  };
  for (const auto& c : cases) {
    Bytes f = {'I', 'I', 42, 0};
    put32(f, 4, 8);
    put16(f, 8, 3);
    f.resize(8 + 2 + 3 * 12 + 4 + 200, 0x33);
    for (size_t i = 0; i < 3; ++i) {
      const size_t at = 10 + 12 * i;
      put16(f, at, c.entries[i].tag);
      put16(f, at + 2, c.entries[i].type);
      put32(f, at + 4, c.entries[i].count);
      put32(f, at + 8, c.entries[i].value);
    }
    InfoRun run;
    run.file("ODD.TIF", f);
    std::string script;
    for (int i = 0; i < 4; ++i) script += "key Right\n";
    ASSERT_EQ(run.run("ODD.TIF /h", script + "key p\nkey 1\nkey Esc\n"), 0);
    // The printout ran, so the pages were up and their keys worked.
    EXPECT_EQ(!run.printed_lines().empty(), c.pages);
  }
}

}  // namespace
}  // namespace info_test
