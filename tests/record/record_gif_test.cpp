// GIF recordings of headless runs, read back by giflib's decoder: every image is the screen
// the headless frontend saw at that virtual time, a still picture is one image of its time,
// a fade is its 64 frames, and the file is written whole or not at all.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "gif_reader.h"
#include "platform/host/record/recorder.h"
#include "platform/host/screen_files.h"
#include "record_rig.h"

namespace record_test {
namespace {

namespace fs = std::filesystem;

// Hundredths of a second at a time in ns, rounded as the recording rounds.
int64_t cs_at(int64_t ns) { return (ns + 5'000'000) / 10'000'000; }

// The screens the frontend saw at its idle points that stayed on until the next idle point
// at a later time: at the refresh after such a point the monitor shows exactly that screen.
std::vector<Capture> steady(const std::vector<Capture>& caps) {
  std::vector<Capture> out;
  for (size_t i = 0; i + 1 < caps.size(); ++i)
    if (caps[i + 1].ns > caps[i].ns + 30'000'000 && caps[i].frame.pixels == caps[i + 1].frame.pixels)
      out.push_back(caps[i]);
  return out;
}

TEST(RecordGif, EveryImageIsTheScreenAtItsTimeAndTheTotalIsTheRun) {
  // A 256-colour picture faded in and out, then a 16-colour one: text, both graphics
  // screens and every step of the fades go through the recording.
  Scratch s;
  s.write("A.GIF", make_gif(320, 200, 256));
  s.write("B.GIF", make_gif(640, 480, 16));
  Recording run = s.record_viewer("C:\\*.GIF /t1 /u /f", "show.gif");
  ASSERT_EQ(run.error, "");
  GifMovie movie = read_gif(run.path);
  ASSERT_TRUE(movie.ok);
  EXPECT_EQ(movie.width, 720);  // the run starts on the 720x400 text screen
  EXPECT_EQ(movie.height, 540);
  EXPECT_EQ(movie.total_cs(), cs_at(run.end_ns));

  const std::vector<Capture> st = steady(run.captures);
  ASSERT_GT(st.size(), 3u);
  std::set<std::pair<int, int>> sizes;
  for (const Capture& c : st) {
    // The refresh after the capture, in hundredths; +1 keeps clear of rounding at its start.
    const int64_t refresh_ns = (c.ns / 14'285'715 + 1) * 14'285'715;
    const GifShown* g = movie.at(cs_at(refresh_ns) + 1);
    ASSERT_NE(g, nullptr) << "no image at " << c.ns;
    pc::Frame want = pc::scale_frame(c.frame, movie.width, movie.height);
    EXPECT_TRUE(g->screen.pixels == want.pixels) << "screen at " << c.ns / 1e9 << " s differs";
    sizes.insert({c.frame.width, c.frame.height});
  }
  EXPECT_TRUE(sizes.count({320, 200}) && sizes.count({640, 480}) && sizes.count({720, 400}))
      << "the checks reach both pictures and the text screen";
  for (const auto& g : movie.shown) EXPECT_LE(g.colours, 256);
}

TEST(RecordGif, AStillPictureIsOneImageOfItsTime) {
  // A picture shown for 5 s exactly (350 frames at 70 Hz), between two text screens.
  Scratch s;
  Recording run = s.record_program("still.gif", [](pc::Machine& m) {
    m.video.set_mode(0x13);
    for (uint32_t a = 0; a < 64000; ++a) m.hw.video.mem_write(a, static_cast<uint8_t>(a / 320 + a % 320));
    for (int frame = 0; frame < 350; ++frame) {
      while (!(m.io.in8(0x3DA) & 0x08)) {
      }
      while (m.io.in8(0x3DA) & 0x08) {
      }
    }
    m.video.set_mode(0x03);
    for (int i = 0; i < 10; ++i) m.bios.read_ticks(), m.bios.read_ticks();
  });
  ASSERT_EQ(run.error, "");
  GifMovie movie = read_gif(run.path);
  ASSERT_TRUE(movie.ok);
  // Text, the picture, text: nothing but changes is stored.
  ASSERT_EQ(movie.shown.size(), 3u);
  EXPECT_EQ(movie.shown[1].delay_cs, 500);
  EXPECT_EQ(movie.shown[1].colours, 256);
  EXPECT_EQ(movie.total_cs(), cs_at(run.end_ns));
}

TEST(RecordGif, AFadeIsSixtyFourImagesOverItsTime) {
  // The viewer's fade-in: 64 steps, one a frame, each raising the palette by one unit; the
  // brightest value (63) arrives with the 63rd step, so the screens from the black one to the
  // full picture are 64 distinct images, and the 64th step shows the full picture again.
  Scratch s;
  s.write("A.GIF", make_gif(320, 200, 256));
  Recording run = s.record_viewer("C:\\A.GIF /t1 /u", "fade.gif");
  ASSERT_EQ(run.error, "");
  GifMovie movie = read_gif(run.path);
  ASSERT_TRUE(movie.ok);
  const Capture* pic = nullptr;
  for (const Capture& c : run.captures)
    if (c.frame.width == 320) pic = &c;
  ASSERT_NE(pic, nullptr);
  const pc::Frame full = pc::scale_frame(pic->frame, movie.width, movie.height);
  size_t end = 0;
  while (end < movie.shown.size() && movie.shown[end].screen.pixels != full.pixels) ++end;
  ASSERT_LT(end, movie.shown.size());
  // Back over the steps, each shown for one frame (1 or 2 hundredths at 70 Hz), to the
  // black screen the picture was drawn on.
  size_t begin = end;
  while (begin > 0 && movie.shown[begin - 1].delay_cs <= 2) --begin;
  ASSERT_GT(begin, 0u);
  std::set<std::vector<uint32_t>> distinct;
  for (size_t i = begin - 1; i <= end; ++i) distinct.insert(movie.shown[i].screen.pixels);
  EXPECT_EQ(end - begin + 2, 64u) << "black, 62 steps, the full picture";
  EXPECT_EQ(distinct.size(), 64u);
  // From the first step to the 63rd are 62 frames; with the 64th the fade's 64 frames take
  // 0.91 s.
  const int64_t steps_cs = movie.shown[end].start_cs - movie.shown[begin].start_cs;
  EXPECT_NEAR(static_cast<double>(steps_cs), 62 * 100.0 / 70, 1.0);
  EXPECT_NEAR(static_cast<double>(steps_cs) + 2 * 100.0 / 70, 91.4, 1.0);
}

TEST(RecordGif, DirectColourIsQuantisedAndSaysHow) {
  Scratch s;
  Recording run = s.record_program("direct.gif", [](pc::Machine& m) {
    ASSERT_EQ(m.video.vbe_set_mode(0x112), 0x004F);  // 640x480, 24 bits
    // More than 256 colours: a smooth two-way gradient.
    auto& hw = m.hw;
    const auto& svga = hw.video.svga_mode();
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const size_t at = static_cast<size_t>(y) * svga.pitch + static_cast<size_t>(x) * 3;
        uint8_t* p = &hw.video.vram()[at];
        p[svga.red_pos / 8] = static_cast<uint8_t>(x * 255 / 639);
        p[svga.green_pos / 8] = static_cast<uint8_t>(y * 255 / 479);
        p[svga.blue_pos / 8] = 128;
      }
    for (int i = 0; i < 40; ++i) m.bios.read_ticks(), m.bios.read_ticks();
  });
  ASSERT_EQ(run.error, "");
  EXPECT_NE(run.note.find("median cut"), std::string::npos) << run.note;
  GifMovie movie = read_gif(run.path);
  ASSERT_TRUE(movie.ok);
  const GifShown* g = movie.at(cs_at(run.end_ns) - 20);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->colours, 256);
  // Close to the picture everywhere: on average within a few levels of 255 (median cut over
  // giflib's 5-bit colour cube).
  pc::Frame want;
  want.width = 640;
  want.height = 480;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      want.pixels.push_back(static_cast<uint32_t>(x * 255 / 639) << 16 | static_cast<uint32_t>(y * 255 / 479) << 8 | 128);
  want = pc::scale_frame(want, movie.width, movie.height);
  double err = 0;
  for (size_t i = 0; i < want.pixels.size(); ++i) {
    const uint32_t p = g->screen.pixels[i], q = want.pixels[i];
    for (int shift : {16, 8, 0}) err += std::abs(static_cast<int>(p >> shift & 0xFF) - static_cast<int>(q >> shift & 0xFF));
  }
  EXPECT_LT(err / static_cast<double>(want.pixels.size() * 3), 8.0);
  // Dithered, not banded: over 16x16 blocks the shades average out to the picture's (within
  // the palette's range: median cut's colours are its boxes' averages, so the extremes of a
  // gradient lie outside it).
  double worst = 0;
  for (int by = 0; by + 16 <= movie.height; by += 16)
    for (int bx = 0; bx + 16 <= movie.width; bx += 16)
      for (int shift : {16, 8, 0}) {
        double sum = 0, level = 0;
        for (int y = by; y < by + 16; ++y)
          for (int x = bx; x < bx + 16; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(movie.width) + static_cast<size_t>(x);
            const int truth = static_cast<int>(want.pixels[i] >> shift & 0xFF);
            sum += static_cast<int>(g->screen.pixels[i] >> shift & 0xFF) - truth;
            level += truth;
          }
        if (level / 256 >= 32 && level / 256 <= 223) worst = std::max(worst, std::abs(sum / 256));
      }
  EXPECT_LT(worst, 5.0);
}

TEST(RecordGif, RealTimeTakesEachScreenInOrder) {
  // As in the window and the terminal: real time, the encoder on its own thread.
  Scratch s;
  pc::MachineConfig cfg;
  cfg.time = pc::TimeMode::Real;
  pc::Machine m(cfg);
  std::string error;
  auto rec = pc::Recorder::open(m.hw, (s.root / "real.gif").string(), error);
  ASSERT_NE(rec, nullptr) << error;
  // The recording covers start() to finish(), wherever in the machine's time they fall (the
  // module's loading before it takes as long as the host makes it take): both are bracketed.
  const int64_t before_start = m.hw.clock.now();
  ASSERT_EQ(rec->start(), "");
  const int64_t after_start = m.hw.clock.now();
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      while (!(m.io.in8(0x3DA) & 0x08)) {
      }
      while (m.io.in8(0x3DA) & 0x08) {
      }
    }
  };
  m.video.set_mode(0x13);
  for (int shade : {10, 40, 63}) {
    m.video.set_dac_register(0, static_cast<uint8_t>(shade), 0, 0);
    frames(7);
  }
  const int64_t before_finish = m.hw.clock.now();
  ASSERT_EQ(rec->finish(), "");
  const int64_t after_finish = m.hw.clock.now();
  GifMovie movie = read_gif((s.root / "real.gif").string());
  ASSERT_TRUE(movie.ok);
  // The three reds, one after another, each for about its seven frames.
  std::vector<uint32_t> reds;
  for (const auto& g : movie.shown) {
    const uint32_t p = g.screen.pixels[g.screen.pixels.size() / 2];
    if (p != 0 && (reds.empty() || reds.back() != p)) reds.push_back(p);
  }
  EXPECT_EQ(reds, (std::vector<uint32_t>{0x280000, 0xA20000, 0xFF0000}));
  // As long as the run it shows, to within the rounding of its delays (2 cs).
  EXPECT_GE(static_cast<double>(movie.total_cs()), static_cast<double>(before_finish - after_start) / 1e7 - 2.0);
  EXPECT_LE(static_cast<double>(movie.total_cs()), static_cast<double>(after_finish - before_start) / 1e7 + 2.0);
}

TEST(RecordFile, ABadEndingOrFolderIsOneLineAndLeavesNothing) {
  Scratch s;
  pc::Machine m;
  std::string error;
  EXPECT_EQ(pc::Recorder::open(m.hw, (s.root / "show.avi").string(), error), nullptr);
  EXPECT_EQ(error, "--record writes a .gif, .mp4 or .webm file, not \"" + (s.root / "show.avi").string() + "\"");
  EXPECT_EQ(pc::Recorder::open(m.hw, (s.root / "no" / "show.gif").string(), error), nullptr);
  EXPECT_EQ(error, "cannot write the recording " + (s.root / "no" / "show.gif").string() +
                       ": No such file or directory");
  fs::create_directory(s.root / "dir.gif");
  EXPECT_EQ(pc::Recorder::open(m.hw, (s.root / "dir.gif").string(), error), nullptr);
  EXPECT_NE(error.find("it is a folder"), std::string::npos);
  EXPECT_EQ(s.files_beside(), std::set<std::string>({"c", "dir.gif"}));
}

TEST(RecordFile, AFullDiskEndsTheRunAndKeepsTheOldFile) {
  Scratch s;
  const fs::path target = s.root / "show.gif";
  std::ofstream(target) << "the older recording";
  // A file size limit stands in for a full disk: writes past it fail (EFBIG).
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 20'000;
  setrlimit(RLIMIT_FSIZE, &small);
  Recording run = s.record_program("show.gif", [](pc::Machine& m) {
    // A changing screen for ever: only the recording's failure ends it.
    m.video.set_mode(0x13);
    for (uint32_t i = 0;; ++i) {
      for (uint32_t a = 0; a < 64000; a += 97) m.hw.video.mem_write(a, static_cast<uint8_t>(a * 7 + i));
      m.bios.read_ticks();
      m.bios.read_ticks();
    }
  });
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.error, "cannot write the recording " + target.string() + ": File too large");
  std::ifstream in(target);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "the older recording");
  EXPECT_EQ(s.files_beside(), std::set<std::string>({"c", "show.gif"}));
}

TEST(RecordFile, AnAbandonedRecordingLeavesNoFile) {
  Scratch s;
  pc::Machine m;
  std::string error;
  auto rec = pc::Recorder::open(m.hw, (s.root / "show.gif").string(), error);
  ASSERT_NE(rec, nullptr) << error;
  ASSERT_EQ(rec->start(), "");
  m.video.set_mode(0x13);
  for (int i = 0; i < 30; ++i) m.bios.read_ticks();
  rec->abandon();  // what a signal does to a run
  EXPECT_EQ(s.files_beside(), std::set<std::string>({"c"}));
}

}  // namespace
}  // namespace record_test
