#pragma once
// Runs the viewer as a DOS process in a headless machine, with a C: drive of its own and
// standard output caught, and keeps the text screens it showed while it waited.
#include <gif_lib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "tests/common/viewer_machine.h"
#include "viewer/control/main_flow.h"

namespace viewer_test {

using viewer_machine::Recorder;

struct ViewerRun {
  explicit ViewerRun(pc::MachineConfig cfg = {}) : m(std::move(cfg)), drive(m), dir(drive.folder) {
    m.dos.stdout_sink = [this](std::string_view s) {
      out += s;
      print_ticks.push_back(m.hw.clock.ticks_elapsed());
    };
  }

  void file(const std::string& name, const std::string& bytes) { drive.write(name, bytes); }

  // Runs PIXORAM with a command tail; returns the frontend status (0: the program ended).
  int run(const std::string& tail, const std::string& script = {}) {
    Recorder fe(m, script);
    const int status = fe.run([&] { m.dos.run("C:\\PIXORAM.EXE", tail); });
    screens = std::move(fe.screens);
    centres = std::move(fe.centres);
    end_ticks = m.hw.clock.ticks_elapsed();
    return status;
  }

  // Runs C:\NAME as a DOS batch file; returns the frontend status.
  int run_batch(const std::string& name, const std::string& script = {}) {
    Recorder fe(m, script);
    const int status = fe.run([&] { m.dos.run_batch("C:\\" + name); });
    screens = std::move(fe.screens);
    centres = std::move(fe.centres);
    end_ticks = m.hw.clock.ticks_elapsed();
    return status;
  }

  pc::Machine m;
  viewer_machine::ScratchDrive drive;
  const std::filesystem::path& dir;  // the host folder of C:
  std::string out;
  std::vector<uint64_t> print_ticks;
  uint64_t end_ticks = 0;
  std::vector<pc::TextScreen> screens;
  std::vector<uint32_t> centres;
};

// A 64x48 GIF of one colour, written by giflib. Its colour map has map_size entries (2 to
// 256, a power of two): 256 asks for a 256-colour mode, 2 for a 16-colour one.
inline std::string solid_gif(uint8_t r, uint8_t g, uint8_t b, int map_size = 2) {
  char path[] = "/tmp/viewer_control_gifXXXXXX";
  const int fd = mkstemp(path);
  int err = 0;
  GifFileType* gif = EGifOpenFileHandle(fd, &err);
  std::vector<GifColorType> colours(static_cast<size_t>(map_size), GifColorType{0, 0, 0});
  colours[1] = {r, g, b};
  ColorMapObject* map = GifMakeMapObject(map_size, colours.data());
  EGifPutScreenDesc(gif, 64, 48, 8, 0, map);
  EGifPutImageDesc(gif, 0, 0, 64, 48, false, nullptr);
  std::vector<GifPixelType> row(64, 1);
  for (int y = 0; y < 48; ++y) EGifPutLine(gif, row.data(), 64);
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  std::FILE* f = std::fopen(path, "rb");
  std::string bytes;
  for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<char>(c));
  std::fclose(f);
  std::remove(path);
  return bytes;
}

inline pc::MachineConfig profile(const std::string& name) { return *pc::MachineConfig::preset(name); }

using viewer_machine::row_text;

}  // namespace viewer_test
