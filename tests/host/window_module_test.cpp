// The window module is found where the build puts it and loaded the way the executables
// load it; when it cannot be, the reason is one line that names what went wrong.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/window.h"
#include "platform/machine.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

TEST(HostWindowModule, LoadsFromNextToTheExecutableOrItsLibFolder) {
  const std::vector<std::string> paths = window_module_paths();
  ASSERT_EQ(paths.size(), 3u);
  const fs::path exe_dir = fs::read_symlink("/proc/self/exe").parent_path();
  EXPECT_EQ(fs::path(paths[0]), exe_dir / kWindowModuleFile);
  EXPECT_EQ(fs::path(paths[1]), exe_dir.parent_path() / "lib" / kWindowModuleFile);
  // Where make install puts it.
  EXPECT_EQ(fs::path(paths[2]), exe_dir.parent_path() / "lib" / "pixoram" / kWindowModuleFile);

  // Every symbol of the module binds to this executable's machine, and the frontend it
  // makes is one: made, not opened (that needs a display), and dropped again.
  Machine m;
  std::string error = "not cleared";
  std::unique_ptr<WindowHost> fe = load_window_frontend(paths, m, WindowOptions{}, error);
  ASSERT_TRUE(fe) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(fe->stderr_text(), "");
  fe.reset();
  EXPECT_EQ(m.hw.host, nullptr);
}

TEST(HostWindowModule, FailuresAreOneLineWithTheReason) {
  // The process's own: another build's test run can run this test at the same time.
  const fs::path dir = fs::path(testing::TempDir()) / ("window_module_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string missing = (dir / "missing" / kWindowModuleFile).string();
  const std::string not_elf = (dir / kWindowModuleFile).string();
  std::ofstream(not_elf) << "not a shared object\n";

  struct Case {
    std::vector<std::string> paths;
    std::vector<std::string> says;
  };
  const Case cases[] = {
      {{missing}, {missing, "cannot open shared object file"}},
      // A file that is there and does not load says more than a place where none is.
      {{missing, not_elf}, {not_elf}},
      {{}, {"no place to look for libpt_window.so"}},
      // A library that loads but is not the window module.
      {{"libz.so.1"}, {"pt_make_window_frontend"}},
  };
  Machine m;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.paths.empty() ? "(none)" : c.paths.back());
    std::string error;
    EXPECT_FALSE(load_window_frontend(c.paths, m, WindowOptions{}, error));
    EXPECT_EQ(error.rfind("cannot load the window frontend: ", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    for (const auto& s : c.says) EXPECT_NE(error.find(s), std::string::npos) << error;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pc
