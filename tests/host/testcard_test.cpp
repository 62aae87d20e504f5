// The test card through the headless frontend: every screen is a real mode set, and the
// picture each leaves is what its registers and memory say.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/testcard/testcard.h"
#include "platform/host/headless.h"
#include "platform/machine.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

struct TestCardRun {
  fs::path dir;
  int status = -1;
  std::string text;
  std::optional<Frame> planar, dac, vesa;

  explicit TestCardRun(const std::string& profile, int keys) {
    // The process's own: the same profile's test can run at once in another test run.
    dir = fs::temp_directory_path() / ("host_testcard_" + profile + "_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string s = "shot " + (dir / "text.txt").string() + "\nkey Space\n" +
                    "shot " + (dir / "planar.png").string() + "\nkey Space\n" +
                    "shot " + (dir / "dac.png").string() + "\nkey Space\n";
    if (keys == 4) s += "shot " + (dir / "vesa.png").string() + "\nkey Space\n";
    Machine m(*MachineConfig::preset(profile));
    HeadlessFrontend fe(m, s);
    status = fe.run([&] {
      Process p{m, 0, "", "C:\\TESTCARD.EXE"};
      make_test_card()->main(p);
    });
    std::ifstream in(dir / "text.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    planar = read_png((dir / "planar.png").string());
    dac = read_png((dir / "dac.png").string());
    if (keys == 4) vesa = read_png((dir / "vesa.png").string());
  }
  ~TestCardRun() { fs::remove_all(dir); }
};

// A frame pixel by picture coordinates of a mode w x h (the scanout may double pixels).
uint32_t pixel(const Frame& f, int x, int y, int w, int h) {
  return f.pixels[static_cast<size_t>(y * f.height / h) * f.width + x * f.width / w];
}

int channel_level(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

TEST(HostTestCard, ShowsEveryScreenAndEndsAfterTheLastKey) {
  TestCardRun run("vga-vesa", 4);
  EXPECT_EQ(run.status, 0);
  // Text mode: the title, the frame and the box characters, read back from the cells.
  EXPECT_NE(run.text.find("Test card: text mode 3"), std::string::npos);
  EXPECT_NE(run.text.find("\u2554\u2550\u2550"), std::string::npos);  // ╔══
  EXPECT_NE(run.text.find("\u250C\u2500"), std::string::npos);        // ┌─
  EXPECT_NE(run.text.find("\u2591\u2591\u2592\u2592\u2593\u2593"), std::string::npos);

  // Mode 12h: bar c shows colour c of the default palette.
  ASSERT_TRUE(run.planar);
  const uint32_t kColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int c = 0; c < 16; ++c)
    EXPECT_EQ(pixel(*run.planar, c * 40 + 20, 240, 640, 480), kColours[c]) << "bar " << c;
  EXPECT_EQ(pixel(*run.planar, 20, 0, 640, 480), 0xFFFFFFu);  // the top line

  // Mode 13h: the DAC ramps, 6-bit levels widened to 8 bits.
  ASSERT_TRUE(run.dac);
  struct Probe {
    int x, y, shift;
  };
  for (const Probe& p : {Probe{0, 10, 16}, Probe{160, 10, 16}, Probe{319, 60, 8},
                         Probe{100, 120, 0}, Probe{319, 199, 0}}) {
    int level = (p.x / 5) * 255 / 63;
    uint32_t got = pixel(*run.dac, p.x, p.y, 320, 200);
    EXPECT_NEAR(channel_level(got, p.shift), level, 3) << p.x << "," << p.y;
  }
  EXPECT_EQ(pixel(*run.dac, 319, 199, 320, 200) & 0xFFFFFF,
            (pixel(*run.dac, 319, 199, 320, 200) & 0xFF) * 0x010101u);  // grey

  // VESA 101h: the default colours in a 16 x 16 grid.
  ASSERT_TRUE(run.vesa);
  EXPECT_EQ(run.vesa->width, 640);
  EXPECT_EQ(run.vesa->height, 480);
  EXPECT_EQ(pixel(*run.vesa, 5, 5, 640, 480), 0x000000u);
  EXPECT_EQ(pixel(*run.vesa, 15 * 40 + 5, 5, 640, 480), 0xFFFFFFu);   // index 15
  EXPECT_EQ(pixel(*run.vesa, 1 * 40 + 5, 5, 640, 480), 0x0000AAu);    // index 1
}

TEST(HostTestCard, WithoutVesaItEndsAfterThreeScreens) {
  TestCardRun run("vga", 3);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.dac);
}

}  // namespace
}  // namespace pc
