#pragma once
// A machine with the manager's run state for the file operations' tests: drives C: and D:
// are mounts of fresh temporary folders (D: can be read-only), A: is a floppy drive whose
// disk is a third folder, the critical-error window is installed, and a scripted user
// answers at the program's idle points. Each step is either a key, a mouse reading or a
// change to the machine (a disk's write protection taken off before Retry is chosen).
// When the script is used up and the program waits again the run ends with
// pc::HostStop, so no test can hang.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "manager/boxes/rows.h"
#include "manager/core/commands.h"
#include "manager/core/state.h"
#include "platform/machine.h"
#include "shared/doserror/critical.h"
#include "shared/ui/input.h"
#include "tests/common/manager_rig.h"

namespace fileops_test {

namespace fs = std::filesystem;

struct Terminated {};

// Whether a screen's text holds `what`.
inline bool has(const std::string& screen, std::string_view what) {
  return screen.find(what) != std::string::npos;
}

class Script : public pc::HostHooks {
 public:
  using Step = std::function<void(pc::Hardware&)>;
  std::deque<Step> steps;

  void before_poll(pc::Hardware& hw, pc::PollKind) override {
    if (++spins_ > 5000) advance(hw);
  }
  void on_idle(pc::Hardware& hw, bool) override { advance(hw); }

 private:
  void advance(pc::Hardware& hw) {
    spins_ = 0;
    if (steps.empty()) {
      // A keyboard flush looks idle too: a few idle points in a row are allowed first.
      if (++idle_without_steps_ > 20) throw pc::HostStop{3, "script used up"};
      return;
    }
    idle_without_steps_ = 0;
    Step s = std::move(steps.front());
    steps.pop_front();
    s(hw);
    hw.activity.work();
  }
  int spins_ = 0;
  int idle_without_steps_ = 0;
};

struct Rig {
  explicit Rig(bool d_read_only = false)
      : root(scratch.path),
        c(make_dir(root / "c")),
        d(make_dir(root / "d")),
        a(make_dir(root / "a")),
        m(config(a)),
        s(m) {
    m.hw.host = &script;
    EXPECT_TRUE(m.dos.mount('C', c.string()).ok());
    pc::MountOptions o;
    o.read_only = d_read_only;
    EXPECT_TRUE(m.dos.mount('D', d.string(), o).ok());
    m.dos.select_drive(2);
    m.dos.set_dta(0x7000, 0x0080);
    doserror::CriticalErrorSettings cs;
    cs.terminate = [] { throw Terminated{}; };
    s.critical = std::make_unique<doserror::CriticalErrorWindow>(s.tk, cs);
    s.critical->install();
  }
  ~Rig() { m.hw.host = nullptr; }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  static fs::path make_dir(const fs::path& p) {
    fs::create_directories(p);
    return p;
  }
  static pc::MachineConfig config(const fs::path& floppy) {
    pc::MachineConfig cfg;
    cfg.floppies[0].present = true;
    cfg.floppies[0].disk_in = true;
    cfg.floppies[0].host_dir = floppy.string();
    return cfg;
  }

  manager_rig::TempDir scratch{"fileops"};  // removed with everything in it, read-only parts too
  fs::path root, c, d, a;
  pc::Machine m;
  Script script;
  manager::ManagerState s;

  // ---- files ----
  static void write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  static std::string read(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  static std::vector<std::string> listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static void make_read_only(const fs::path& p) {
    fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  static std::string pattern_bytes(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
  }

  // ---- the left box ----
  // Reads the current directory into the left box and selects the named files (DOS names,
  // in this order).
  void left_box(const std::vector<std::string>& selected = {}) {
    manager::read_directory(s);
    auto& box = s.left_box;
    box.selection.clear();
    box.selected_bytes = 0;
    for (const std::string& n : selected) {
      const auto col = manager::file_name_column(n);
      bool found = false;
      for (uint16_t r = 1; r <= box.row_count; ++r)
        if (std::equal(col.begin(), col.end(), box.rows[r].bytes.begin() + 1)) {
          box.selection.push_back(r);
          box.selected_bytes += box.rows[r].size();
          found = true;
          break;
        }
      EXPECT_TRUE(found) << n;
    }
  }
  std::vector<std::string> left_names() {
    std::vector<std::string> v;
    for (uint16_t r = 1; r <= s.left_box.row_count; ++r)
      if (!s.left_box.rows[r].is_blank()) v.emplace_back(s.left_box.rows[r].name_column());
    return v;
  }
  std::vector<std::string> selected_names() {
    std::vector<std::string> v;
    for (uint16_t r : s.left_box.selection) v.emplace_back(s.left_box.rows[r].name_column());
    return v;
  }

  // ---- the user ----
  void key(uint16_t word) {
    script.steps.push_back([word](pc::Hardware& hw) { hw.keyboard.push(word); });
  }
  void keys(std::initializer_list<uint16_t> words) {
    for (auto w : words) key(w);
  }
  void type(std::string_view text) {
    for (char ch : text) key(static_cast<uint16_t>(static_cast<uint8_t>(ch)));
  }
  // Replaces the edit field's text (the field starts with the source path) and presses
  // Enter.
  void destination(std::string_view text) {
    key(ui::key::kHome);
    for (int i = 0; i < 76; ++i) key(ui::key::kDel);
    type(text);
    key(ui::key::kEnter);
  }
  void then(std::function<void(pc::Hardware&)> f) { script.steps.push_back(std::move(f)); }
  void mouse(int row, int column, uint8_t buttons) {
    script.steps.push_back([=](pc::Hardware& hw) {
      hw.mouse.move_to(column * 8, row * 8);
      hw.mouse.set_buttons(buttons);
    });
  }
  void click(int row, int column) {
    mouse(row, column, 1);
    mouse(row, column, 0);
  }
  void enable_mouse() {
    s.tk.input.reset_mouse();
    ASSERT_TRUE(s.tk.input.mouse.present);
  }
  // Runs an operation; true when it returned by itself with the script used up.
  bool run(const std::function<void()>& fn) {
    try {
      fn();
    } catch (const pc::HostStop&) {
      return false;
    }
    return script.steps.empty();
  }

  // ---- the screen ----
  uint16_t cell(int r, int col) {
    return s.tk.read_cell(static_cast<uint8_t>(r), static_cast<uint8_t>(col));
  }
  std::string text(int r, int col, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char>(cell(r, col + i) & 0xFF));
    return out;
  }
  // The whole screen's characters, one line per row.
  std::string screen() {
    std::string out;
    for (int r = 0; r < 25; ++r) out += text(r, 0, 80) + "\n";
    return out;
  }
  // Takes the screen at this point of the script.
  void shot(std::vector<std::string>& into) {
    then([this, &into](pc::Hardware&) { into.push_back(screen()); });
  }
  // Whether a row of the screen shows `what` anywhere.
  bool row_shows(int r, std::string_view what) { return text(r, 0, 80).find(what) != std::string::npos; }
};

}  // namespace fileops_test
