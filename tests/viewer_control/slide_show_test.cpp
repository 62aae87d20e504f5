// The wildcard slide show, /d across two runs, and the tall text screen put back.
#include <gtest/gtest.h>

#include "viewer/control/slide_show.h"
#include "viewer/core/viewer.h"
#include "viewer_run.h"

namespace {

using viewer_test::solid_gif;
using viewer_test::ViewerRun;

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

namespace {

TEST(ControlSlideShow, ResetPutsBackTheSevenValuesAndClearsEveryPicturesState) {
  pc::Machine m;
  pc::Process process{m, 0x1000, "", ""};
  auto v = std::make_unique<viewer::Viewer>(process);
  viewer::ViewerSwitches& sw = v->control.switches;
  sw.mode_request = 5;
  sw.reduce = 1;
  sw.show_header = 1;
  sw.delay_seconds = 3;
  sw.fade_up = 1;
  sw.position_x = 100;
  sw.position_y = 50;
  sw.centre = 1;
  viewer::reset_picture_state(*v);  // the first picture: records them

  // What one picture may leave behind: a fatal message's four seconds, the header pages'
  // progress, a mode choice, and every subsystem's working state.
  sw.mode_request = 0;
  sw.reduce = 0;
  sw.show_header = 3;
  sw.delay_seconds = 4;
  sw.fade_up = 0;
  sw.position_x = 7;
  sw.position_y = 8;
  v->display.display_class = viewer::DisplayClass::Packed;
  v->display.geometry.mode = 0x13;
  v->display.bank.position = 9;
  v->display.hardware_palette[3] = 0x3F;
  v->decoders.input[0] = 0xAA;
  v->decoders.error_context = viewer::FileErrorContext::DecodingPicture;
  v->decoders.gif.bytes_left = 12;
  v->palette.working[0] = 0x3F;
  v->palette.adjusted = true;
  v->info.printing = true;
  v->decoders.file_handle = 5;
  viewer::reset_picture_state(*v);

  EXPECT_EQ(sw.mode_request, 5);
  EXPECT_EQ(sw.reduce, 1);
  EXPECT_EQ(sw.show_header, 1);
  EXPECT_EQ(sw.delay_seconds, 3);
  EXPECT_EQ(sw.fade_up, 1);
  EXPECT_EQ(sw.position_x, 100);
  EXPECT_EQ(sw.position_y, 50);
  EXPECT_EQ(sw.centre, 1);  // not one of the seven: never changed by a picture
  EXPECT_EQ(v->display.display_class, viewer::DisplayClass::None);
  EXPECT_EQ(v->display.geometry.mode, 0);
  EXPECT_EQ(v->display.bank.position, 0);
  EXPECT_EQ(v->display.hardware_palette[3], 0x3F);  // the fades own it between pictures
  EXPECT_EQ(v->decoders.input[0], 0);
  EXPECT_EQ(v->decoders.error_context, viewer::FileErrorContext::None);
  EXPECT_EQ(v->decoders.gif.bytes_left, 0);
  EXPECT_EQ(v->palette.working[0], 0);  // a fade-in starts from black
  EXPECT_FALSE(v->palette.adjusted);
  EXPECT_FALSE(v->info.printing);
  EXPECT_EQ(v->decoders.file_handle, 0);
}

TEST(ControlSlideShow, FatalMessageDoesNotCarryItsDelayToTheNextPicture) {
  ViewerRun run;
  run.file("A.GIF", "GIX89a broken");  // error 8: four seconds with /t set to 4
  run.file("B.GIF", solid_gif(0, 255, 0));
  run.run("*.gif /t2 /x");
  ASSERT_EQ(run.out, "A.GIF Header corrupt, aborting...\r\nNo more files on target directory\r\n");
  // From the last byte of A's message to the end message.
  const uint64_t shown = run.print_ticks.back() - run.print_ticks[run.out.find("No more") - 1];
  // Four seconds of message, then B for 36 ticks: 72 + 36, not 72 + 72.
  EXPECT_GE(shown, 72u + 36u);
  EXPECT_LE(shown, 72u + 36u + 8u);
}

}  // namespace
