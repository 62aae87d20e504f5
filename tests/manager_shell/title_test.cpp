// tam's title names the host file behind the entry under its cursor: the boxes show 8.3
// names, and two long host names can look alike there (HOLIDA~1.TIF, HOLIDA~2.TIF). Run as
// the executable runs it, so what is checked is what the frontend is told.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "manager/shell/program.h"
#include "platform/host/headless.h"
#include "platform/host/host_run.h"
#include "platform/host/host_session.h"
#include "tests/dos/dos_fixture.h"
#include "viewer/control/main_flow.h"

namespace {

namespace fs = std::filesystem;
using Subjects = std::vector<std::string>;

class SubjectRecorder : public pc::HeadlessFrontend {
 public:
  using pc::HeadlessFrontend::HeadlessFrontend;
  // The title's subject as it changes (a subject told again is one title).
  void set_subject(const std::string& subject) override {
    if (subjects.empty() || subjects.back() != subject) subjects.push_back(subject);
  }
  Subjects subjects;
};

pc::AppSpec tam_spec() {
  pc::AppSpec spec;
  spec.name = "tam";
  spec.dos_program_name = "TAM.EXE";
  spec.factory = manager::tam_program();
  spec.other_programs = {{"PIXORAM.EXE", viewer::pixoram_program()}};
  spec.text_program = true;
  spec.takes_dos_command_line = false;
  return spec;
}

struct TitleRun {
  int status = 0;
  Subjects subjects;
  std::string last_screen;
};

// tam with `folder` as C:, run headless on a script; the host's lines are not looked at.
TitleRun run_tam(const std::string& folder, const std::string& script,
                 std::vector<std::pair<std::string, std::string>> settings) {
  const pc::AppSpec spec = tam_spec();
  pc::HostOptions opt;
  opt.display = pc::DisplayChoice::None;
  opt.drives = {{'C', folder, false}};
  opt.settings = std::move(settings);
  pc::HostSession session;
  TitleRun r;
  if (std::string e = pc::prepare_session(spec, opt, pc::TimeMode::Virtual, session); !e.empty()) {
    ADD_FAILURE() << e;
    return r;
  }
  SubjectRecorder fe(*session.machine, script);
  ::testing::internal::CaptureStderr();
  r.status = pc::run_session(spec, opt, pc::DisplayChoice::None, session, fe);
  ::testing::internal::GetCapturedStderr();
  r.subjects = fe.subjects;
  r.last_screen = pc::text_dump(session.machine->hw.video.text_screen());
  return r;
}

std::string keys(const std::vector<std::string>& names) {
  std::string t;
  for (const auto& n : names) t += "key " + n + "\n";
  return t;
}

class TamTitle : public ::testing::Test {
 protected:
  TamTitle() {
    // C:\ lists the drive C:, SUMMER~1, HOLIDA~1.TIF, HOLIDA~2.TIF, pixoram.exe, plain.gif
    // and tam.exe, in that order.
    for (const char* n : {"Holiday Photo 1993.tif", "holiday-1993.tiff", "plain.gif",
                          "Summer Trips/Beach at Dawn.gif"})
      dostest::write_file(dir / n, n);
  }
  dostest::TempDir dir;
};

TEST_F(TamTitle, TheCursorBarNamesTheHostFileOfEachEntryInBothBoxes) {
  const std::string script = keys({
      "Down", "Down", "Down",  // SUMMER~1, HOLIDA~1.TIF, HOLIDA~2.TIF
      "Ins",                   // selects HOLIDA~2.TIF and moves on to pixoram.exe
      "Down",                  // plain.gif
      "Up", "Up",              // pixoram.exe, HOLIDA~2.TIF
      "Up", "Ins",             // HOLIDA~1.TIF selected; on to HOLIDA~2.TIF again
      "Home", "Right",         // C:, then the Add to button: the title stays
      "Enter",                 // both join the batch, HOLIDA~2.TIF first
      "Right", "Right",        // Load Batch, then the batch's first entry
      "Down", "Down",          // HOLIDA~1.TIF, then a blank row
  });
  const TitleRun r = run_tam(dir.path(), script, {{"mouse", "no"}});
  EXPECT_EQ(r.status, 3) << r.last_screen;  // waiting for more keys
  EXPECT_EQ(r.subjects, (Subjects{"", "Summer Trips", "Holiday Photo 1993.tif",
                                  "holiday-1993.tiff", "", "plain.gif", "",
                                  "holiday-1993.tiff", "Holiday Photo 1993.tif",
                                  "holiday-1993.tiff", "", "holiday-1993.tiff",
                                  "Holiday Photo 1993.tif", ""}))
      << r.last_screen;
  // The DOS screen still shows the aliases alone.
  EXPECT_NE(r.last_screen.find("holida~1 tif"), std::string::npos) << r.last_screen;
  EXPECT_EQ(r.last_screen.find("Holiday"), std::string::npos) << r.last_screen;
}

TEST_F(TamTitle, InAFolderParentAndDrivesNameNothingAndFilesTheirHostNames) {
  // Enter on SUMMER~1: inside, C:, .. (the cursor's row), BEACHA~1.GIF and blank rows.
  const TitleRun r = run_tam(dir.path(), keys({"Down", "Enter", "Down", "Down", "Up", "Up", "Up"}),
                             {{"mouse", "no"}});
  EXPECT_EQ(r.status, 3) << r.last_screen;
  EXPECT_EQ(r.subjects, (Subjects{"", "Summer Trips", "", "Beach at Dawn.gif", "",
                                  "Beach at Dawn.gif", ""}))
      << r.last_screen;
}

TEST_F(TamTitle, WithAMouseTheTitleFollowsTheEntryUnderThePointer) {
  // Line 3 of the left box (row 9, HOLIDA~2.TIF), then over to the buttons: the title
  // keeps the last entry it named.
  const TitleRun r = run_tam(dir.path(), "mouse 5 9\nticks 5\nmouse 35 9\nticks 5\n", {});
  EXPECT_EQ(r.status, 3) << r.last_screen;
  ASSERT_FALSE(r.subjects.empty());
  EXPECT_EQ(r.subjects.back(), "holiday-1993.tiff") << r.last_screen;
}

}  // namespace
