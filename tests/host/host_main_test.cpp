// The executables' common main: host problems end the run with one line and status 2.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "apps/testcard/testcard.h"
#include "platform/host/app.h"
#include "platform/host/frontend.h"
#include "platform/machine.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string err;
  std::string out;
};

// A program that says what it was given: its command tail, and whether the file its first
// word names opens ("OPEN=ok" or "OPEN=error N"); with /c whether it can be made
// ("CREATE=ok" or "CREATE=error N"). With /k it ends at the first key, a Ctrl-C left in the
// keyboard buffer. With /e it prints two texts without a line end and
// moves the cursor between them. With /w it makes C:\PART.TMP, which it
// removes again however it is left, and raises signal N (/wN), as a user's Ctrl-C in the
// shell or a kill would.
class Probe : public Program {
 public:
  void main(Process& p) override {
    Dos& dos = p.machine.dos;
    dos.print_string("TAIL=" + p.command_tail + "\r\n$");
    std::string first = p.command_tail.substr(p.command_tail.find_first_not_of(' ') == std::string::npos ? p.command_tail.size() : p.command_tail.find_first_not_of(' '));
    first = first.substr(0, first.find_first_of(" /"));
    if (!first.empty()) {
      DosResult r = dos.open(first, 0);
      dos.print_string(r.ok() ? std::string("OPEN=ok\r\n$") : "OPEN=error " + std::to_string(r.ax) + "\r\n$");
      if (r.ok()) dos.close(r.ax);
    }
    if (p.command_tail.find("/c") != std::string::npos) {
      DosResult r = dos.create(first, 0);
      dos.print_string(r.ok() ? std::string("CREATE=ok\r\n$") : "CREATE=error " + std::to_string(r.ax) + "\r\n$");
      if (r.ok()) dos.close(r.ax);
    }
    if (p.command_tail.find("/e") != std::string::npos) {
      // Two texts without a line end, the cursor moved between them, as an echo before
      // each screen of a run of pictures is printed.
      dos.print_string("ONE$");
      p.machine.video.set_cursor_position(0, 5, 0);
      dos.print_string("TWO$");
    }
    if (p.command_tail.find("/k") != std::string::npos) {
      // Ends on a key, and leaves a Ctrl-C in the buffer as the viewer does.
      while (!p.machine.bios.peek_key()) {
      }
      if ((*p.machine.bios.peek_key() & 0xFF) != 0x03) p.machine.bios.read_key();
      return;
    }
    const size_t w = p.command_tail.find("/w");
    if (w == std::string::npos) return;
    const int sig = std::atoi(p.command_tail.c_str() + w + 2);
    struct Unfinished {
      Dos& dos;
      ~Unfinished() { dos.remove("C:\\PART.TMP"); }
    } guard{dos};
    DosResult h = dos.create("C:\\PART.TMP", 0);
    if (h.ok()) dos.close(h.ax);
    std::raise(sig);
    for (;;) p.machine.bios.read_key();
  }
};

Outcome run_main(std::vector<std::string> args, bool probe = false) {
  AppSpec spec;
  spec.name = "testcard";
  spec.dos_program_name = "TESTCARD.EXE";
  spec.factory = [] { return make_test_card(); };
  spec.batch_option = true;
  if (probe) {
    spec.name = "probe";
    spec.dos_program_name = "PROBE.EXE";
    spec.factory = [] { return std::make_unique<Probe>(); };
  }
  args.insert(args.begin(), spec.name);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  int status = host_main(static_cast<int>(args.size()), argv.data(), spec);
  std::string out = testing::internal::GetCapturedStdout();
  return {status, testing::internal::GetCapturedStderr(), out};
}

class HostMain : public testing::Test {
 protected:
  void SetUp() override {
    // One folder per test and process: ctest runs the tests of this fixture side by side, and
    // another build's test run can run the same test at the same time.
    dir_ = fs::path(testing::TempDir()) /
           (std::string("host_main_test_") + testing::UnitTest::GetInstance()->current_test_info()->name() +
            "_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY"}) {
      if (const char* s = std::getenv(v)) saved_.emplace_back(v, s);
      unsetenv(v);
    }
  }
  void TearDown() override {
    for (const auto& [k, v] : saved_) setenv(k.c_str(), v.c_str(), 1);
    fs::remove_all(dir_);
  }
  std::string file(const std::string& name, const std::string& text) {
    std::string p = (dir_ / name).string();
    std::ofstream(p) << text;
    return p;
  }
  fs::path dir_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(HostMain, HostProblemsGiveOneLineAndStatus2) {
  const std::string a_file = file("plain.txt", "not a folder");
  const std::string bad_script = file("bad.scr", "key Esc\nclick 1 2\n");
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"--display=window"}, "no display for --display=window"},
      {{"--display=none", "--set", "font_dir=/nonexistent-fonts"}, "cannot read font /nonexistent-fonts/"},
      {{"--display=none", "--drive", "D=/nonexistent-folder"}, "cannot mount /nonexistent-folder as drive D: there is no such folder"},
      {{"--display=none", "--drive", "E=" + a_file}, "as drive E: it is not a folder"},
      {{"--script=" + bad_script}, "line 2: unknown event \"click\""},
      {{"--script=/nonexistent-folder/s.scr"}, "cannot read the script"},
      {{"--display=none", "--set", "no_such_key=1"}, "no_such_key"},
      {{"--screenshot=/nonexistent-folder/x.png"}, "cannot write the screenshot"},
      {{"--display=tv"}, "--display takes window, terminal or none"},
      {{"--display=none", "--set", "floppy.a=/no/such/dir"}, "floppy.a: no such folder: /no/such/dir"},
      {{"--display=none", "--set", "floppy.b=/no/such/dir:ro"}, "floppy.b: no such folder: /no/such/dir"},
      {{"--screenshot=card.jpg"}, "--screenshot takes a .png file"},
      {{"card.gif", "--display=none"}, "host options come first"},
      // No display, and standard output is not a terminal here (it is captured).
      {{"pic.gif"}, "no display ($DISPLAY is not set) and standard output is not a terminal"},
  };
  for (const auto& c : cases) {
    Outcome o = run_main(c.args);
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err.rfind("testcard: ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    ASSERT_FALSE(o.err.empty());
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "one line only: " << o.err;
  }
}

TEST_F(HostMain, ScreenshotRunEndsCleanlyAndAUsedUpScriptWithStatus3) {
  const std::string shot = (dir_ / "card.txt").string();
  Outcome o = run_main({"--screenshot=" + shot});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  std::ifstream in(shot);
  std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(dump.find("Test card: text mode 3"), std::string::npos) << dump;

  // Without a display and without input: no word of a script nobody gave.
  Outcome none = run_main({"--display=none"});
  EXPECT_EQ(none.status, 3);
  EXPECT_EQ(none.err,
            "testcard: the program waits for input and this run gives none (see --script and "
            "--screenshot) at the text screen whose row 1 reads \"Test card: text mode 3, 80 x 25, 16 colours\"\n");

  Outcome used_up = run_main({"--script=" + file("one.scr", "key Space\n")});
  EXPECT_EQ(used_up.status, 3);
  EXPECT_EQ(used_up.err,
            "testcard: the script is used up and the program is waiting for input at a "
            "640x480 graphics screen (script line 1)\n");
}

// Host paths on the command line as the program receives them, and whether it can open them.
TEST_F(HostMain, HostPathsReachTheProgramAsDosPaths) {
  file("pic.gif", "GIF");
  fs::create_directories(dir_ / "pics");
  file("pics/one.gif", "GIF");
  // A folder deeper than DOS's 63 characters below the drive that holds it.
  fs::path deep = dir_;
  for (int i = 0; i < 8; ++i) deep /= "folder" + std::to_string(i) + "x";
  fs::create_directories(deep);
  std::ofstream(deep / "deep.gif") << "GIF";
  const std::string here = fs::current_path().string();
  fs::current_path(dir_);
  struct Case {
    std::vector<std::string> args;
    const char* tail;  // what the program is given
    bool opens;
  };
  const Case cases[] = {
      {{"pic.gif", "/u", "/f", "/t5"}, "TAIL=C:\\PIC.GIF /u /f /t5", true},
      {{"pic.gif/u/f/t5"}, "TAIL=C:\\PIC.GIF/u/f/t5", true},
      {{"pics/one.gif/x"}, "TAIL=C:\\PICS\\ONE.GIF/x", true},
      {{"pics/*.gif", "/t1"}, "TAIL=C:\\PICS\\*.GIF /t1", false},
      {{(dir_ / "pics" / "*.gif").string()}, "TAIL=C:\\PICS\\*.GIF", false},
      {{"/t5", "/i"}, "TAIL=/t5 /i", false},
      {{"--drive", "D=" + dir_.string(), (deep / "deep.gif").string()}, "TAIL=E:\\DEEP.GIF", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    std::vector<std::string> args = {"--display=none"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Outcome o = run_main(args, true);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find(std::string(c.tail) + "\r\n"), std::string::npos) << o.out;
    if (c.opens) {
      EXPECT_NE(o.out.find("OPEN=ok"), std::string::npos) << o.out;
    }
  }
  fs::current_path(here);
}

// Read-only drives and write-protected floppies from the command line: nothing is written.
TEST_F(HostMain, ReadOnlyDrivesAndWriteProtectedFloppiesRefuseWrites) {
  fs::create_directories(dir_ / "disk");
  struct Case {
    std::vector<std::string> args;
    bool writes;
  };
  const Case cases[] = {
      {{"--drive", "D=" + (dir_ / "disk").string() + ":ro", "D:\\NEW.TXT /c"}, false},
      {{"--set", "floppy.a=" + (dir_ / "disk").string() + ":ro", "A:\\NEW.TXT /c"}, false},
      {{"--set", "floppy.b=" + (dir_ / "disk").string() + ":ro", "B:\\NEW.TXT /c"}, false},
      {{"--drive", "D=" + (dir_ / "disk").string(), "D:\\NEW.TXT /c"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    fs::remove(dir_ / "disk" / "NEW.TXT");
    fs::remove(dir_ / "disk" / "new.txt");
    std::vector<std::string> args = {"--display=none"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Outcome o = run_main(args, true);
    EXPECT_EQ(o.out.find("CREATE=ok") != std::string::npos, c.writes) << o.out << o.err;
    EXPECT_EQ(!fs::is_empty(dir_ / "disk"), c.writes);
  }
}

// A batch file given by host path runs from its own folder. Inside the current folder C:
// stays the current folder, so the absolute lines a batch saved there holds find their
// pictures as well as its relative lines; outside it, its folder is C:.
TEST_F(HostMain, BatchFileByHostPathRunsFromItsFolder) {
  fs::create_directories(dir_ / "work" / "pics");
  fs::create_directories(dir_ / "elsewhere");
  file("work/pics/a.gif", "GIF");
  file("work/pics/show.bat", "PROBE C:\\PICS\\A.GIF\r\nPROBE A.GIF\r\n");
  file("work/top.bat", "PROBE C:\\PICS\\A.GIF\r\nPROBE PICS\\A.GIF\r\n");
  file("elsewhere/b.gif", "GIF");
  file("elsewhere/show.bat", "PROBE C:\\B.GIF\r\nPROBE B.GIF\r\n");
  const std::string here = fs::current_path().string();
  fs::current_path(dir_ / "work");
  struct Case {
    std::string batch;
    const char* prompt;  // the folder the lines run from, as the echo shows it
  };
  const Case cases[] = {
      {"pics/show.bat", "C:\\PICS>"},
      {(dir_ / "work" / "pics" / "show.bat").string(), "C:\\PICS>"},
      {"top.bat", "C:\\>"},
      {"../elsewhere/show.bat", "C:\\>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.batch);
    Outcome o = run_main({"--display=none", "--batch", c.batch}, true);
    EXPECT_EQ(o.status, 0) << o.err;
    size_t opened = 0;
    for (size_t at = o.out.find("OPEN=ok"); at != std::string::npos; at = o.out.find("OPEN=ok", at + 1))
      ++opened;
    EXPECT_EQ(opened, 2u) << o.out;
    EXPECT_NE(o.out.find(std::string(c.prompt) + "PROBE"), std::string::npos) << o.out;
  }
  fs::current_path(here);
}

// What the program prints reaches standard output as it is, and a headless run's standard
// error a line for each line it printed, so that a script can tell what happened.
TEST_F(HostMain, HeadlessRunRepeatsTheProgramsLinesOnStandardError) {
  Outcome o = run_main({"--display=none", "MISSING.GIF"}, true);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "TAIL=MISSING.GIF\r\nOPEN=error 2\r\n");
  EXPECT_EQ(o.err, "probe: TAIL=MISSING.GIF\nprobe: OPEN=error 2\n");

  // Texts the cursor was moved between are lines of their own, on standard output too; a
  // batch file's echo of a command comes only before what that command printed.
  fs::current_path(dir_);
  file("show.bat", "PROBE X.GIF /e\r\nREM quiet\r\n");
  Outcome b = run_main({"--display=none", "--batch", "show.bat"}, true);
  EXPECT_EQ(b.status, 0) << b.err;
  EXPECT_NE(b.out.find("ONE\r\nTWO"), std::string::npos) << b.out;
  EXPECT_EQ(b.err,
            "probe: C:\\>PROBE X.GIF /e\nprobe: TAIL= X.GIF /e\nprobe: OPEN=error 2\nprobe: ONE\n"
            "probe: TWO\n");
}

// One Ctrl-C ends a list of files from the shell, whichever file it comes in, with status
// 130 and a line that says so; other keys end one file each.
TEST_F(HostMain, OneCtrlCEndsAListOfFiles) {
  fs::current_path(dir_);
  for (const char* f : {"a.gif", "b.gif", "c.gif"}) file(f, "GIF");
  struct Case {
    const char* script;
    int status;
    int runs;
    const char* last_line;
  };
  const Case cases[] = {
      {"key Ctrl-C\n", 130, 1, "probe: Ctrl-C ended the list of 3 files after 1\n"},
      {"key Space\nkey Ctrl-C\n", 130, 2, "probe: Ctrl-C ended the list of 3 files after 2\n"},
      {"key Space\nkey Space\nkey Ctrl-C\n", 130, 3, "probe: Ctrl-C ended the list of 3 files after 3\n"},
      {"key Space\nkey Space\nkey Space\n", 0, 3, "probe: OPEN=ok\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Outcome o = run_main({"--script=" + file("keys.scr", c.script), "a.gif", "b.gif", "c.gif", "/k"}, true);
    EXPECT_EQ(o.status, c.status) << o.err;
    size_t runs = 0;
    for (size_t at = o.out.find("TAIL="); at != std::string::npos; at = o.out.find("TAIL=", at + 1)) ++runs;
    EXPECT_EQ(runs, static_cast<size_t>(c.runs)) << o.out;
    const std::string last = c.last_line;
    ASSERT_GE(o.err.size(), last.size()) << o.err;
    EXPECT_EQ(o.err.substr(o.err.size() - last.size()), last) << o.err;
  }
}

// A signal unwinds the running program, whose own cleanup runs, and the run ends with
// 128 + the signal.
TEST_F(HostMain, SignalsEndTheRunInOrder) {
  fs::current_path(dir_);
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    Outcome o = run_main({"--display=none", "X /w" + std::to_string(sig)}, true);
    EXPECT_EQ(o.status, 128 + sig) << o.err;
    EXPECT_FALSE(fs::exists(dir_ / "PART.TMP")) << "the program's cleanup did not run";
    const std::string last = "probe: ended by signal " + std::to_string(sig) + "\n";
    ASSERT_GE(o.err.size(), last.size());
    EXPECT_EQ(o.err.substr(o.err.size() - last.size()), last) << o.err;
    EXPECT_EQ(stop_signal(), sig);
  }
  // The next run is not stopped by the last one's signal.
  Outcome next = run_main({"--display=none", "X"}, true);
  EXPECT_EQ(next.status, 0) << next.err;
  clear_stop();
}

}  // namespace
}  // namespace pc
