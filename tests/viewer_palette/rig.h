#pragma once
// A viewer on a fresh machine for the palette tests: direct calls on a Viewer, frame-by-frame
// watching of the DAC and the screen, and whole runs of the viewer with a script.
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "tests/common/viewer_machine.h"
#include "viewer/control/main_flow.h"
#include "viewer/core/viewer.h"

namespace palette_test {

struct Rig {
  explicit Rig(pc::MachineConfig cfg = {}) : m(std::move(cfg)), process{m, 0x1000, "", ""}, v(process) {}
  pc::Machine m;
  pc::Process process;
  viewer::Viewer v;
};

using Dac = std::array<uint8_t, 768>;

inline Dac read_dac(pc::Hardware& hw) {
  Dac d{};
  for (int i = 0; i < 256; ++i) {
    const auto e = hw.video.dac(static_cast<uint8_t>(i));
    for (int c = 0; c < 3; ++c) d[static_cast<size_t>(i * 3 + c)] = e[static_cast<size_t>(c)];
  }
  return d;
}

// Calls `at_frame` each time the program has waited for a vertical retrace to start: once
// per frame of a fade or a shutter. An idle program (waiting for input) ends the run.
class FrameWatch : public pc::HostHooks {
 public:
  explicit FrameWatch(pc::Machine& m) : m_(m) { m_.hw.host = this; }
  ~FrameWatch() override { m_.hw.host = nullptr; }
  void on_time_wait(pc::Hardware& hw) override {
    if (pc::Clock::in_retrace(hw.clock.now(), hw.video.refresh_hz()) && !in_retrace_) {
      in_retrace_ = true;
      ++frames;
      if (at_frame) at_frame(frames);
    } else if (!pc::Clock::in_retrace(hw.clock.now(), hw.video.refresh_hz())) {
      in_retrace_ = false;
    }
  }
  void on_idle(pc::Hardware&, bool) override { throw pc::HostStop{3, "idle"}; }
  int frames = 0;
  std::function<void(int)> at_frame;

 private:
  pc::Machine& m_;
  bool in_retrace_ = false;
};

// The recording headless frontend, calling `on_poll` before every keyboard poll.
class Frontend : public viewer_machine::Recorder {
 public:
  using viewer_machine::Recorder::Recorder;
  void before_poll(pc::Hardware& hw, pc::PollKind kind) override {
    if (on_poll && kind == pc::PollKind::Keyboard) on_poll(hw);
    viewer_machine::Recorder::before_poll(hw, kind);
  }
  // Called at every wait on the clock or the retrace: frame by frame during fades.
  void on_time_wait(pc::Hardware& hw) override {
    if (on_time) on_time(hw);
    viewer_machine::Recorder::on_time_wait(hw);
  }
  std::function<void(pc::Hardware&)> on_poll;
  std::function<void(pc::Hardware&)> on_time;
};

inline std::string screen_text(pc::Hardware& hw) { return viewer_machine::screen_chars(hw.video.text_screen()); }

// The viewer run as a DOS process with drive C: on a folder of its own.
struct ViewerRun {
  explicit ViewerRun(pc::MachineConfig cfg = {}) : m(std::move(cfg)), drive(m), dir(drive.folder) {
    m.dos.stdout_sink = [this](std::string_view text) { printed += text; };
  }

  void file(const std::string& name, const std::vector<uint8_t>& bytes) { drive.write(name, bytes); }
  std::vector<uint8_t> read(const std::string& name) const { return drive.read(name); }
  bool exists(const std::string& name) const { return drive.exists(name); }
  std::vector<std::string> names() const { return drive.names(); }

  int run(const std::string& tail, const std::string& script) {
    Frontend fe(m, script);
    fe.on_poll = on_poll;
    fe.on_time = on_time;
    const int status = fe.run([&] { m.dos.run("C:\\PIXORAM.EXE", tail); });
    // Each screen as its 2000 characters; screens that differ in colours only are one.
    screens.clear();
    for (const pc::TextScreen& t : fe.screens) {
      std::string text = viewer_machine::screen_chars(t);
      if (screens.empty() || screens.back() != text) screens.push_back(std::move(text));
    }
    events_left = fe.events_left();
    return status;
  }
  // True when some text screen of the run showed `text`.
  bool showed(const std::string& text) const {
    for (const auto& s : screens)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }

  pc::Machine m;
  viewer_machine::ScratchDrive drive;
  const std::filesystem::path& dir;  // the host folder of C:
  std::string printed;  // what the viewer printed (its fatal messages)
  std::vector<std::string> screens;
  size_t events_left = 0;
  std::function<void(pc::Hardware&)> on_poll;
  std::function<void(pc::Hardware&)> on_time;
};

}  // namespace palette_test
