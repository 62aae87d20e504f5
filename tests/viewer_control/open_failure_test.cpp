// A picture that cannot be opened, and disk errors while the picture file is in use: the
// critical-error window with the answers the picture reader's context allows.
#include <gtest/gtest.h>

#include <functional>

#include "viewer/control/main_flow.h"
#include "viewer/core/viewer.h"
#include "viewer/core/open_failure.h"
#include "viewer_run.h"

namespace {

using viewer_test::row_text;
using viewer_test::ViewerRun;

// Every text screen the run showed, as one string per screen.
std::vector<std::string> screen_texts(const ViewerRun& run) {
  std::vector<std::string> out;
  for (const pc::TextScreen& s : run.screens) {
    std::string t;
    for (int r = 0; r < s.rows; ++r) t += row_text(s, r) + "\n";
    out.push_back(t);
  }
  return out;
}

bool shows(const std::string& screen, const std::string& text) {
  return screen.find(text) != std::string::npos;
}

TEST(ControlOpenFailure, ReportNamesTheAreaAndTheDriveOfThePath) {
  struct Case {
    const char* path;
    uint16_t dos_error;
    uint8_t ah, al;
  };
  const Case cases[] = {
      {"C:\\PICS\\A.GIF", 2, 0x06, 2},  // file not found: files area
      {"a:pic.gif", 3, 0x00, 0},        // path not found: DOS area; either letter case
      {"\\PICS\\A.GIF", 2, 0x06, 3},    // the current drive (D: here)
      {"PIC.GIF", 2, 0x06, 3},          // a letter without its colon is no drive
      {"..\\PIC.GIF", 2, 0x06, 3},
      {"1:PIC.GIF", 2, 0x06, 0xFF},     // no drive letter at all
  };
  for (const Case& c : cases) {
    const viewer::OpenFailureReport r = viewer::open_failure_report(c.path, c.dos_error, 3);
    EXPECT_EQ(r.ah, c.ah) << c.path;
    EXPECT_EQ(r.al, c.al) << c.path;
    EXPECT_EQ(r.di, 0x0B) << c.path;
  }
}

TEST(ControlOpenFailure, MissingPictureShowsTheWindowWithTerminateOnly) {
  struct Case {
    const char* tail;
    const char* drive_line;
  };
  const Case cases[] = {
      {"NOPE.GIF", " Drive C            : Error Reading Files Area"},
      {"C:\\NODIR\\NOPE.GIF", " Drive C            : Error Reading MS-DOS Area"},
  };
  for (const Case& c : cases) {
    ViewerRun run;
    // "r" shows the registers of the failed open; Enter chooses Terminate.
    EXPECT_EQ(run.run(c.tail, "key r\nkey Enter\n"), 0) << c.tail;
    const auto screens = screen_texts(run);
    ASSERT_GE(screens.size(), 2u) << c.tail;
    const std::string& window = screens[0];
    EXPECT_TRUE(shows(window, " Error Code         : Read Fault")) << window;
    EXPECT_TRUE(shows(window, c.drive_line)) << window;
    EXPECT_TRUE(shows(window, " Recommended Action : Check input data ")) << window;
    EXPECT_TRUE(shows(window, "Terminate PIXORAM")) << window;
    EXPECT_FALSE(shows(window, "Retry ")) << window;
    EXPECT_FALSE(shows(window, "Return to PIXORAM")) << window;
    // The open left its DOS error in AX and the carry flag set.
    const uint16_t dos_error = shows(c.drive_line, "MS-DOS") ? 3 : 2;
    EXPECT_TRUE(shows(screens[1], "AX = 000" + std::to_string(dos_error) + " ")) << screens[1];
    EXPECT_TRUE(shows(screens[1], "Flags = --I-----C")) << screens[1];
    // No decoder ran; the run ended in text mode with nothing printed.
    EXPECT_EQ(run.m.hw.pit.tones().size(), 0u);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.m.hw.video.text_screen().text_mode);
  }
}

// The Recorder that takes the disk out of drive A: once the first picture is on the screen.
class Ejector : public viewer_test::Recorder {
 public:
  using viewer_test::Recorder::Recorder;
  void on_idle(pc::Hardware& hw, bool clock_was_read) override {
    if (!hw.video.text_screen().text_mode) hw.floppy.eject(0);
    viewer_test::Recorder::on_idle(hw, clock_was_read);
  }
};

TEST(ControlOpenFailure, TerminateStopsARunningShow) {
  pc::MachineConfig cfg;
  ViewerRun host;  // only for its folder
  const auto disk = host.dir / "disk";
  std::filesystem::create_directory(disk);
  for (const char* name : {"A.GIF", "B.GIF"}) std::ofstream(disk / name) << viewer_test::solid_gif(0, 0, 255);
  cfg.set("floppy.a", disk.string());
  ViewerRun show(cfg);
  // The first picture is shown and the disk goes; a key moves on to B.GIF, whose open
  // meets "not ready": Retry and Terminate. Terminate (Right, Enter) ends the show at once.
  Ejector fe(show.m, "key a\nkey Right\nkey Enter\n");
  EXPECT_EQ(fe.run([&] { show.m.dos.run("C:\\PIXORAM.EXE", "A:*.GIF"); }), 0);
  show.screens = std::move(fe.screens);
  const auto screens = screen_texts(show);
  ASSERT_FALSE(screens.empty());
  const std::string& window = screens.back();
  EXPECT_TRUE(shows(window, " Drive Not Ready")) << window;
  EXPECT_TRUE(shows(window, "Retry")) << window;
  EXPECT_FALSE(shows(window, "Return to PIXORAM")) << window;
  EXPECT_EQ(show.out, "");  // no end-of-show message
  EXPECT_EQ(show.m.hw.pit.tones().size(), 2u);  // one picture shown
  EXPECT_TRUE(show.m.hw.video.text_screen().text_mode);
}

TEST(ControlOpenFailure, EmptyFloppyOffersRetryWhileOpeningAndAPictureOnADiskIsShown) {
  pc::MachineConfig cfg;
  cfg.set("floppy.a", "empty");
  ViewerRun run(cfg);
  run.file("PIC.GIF", viewer_test::solid_gif(255, 255, 0));
  // Retry meets the empty drive again; then Right and Enter choose Terminate.
  EXPECT_EQ(run.run("A:\\PIC.GIF /x", "key Enter\nkey Right\nkey Enter\n"), 0);
  const auto screens = screen_texts(run);
  ASSERT_FALSE(screens.empty());
  const std::string& window = screens[0];
  EXPECT_TRUE(shows(window, " Error Code         : Drive Not Ready")) << window;
  EXPECT_TRUE(shows(window, " Drive A ")) << window;
  EXPECT_TRUE(shows(window, "Retry")) << window;
  EXPECT_TRUE(shows(window, "Terminate PIXORAM")) << window;
  EXPECT_FALSE(shows(window, "Return to PIXORAM")) << window;  // the opening override
  EXPECT_TRUE(run.m.hw.video.text_screen().text_mode);
  EXPECT_EQ(run.m.bios.peek_key(), std::nullopt);  // the Right and Enter were used

  // The same run with a disk in the drive shows the picture (two beeps) and ends.
  run.m.hw.floppy.insert(0, run.dir.string());
  EXPECT_EQ(run.run("A:\\PIC.GIF", "key a\n"), 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.m.hw.pit.tones().size(), 2u);
}

// A program that starts the viewer up, puts the picture reader's context in place and then
// meets a disk error: the window's answers follow the context.
class ContextProbe : public pc::Program {
 public:
  ContextProbe(viewer::FileErrorContext context, std::function<void(viewer::Viewer&)>* after)
      : context_(context), after_(after) {}
  void main(pc::Process& process) override {
    auto v = std::make_unique<viewer::Viewer>(process);
    viewer::start_up(*v);
    v->decoders.error_context = context_;
    v->m.dos.open("A:\\PIC.GIF", 0);
    (*after_)(*v);
    v->m.dos.exit(0);
  }

 private:
  viewer::FileErrorContext context_;
  std::function<void(viewer::Viewer&)>* after_;
};

TEST(ControlOpenFailure, ReaderContextChoosesTheWindowsAnswers) {
  using Ctx = viewer::FileErrorContext;
  struct Case {
    Ctx context;
    std::vector<std::string> buttons;  // shown
    std::vector<std::string> absent;
    const char* action;
  };
  const Case cases[] = {
      {Ctx::None, {"Retry", "Terminate PIXORAM", "Return to PIXORAM"}, {}, "Correct error then Retry"},
      {Ctx::OpeningPicture, {"Retry", "Terminate PIXORAM"}, {"Return to PIXORAM"}, "Correct error then Retry"},
      {Ctx::DecodingPicture, {"Terminate PIXORAM"}, {"Retry ", "Return to PIXORAM"},
       "Exit PIXORAM and refer to Manual"},
  };
  for (const Case& c : cases) {
    pc::MachineConfig cfg;
    cfg.set("floppy.a", "empty");
    ViewerRun run(cfg);
    bool came_back = false;
    Ctx after_answer = c.context;
    std::function<void(viewer::Viewer&)> after = [&](viewer::Viewer& v) {
      came_back = true;
      after_answer = v.decoders.error_context;
    };
    run.m.dos.install_program("C:\\PROBE.EXE", [&] { return std::make_unique<ContextProbe>(c.context, &after); });
    // With no Return offered, End picks Terminate; with it, End picks Return (Fail).
    {
      viewer_test::Recorder fe(run.m, "key End\nkey Enter\n");
      EXPECT_EQ(fe.run([&] { run.m.dos.run("C:\\PROBE.EXE", "A:\\PIC.GIF /x"); }), 0);
      run.screens = std::move(fe.screens);
    }
    const auto screens = screen_texts(run);
    ASSERT_FALSE(screens.empty());
    for (const std::string& b : c.buttons) EXPECT_TRUE(shows(screens[0], b)) << b << "\n" << screens[0];
    for (const std::string& b : c.absent) EXPECT_FALSE(shows(screens[0], b)) << b << "\n" << screens[0];
    EXPECT_TRUE(shows(screens[0], c.action)) << screens[0];
    if (c.context == Ctx::None) {
      // Return fails the call; the program goes on.
      EXPECT_TRUE(came_back);
      EXPECT_EQ(after_answer, Ctx::None);
    } else {
      // Terminate ends the viewer through its exit: text mode, no return to the caller.
      EXPECT_FALSE(came_back);
      EXPECT_TRUE(run.m.hw.video.text_screen().text_mode);
    }
  }
}

}  // namespace
