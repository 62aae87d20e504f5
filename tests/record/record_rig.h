#pragma once
// The recording tests' set-up: a scratch folder whose "c" is drive C: with the viewer
// installed, test pictures written by giflib, and a headless run with a recording that
// also keeps the screen the frontend saw at each idle point, with its virtual time.
#include <gif_lib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/headless.h"
#include "platform/host/record/recorder.h"
#include "platform/machine.h"
#include "tests/common/viewer_machine.h"
#include "viewer/control/main_flow.h"

namespace record_test {

struct Capture {
  int64_t ns = 0;
  pc::Frame frame;
};

struct Recording {
  int status = 0;
  std::string error;  // the recording's error line, empty when it was written
  std::string note;
  std::string path;
  int64_t end_ns = 0;
  std::vector<Capture> captures;
  std::vector<pc::Tone> tones;
};

// A w x h picture of `colours` colours (a diagonal pattern over the whole table), as GIF.
inline std::vector<uint8_t> make_gif(int w, int h, int colours) {
  std::vector<uint8_t> out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, [](GifFileType* g, const GifByteType* d, int n) {
    auto* o = static_cast<std::vector<uint8_t>*>(g->UserData);
    o->insert(o->end(), d, d + n);
    return n;
  }, &err);
  std::vector<GifColorType> table(static_cast<size_t>(colours));
  for (int i = 0; i < colours; ++i)
    table[static_cast<size_t>(i)] = {static_cast<GifByteType>(i * 37), static_cast<GifByteType>(255 - i),
                                     static_cast<GifByteType>((i * 91) & 0xFF)};
  ColorMapObject* map = GifMakeMapObject(colours, table.data());
  int bits = 1;
  while ((1 << bits) < colours) ++bits;
  EGifPutScreenDesc(gif, w, h, bits, 0, map);
  EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr);
  std::vector<GifPixelType> line(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) line[static_cast<size_t>(x)] = static_cast<GifPixelType>(((x / 4) + (y / 3)) % colours);
    EGifPutLine(gif, line.data(), w);
  }
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  return out;
}

class Scratch {
 public:
  Scratch() {
    std::string t = (std::filesystem::temp_directory_path() / "record_test_XXXXXX").string();
    if (!::mkdtemp(t.data())) throw std::runtime_error("cannot make a scratch folder");
    root = t;
    std::filesystem::create_directories(root / "c");
  }
  ~Scratch() {
    std::error_code ec;
    if (!std::getenv("KEEP_SCRATCH")) std::filesystem::remove_all(root, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream(root / "c" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The names beside the recordings (the root's), temporaries included.
  std::set<std::string> files_beside() const {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(root)) out.insert(e.path().filename().string());
    return out;
  }

  // Runs fn in a fresh headless machine with C: mounted, recording into root/name.
  Recording record(const std::string& name, const std::function<void(pc::Machine&)>& fn,
             const std::string& script = {}) const {
    Recording run;
    run.path = (root / name).string();
    pc::Machine m;
    if (!m.dos.mount('C', (root / "c").string()).ok()) throw std::runtime_error("cannot mount C:");
    m.dos.install_program("C:\\PIXORAM.EXE", viewer::pixoram_program());
    viewer_machine::Recorder fe(m, script);
    fe.at_wait = [&](pc::Hardware& hw) {
      Capture c{hw.clock.now(), hw.video.scanout()};
      if (run.captures.empty() || run.captures.back().ns != c.ns) run.captures.push_back(std::move(c));
    };
    std::string error;
    auto rec = pc::Recorder::open(m.hw, run.path, error);
    if (!rec) {
      run.error = error;
      return run;
    }
    if (std::string e = rec->start(); !e.empty()) {
      run.error = e;
      return run;
    }
    run.status = fe.run([&] { fn(m); });
    run.end_ns = m.hw.clock.now();
    run.error = rec->finish();
    run.note = rec->note();
    run.tones = m.hw.pit.tones();
    return run;
  }
  Recording record_viewer(const std::string& tail, const std::string& name) const {
    return record(name, [&](pc::Machine& m) { m.dos.run("C:\\PIXORAM.EXE", tail); });
  }
  Recording record_program(const std::string& name, const std::function<void(pc::Machine&)>& fn) const {
    return record(name, fn);
  }

  std::filesystem::path root;
};

}  // namespace record_test
