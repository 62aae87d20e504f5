// The executables' common main: host problems end the run with one line and status 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "apps/testcard/testcard.h"
#include "platform/host/app.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string err;
};

Outcome run_main(std::vector<std::string> args) {
  AppSpec spec;
  spec.name = "testcard";
  spec.dos_program_name = "TESTCARD.EXE";
  spec.factory = [] { return make_test_card(); };
  args.insert(args.begin(), "testcard");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  int status = host_main(static_cast<int>(args.size()), argv.data(), spec);
  testing::internal::GetCapturedStdout();
  return {status, testing::internal::GetCapturedStderr()};
}

class HostMain : public testing::Test {
 protected:
  void SetUp() override {
    // One folder per test: ctest runs the tests of this fixture side by side.
    dir_ = fs::path(testing::TempDir()) /
           (std::string("host_main_test_") + testing::UnitTest::GetInstance()->current_test_info()->name());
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

  Outcome used_up = run_main({"--script=" + file("one.scr", "key Space\n")});
  EXPECT_EQ(used_up.status, 3);
  EXPECT_EQ(used_up.err,
            "testcard: the script is used up and the program is waiting for input at a "
            "640x480 graphics screen (script line 1)\n");
}

}  // namespace
}  // namespace pc
