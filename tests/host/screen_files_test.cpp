/*
 * Checks the code that turns a screen or a list of tones into files and text. Frames go through a
 * real PNG file in the temporary folder and are compared after reading back, while the text dump,
 * the code page mapping and the tone log are compared with exact strings. The tests share only the
 * path helper, and the PNG test removes its file after each case because the next one uses the
 * same name.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/host/screen_files.h"

namespace pc {
namespace {

// Named after the process: the same test can run at once in another build's test run.
std::string temp_path(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("host_test_" + std::to_string(::getpid()) + "_" + name))
      .string();
}

// Palette files up to 256 colours, RGB files beyond; either way every pixel comes back,
// and the unused top byte of a pixel never changes a colour.
TEST(HostPng, RoundTripKeepsEveryPixel) {
  struct Case {
    const char* name;
    int width, height;
    uint32_t (*colour)(int i);
  };
  // The sizes set the colour counts: 64x4 gives 256 pixels, each a different colour even in its
  // low 24 bits, and 257 wide gives one colour more than a palette holds.
  const Case cases[] = {
      {"few colours", 7, 3, [](int i) { return static_cast<uint32_t>(i * 0x0B1D07) & 0xFFFFFF; }},
      {"one colour", 5, 5, [](int) { return 0x123456u; }},
      {"exactly 256", 64, 4, [](int i) { return static_cast<uint32_t>(i) * 0x010203u; }},
      {"257 colours", 257, 2, [](int i) { return static_cast<uint32_t>(i % 257) * 0x00F00Fu; }},
      {"true colour", 40, 30, [](int i) { return static_cast<uint32_t>(i) * 0x2F1B07u & 0xFFFFFF; }},
      {"top byte set", 9, 9, [](int i) { return 0xFF000000u | static_cast<uint32_t>(i % 3) * 0x404040u; }},
  };
  for (const Case& c : cases) {
    Frame f;
    f.width = c.width;
    f.height = c.height;
    for (int i = 0; i < f.width * f.height; ++i) f.pixels.push_back(c.colour(i));
    std::string path = temp_path("round.png");
    ASSERT_TRUE(write_png(f, path)) << c.name;
    auto back = read_png(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(back) << c.name;
    EXPECT_EQ(back->width, c.width) << c.name;
    EXPECT_EQ(back->height, c.height) << c.name;
    // Masked only after writing, so the writer gets the top byte as it was; 0xFF404040 must come
    // back as 0x404040.
    for (uint32_t& p : f.pixels) p &= 0xFFFFFF;
    EXPECT_EQ(back->pixels, f.pixels) << c.name;
  }
}

TEST(HostPng, FailuresAreReported) {
  Frame f{2, 2, std::vector<uint32_t>(4, 0), 70};
  EXPECT_FALSE(write_png(f, "/nonexistent-folder/x.png"));
  // The folder is the one the round trip writes to, so the frame without pixels is what must fail
  // here.
  EXPECT_FALSE(write_png(Frame{}, temp_path("empty.png")));
  EXPECT_FALSE(read_png("/nonexistent-folder/x.png"));
  std::string junk = temp_path("junk.png");
  {
    FILE* fp = std::fopen(junk.c_str(), "wb");
    std::fputs("not a png", fp);
    std::fclose(fp);
  }
  EXPECT_FALSE(read_png(junk));
  std::filesystem::remove(junk);
}

TEST(HostTextDump, CodePage437MapsToUnicode) {
  struct Case {
    uint8_t ch;
    const char* utf8;
  };
  const Case cases[] = {{0x00, " "},          {0x01, "\u263A"}, {0x41, "A"},
                        {0x7F, "\u2302"},     {0x80, "\u00C7"}, {0xB0, "\u2591"},
                        {0xC9, "\u2554"},     {0xCD, "\u2550"}, {0xDB, "\u2588"},
                        {0xE1, "\u00DF"},     {0xFE, "\u25A0"}, {0xFF, "\u00A0"}};
  for (const auto& c : cases) {
    EXPECT_EQ(cp437_to_utf8(c.ch), c.utf8) << int(c.ch);
  }
  EXPECT_EQ(unicode_to_cp437(0x2554), std::optional<uint8_t>(0xC9));
  EXPECT_EQ(unicode_to_cp437(U'x'), std::optional<uint8_t>('x'));
  EXPECT_EQ(unicode_to_cp437(0x4E2D), std::nullopt);
}

TEST(HostTextDump, RowsThenAttributesThenCursor) {
  TextScreen s;
  s.text_mode = true;
  s.columns = 3;
  s.rows = 2;
  // Cells run row by row, character then attribute, so the fourth cell starts row 1. Character
  // 0x00 must come out as a space.
  s.cells = {{0xC9, 0x1F}, {'A', 0x07}, {' ', 0x70}, {'b', 0x8E}, {0xB1, 0x00}, {0x00, 0xFF}};
  s.cursor_visible = true;
  s.cursor_row = 1;
  s.cursor_column = 2;
  EXPECT_EQ(text_dump(s),
            "\u2554A \n"
            "b\u2592 \n"
            "attributes:\n"
            "1F0770\n"
            "8E00FF\n"
            "cursor: 1 2 shown\n");
  EXPECT_EQ(text_rows(s), "\u2554A \nb\u2592 \n");
  TextScreen g;
  EXPECT_EQ(text_dump(g), "graphics mode: no text cells\n");
}

TEST(HostToneLog, OneLinePerTone) {
  // The log prints the stored frequency and does not work it out from the divisor: 0x032A is 810,
  // which would give about 1473.1 Hz, not 1472.6.
  std::vector<Tone> tones(2);
  tones[0].divisor = 1000;
  tones[0].frequency_hz = 1193.182;
  tones[0].ticks = 3;
  tones[1].divisor = 0x032A;
  tones[1].frequency_hz = 1472.6;
  tones[1].ticks = 1;
  EXPECT_EQ(tone_log(tones), "1193.2 Hz 03E8h 3 ticks\n1472.6 Hz 032Ah 1 ticks\n");
}

}  // namespace
}  // namespace pc
