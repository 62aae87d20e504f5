// Batch files of viewer runs as the batch manager writes them: one PIXORAM line per
// picture, the text screen carried across runs that leave their picture up, and a Ctrl-C
// between runs left for DOS to ask about.
#include <gtest/gtest.h>

#include "viewer_run.h"

namespace {

using viewer_test::solid_gif;
using viewer_test::ViewerRun;

void pictures(ViewerRun& run) {
  std::filesystem::create_directory(run.dir / "PICS");
  std::ofstream(run.dir / "PICS" / "A.GIF", std::ios::binary) << solid_gif(255, 0, 0);
  std::ofstream(run.dir / "PICS" / "B.GIF", std::ios::binary) << solid_gif(0, 255, 0);
  std::ofstream(run.dir / "PICS" / "C.GIF", std::ios::binary) << solid_gif(0, 0, 255);
}

TEST(ControlBatch, RunsThatKeepTheirPictureUpHandTheTallTextScreenToTheLast) {
  for (uint8_t rows : {43, 50}) {
    pc::MachineConfig cfg;
    cfg.text_rows = rows;
    ViewerRun run(cfg);
    pictures(run);
    run.file("SHOW.BAT",
             "PIXORAM C:\\PICS\\a.gif /D/X\r\n"
             "PIXORAM C:\\PICS\\b.gif /D/X/T001\r\n"
             "PIXORAM C:\\PICS\\c.gif /C/T001\r\n");
    // Only the first picture waits for a key; the others are timed.
    EXPECT_EQ(run.run_batch("SHOW.BAT", "key Space\n"), 0) << int{rows};
    EXPECT_NE(run.out.find("C:\\>PIXORAM C:\\PICS\\c.gif /C/T001"), std::string::npos) << run.out;
    // The third picture's beeps only: /X silences the first two runs.
    EXPECT_EQ(run.m.hw.pit.tones().size(), 2u);
    // The last run put back the screen of before the first and used the stash up.
    const pc::TextScreen s = run.m.hw.video.text_screen();
    ASSERT_TRUE(s.text_mode) << int{rows};
    EXPECT_EQ(s.rows, rows);
    EXPECT_EQ(run.m.mem.read8(0x40, 0x84), rows - 1);
    EXPECT_EQ(run.m.mem.read16(0x40, 0x85), 8);
    for (uint16_t i = 0; i < 4; ++i) EXPECT_EQ(run.m.mem.read8(0x40, 0xFB + i), 0) << i;
  }
}

TEST(ControlBatch, CtrlCDuringAPictureAsksWhetherToEndTheBatch) {
  struct Case {
    const char* answer;
    size_t tones;  // two per picture shown
    const char* shown_after;
  };
  for (const Case& c : {Case{"key y\n", 2u, "Y\r\n"}, Case{"key n\n", 4u, "N\r\n"}}) {
    ViewerRun run;
    pictures(run);
    run.file("SHOW.BAT", "@PIXORAM C:\\PICS\\a.gif /C\r\n@PIXORAM C:\\PICS\\b.gif /C/T001\r\n");
    EXPECT_EQ(run.run_batch("SHOW.BAT", std::string("key Ctrl-C\n") + c.answer), 0) << c.answer;
    EXPECT_EQ(run.out, std::string("^C\r\nTerminate batch job (Y/N)? ") + c.shown_after) << c.answer;
    EXPECT_EQ(run.m.hw.pit.tones().size(), c.tones) << c.answer;
    EXPECT_TRUE(run.m.hw.video.text_screen().text_mode);
  }
}

}  // namespace
