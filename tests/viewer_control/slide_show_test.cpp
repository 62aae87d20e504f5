// The wildcard slide show, /d across two runs, and the tall text screen put back.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "viewer/control/slide_show.h"
#include "viewer_run.h"

namespace {

using viewer_test::ViewerRun;

// A 64x48 GIF of one colour, written by giflib.
std::string solid_gif(uint8_t r, uint8_t g, uint8_t b) {
  char path[] = "/tmp/viewer_control_gifXXXXXX";
  const int fd = mkstemp(path);
  int err = 0;
  GifFileType* gif = EGifOpenFileHandle(fd, &err);
  GifColorType colours[2] = {{0, 0, 0}, {r, g, b}};
  ColorMapObject* map = GifMakeMapObject(2, colours);
  EGifPutScreenDesc(gif, 64, 48, 1, 0, map);
  EGifPutImageDesc(gif, 0, 0, 64, 48, false, nullptr);
  std::vector<GifPixelType> row(64, 1);
  for (int y = 0; y < 48; ++y) EGifPutLine(gif, row.data(), 64);
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  std::FILE* f = std::fopen(path, "rb");
  std::string bytes;
  for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<char>(c));
  std::fclose(f);
  std::remove(path);
  return bytes;
}

TEST(ControlSlideShow, PictureExtensions) {
  for (const char* yes : {"a.gif", "A.GIF", "x.Pcx", "c:\\p\\b.pcc", "t.tif", "e.EPS"})
    EXPECT_TRUE(viewer::has_picture_extension(yes)) << yes;
  for (const char* no : {"a.gi", "gif", "a.tiff", "notes.txt", "a.gif.bak", ""})
    EXPECT_FALSE(viewer::has_picture_extension(no)) << no;
}

TEST(ControlSlideShow, ShowsMatchesInOrderSkipsOthersAndEnds) {
  ViewerRun run;
  run.file("PIC1.GIF", solid_gif(255, 0, 0));
  run.file("NOTES.TXT", "not a picture");
  run.file("PIC2.GIF", solid_gif(0, 255, 0));
  EXPECT_EQ(run.run("*.* /t1 /c", ""), 0);
  EXPECT_EQ(run.out, "No more files on target directory\r\n");
  // One beep pair per picture shown.
  EXPECT_EQ(run.m.hw.pit.tones().size(), 4u);
}

TEST(ControlSlideShow, BadFileCostsOneMessageAndTheShowGoesOn) {
  ViewerRun run;
  run.file("A.GIF", solid_gif(255, 0, 0));
  run.file("B.GIF", "GIX89a not a picture");  // a corrupt header: error 8
  run.file("C.GIF", solid_gif(0, 0, 255));
  EXPECT_EQ(run.run("C:\\*.GIF /t1", ""), 0);
  // The bad file's message comes after its name, then the show ends normally.
  const std::string& out = run.out;
  ASSERT_NE(out.find("C:\\B.GIF"), std::string::npos) << out;
  EXPECT_EQ(out.find("C:\\A.GIF"), std::string::npos) << out;
  EXPECT_EQ(out.find("C:\\C.GIF"), std::string::npos) << out;
  EXPECT_TRUE(out.ends_with("No more files on target directory\r\n")) << out;
  EXPECT_EQ(run.m.hw.pit.tones().size(), 4u);
}

TEST(ControlSlideShow, NoMatchAndNoPictureBothEndWithErrorFive) {
  {
    ViewerRun run;
    run.run("*.GIF");
    EXPECT_EQ(run.out, "No files matching wildcard found\r\n");
  }
  {
    ViewerRun run;
    run.file("NOTES.TXT", "x");
    run.file("README.DOC", "x");
    run.run("*.*");
    EXPECT_EQ(run.out, "No files matching wildcard found\r\n");
  }
}

TEST(ControlSlideShow, QuestionMarkWithoutStarIsOpenedLiterally) {
  ViewerRun run;
  run.file("PIC1.GIF", solid_gif(255, 0, 0));
  // Opening the literal name fails: the error window offers Terminate, which ends the run.
  EXPECT_EQ(run.run("pic?.gif /t1", "key Enter\n"), 0);
  EXPECT_EQ(run.out.find("No files matching"), std::string::npos) << run.out;
  EXPECT_EQ(run.m.hw.pit.tones().size(), 0u);
}

TEST(ControlSlideShow, KeysAdvanceAndCtrlCEndsTheShow) {
  ViewerRun run;
  run.file("A.GIF", solid_gif(255, 0, 0));
  run.file("B.GIF", solid_gif(0, 255, 0));
  run.file("C.GIF", solid_gif(0, 0, 255));
  EXPECT_EQ(run.run("*.gif", "key a\nkey Ctrl-C\n"), 0);
  EXPECT_EQ(run.out, "");                            // no end-of-show message
  EXPECT_EQ(run.m.hw.pit.tones().size(), 4u);        // two pictures shown
  EXPECT_EQ(run.m.bios.peek_key().value_or(0), 0x2E03);  // left for DOS
  EXPECT_TRUE(run.m.hw.video.text_screen().text_mode);
}

TEST(ControlSlideShow, TimedShowStaysFiftyFourTicksPerPicture) {
  ViewerRun run;
  run.file("A.GIF", solid_gif(255, 0, 0));
  run.file("B.GIF", solid_gif(0, 255, 0));
  const uint64_t start = run.m.hw.clock.ticks_elapsed();
  run.run("*.gif /t3 /x");
  EXPECT_EQ(run.out, "No more files on target directory\r\n");
  EXPECT_EQ(run.m.hw.pit.tones().size(), 0u);  // /x holds for every picture
  const uint64_t shown = run.print_ticks.back() - start;
  EXPECT_GE(shown, 108u);
  EXPECT_LE(shown, 108u + 12u);  // decoding and mode sets of two small pictures
}

TEST(ControlSlideShow, HidePromptKeepsPictureAndStashUntilTheNextRun) {
  pc::MachineConfig cfg;
  cfg.text_rows = 50;
  ViewerRun run(cfg);
  run.file("A.GIF", solid_gif(255, 0, 0));
  const uint8_t rows_before = run.m.mem.read8(0x40, 0x84);
  ASSERT_EQ(rows_before, 49);

  run.run("A.GIF /d /x", "key a\n");
  EXPECT_FALSE(run.m.hw.video.text_screen().text_mode);  // the picture stays
  EXPECT_EQ(run.m.mem.read8(0x40, 0xFB), 0x5A);
  EXPECT_EQ(run.m.mem.read8(0x40, 0xFC), 49);
  EXPECT_EQ(run.m.mem.read8(0x40, 0xFE), 0x03);

  // The second run starts in graphics mode but puts back the 50-row text screen.
  run.run("A.GIF /x", "key a\n");
  const pc::TextScreen s = run.m.hw.video.text_screen();
  ASSERT_TRUE(s.text_mode);
  EXPECT_EQ(s.rows, 50);
  EXPECT_EQ(run.m.mem.read8(0x40, 0x84), 49);
  EXPECT_EQ(run.m.mem.read16(0x40, 0x85), 8);
  EXPECT_EQ(run.m.mem.read8(0x40, 0xFB), 0);
}

TEST(ControlSlideShow, WildcardShowEndsInTextModeEvenWithHidePrompt) {
  ViewerRun run;
  run.file("A.GIF", solid_gif(255, 0, 0));
  run.run("*.GIF /d /t1");
  EXPECT_TRUE(run.m.hw.video.text_screen().text_mode);
  EXPECT_EQ(run.m.mem.read8(0x40, 0xFB), 0);
}

}  // namespace
