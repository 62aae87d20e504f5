#pragma once
// A viewer on a fresh machine, with fatal errors turned into exceptions the tests catch.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/machine.h"
#include "viewer/core/viewer.h"
#include "viewer/display/display.h"

namespace display_test {

struct Fatal {
  uint8_t error;
};

inline pc::MachineConfig profile(const std::string& name) {
  auto cfg = pc::MachineConfig::preset(name);
  return cfg ? *cfg : pc::MachineConfig{};
}

struct Rig {
  explicit Rig(pc::MachineConfig cfg = {}) : m(std::move(cfg)), process{m, 0x1000, "", ""}, v(process) {
    v.seams.on_fatal = [](viewer::FatalError e) { throw Fatal{static_cast<uint8_t>(e)}; };
    const auto a = m.config().adapter;
    v.control.startup.ega_only =
        a == pc::AdapterKind::EgaColour || a == pc::AdapterKind::EgaMono ? 1 : 0;
  }
  explicit Rig(const std::string& name) : Rig(profile(name)) {}

  void picture(uint16_t w, uint16_t h, uint16_t colours = 16) {
    v.display.picture.width = w;
    v.display.picture.height = h;
    v.display.picture.colour_count = colours;
  }

  pc::Machine m;
  pc::Process process;
  viewer::Viewer v;
};

}  // namespace display_test

#include <array>
#include <functional>
#include <vector>

#include "platform/hardware/activity.h"
#include "platform/hardware/frame.h"

namespace display_test {

// DAC entry i is (i & 63, i >> 6, 0) and the 16 attribute registers point at entries
// 0-15, so every screen pixel tells its colour index whatever the mode.
inline void identity_palette(pc::Machine& m) {
  std::array<uint8_t, 17> regs{};
  for (uint8_t i = 0; i < 16; ++i) regs[i] = i;
  m.video.set_all_palette_registers(regs);
  std::vector<uint8_t> rgb(768);
  for (int i = 0; i < 256; ++i) {
    rgb[i * 3] = static_cast<uint8_t>(i & 63);
    rgb[i * 3 + 1] = static_cast<uint8_t>(i >> 6);
    rgb[i * 3 + 2] = 0;
  }
  m.video.set_dac_block(0, 256, rgb);
}

inline int index_of(uint32_t rgb) {
  return static_cast<int>(((rgb >> 16) & 0xFF) >> 2) | static_cast<int>((((rgb >> 8) & 0xFF) >> 2) << 6);
}

// The colour indices on the screen now.
inline std::vector<int> screen_indices(pc::Machine& m, int& width, int& height) {
  pc::Frame f = m.hw.video.scanout();
  width = f.width;
  height = f.height;
  std::vector<int> out(f.pixels.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = index_of(f.pixels[i]);
  return out;
}

// Stops the run at the first idle point, after letting the test look at the machine.
class StopWhenIdle : public pc::HostHooks {
 public:
  explicit StopWhenIdle(std::function<void(pc::Hardware&)> look) : look_(std::move(look)) {}
  void on_idle(pc::Hardware& hw, bool) override {
    look_(hw);
    throw pc::HostStop{0, "idle"};
  }

 private:
  std::function<void(pc::Hardware&)> look_;
};

}  // namespace display_test
