#pragma once
// What the viewer's machine tests share: byte writers for building files in memory, the
// scratch drive C: with the viewer installed, and the headless frontend that records what
// the screen showed each time the program waited.
//
// The recorder leaves the idle rules to the machine and the headless frontend: input goes in
// at the idle points they find, so a test sees the program exactly as a script run does.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/headless.h"
#include "platform/machine.h"
#include "viewer/control/main_flow.h"

namespace viewer_machine {

using Bytes = std::vector<uint8_t>;

// Little-endian writers; the buffer grows to take the value.
inline void put16(Bytes& b, size_t at, uint16_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void put32(Bytes& b, size_t at, uint32_t v) {
  put16(b, at, static_cast<uint16_t>(v));
  put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

// Row r of a text screen as bytes.
inline std::string row_text(const pc::TextScreen& s, int r) {
  std::string t;
  for (int c = 0; c < s.columns; ++c) t.push_back(static_cast<char>(s.cells[static_cast<size_t>(r * s.columns + c)].ch));
  return t;
}

// A whole text screen as its characters, row after row.
inline std::string screen_chars(const pc::TextScreen& s) {
  std::string text;
  for (const auto& c : s.cells) text.push_back(static_cast<char>(c.ch));
  return text;
}

inline bool same_screen(const pc::TextScreen& a, const pc::TextScreen& b) {
  if (a.rows != b.rows || a.columns != b.columns) return false;
  for (size_t i = 0; i < a.cells.size(); ++i)
    if (a.cells[i].ch != b.cells[i].ch || a.cells[i].attr != b.cells[i].attr) return false;
  return true;
}

// A scratch host folder mounted as drive C: of a machine, with PIXORAM.EXE installed in its
// root: the set-up every whole-program viewer test starts from. `root` is the scratch
// folder, `folder` its "c" below it that C: shows (so files beside the drive, such as a
// printer's output, stay out of the viewer's sight). Removed with everything in it.
struct ScratchDrive {
  explicit ScratchDrive(pc::Machine& m) {
    std::string t = (std::filesystem::temp_directory_path() / "viewer_test_XXXXXX").string();
    if (!::mkdtemp(t.data())) throw std::runtime_error("cannot make a scratch folder");
    root = t;
    folder = root / "c";
    std::filesystem::create_directories(folder);
    if (!m.dos.mount('C', folder.string()).ok()) throw std::runtime_error("cannot mount C:");
    m.dos.install_program("C:\\PIXORAM.EXE", viewer::pixoram_program());
  }
  ~ScratchDrive() {
    // Files a test made read-only must go too.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root, ec);
  }
  ScratchDrive(const ScratchDrive&) = delete;
  ScratchDrive& operator=(const ScratchDrive&) = delete;

  template <typename ByteString>
  void write(const std::string& name, const ByteString& bytes) const {
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  Bytes read(const std::string& name) const {
    std::ifstream in(folder / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(folder / name); }
  // The names in C:\, in no particular order.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
    return out;
  }

  std::filesystem::path root;
  std::filesystem::path folder;
};

// The screen as the monitor showed it at the wait that ended the run.
struct FinalScreen {
  bool captured = false;
  bool text_mode = true;
  pc::Frame frame;
  std::array<std::array<uint8_t, 3>, 256> dac{};
  pc::SvgaMode svga;
};

// The headless frontend, plus at each wait (idle point): a copy of the text screen when it
// differs from the last one kept, the graphics screen's centre pixel when it changed, and a
// call of `at_wait` before the script's next event goes in.
class Recorder : public pc::HeadlessFrontend {
 public:
  using pc::HeadlessFrontend::HeadlessFrontend;

  void on_idle(pc::Hardware& hw, bool clock_was_read) override {
    pc::TextScreen s = hw.video.text_screen();
    if (s.text_mode) {
      if (screens.empty() || !same_screen(screens.back(), s)) screens.push_back(std::move(s));
    } else {
      pc::Frame f = hw.video.scanout();
      if (!f.pixels.empty()) {
        const uint32_t centre = f.pixels[static_cast<size_t>(f.height / 2 * f.width + f.width / 2)];
        if (centres.empty() || centres.back() != centre) centres.push_back(centre);
      }
    }
    if (at_wait) at_wait(hw);
    try {
      pc::HeadlessFrontend::on_idle(hw, clock_was_read);
    } catch (const pc::HostStop&) {
      // The run ends in this wait (a key the script does not give): keep what is shown.
      last.frame = hw.video.scanout();
      last.text_mode = hw.video.text_screen().text_mode;
      for (int i = 0; i < 256; ++i) last.dac[static_cast<size_t>(i)] = hw.video.dac(static_cast<uint8_t>(i));
      last.svga = hw.video.svga_mode();
      last.captured = true;
      throw;
    }
  }

  std::vector<pc::TextScreen> screens;
  std::vector<uint32_t> centres;  // the graphics screen's centre pixel, as it changed
  std::function<void(pc::Hardware&)> at_wait;
  FinalScreen last;
};

}  // namespace viewer_machine
