// Video recordings read back by Debian's ffprobe and ffmpeg: the codecs and the length, the
// picture at a given time against the headless screen at that virtual time (PSNR), and the
// sound track against the speaker's tone log.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/screen_files.h"
#include "record_rig.h"

namespace record_test {
namespace {

// Standard output of a command (binary), or nothing when it fails.
std::string run_command(const std::string& cmd, bool& ok) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  ok = p != nullptr;
  if (!p) return out;
  char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ok = ::pclose(p) == 0;
  return out;
}

std::string probe(const std::string& path, const std::string& entries) {
  bool ok = false;
  std::string out = run_command("ffprobe -v error -show_entries " + entries +
                                    " -of default=noprint_wrappers=1:nokey=1 '" + path + "'",
                                ok);
  return ok ? out : "ffprobe failed";
}

// The picture ffmpeg decodes at time t, as RGB.
std::vector<uint8_t> picture_at(const std::string& path, double t, int w, int h) {
  bool ok = false;
  char ts[32];
  std::snprintf(ts, sizeof ts, "%.4f", t);
  std::string out = run_command(std::string("ffmpeg -v error -ss ") + ts + " -i '" + path +
                                    "' -frames:v 1 -f rawvideo -pix_fmt rgb24 -",
                                ok);
  if (!ok || out.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 3) return {};
  return std::vector<uint8_t>(out.begin(), out.end());
}

double psnr(const std::vector<uint8_t>& rgb, const pc::Frame& f) {
  double se = 0;
  for (size_t i = 0; i < f.pixels.size(); ++i)
    for (int c = 0; c < 3; ++c) {
      const int want = static_cast<int>(f.pixels[i] >> (16 - 8 * c) & 0xFF);
      const double d = static_cast<double>(rgb[i * 3 + static_cast<size_t>(c)]) - want;
      se += d * d;
    }
  const double mse = se / static_cast<double>(f.pixels.size() * 3);
  return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// The sound track as ffmpeg decodes it: mono, 48 kHz.
std::vector<int16_t> sound_of(const std::string& path) {
  bool ok = false;
  std::string out = run_command("ffmpeg -v error -i '" + path + "' -vn -f s16le -ac 1 -ar 48000 -", ok);
  std::vector<int16_t> s(out.size() / 2);
  std::memcpy(s.data(), out.data(), s.size() * 2);
  return s;
}

// The frequency of a square wave over [a, b) seconds: rises from low to high per second,
// counted with a margin so that a codec's ripple near zero is not taken for a crossing.
double frequency_in(const std::vector<int16_t>& s, double a, double b) {
  const size_t i0 = static_cast<size_t>(a * 48000), i1 = std::min(s.size(), static_cast<size_t>(b * 48000));
  constexpr int kMargin = 1500;
  int rises = 0;
  size_t first = 0, last = 0;
  bool high = i0 < s.size() && s[i0] > 0;
  for (size_t i = i0; i < i1; ++i) {
    if (high && s[i] < -kMargin) high = false;
    else if (!high && s[i] > kMargin) {
      high = true;
      if (rises++ == 0) first = i;
      last = i;
    }
  }
  return rises > 1 ? (rises - 1) * 48000.0 / static_cast<double>(last - first) : 0;
}

double level_in(const std::vector<int16_t>& s, double a, double b) {
  const size_t i0 = static_cast<size_t>(std::max(0.0, a) * 48000), i1 = std::min(s.size(), static_cast<size_t>(b * 48000));
  double sum = 0;
  for (size_t i = i0; i < i1; ++i) sum += static_cast<double>(s[i]) * s[i];
  return i1 > i0 ? std::sqrt(sum / static_cast<double>(i1 - i0)) : 0;
}

class RecordVideo : public testing::TestWithParam<const char*> {};

TEST_P(RecordVideo, PicturesAreTheScreensAndTheSoundIsTheTones) {
  const std::string ext = GetParam();
  Scratch s;
  s.write("A.GIF", make_gif(320, 200, 256));
  s.write("B.GIF", make_gif(640, 480, 16));
  Recording run = s.record_viewer("C:\\*.GIF /t1 /u /f", "show." + ext);
  ASSERT_EQ(run.error, "");

  EXPECT_EQ(probe(run.path, "stream=codec_name"), ext == "mp4" ? "h264\naac\n" : "vp9\nopus\n");
  EXPECT_EQ(probe(run.path, "stream=width,height"), "720\n540\n");
  const double length = std::stod(probe(run.path, "format=duration"));
  EXPECT_NEAR(length, static_cast<double>(run.end_ns) / 1e9, 0.05);

  // The picture a short while into each steady screen (text, both pictures).
  int checked = 0;
  for (size_t i = 0, j = 0; i < run.captures.size(); i = j) {
    const Capture& c = run.captures[i];
    // The captures that saw the same screen as this one, one after another.
    for (j = i + 1; j < run.captures.size() && run.captures[j].frame.pixels == c.frame.pixels;) ++j;
    if (j == run.captures.size() || run.captures[j - 1].ns < c.ns + 200'000'000) continue;
    const pc::Frame want = pc::scale_frame(c.frame, 720, 540);
    const double t = static_cast<double>(c.ns) / 1e9 + 0.1;
    std::vector<uint8_t> got = picture_at(run.path, t, 720, 540);
    ASSERT_FALSE(got.empty()) << "no picture at " << t;
    EXPECT_GE(psnr(got, want), 40.0) << "the picture at " << t << " s, a " << c.frame.width << "x" << c.frame.height << " screen";
    if (std::getenv("KEEP_SCRATCH")) pc::write_png(want, run.path + "." + std::to_string(checked) + ".want.png");
    ++checked;
  }
  EXPECT_GE(checked, 2) << "both pictures";

  // Each tone of the speaker's log: its frequency where it sounded, silence around.
  ASSERT_FALSE(run.tones.empty());
  std::vector<int16_t> sound = sound_of(run.path);
  ASSERT_GT(sound.size(), 48000u);
  double last_end = 0;
  for (const pc::Tone& tone : run.tones) {
    const double a = static_cast<double>(tone.start_ns) / 1e9, b = a + static_cast<double>(tone.duration_ns) / 1e9;
    ASSERT_GT(b - a, 0.03);
    EXPECT_NEAR(frequency_in(sound, a + 0.005, b - 0.005), tone.frequency_hz, tone.frequency_hz * 0.02)
        << "the tone at " << a << " s";
    EXPECT_GT(level_in(sound, a + 0.005, b - 0.005), 3000.0);
    if (a - last_end > 0.05) {
      EXPECT_LT(level_in(sound, last_end + 0.02, a - 0.02), 300.0) << "before " << a << " s";
    }
    last_end = b;
  }
  EXPECT_LT(level_in(sound, last_end + 0.02, last_end + 0.5), 300.0);
}

INSTANTIATE_TEST_SUITE_P(Formats, RecordVideo, testing::Values("mp4", "webm"));

}  // namespace
}  // namespace record_test
