// Preview: one viewer run per selected entry with its batch line's tail, in selection
// order; the echo line and its suppression after a /D run; a key between runs stops; the
// screen put back. And the bridge: a file Save Batch wrote runs as a slide show.
#include <gtest/gtest.h>

#include <algorithm>

#include "manager/batch/batch.h"
#include "manager/batch/batch_line.h"
#include "manager/core/commands.h"
#include "tests/common/program_rig.h"
#include "tests/manager_batch/pictures.h"
#include "tests/manager_batch/batch_rig.h"
#include "viewer/control/main_flow.h"

namespace {

using batchtest::ManagerRig;

// Stands in for the viewer: records each command tail and may act during a run.
struct RecordingViewer : pc::Program {
  std::vector<std::string>* tails = nullptr;
  std::function<void(std::size_t)> during;
  void main(pc::Process& p) override {
    tails->push_back(p.command_tail);
    if (during) during(tails->size());
  }
};

struct PreviewRig : ManagerRig {
  std::vector<std::string> tails;
  std::function<void(std::size_t)> during;
  std::string out;
  PreviewRig() {
    file("TAM/TAM.EXE", "");
    m.dos.install_program("C:\\TAM\\PIXORAM.EXE", [this] {
      auto v = std::make_unique<RecordingViewer>();
      v->tails = &tails;
      v->during = during;
      return v;
    });
    s.start.drive = 2;
    s.start.directory = "TAM";
    s.start.recorded = true;
    m.dos.stdout_sink = [this](std::string_view t) { out += t; };
    EXPECT_TRUE(manager::append_batch_row(s, " a        gif ", "C:\\PICS", "/C", 1));
    EXPECT_TRUE(manager::append_batch_row(s, " b        pcx ", "D:\\", "/D/X", 1));
    EXPECT_TRUE(manager::append_batch_row(s, " c        tif ", "", "/T005", 1));
    s.right_box.selection = {3, 2, 1};
  }
};

TEST(Preview, RunsTheViewerOncePerEntryInSelectionOrder) {
  PreviewRig rig;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c)
      rig.s.tk.write_cell(static_cast<uint8_t>(r), static_cast<uint8_t>(c), 0x1E, static_cast<uint8_t>('a' + (r + c) % 26));
  const std::string before = rig.screen();
  manager::preview(rig.s);
  EXPECT_EQ(rig.tails, (std::vector<std::string>{"c.tif /T005", "D:\\b.pcx /D/X", "C:\\PICS\\a.gif /C"}));
  // The /D run's successor shows no echo line.
  EXPECT_NE(rig.out.find("pixoram.exe c.tif /T005"), std::string::npos) << rig.out;
  EXPECT_NE(rig.out.find("pixoram.exe D:\\b.pcx /D/X"), std::string::npos) << rig.out;
  EXPECT_EQ(rig.out.find("a.gif"), std::string::npos) << rig.out;
  EXPECT_EQ(rig.screen().substr(0, 6 * 81), before.substr(0, 6 * 81)) << "the screen comes back";
  EXPECT_EQ(rig.screen().substr(19 * 81), before.substr(19 * 81));
  EXPECT_EQ(rig.s.right_box.selection, (std::vector<uint16_t>{3, 2, 1}));
}

TEST(Preview, AKeyDuringARunStopsAfterIt) {
  PreviewRig rig;
  rig.during = [&](std::size_t run) {
    if (run == 2) rig.m.hw.keyboard.push('x');
  };
  manager::preview(rig.s);
  EXPECT_EQ(rig.tails.size(), 2u);
  EXPECT_FALSE(rig.m.bios.peek_key().has_value()) << "the key is read and dropped";
}

TEST(Preview, TheLongestTailPassesWholeAndTheViewerMustBeThere) {
  PreviewRig rig;
  rig.s.right_box.selection = {1};
  for (std::size_t i = 0; i < 14; ++i) rig.s.right_box.rows[1].bytes[i] = static_cast<uint8_t>(" abcdefgh gif "[i]);
  rig.s.batch[1].set_source("C:\\" + std::string(60, 'D') + "\\" + std::string(4, 'E'));
  rig.s.batch[1].set_switches("/P1024:768/D/U40/F40/T999/R31/A1300:1300/X");
  const std::string tail = manager::batch::command_tail(rig.s.right_box.rows[1], rig.s.batch[1]);
  ASSERT_EQ(tail.size(), 124u);
  manager::preview(rig.s);
  EXPECT_EQ(rig.tails, (std::vector<std::string>{tail}));

  PreviewRig none;
  none.s.start.directory = "ELSEWHERE";
  std::string shown;
  none.at_idle([&](pc::Hardware& hw) {
    shown = none.screen();
    hw.keyboard.push(' ');
  });
  manager::preview(none.s);
  EXPECT_TRUE(none.tails.empty());
  EXPECT_NE(shown.find("Cannot locate PIXORAM.EXE on current directory!"), std::string::npos) << shown;
}

using batchtest::small_pcx;

TEST(Bridge, ASavedBatchRunsAsASlideShow) {
  ManagerRig rig;
  rig.file("PICS/ONE.PCX", small_pcx(255));
  rig.file("PICS/TWO.PCX", small_pcx(128));
  rig.m.dos.install_program("C:\\PIXORAM.EXE", viewer::pixoram_program());
  std::string out;
  rig.m.dos.stdout_sink = [&](std::string_view t) { out += t; };
  ASSERT_TRUE(manager::append_batch_row(rig.s, " one      pcx ", "C:\\PICS", "/C/T001", 1000));
  ASSERT_TRUE(manager::append_batch_row(rig.s, " two      pcx ", "C:\\PICS", "/T001", 1000));
  rig.s.right_box.selection = {1, 2};
  for (int i = 0; i < 5; ++i) rig.key(ui::key::kDel);
  rig.type("SHOW.BAT");
  rig.keys({ui::key::kEnter, 'y'});
  manager::save_batch(rig.s);
  ASSERT_EQ(rig.read("show.bat"), "PIXORAM C:\\PICS\\one.pcx /C/T001\r\nPIXORAM C:\\PICS\\two.pcx /T001\r\n");

  rig.m.hw.pit.clear_tones();
  rig.m.dos.run_batch("C:\\SHOW.BAT");
  EXPECT_NE(out.find("PIXORAM C:\\PICS\\two.pcx /T001"), std::string::npos) << out;
  // Each picture shown ends with the viewer's two beeps.
  EXPECT_EQ(rig.m.hw.pit.tones().size(), 4u);
  EXPECT_TRUE(rig.m.hw.video.text_screen().text_mode) << "text mode again at the end";
}

// A viewer that cannot be loaded for want of memory (EXEC error 8) stops the run with the
// low-memory box over the restored screen, instead of nothing happening.
TEST(Preview, AViewerThatDoesNotFitEndsInTheLowMemoryBox) {
  PreviewRig rig;
  const pc::AllocResult probe = rig.m.dos.allocate(0xFFFF);
  ASSERT_TRUE(rig.m.dos.allocate(probe.largest).ax != 0);
  std::string shown;
  rig.at_idle([&](pc::Hardware& hw) {
    shown = rig.screen();
    hw.keyboard.push(' ');
  });
  manager::preview(rig.s);
  EXPECT_TRUE(rig.tails.empty());
  EXPECT_NE(shown.find("TAM has found insufficient memory"), std::string::npos) << shown;
  EXPECT_EQ(std::count(rig.out.begin(), rig.out.end(), '\n') + (rig.out.empty() ? 0 : 1), 1)
      << "one attempt, not one per entry: " << rig.out;
}

// Start-up keeps a heap behind the manager's image, so its memory probe sees what is left
// for the viewer; Preview gives the heap back before the viewer runs. Too little memory
// for the viewer is said at start and again at Preview, and nothing is run.
TEST(Preview, MemoryForTheViewerInAWholeRun) {
  struct Case {
    const char* free;
    bool runs;
  };
  for (const Case& c : {Case{"0x8000", true}, Case{"0x2000", false}}) {
    program_rig::Rig rig("vga", {{"mouse", "no"}, {"memory.free_paragraphs", c.free}}, false);
    uint16_t viewer_found = 0;
    int runs = 0;
    struct Probe : pc::Program {
      uint16_t* found;
      int* runs;
      void main(pc::Process& p) override {
        ++*runs;
        *found = p.machine.dos.allocate(0xFFFF).largest;
      }
    };
    rig.machine().dos.install_program("C:\\PIXORAM.EXE", [&] {
      auto v = std::make_unique<Probe>();
      v->found = &viewer_found;
      v->runs = &runs;
      return v;
    });
    rig.add_file("a.gif", "GIF89a");
    std::string script;
    for (const char* l : {"key Esc",  // the start-up warning, when there is one
                          "key Right", "key Down", "key Down", "key Down", "key Enter", "key Enter",
                          "key Enter", "key Up", "key Up", "key Up", "key Enter",       // Select all, Add to
                          "key Right", "key Down", "key Down", "key Down", "key Enter", "key Enter",
                          "key Enter",                                                  // right box: all
                          "key Down", "key Down", "key Enter"})                         // Preview
      script += std::string(l) + "\n";
    const program_rig::Run run = rig.run("TAM.EXE", "", script);
    EXPECT_EQ(runs, c.runs ? 1 : 0) << c.free << run.last.dump();
    if (c.runs) {
      EXPECT_GT(viewer_found, 0x8000 - 0x800) << "the manager's heap was given back: " << std::hex << viewer_found;
    } else {
      EXPECT_NE(run.last.dump().find("TAM has found insufficient memory"), std::string::npos)
          << run.last.dump();
    }
  }
}

}  // namespace
