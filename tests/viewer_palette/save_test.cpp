// Saving the adjusted palette, end to end: the viewer shows a picture with /b, the user
// brightens it once and saves; the files on the C: drive are checked byte for byte.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "pictures.h"
#include "rig.h"
#include "viewer/palette/save.h"

namespace palette_test {
namespace {

std::vector<uint8_t> giflib_palette(const std::filesystem::path& path) {
  int err = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
  EXPECT_NE(gif, nullptr);
  if (!gif) return {};
  DGifSlurp(gif);
  std::vector<uint8_t> out;
  if (gif->SColorMap)
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
      const GifColorType& c = gif->SColorMap->Colors[i];
      out.insert(out.end(), {c.Red, c.Green, c.Blue});
    }
  DGifCloseFile(gif, &err);
  return out;
}

// A 16x16 PCX: 256 colours with the palette at the end, or 16 colours in four planes.
Bytes make_pcx(bool colours256) {
  Bytes h(128, 0);
  h[0] = 0x0A;
  h[1] = 5;
  h[2] = 1;
  h[3] = colours256 ? 8 : 1;
  h[8] = 15;
  h[10] = 15;
  h[65] = colours256 ? 1 : 4;
  h[66] = colours256 ? 16 : 2;
  h[68] = 1;
  if (!colours256) {
    auto p = rgb(16);
    std::copy(p.begin(), p.end(), h.begin() + 16);
  }
  Bytes out = h;
  for (int y = 0; y < 16; ++y)
    for (int i = 0; i < (colours256 ? 16 : 8); ++i) {
      const auto v = static_cast<uint8_t>(colours256 ? (i * 17 + y * 5) % 256 : (i + y) % 3);
      if (v >= 0xC0) out.push_back(0xC1);
      out.push_back(v);
    }
  if (colours256) {
    out.push_back(0x0C);
    auto p = rgb(256);
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

Bytes make_tiff(const std::filesystem::path& path) {
  TIFF* t = TIFFOpen(path.c_str(), "w");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t{16});
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t{16});
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 16);
  auto p = rgb(256);
  std::vector<uint16_t> r(256), g(256), b(256);
  for (size_t i = 0; i < 256; ++i) {
    r[i] = static_cast<uint16_t>(p[i * 3] * 257);
    g[i] = static_cast<uint16_t>(p[i * 3 + 1] * 257);
    b[i] = static_cast<uint16_t>(p[i * 3 + 2] * 257);
  }
  TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
  std::vector<uint8_t> line(16);
  for (uint32_t y = 0; y < 16; ++y) {
    for (size_t x = 0; x < 16; ++x) line[x] = static_cast<uint8_t>(x * 16 + y);
    TIFFWriteScanline(t, line.data(), y, 0);
  }
  TIFFClose(t);
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The keys of the name edit: clear the field, type the name, Enter.
std::string name_keys(const std::string& name) {
  std::string s;
  for (int i = 0; i < 24; ++i) s += "key Del\n";
  return s + "type " + name + "\nkey Enter\n";
}
// Brighten once and open the save dialog.
const std::string kOpen = "key 6\nkey Alt-S\n";
// Lets the timed pauses of the copy and the write pass before the next key.
const std::string kPause = "ticks 60\n";

// Positions where two files differ.
std::vector<size_t> differences(const Bytes& a, const Bytes& b) {
  std::vector<size_t> out;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) out.push_back(i);
  return out;
}

TEST(SaveGif, CopyUnderANewNameOnTheCurrentDriveGetsTheAdjustedTable) {
  ViewerRun run;
  const Bytes original = make_gif(256, true);
  run.file("pic.gif", original);
  // A name starting with a letter and no colon is on the current drive.
  ASSERT_EQ(run.run("pic.gif /b /x", kOpen + name_keys("new.gif") + kPause + "key Enter\n"), 0);
  EXPECT_TRUE(run.showed("Copying file"));
  EXPECT_TRUE(run.showed("Copy completed successfully"));
  EXPECT_EQ(run.read("pic.gif"), original);
  const Bytes saved = run.read("new.gif");
  ASSERT_EQ(saved.size(), original.size());
  const auto expected = brightened(256);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), saved.begin() + 13));
  for (size_t i : differences(saved, original)) EXPECT_TRUE(i >= 13 && i < 13 + 768) << i;
  EXPECT_EQ(giflib_palette(run.dir / "new.gif"), expected);
}

TEST(SaveGif, SameNameAsksFirstAndNoLeavesItAlone) {
  ViewerRun run;
  const Bytes original = make_gif(256, true);
  run.file("pic.gif", original);
  // No, then the same name again and Yes.
  ASSERT_EQ(run.run("C:\\PIC.GIF /b /x", kOpen + "key Enter\nkey n\nkey Enter\nkey y\n" + kPause + "key Enter\n"), 0);
  EXPECT_TRUE(run.showed("File already exist's"));
  const Bytes saved = run.read("pic.gif");
  EXPECT_EQ(giflib_palette(run.dir / "pic.gif"), brightened(256));
  for (size_t i : differences(saved, original)) EXPECT_TRUE(i >= 13 && i < 13 + 768) << i;
  EXPECT_EQ(run.names().size(), 1u);
}

struct Refusal {
  const char* name;
  const char* typed;
  const char* box;
};

TEST(SaveGif, RefusedNamesShowTheirBoxAndWriteNothing) {
  const Refusal cases[] = {
      {"extension case counts", "C:\\NEW.GIF", " File extension not "},
      {"bad first character", "_NEW.gif", "Illegal file path"},
      {"no dot early enough", "1234567890.gif", "Illegal file path"},
      {"no such drive", "Q:\\NEW.gif", "Disk drive not found"},
      {"absent floppy", "B:\\NEW.gif", "Disk drive not found"},
      {"empty floppy", "A:\\NEW.gif", "Disk drive failed to respond"},
      {"no such folder", "C:\\NOSUCH\\NEW.gif", "Can't create file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pc::MachineConfig cfg;
    cfg.floppies[0].present = true;  // A: without a disk
    ViewerRun run(cfg);
    const Bytes original = make_gif(256, true);
    run.file("pic.gif", original);
    ASSERT_EQ(run.run("C:\\pic.gif /b /x", kOpen + name_keys(c.typed) + "key Enter\nkey Esc\n"), 0);
    EXPECT_TRUE(run.showed(c.box));
    EXPECT_EQ(run.names(), std::vector<std::string>{"pic.gif"});
    EXPECT_EQ(run.read("pic.gif"), original);
    EXPECT_EQ(run.events_left, 0u);
  }
}

TEST(SaveGif, ExistingFilesThatCannotTakeThePaletteStayAsTheyWere) {
  const struct {
    const char* name;
    Bytes bytes;
    const char* box;
  } cases[] = {
      {"local.gif", make_gif(256, false), " No global palette "},
      {"small.gif", make_gif(16, true), "Palette size in destination picture"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerRun run;
    run.file("pic.gif", make_gif(256, true));
    run.file(c.name, c.bytes);
    ASSERT_EQ(run.run("pic.gif /b /x", kOpen + name_keys(c.name) + "key y\nkey Enter\nkey Esc\n"), 0);
    EXPECT_TRUE(run.showed(c.box));
    EXPECT_EQ(run.read(c.name), c.bytes);
  }
}

TEST(SaveGif, ReadOnlyDestinationIsDeniedForFiveSecondsAndUntouched) {
  ViewerRun run;
  run.file("pic.gif", make_gif(256, true));
  const Bytes other = make_gif(256, true, 8);
  run.file("ro.gif", other);
  ::chmod((run.dir / "ro.gif").c_str(), 0444);
  ASSERT_EQ(run.run("pic.gif /b /x", kOpen + name_keys("ro.gif") + "key y\n"), 0);
  EXPECT_TRUE(run.showed("Write to file DENIED"));
  EXPECT_EQ(run.read("ro.gif"), other);
}

// After a refused palette the field offers the name typed last, and the palette that goes
// into the next file is the adjusted one, not shifted a second time.
TEST(SaveGif, SecondTryAfterAPaletteErrorKeepsTheNameAndWritesThePaletteOnce) {
  ViewerRun run;
  run.file("pic.gif", make_gif(256, true));
  run.file("small.gif", make_gif(16, true));
  const Bytes small = run.read("small.gif");
  ASSERT_EQ(run.run("pic.gif /b /x", kOpen + name_keys("small.gif") + "key y\nkey Enter\n" +
                                         name_keys("new.gif") + kPause + "key Enter\n"),
            0);
  EXPECT_TRUE(run.showed("Palette size in destination picture"));
  bool offered = false;  // the edit box again, its field holding the last name
  for (const auto& screen : run.screens)
    offered = offered || (screen.find(" Save Palette ") != std::string::npos &&
                          screen.compare(12 * 80 + 3, 10, "small.gif ") == 0);
  EXPECT_TRUE(offered);
  EXPECT_EQ(run.read("small.gif"), small);
  EXPECT_EQ(giflib_palette(run.dir / "new.gif"), brightened(256));
}

// The destination's drive: a leading backslash, a first character below "A" with a dot
// early, and a letter with its colon (with or without a path after it) all reach C:.
TEST(SaveGif, NamesOnTheCurrentDriveOrWithTheirDriveAreAccepted) {
  for (const char* typed : {"\\new.gif", ".\\new.gif", "c:new.gif", "C:\\new.gif"}) {
    SCOPED_TRACE(typed);
    pc::MachineConfig cfg;
    cfg.floppies[0].present = true;  // A: without a disk: a wrong drive rule would find it
    ViewerRun run(cfg);
    run.file("pic.gif", make_gif(256, true));
    ASSERT_EQ(run.run("pic.gif /b /x", kOpen + name_keys(typed) + kPause + "key Enter\n"), 0);
    EXPECT_TRUE(run.showed("Copy completed successfully"));
    EXPECT_EQ(giflib_palette(run.dir / "new.gif"), brightened(256));
  }
}

TEST(SaveGif, CopyThatCannotTakeThePaletteIsDeleted) {
  ViewerRun run;
  run.file("pic.gif", make_gif(256, false, 16, false));  // no colour table at all
  ASSERT_EQ(run.run("pic.gif /b /x", kOpen + name_keys("new.gif") + kPause + "key Enter\nkey Esc\n"), 0);
  EXPECT_TRUE(run.showed(" No global palette "));
  EXPECT_FALSE(run.exists("new.gif"));
}

TEST(SaveGif, EscDuringTheCopyLeavesNothingBehind) {
  ViewerRun run;
  run.file("pic.gif", make_gif(256, true, 200));
  bool pushed = false;
  run.on_poll = [&](pc::Hardware& hw) {
    if (!pushed && screen_text(hw).find("'ESC' Abort Copy") != std::string::npos) {
      pushed = true;
      hw.keyboard.push(0x011B);
    }
  };
  ASSERT_EQ(run.run("pic.gif /b /x", kOpen + name_keys("new.gif") + kPause + "key Enter\nkey Esc\n"), 0);
  EXPECT_TRUE(pushed);
  EXPECT_TRUE(run.showed("Copy stopped by user"));
  EXPECT_FALSE(run.exists("new.gif"));
}

TEST(SaveGif, PictureLargerThanTheFreeSpaceIsNotCopied) {
  ViewerRun run;
  Bytes big = make_gif(256, true);
  run.file("big.gif", big);
  // More than a DOS disk can hold: the free space query can never cover it.
  std::filesystem::resize_file(run.dir / "big.gif", 0xF0000000ull);
  ASSERT_EQ(run.run("big.gif /b /x", kOpen + name_keys("new.gif") + "key Enter\nkey Esc\n"), 0);
  EXPECT_TRUE(run.showed("No room on disk for file"));
  EXPECT_FALSE(run.exists("new.gif"));
}

// A file that existed before is replaced whole, never written where it lies: ended from
// outside while the palette goes in, it is exactly as it was and nothing is left beside
// it; finished, it keeps its host name; without room for the copy it is not touched.
TEST(SaveExisting, IsReplacedWholeOrNotAtAll) {
  {
    SCOPED_TRACE("ended while the palette is written");
    ViewerRun run;
    const Bytes original = make_gif(256, true);
    run.file("pic.gif", original);
    bool stopped = false;
    run.on_poll = [&](pc::Hardware& hw) {
      if (!stopped && screen_text(hw).find("information to file") != std::string::npos) {
        stopped = true;
        throw pc::HostStop{128 + 15, "terminated"};
      }
    };
    EXPECT_EQ(run.run("C:\\PIC.GIF /b /x", kOpen + "key Enter\nkey y\n" + kPause + "key Enter\n"), 128 + 15);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(run.names(), std::vector<std::string>{"pic.gif"});
    EXPECT_EQ(run.read("pic.gif"), original);
  }
  {
    SCOPED_TRACE("finished");
    ViewerRun run;
    run.file("Pic.Gif", make_gif(256, true));
    ASSERT_EQ(run.run("C:\\PIC.GIF /b /x", kOpen + "key Enter\nkey y\n" + kPause + "key Enter\n"), 0);
    EXPECT_TRUE(run.showed("Copy completed successfully"));
    EXPECT_EQ(run.names(), std::vector<std::string>{"Pic.Gif"});
    EXPECT_EQ(giflib_palette(run.dir / "Pic.Gif"), brightened(256));
  }
  {
    SCOPED_TRACE("no room for the copy");
    ViewerRun run;
    const Bytes original = make_gif(256, true);
    run.file("big.gif", original);
    std::filesystem::resize_file(run.dir / "big.gif", 0xF0000000ull);
    ASSERT_EQ(run.run("C:\\BIG.GIF /b /x", kOpen + "key Enter\nkey y\nkey Enter\nkey Esc\n"), 0);
    EXPECT_TRUE(run.showed("No room on disk for file"));
    EXPECT_EQ(run.names(), std::vector<std::string>{"big.gif"});
    EXPECT_EQ(std::filesystem::file_size(run.dir / "big.gif"), 0xF0000000ull);
    std::ifstream in(run.dir / "big.gif", std::ios::binary);
    Bytes head(original.size());
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    EXPECT_EQ(head, original);
  }
}

TEST(SavePcx, CopyGetsTheAdjustedPaletteAtItsEndAndA16ColourFileIsRefused) {
  ViewerRun run;
  const Bytes original = make_pcx(true);
  const Bytes ega = make_pcx(false);
  run.file("pic.pcx", original);
  run.file("ega.pcx", ega);
  ASSERT_EQ(run.run("pic.pcx /b /x", kOpen + name_keys("ega.pcx") + "key y\nkey Enter\n" +
                                         name_keys("new.pcx") + kPause + "key Enter\n"),
            0);
  EXPECT_TRUE(run.showed(" Can't locate palette mark "));
  EXPECT_EQ(run.read("ega.pcx"), ega);
  const Bytes saved = run.read("new.pcx");
  ASSERT_EQ(saved.size(), original.size());
  const auto expected = brightened(256);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), saved.end() - 768));
  EXPECT_TRUE(std::equal(original.begin(), original.end() - 768, saved.begin()));
}

TEST(SavePcx, AFileThatOnlyBeginsWithALineFeedIsLeftAlone) {
  // A text file with a line feed first and 0Ch 769 bytes from its end looked like a PCX
  // picture to a check of byte 0 alone; its last 768 bytes would have been overwritten.
  struct Case {
    const char* what;
    uint8_t version, encoding, bits, planes;
    const char* box;
  } cases[] = {
      {"text", 'h', 'e', 'l', 'o', "Palette size in destination picture"},
      {"unknown version", 7, 1, 8, 1, "Palette size in destination picture"},
      {"not run-length encoded", 5, 0, 8, 1, "Palette size in destination picture"},
      {"24 bits in three planes", 5, 1, 8, 3, " Can't locate palette mark "},
  };
  for (const Case& c : cases) {
    ViewerRun run;
    run.file("pic.pcx", make_pcx(true));
    Bytes fake(2000, 'x');
    fake[0] = 0x0A;
    fake[1] = c.version;
    fake[2] = c.encoding;
    fake[3] = c.bits;
    fake[65] = c.planes;
    fake[fake.size() - 769] = 0x0C;
    run.file("fake.pcx", fake);
    ASSERT_EQ(run.run("pic.pcx /b /x", kOpen + name_keys("fake.pcx") + "key y\nkey Enter\nkey Esc\n"), 0)
        << c.what;
    EXPECT_TRUE(run.showed(c.box)) << c.what;
    EXPECT_EQ(run.read("fake.pcx"), fake) << c.what;
  }
}

TEST(SaveTiff, CopyGetsTheAdjustedColourMap) {
  ViewerRun run;
  const Bytes original = make_tiff(run.dir / "pic.tif");
  ASSERT_EQ(run.run("pic.tif /b /x", kOpen + name_keys("new.tif") + kPause + "key Enter\n"), 0);
  EXPECT_TRUE(run.showed("Copy completed successfully"));
  const Bytes saved = run.read("new.tif");
  ASSERT_EQ(saved.size(), original.size());
  const auto diff = differences(saved, original);
  ASSERT_FALSE(diff.empty());
  EXPECT_LT(diff.back() - diff.front(), 1536u);

  TIFF* t = TIFFOpen((run.dir / "new.tif").c_str(), "r");
  ASSERT_NE(t, nullptr);
  uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
  ASSERT_EQ(TIFFGetField(t, TIFFTAG_COLORMAP, &r, &g, &b), 1);
  const auto expected = brightened(256);
  for (size_t i = 0; i < 256; ++i) {
    ASSERT_EQ(r[i], expected[i * 3] << 8) << i;
    ASSERT_EQ(g[i], expected[i * 3 + 1] << 8) << i;
    ASSERT_EQ(b[i], expected[i * 3 + 2] << 8) << i;
  }
  TIFFClose(t);
}

// A destination that carries the extension but is no picture of the shown picture's
// format is refused with the palette-size box and keeps every byte, whatever lies where
// the palette would go.
TEST(SaveExisting, FileOfAnotherKindUnderThePicturesExtensionIsUntouched) {
  for (const char* ext : {"gif", "pcx", "tif"}) {
    SCOPED_TRACE(ext);
    ViewerRun run;
    const std::string source = std::string("pic.") + ext, fake = std::string("fake.") + ext;
    if (std::string(ext) == "gif") run.file(source, make_gif(256, true));
    if (std::string(ext) == "pcx") run.file(source, make_pcx(true));
    if (std::string(ext) == "tif") make_tiff(run.dir / source);
    Bytes text(2000, 'x');
    text[10] = 0xFF;                      // a GIF's "global table" flag
    text[text.size() - 769] = 0x0C;       // a PCX's palette mark
    run.file(fake, text);
    ASSERT_EQ(run.run(source + " /b /x", kOpen + name_keys(fake) + "key y\nkey Enter\nkey Esc\n"), 0);
    EXPECT_TRUE(run.showed("Palette size in destination picture"));
    EXPECT_FALSE(run.showed("Copy completed successfully"));
    EXPECT_EQ(run.read(fake), text);
  }
}

// A TIFF destination whose directory cannot be read ends the viewer with the message about
// that file, under the name the user typed.
TEST(SaveExisting, BrokenTiffDestinationIsNamedInTheMessage) {
  ViewerRun run;
  make_tiff(run.dir / "pic.tif");
  Bytes bad = {'I', 'I', 0x2A, 0, 8, 0, 0, 0, 0xFF, 0xFF};  // 65535 entries that are not there
  run.file("bad.tif", bad);
  run.run("pic.tif /b /x", kOpen + name_keys("bad.tif") + "key y\n");
  EXPECT_NE(run.printed.find("bad.tif : "), std::string::npos) << run.printed;
  EXPECT_EQ(run.printed.find("pic.tif"), std::string::npos) << run.printed;
  EXPECT_EQ(run.read("bad.tif"), bad);
  // The copy the walk read, made to take the palette in bad.tif's stead, went with the run.
  EXPECT_EQ(run.names(), (std::vector<std::string>{"bad.tif", "pic.tif"}));
}

// The run ended from outside (window closed, SIGTERM) in the middle of the copy: the
// unfinished copy goes, nothing takes the new name, the picture stays as it was.
TEST(SaveGif, CopyEndedFromOutsideLeavesNothingBehind) {
  ViewerRun run;
  const Bytes original = make_gif(256, true, 200);
  run.file("pic.gif", original);
  bool stopped = false;
  run.on_poll = [&](pc::Hardware& hw) {
    if (!stopped && screen_text(hw).find("'ESC' Abort Copy") != std::string::npos) {
      stopped = true;
      throw pc::HostStop{128 + 15, "terminated"};
    }
  };
  EXPECT_EQ(run.run("pic.gif /b /x", kOpen + name_keys("new.gif") + kPause + "key Enter\n"), 128 + 15);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(run.names(), std::vector<std::string>{"pic.gif"});
  EXPECT_EQ(run.read("pic.gif"), original);
}

// A TIFF whose colour map has 32 entries: the adjustment works on those 32 colours, and
// the copy of the picture takes them back in its map.
TEST(SaveTiff, ColourMapOfFewerEntriesTakesTheAdjustedColours) {
  constexpr uint32_t kMap = 8 + 2 + 9 * 12 + 4, kPixels = kMap + 6 * 32;
  Bytes f = {'I', 'I', 0x2A, 0, 8, 0, 0, 0, 9, 0};
  const auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    const size_t at = f.size();
    f.resize(at + 12);
    viewer_machine::put16(f, at, tag);
    viewer_machine::put16(f, at + 2, type);
    viewer_machine::put32(f, at + 4, count);
    viewer_machine::put32(f, at + 8, value);
  };
  entry(256, 3, 1, 8);
  entry(257, 3, 1, 2);
  entry(258, 3, 1, 8);
  entry(259, 3, 1, 1);
  entry(262, 3, 1, 3);
  entry(273, 4, 1, kPixels);
  entry(278, 3, 1, 2);
  entry(279, 4, 1, 16);
  entry(320, 3, 96, kMap);
  f.resize(f.size() + 4, 0);
  const auto p = rgb(32);
  for (size_t c = 0; c < 3; ++c)
    for (size_t i = 0; i < 32; ++i) {
      f.push_back(p[i * 3 + c]);
      f.push_back(p[i * 3 + c]);
    }
  for (uint8_t i = 0; i < 16; ++i) f.push_back(static_cast<uint8_t>(i * 2));
  ViewerRun run;
  run.file("pic.tif", f);
  ASSERT_EQ(run.run("pic.tif /b /x", kOpen + name_keys("new.tif") + kPause + "key Enter\n"), 0);
  EXPECT_TRUE(run.showed("Copy completed successfully"));
  const Bytes saved = run.read("new.tif");
  ASSERT_EQ(saved.size(), f.size());
  const auto expected = brightened(32);
  for (size_t c = 0; c < 3; ++c)
    for (size_t i = 0; i < 32; ++i) {
      ASSERT_EQ(saved[kMap + (c * 32 + i) * 2], 0) << c << " " << i;
      ASSERT_EQ(saved[kMap + (c * 32 + i) * 2 + 1], expected[i * 3 + c]) << c << " " << i;
    }
  EXPECT_TRUE(std::equal(f.begin() + kPixels, f.end(), saved.begin() + kPixels));
}

TEST(CheckDrive, RemovableDrivesAreProbedUpToThreeTimes) {
  const auto disk = std::filesystem::temp_directory_path() / ("palette_floppy_" + std::to_string(::getpid()));
  std::filesystem::create_directories(disk);
  pc::MachineConfig cfg;
  cfg.floppies[0].present = true;  // A: empty
  cfg.floppies[1].present = true;
  cfg.floppies[1].disk_in = true;
  cfg.floppies[1].host_dir = disk.string();
  Rig r(cfg);
  r.m.dos.mount('C', disk.string());
  struct Case {
    uint8_t drive;
    viewer::DriveError error;
    uint8_t reads;
  } cases[] = {
      {1, viewer::DriveError::NoResponse, 3},
      {2, viewer::DriveError::None, 1},
      {3, viewer::DriveError::None, 0},
      {17, viewer::DriveError::NotFound, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(viewer::check_drive(r.v, c.drive), c.error) << int{c.drive};
    EXPECT_EQ(r.v.palette.save.probe_reads, c.reads) << int{c.drive};
  }
  std::filesystem::remove_all(disk);
}

}  // namespace
}  // namespace palette_test
