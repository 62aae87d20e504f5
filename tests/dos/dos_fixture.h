/*
 * Lets a test look at the same files from both sides: DOS calls on the machine, and plain host
 * file functions on the temporary folder behind drive C:. DosTest mounts the folder, selects the
 * drive and gathers DOS standard output in a string. A lambda passed through the program helper
 * becomes a factory that install_program can place on the drive.
 */
#pragma once
// A machine with a scratch host folder mounted as C:, and small programs made of lambdas.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/machine.h"

namespace dostest {

namespace fs = std::filesystem;

class LambdaProgram : public pc::Program {
 public:
  LambdaProgram(std::function<void(pc::Process&)> f, uint16_t heap)
      : f_(std::move(f)), heap_(heap) {}
  void main(pc::Process& p) override { f_(p); }
  uint16_t startup_heap_paragraphs() const override { return heap_; }

 private:
  std::function<void(pc::Process&)> f_;
  uint16_t heap_;
};

// heap: paragraphs the program's start-up keeps behind its image (pc::kKeepAllMemory: all).
inline pc::ProgramFactory program(std::function<void(pc::Process&)> f, uint16_t heap = 0) {
  return [f, heap] { return std::make_unique<LambdaProgram>(f, heap); };
}

class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer.
    std::string t = (fs::temp_directory_path() / "dos_test_XXXXXX").string();
    path_ = ::mkdtemp(t.data());
  }
  // Links are skipped because fs::permissions follows them and could change a target outside the
  // tree.
  ~TempDir() {
    std::error_code ec;
    // Undo read-only folders so the tree can go.
    for (auto it = fs::recursive_directory_iterator(path_, ec); it != fs::recursive_directory_iterator(); it.increment(ec))
      if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

 private:
  std::string path_;
};

inline void write_file(const std::string& path, const std::string& content) {
  fs::create_directories(fs::path(path).parent_path());
  // The temporary stream closes at the end of this statement, so the bytes can be read on return.
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DosTest : public ::testing::Test {
 protected:
  explicit DosTest(pc::MachineConfig cfg = {}) : m(std::move(cfg)) {
    m.dos.stdout_sink = [this](std::string_view t) { out += t; };
    EXPECT_TRUE(m.dos.mount('C', c.path()).ok());
    m.dos.select_drive(2);
  }

  // Names found by find first/next, in order.
  std::vector<std::string> find_all(const std::string& pattern, uint16_t attributes) {
    std::vector<std::string> names;
    for (auto r = m.dos.find_first(pattern, attributes); r.ok(); r = m.dos.find_next()) {
      std::string n;
      // The find record keeps the name at 1Eh: at most 8 + 1 + 3 characters and a zero, 13 bytes.
      for (uint32_t i = 0; i < 13; ++i) {
        const uint8_t ch = m.mem.read8(m.dos.dta() + 0x1E + i);
        if (!ch) break;
        n.push_back(static_cast<char>(ch));
      }
      names.push_back(n);
    }
    return names;
  }

  // Declared before the machine, so the folder exists before the mount and is removed only after
  // the machine is gone.
  TempDir c;
  pc::Machine m;
  std::string out;
};

}  // namespace dostest
