// The after-display sequence as the screen shows it: the picture drawn under a black
// palette, the beeps, the palette shown or faded in, the wait, the palette blanked or
// faded out, and the exit to text mode.
#include <gtest/gtest.h>

#include "viewer_run.h"

namespace {

using viewer_test::solid_gif;
using viewer_test::ViewerRun;

// The Recorder that also samples the centre pixel whenever the program waits on the clock
// or the retrace (the fades), with the time of each sample.
class Sampler : public viewer_test::Recorder {
 public:
  using viewer_test::Recorder::Recorder;
  void on_time_wait(pc::Hardware& hw) override {
    sample(hw);
    viewer_test::Recorder::on_time_wait(hw);
  }
  void on_idle(pc::Hardware& hw, bool clock_was_read) override {
    sample(hw);
    viewer_test::Recorder::on_idle(hw, clock_was_read);
  }
  struct Sample {
    int64_t at;
    int red;
  };
  std::vector<Sample> samples;

 private:
  void sample(pc::Hardware& hw) {
    if (hw.video.text_screen().text_mode) return;
    const pc::Frame f = hw.video.scanout();
    if (f.pixels.empty()) return;
    const uint32_t c = f.pixels[static_cast<size_t>(f.height / 2 * f.width + f.width / 2)];
    const int red = static_cast<int>((c >> 16) & 0xFF);
    if (samples.empty() || samples.back().red != red) samples.push_back({hw.clock.now(), red});
  }
};

struct Sequence {
  std::vector<Sampler::Sample> samples;
  std::vector<pc::Tone> tones;
  bool text_mode_at_end = false;
};

Sequence run_sequence(const std::string& switches) {
  ViewerRun run;
  run.file("RED.GIF", solid_gif(255, 0, 0, 256));  // a 256-colour mode: DAC fades
  Sampler fe(run.m, "key Space\n");
  EXPECT_EQ(fe.run([&] { run.m.dos.run("C:\\PIXORAM.EXE", "RED.GIF /c" + switches); }), 0) << switches;
  return {fe.samples, run.m.hw.pit.tones(), run.m.hw.video.text_screen().text_mode};
}

TEST(ControlAfterDisplay, PaletteComesOnAfterTheBeepsAndGoesBeforeTheExit) {
  const Sequence s = run_sequence("");
  ASSERT_EQ(s.tones.size(), 2u);
  EXPECT_EQ(s.tones[0].divisor, 0x032A);
  EXPECT_EQ(s.tones[1].divisor, 0x01FE);
  // Black while decoding and beeping, then the whole colour at once, then black again.
  ASSERT_FALSE(s.samples.empty());
  const int64_t beeps_end = s.tones[1].start_ns + s.tones[1].duration_ns;
  for (const auto& x : s.samples)
    if (x.at < beeps_end) {
      EXPECT_EQ(x.red, 0) << x.at;
    }
  int top = 0;
  for (const auto& x : s.samples) top = std::max(top, x.red);
  EXPECT_EQ(top, 255);
  EXPECT_TRUE(s.text_mode_at_end);
}

TEST(ControlAfterDisplay, FadesRiseAndFallThroughTheLevelsBetween) {
  const Sequence s = run_sequence(" /u /f /x");
  EXPECT_TRUE(s.tones.empty());
  ASSERT_GE(s.samples.size(), 20u);  // many levels, not a jump
  size_t peak = 0;
  for (size_t i = 0; i < s.samples.size(); ++i)
    if (s.samples[i].red > s.samples[peak].red) peak = i;
  EXPECT_EQ(s.samples[peak].red, 255);
  for (size_t i = 1; i <= peak; ++i) EXPECT_GT(s.samples[i].red, s.samples[i - 1].red) << i;
  for (size_t i = peak + 1; i < s.samples.size(); ++i) EXPECT_LT(s.samples[i].red, s.samples[i - 1].red) << i;
  // The last step to black is written after the last wait for the retrace.
  EXPECT_LE(s.samples.back().red, 4);
  EXPECT_TRUE(s.text_mode_at_end);
}

}  // namespace
