#pragma once
// A machine for whole-program tests: a profile by name with "--set" style overrides, a
// scratch host folder as drive C: with the built-in programs in its root (TAM.EXE and
// PIXORAM.EXE), and one program run headless with a script. What the run showed comes back
// as text screens (characters and attributes) at each wait, the last screen, the exit
// code, the tones and standard output; the files it wrote are read from the host folder.
//
//   program_rig::Rig rig("vga", {{"dos.version", "3.3"}});
//   rig.add_file("PICS/A.GIF", bytes);
//   auto run = rig.run("TAM.EXE", "", "key Down\nkey Enter\n");
//   EXPECT_EQ(run.last.row(3).substr(2, 10), "C:\\PICS   ");
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "manager/shell/program.h"
#include "platform/dos/dos_names.h"
#include "platform/host/headless.h"
#include "platform/host/screen_files.h"
#include "platform/machine.h"
#include "viewer/control/main_flow.h"

namespace program_rig {

namespace fs = std::filesystem;

// One text screen with the helpers tests read it through. A graphics screen has no cells.
struct Screen {
  pc::TextScreen text;
  // Script events applied before this screen was taken (the screen shows their effect).
  std::size_t events_done = 0;

  bool text_mode() const { return text.text_mode; }
  int rows() const { return text.rows; }
  int columns() const { return text.columns; }
  uint8_t ch(int r, int c) const { return cell(r, c).ch; }
  uint8_t attr(int r, int c) const { return cell(r, c).attr; }
  // Row r's characters (code page 437 bytes), `n` of them from column c (all by default).
  std::string row(int r, int c = 0, int n = -1) const {
    std::string t;
    if (!text.text_mode || r < 0 || r >= text.rows) return t;
    const int last = n < 0 ? text.columns : std::min(text.columns, c + n);
    for (int i = c; i < last; ++i) t.push_back(static_cast<char>(ch(r, i)));
    return t;
  }
  // The attributes of n cells from (r, c), one byte each.
  std::vector<uint8_t> attrs(int r, int c, int n) const {
    std::vector<uint8_t> a;
    for (int i = c; i < c + n && i < text.columns; ++i) a.push_back(attr(r, i));
    return a;
  }
  // True when every one of n cells from (r, c) has attribute a.
  bool all_attr(int r, int c, int n, uint8_t a) const {
    for (int i = c; i < c + n; ++i)
      if (attr(r, i) != a) return false;
    return true;
  }
  std::string dump() const { return pc::text_dump(text); }

 private:
  pc::TextCell cell(int r, int c) const {
    if (!text.text_mode || r < 0 || c < 0 || r >= text.rows || c >= text.columns) return {0, 0};
    return text.cells[static_cast<std::size_t>(r * text.columns + c)];
  }
};

struct Run {
  int status = 0;          // 0 the program ended, 3 script used up while waiting, 4 time cap
  uint8_t exit_code = 0;   // the program's exit code when it ended
  std::vector<Screen> waits;  // the text screen at each wait where it or the script moved
  Screen last;             // the screen when the run ended
  std::vector<pc::Tone> tones;
  std::string tone_log;    // pc::tone_log of the tones
  std::string out;         // standard output
  std::string messages;    // the frontend's one-line messages

  // The screen after the first k script events (the last wait that had seen exactly k).
  const Screen* after_events(std::size_t k) const {
    const Screen* found = nullptr;
    for (const auto& w : waits)
      if (w.events_done == k) found = &w;
    return found;
  }
  // The last wait whose screen passes `pred`.
  template <class Pred>
  const Screen* find(Pred pred) const {
    for (auto it = waits.rbegin(); it != waits.rend(); ++it)
      if (pred(*it)) return &*it;
    return nullptr;
  }
};

class Recorder : public pc::HeadlessFrontend {
 public:
  Recorder(pc::Machine& m, std::string script, std::size_t total)
      : pc::HeadlessFrontend(m, std::move(script)), total_(total) {}

  void on_idle(pc::Hardware& hw, bool clock_was_read) override {
    Screen s;
    s.text = hw.video.text_screen();
    s.events_done = total_ - events_left();
    const bool same = !waits.empty() && waits.back().events_done == s.events_done &&
                      same_cells(waits.back().text, s.text);
    if (!same) waits.push_back(std::move(s));
    pc::HeadlessFrontend::on_idle(hw, clock_was_read);
  }

  static bool same_cells(const pc::TextScreen& a, const pc::TextScreen& b) {
    if (a.text_mode != b.text_mode || a.rows != b.rows || a.columns != b.columns) return false;
    for (std::size_t i = 0; i < a.cells.size(); ++i)
      if (a.cells[i].ch != b.cells[i].ch || a.cells[i].attr != b.cells[i].attr) return false;
    return a.cursor_visible == b.cursor_visible;
  }

  std::vector<Screen> waits;

 private:
  std::size_t total_;
};

class Rig {
 public:
  using Settings = std::vector<std::pair<std::string, std::string>>;

  // with_viewer false leaves PIXORAM.EXE out (a start directory without the viewer).
  explicit Rig(const std::string& profile = "vga-vesa", const Settings& settings = {},
               bool with_viewer = true)
      : m_(make_config(profile, settings)) {
    std::string t = (fs::temp_directory_path() / "program_rig_XXXXXX").string();
    if (!::mkdtemp(t.data())) throw std::runtime_error("cannot make a scratch folder");
    root_ = t;
    fs::create_directories(root_ / "C");
    if (!m_.dos.mount('C', (root_ / "C").string()).ok())
      throw std::runtime_error("cannot mount the scratch folder as C:");
    m_.dos.select_drive(2);
    m_.dos.install_program("C:\\TAM.EXE", manager::tam_program());
    if (with_viewer) m_.dos.install_program("C:\\PIXORAM.EXE", viewer::pixoram_program());
    m_.dos.stdout_sink = [this](std::string_view s) { out_ += s; };
  }
  ~Rig() {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root_, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec))
      if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  pc::Machine& machine() { return m_; }

  // Host paths inside drive C: (relative, "/" or "\" between parts).
  std::string host_path(const std::string& rel) const { return (root_ / "C" / clean(rel)).string(); }
  void add_folder(const std::string& rel) { fs::create_directories(host_path(rel)); }
  void add_file(const std::string& rel, const std::string& bytes = {}) {
    const fs::path p = host_path(rel);
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // Another scratch folder mounted as drive `letter`; returns its host path.
  std::string add_drive(char letter) {
    const fs::path p = root_ / std::string(1, letter);
    fs::create_directories(p);
    if (!m_.dos.mount(letter, p.string()).ok()) throw std::runtime_error("cannot mount");
    return p.string();
  }
  // Reads a file of C: back; names match without regard to case, as DOS sees them.
  std::string read_file(const std::string& rel) const {
    const fs::path p = find(rel);
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const std::string& rel) const { return fs::exists(find(rel)); }
  // Every file below C:, as relative paths with "/" in host spelling, sorted.
  std::vector<std::string> files() const {
    std::vector<std::string> list;
    const fs::path base = root_ / "C";
    for (const auto& e : fs::recursive_directory_iterator(base))
      if (e.is_regular_file()) list.push_back(fs::relative(e.path(), base).generic_string());
    std::sort(list.begin(), list.end());
    return list;
  }

  // Runs a program of C:\ with a command tail and a script. The run ends by itself: the
  // script used up at a wait, the program ending or the virtual time cap.
  Run run(const std::string& program = "TAM.EXE", const std::string& tail = {},
          const std::string& script = {}) {
    Run r;
    m_.hw.pit.clear_tones();
    out_.clear();
    // A bad script line throws std::invalid_argument("line N: ...") here.
    const std::size_t total = pc::parse_script(script).size();
    Recorder fe(m_, script.empty() ? std::string("\n") : script, total);
    const int status = fe.run([&] { r.exit_code = m_.dos.run("C:\\" + program, tail); });
    r.status = status;
    r.waits = std::move(fe.waits);
    r.last.text = m_.hw.video.text_screen();
    r.last.events_done = total - fe.events_left();
    r.tones = m_.hw.pit.tones();
    r.tone_log = pc::tone_log(r.tones);
    r.out = out_;
    r.messages = fe.stderr_text();
    return r;
  }

 private:
  static pc::MachineConfig make_config(const std::string& profile, const Settings& settings) {
    auto cfg = pc::MachineConfig::preset(profile);
    if (!cfg) throw std::invalid_argument("unknown machine profile " + profile);
    cfg->time = pc::TimeMode::Virtual;
    for (const auto& [k, v] : settings)
      if (std::string e = cfg->set(k, v); !e.empty()) throw std::invalid_argument(e);
    return *cfg;
  }
  static std::string clean(std::string rel) {
    std::replace(rel.begin(), rel.end(), '\\', '/');
    while (!rel.empty() && rel.front() == '/') rel.erase(rel.begin());
    return rel;
  }
  static bool same_name(const std::string& a, const std::string& b) { return pc::dosname::same_folded(a, b); }
  fs::path find(const std::string& rel) const {
    fs::path p = root_ / "C";
    for (const auto& part : fs::path(clean(rel))) {
      fs::path next = p / part;
      if (!fs::exists(next) && fs::is_directory(p)) {
        for (const auto& e : fs::directory_iterator(p))
          if (same_name(e.path().filename().string(), part.string())) {
            next = e.path();
            break;
          }
      }
      p = next;
    }
    return p;
  }

  pc::Machine m_;
  fs::path root_;
  std::string out_;
};

}  // namespace program_rig
