// Start-up checks and the fatal messages, run as the DOS process in a headless machine.
#include <gtest/gtest.h>

#include <functional>

#include "viewer_run.h"

namespace {

using viewer_test::profile;
using viewer_test::row_text;
using viewer_test::ViewerRun;

struct Refusal {
  const char* what;
  std::function<void(pc::MachineConfig&)> set;
  std::string out;
};

TEST(ControlStartup, RefusalsPrintTheirMessage) {
  const std::string kDos = "Dos Version not supported\r\n";
  const std::string kMemory =
      "Insufficient memory to run PIXORAM\r\nWe suggest you remove any unnecessary\r\n"
      "TSR's or Drivers, and then try again\r\n";
  const std::string kDisplay = "PIXORAM will only run on a VGA\r\nor EGA Monitor\r\n";
  const std::vector<Refusal> cases = {
      {"DOS 0", [](auto& c) { c.dos_major = 0; }, kDos},
      {"DOS 1", [](auto& c) { c.dos_major = 1; }, kDos},
      {"DOS 2", [](auto& c) { c.dos_major = 2; }, kDos},
      {"127 paragraphs free", [](auto& c) { c.free_paragraphs = 0x7F; }, kMemory},
      {"no EGA", [](auto& c) { c = profile("cga"); }, kDisplay},
      {"VGA and a second adapter", [](auto& c) { c = profile("vga-dual"); }, kDisplay},
      // No mode of the table exists on an EGA with a monochrome monitor.
      {"EGA mono", [](auto& c) { c = profile("ega-mono"); }, kDisplay},
      // The displays that pass go on to the picture, which here is not one.
      {"128 paragraphs free", [](auto& c) { c.free_paragraphs = 0x80; }, "notes.txt not GIF/PCX/PCC/TIFF!\r\n"},
      {"DOS 3", [](auto& c) { c.dos_major = 3; }, "notes.txt not GIF/PCX/PCC/TIFF!\r\n"},
      {"VGA", [](auto& c) { c = profile("vga"); }, "notes.txt not GIF/PCX/PCC/TIFF!\r\n"},
      {"VGA mono", [](auto& c) { c = profile("vga-mono"); }, "notes.txt not GIF/PCX/PCC/TIFF!\r\n"},
      {"EGA", [](auto& c) { c = profile("ega"); }, "notes.txt not GIF/PCX/PCC/TIFF!\r\n"},
  };
  for (const Refusal& r : cases) {
    pc::MachineConfig cfg;
    r.set(cfg);
    ViewerRun run(cfg);
    EXPECT_EQ(run.run("notes.txt"), 0) << r.what;
    EXPECT_EQ(run.out, r.out) << r.what;
  }
}

TEST(ControlStartup, StashIsWrittenOnceAndUsedUpByTheExit) {
  ViewerRun run;
  run.run("notes.txt");
  // The exit put the text screen back and cleared the stash for the next batch.
  for (uint16_t i = 0; i < 4; ++i) EXPECT_EQ(run.m.mem.read8(0x40, 0xFB + i), 0);

  // A stash left by an earlier run wins over what this run finds.
  run.m.mem.write8(0x40, 0xFB, 0x5A);
  run.m.mem.write8(0x40, 0xFC, 24);
  run.m.mem.write8(0x40, 0xFD, 16);
  run.m.mem.write8(0x40, 0xFE, 0x03);
  run.m.video.set_mode(0x12);
  run.run("notes.txt");
  EXPECT_EQ(run.m.video.get_mode().mode, 0x03);
  EXPECT_EQ(run.m.mem.read8(0x40, 0xFB), 0);
}

TEST(ControlFatal, NameFirstMessageStaysFourSecondsThenTextMode) {
  ViewerRun run;
  EXPECT_EQ(run.run("notes.txt"), 0);
  EXPECT_EQ(run.out, "notes.txt not GIF/PCX/PCC/TIFF!\r\n");
  ASSERT_FALSE(run.print_ticks.empty());
  // 4 x 18 tick changes, and the exit's two mode sets take no time.
  const uint64_t waited = run.end_ticks - run.print_ticks.back();
  EXPECT_GE(waited, 72u);
  EXPECT_LE(waited, 74u);
  ASSERT_FALSE(run.screens.empty());
  EXPECT_EQ(row_text(run.screens.front(), 0).substr(0, 31), "notes.txt not GIF/PCX/PCC/TIFF!");
  const pc::TextScreen end = run.m.hw.video.text_screen();
  EXPECT_TRUE(end.text_mode);
  EXPECT_EQ(end.columns, 80);
}

TEST(ControlFatal, KeyEndsTheWaitAndCtrlCIsLeftForDos) {
  {
    ViewerRun run;
    run.run("bad.gi", "key a\n");
    EXPECT_EQ(run.out, "bad.gi not GIF/PCX/PCC/TIFF!\r\n");
    EXPECT_LT(run.end_ticks - run.print_ticks.back(), 10u);
    EXPECT_FALSE(run.m.bios.peek_key().has_value());
  }
  {
    ViewerRun run;
    run.run("bad.gi", "key Ctrl-C\n");
    EXPECT_LT(run.end_ticks - run.print_ticks.back(), 10u);
    ASSERT_TRUE(run.m.bios.peek_key().has_value());
    EXPECT_EQ(*run.m.bios.peek_key(), 0x2E03);
  }
}

TEST(ControlFatal, FortyColumnStartLeavesThroughDosAtOnce) {
  pc::MachineConfig cfg;
  cfg.equipment_word = 0x0010 | 0x0001;  // 40x25 colour, a floppy drive
  ViewerRun run(cfg);
  run.run("notes.txt");
  EXPECT_EQ(run.out, "notes.txt not GIF/PCX/PCC/TIFF!\r\n");
  const pc::TextScreen s = run.m.hw.video.text_screen();
  ASSERT_TRUE(s.text_mode);
  EXPECT_EQ(s.columns, 40);
  // Nothing put the screen back: the message is still there.
  EXPECT_EQ(row_text(s, 0).substr(0, 10), "notes.txt ");
}

TEST(ControlFatal, NameTooLongForItsBufferIsRefused) {
  ViewerRun run;
  run.run(std::string(100, 'a') + ".gif");
  EXPECT_EQ(run.out, "Path Too Long\r\n");
}

}  // namespace
