// The palette adjustment driven by keys as a user types them.
#include <gtest/gtest.h>

#include <algorithm>

#include "rig.h"
#include "viewer/display/display.h"
#include "viewer/palette/palette.h"

namespace palette_test {
namespace {

// Every 6-bit value in every component: entry i is (i % 64, (i * 7) % 64, 63 - i % 64).
Dac ramp() {
  Dac d{};
  for (int i = 0; i < 256; ++i) {
    d[static_cast<size_t>(i * 3)] = static_cast<uint8_t>(i % 64);
    d[static_cast<size_t>(i * 3 + 1)] = static_cast<uint8_t>((i * 7) % 64);
    d[static_cast<size_t>(i * 3 + 2)] = static_cast<uint8_t>(63 - i % 64);
  }
  return d;
}

struct Adjust {
  // The picture is shown in mode-table row `row` (5: 320x200 in 256 colours).
  explicit Adjust(const Dac& target, uint8_t row = 5, uint16_t colours = 256) {
    r.m.video.set_mode(0x13);
    r.v.display.geometry.mode = viewer::mode_table_row(row)->hardware_mode;
    r.v.display.geometry.row = row;
    r.v.display.picture.colour_count = colours;
    r.v.display.hardware_palette = target;
  }
  // Types the keys (script key names, one per line) and then `last`.
  uint16_t run(const std::vector<std::string>& keys, const std::string& last = "Esc") {
    std::string script;
    for (const auto& k : keys) script += "key " + k + "\n";
    if (!last.empty()) script += "key " + last + "\n";
    Frontend fe(r.m, script);
    uint16_t result = 0;
    status = fe.run([&] { result = viewer::adjust_palette(r.v); });
    return result;
  }
  Dac working() const { return r.v.palette.working; }
  Rig r;
  int status = -1;
};

std::vector<std::string> keys(const std::string& s) {
  std::vector<std::string> out;
  for (char c : s) out.emplace_back(1, c);
  return out;
}

Dac shifted(const Dac& d, int by, int component = -1) {
  Dac out = d;
  for (size_t i = 0; i < 768; ++i)
    if (component < 0 || static_cast<int>(i % 3) == component) out[i] = static_cast<uint8_t>(std::clamp(d[i] + by, 0, 63));
  return out;
}

TEST(Adjust, StepsAndTheirOppositesGiveBackThePictureExactly) {
  const Dac t = ramp();
  struct Case {
    std::string typed;
    Dac expected;
  };
  const std::vector<Case> cases = {
      {"6", shifted(t, 1)},
      {"44", shifted(t, -2)},
      {"444666", t},
      {"666444", t},
      {"e", shifted(t, -1, 0)},
      {"tt", shifted(t, 2, 0)},
      {"HH", shifted(t, 2, 1)},  // letters in either case
      {"eeettt", t},
      {"tttee", shifted(t, 1, 0)},
      {"ffhh", t},
      {"nnvv", t},
      {"64", t},
      {"4446e5", t},
      {"66r", shifted(shifted(t, 2, 1), 2, 2)},
      {"44gb", shifted(t, -2, 0)},
      // A brightness step moves the component levels too, so these still come back.
      {"e4t6", t},
      {"6et4", t},
      {"v66n44", t},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Adjust a(t);
    EXPECT_EQ(a.run(keys(c.typed)), 0x011B);
    EXPECT_EQ(a.working(), c.expected);
    EXPECT_EQ(read_dac(a.r.m.hw), c.expected);  // every step went to the DAC
    EXPECT_TRUE(a.r.v.palette.adjusted);
  }
}

TEST(Adjust, ArrowAndKeypadKeysAreTheDigits) {
  const Dac t = ramp();
  Adjust a(t);
  a.run({"Right", "Right", "Left", "Home", "Up"});
  Adjust b(t);
  b.run(keys("6647" "8"));
  EXPECT_EQ(a.working(), b.working());
  EXPECT_NE(a.working(), t);
  Adjust c(t);
  c.run({"4", "4", "t", "Keypad5"});
  EXPECT_EQ(c.working(), t);
}

TEST(Adjust, UpOnFullRedsChangesNothingAndOnlyTheSecondDownLowersThem) {
  Dac t = ramp();
  for (size_t i = 0; i < 768; i += 3) t[i] = 63;
  for (const auto& [typed, red] : std::vector<std::pair<std::string, int>>{{"t", 63}, {"te", 63}, {"tee", 62}}) {
    SCOPED_TRACE(typed);
    Adjust a(t);
    a.run(keys(typed));
    for (size_t i = 0; i < 768; i += 3) ASSERT_EQ(a.working()[i], red);
    for (size_t i = 1; i < 768; i += 3) ASSERT_EQ(a.working()[i], t[i]);
  }
}

TEST(Adjust, ContrastMovesTheExtremesTowardsMidFirst) {
  const Dac t = ramp();  // mid is 32
  Adjust a(t);
  a.run(keys("7"));
  for (size_t i = 0; i < 768; ++i) {
    const int expected = t[i] == 63 ? 62 : t[i] == 0 ? 1 : t[i];
    ASSERT_EQ(a.working()[i], expected) << i;
  }
  Adjust b(t);
  b.run(keys("78"));
  for (size_t i = 0; i < 768; ++i) {
    const int expected = t[i] >= 62 ? 63 : t[i] <= 1 ? 0 : t[i];
    ASSERT_EQ(b.working()[i], expected) << i;
  }
  Adjust c(t);
  c.run(std::vector<std::string>(40, "7"));
  for (size_t i = 0; i < 768; ++i) ASSERT_NEAR(c.working()[i], 32, 1) << i;
}

TEST(Adjust, ReturnValuesDecideTheWait) {
  const Dac t = ramp();
  {
    Adjust a(t);
    EXPECT_EQ(a.run({}, "Esc"), 0x011B);
  }
  {
    Adjust a(t);  // Ctrl-C ends it and stays for DOS to see
    EXPECT_EQ(a.run(keys("6"), "Ctrl-C"), 0x2E03);
    EXPECT_EQ(a.r.m.bios.peek_key().value_or(0), 0x2E03);
  }
  {
    Adjust a(t);
    a.r.m.hw.keyboard.push(0x2E03);  // already waiting: nothing is done
    EXPECT_EQ(a.run({}, ""), 0x2E03);
    EXPECT_FALSE(a.r.v.palette.adjusted);
  }
  // 16 colours in 320x200, 640x480 in 16M colours, 640x480 in 16 colours.
  for (auto [row, colours] : std::vector<std::pair<uint8_t, uint16_t>>{{5, 16}, {22, 256}, {4, 16}}) {
    Adjust a(t, row, colours);
    EXPECT_EQ(a.run({}, ""), 0xF2FF) << "row " << int(row);
    EXPECT_FALSE(a.r.v.palette.adjusted);
  }
  {
    Adjust a(t, 9, 256);  // 640x480 VESA, 256 colours
    EXPECT_EQ(a.run(keys("x6")), 0x011B);  // other keys are ignored
    EXPECT_EQ(a.working(), shifted(t, 1));
  }
}

}  // namespace
}  // namespace palette_test
