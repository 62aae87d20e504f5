#pragma once
// A machine and a manager run state with a scripted user, for driving the batch screens
// directly: each script step is applied when the code under test waits for input, and a
// wait with the script used up ends the test with pc::HostStop, so nothing can hang.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "manager/core/state.h"
#include "tests/ui/ui_fixture.h"

namespace batchtest {

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    char tmpl[] = "/tmp/batchtest.XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

struct ManagerRig {
  TempDir dir;
  pc::Machine m;
  uitest::Script script;
  manager::ManagerState s{m};

  explicit ManagerRig(pc::MachineConfig cfg = {}) : m(cfg) {
    m.hw.host = &script;
    EXPECT_TRUE(m.dos.mount('C', dir.path.string()).ok());
    m.dos.select_drive(2);
    m.video.set_mode(3);
  }
  ~ManagerRig() { m.hw.host = nullptr; }

  void file(const std::string& rel, const std::string& bytes) {
    std::filesystem::path p = dir.path / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::string read(const std::string& rel) {
    std::ifstream f(dir.path / rel, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }
  bool exists(const std::string& rel) { return std::filesystem::exists(dir.path / rel); }

  uint16_t cell(int r, int c) { return s.tk.read_cell(static_cast<uint8_t>(r), static_cast<uint8_t>(c)); }
  uint8_t ch(int r, int c) { return static_cast<uint8_t>(cell(r, c) & 0xFF); }
  uint8_t attr(int r, int c) { return static_cast<uint8_t>(cell(r, c) >> 8); }
  std::string text(int r, int c, int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t.push_back(static_cast<char>(ch(r, c + i)));
    return t;
  }
  std::string screen() {
    std::string t;
    for (int r = 0; r < 25; ++r) t += text(r, 0, 80) + "\n";
    return t;
  }

  void key(uint16_t word) {
    script.steps.push_back([word](pc::Hardware& hw) { hw.keyboard.push(word); });
  }
  void keys(std::initializer_list<uint16_t> words) {
    for (auto w : words) key(w);
  }
  void type(std::string_view t) {
    for (char c : t) key(static_cast<uint16_t>(static_cast<uint8_t>(c)));
  }
  void mouse(int row, int column, uint8_t buttons) {
    script.steps.push_back([=](pc::Hardware& hw) {
      hw.mouse.move_to(column * 8, row * 8);
      hw.mouse.set_buttons(buttons);
    });
  }
  void enable_mouse() {
    s.tk.input.reset_mouse();
    ASSERT_TRUE(s.tk.input.mouse.present);
  }
};

}  // namespace batchtest
