// /s with /u: the palette goes on as the decoder hands it over and the fade-in that /u
// asks for is cancelled, so the picture never goes dark again once it is built.
#include <gtest/gtest.h>

#include "pictures.h"
#include "rig.h"

namespace palette_test {
namespace {

TEST(Scroll, PaletteStaysOnFromTheFirstRowWithoutAFadeIn) {
  ViewerRun run;
  run.file("pic.gif", make_gif(256, true, 64));
  Dac shown{};
  const auto want = rgb(256);
  for (size_t i = 0; i < shown.size(); ++i) shown[i] = static_cast<uint8_t>(want[i] >> 2);
  // The DAC at every wait on the clock: black before the palette goes on, then the
  // picture's colours until the end (where the palette is blanked).
  std::vector<Dac> frames;
  run.on_time = [&](pc::Hardware& hw) { frames.push_back(read_dac(hw)); };
  ASSERT_EQ(run.run("pic.gif /s /u /t1 /x", ""), 0);
  size_t first_shown = frames.size();
  for (size_t i = 0; i < frames.size(); ++i)
    if (frames[i] == shown) {
      first_shown = i;
      break;
    }
  ASSERT_LT(first_shown, frames.size()) << "the palette never went on";
  size_t left = 0;  // times the colours changed after they were on
  for (size_t i = first_shown + 1; i < frames.size(); ++i) {
    if (frames[i] != shown && frames[i - 1] == shown) ++left;
    EXPECT_TRUE(frames[i] == shown || frames[i] == Dac{}) << "a fade step at wait " << i;
  }
  EXPECT_LE(left, 1u) << "the picture went dark and came back";
}

}  // namespace
}  // namespace palette_test
