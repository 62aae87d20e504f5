// Mode choice: picture size, colour class, request and machine profile -> mode or error.
#include <gtest/gtest.h>

#include <string>

#include "rig.h"

namespace display_test {
namespace {

enum class Depth { C16, C256, Direct };

struct Case {
  const char* profile;
  Depth depth;
  uint16_t w, h;
  uint16_t request;
  int expect;  // table row (1-31), 0 for "no mode" (direct colour), or -error
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
  return os << c.profile << " " << static_cast<int>(c.depth) << " " << c.w << "x" << c.h << " /r"
            << c.request << " -> " << c.expect;
}

// A case's name: profile, colour class, picture size and request ("vga_vesa_c16_640x480_r0").
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  const Case& c = info.param;
  std::string name = c.profile;
  for (char& ch : name)
    if (ch == '-') ch = '_';
  static constexpr const char* kDepth[] = {"c16", "c256", "direct"};
  return name + "_" + kDepth[static_cast<int>(c.depth)] + "_" + std::to_string(c.w) + "x" +
         std::to_string(c.h) + "_r" + std::to_string(c.request);
}

class ModeChoice : public ::testing::TestWithParam<Case> {};

TEST_P(ModeChoice, PicksTheRowOrRaises) {
  const Case& c = GetParam();
  Rig rig(c.profile);
  rig.picture(c.w, c.h);
  rig.v.control.switches.mode_request = c.request;
  int got = 0;
  try {
    if (c.depth == Depth::C16) {
      viewer::select_mode_16(rig.v);
    } else if (c.depth == Depth::C256) {
      viewer::select_mode_256(rig.v);
    } else {
      const uint16_t answer = viewer::select_mode_direct(rig.v);
      if (answer == 0xFFFF) {
        EXPECT_EQ(rig.v.display.geometry.row, 0) << "no mode may be chosen";
      } else {
        EXPECT_EQ(answer, rig.v.display.geometry.mode);
      }
    }
    got = rig.v.display.geometry.row;
  } catch (const Fatal& f) {
    got = -f.error;
  }
  EXPECT_EQ(got, c.expect);
  if (got > 0) {
    const viewer::ModeEntry* row = viewer::mode_table_row(static_cast<uint8_t>(got));
    EXPECT_EQ(rig.v.display.geometry.width, row->width);
    EXPECT_EQ(rig.v.display.geometry.height, row->height);
    EXPECT_EQ(rig.v.display.geometry.user_override, c.request != 0);
  }
}

constexpr Depth k16 = Depth::C16;
constexpr Depth k256 = Depth::C256;
constexpr Depth kDirect = Depth::Direct;

INSTANTIATE_TEST_SUITE_P(
    Sixteen, ModeChoice,
    ::testing::Values(
        Case{"vga-vesa", k16, 640, 480, 0, 4}, Case{"vga-vesa", k16, 640, 350, 0, 3},
        Case{"vga-vesa", k16, 640, 200, 0, 2}, Case{"vga-vesa", k16, 320, 200, 0, 1},
        Case{"vga-vesa", k16, 320, 240, 0, 3}, Case{"vga-vesa", k16, 321, 351, 0, 4},
        Case{"vga-vesa", k16, 800, 600, 0, 10}, Case{"vga-vesa", k16, 640, 481, 0, 10},
        Case{"vga-vesa", k16, 801, 100, 0, 12}, Case{"vga-vesa", k16, 1024, 768, 0, 12},
        Case{"vga-vesa", k16, 1025, 10, 0, 15}, Case{"vga-vesa", k16, 10, 769, 0, 15},
        // Without VESA the big modes step down to 640x480.
        Case{"vga", k16, 1024, 768, 0, 4}, Case{"vga", k16, 1280, 1024, 0, 4},
        // An EGA shows what it can, 640x200 or 640x350.
        Case{"ega", k16, 800, 600, 0, 3}, Case{"ega", k16, 640, 480, 0, 3},
        Case{"ega", k16, 1280, 150, 0, 2}, Case{"ega", k16, 300, 150, 0, 1},
        // Requests.
        Case{"vga-vesa", k16, 100, 100, 1, 1}, Case{"vga-vesa", k16, 100, 100, 2, 2},
        Case{"vga-vesa", k16, 100, 100, 3, 3}, Case{"vga-vesa", k16, 100, 100, 4, 4},
        Case{"vga-vesa", k16, 100, 100, 10, 10}, Case{"vga-vesa", k16, 100, 100, 12, 12},
        Case{"vga-vesa", k16, 100, 100, 14, 14}, Case{"vga-vesa", k16, 100, 100, 15, 15},
        Case{"ega", k16, 100, 480, 4, 3}, Case{"ega", k16, 100, 200, 15, 2},
        Case{"vga-vesa", k16, 100, 100, 5, -14}, Case{"vga-vesa", k16, 100, 100, 17, -14},
        Case{"vga-vesa", k16, 100, 100, 38, -14},
        // A requested VESA mode is never stepped down.
        Case{"vga", k16, 100, 100, 14, -19}, Case{"vga", k16, 100, 100, 12, -19}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    TwoFiftySix, ModeChoice,
    ::testing::Values(
        Case{"vga-vesa", k256, 320, 200, 0, 5}, Case{"vga-vesa", k256, 320, 240, 0, 6},
        Case{"vga-vesa", k256, 320, 401, 0, 7}, Case{"vga-vesa", k256, 330, 200, 0, 7},
        Case{"vga-vesa", k256, 400, 300, 0, 8}, Case{"vga-vesa", k256, 400, 401, 0, 9},
        Case{"vga-vesa", k256, 641, 480, 0, 11}, Case{"vga-vesa", k256, 801, 600, 0, 13},
        Case{"vga-vesa", k256, 1025, 768, 0, 16}, Case{"vga", k256, 1024, 768, 0, 7},
        Case{"vga", k256, 640, 480, 0, 7}, Case{"ega", k256, 320, 200, 0, -15},
        Case{"vga-vesa", k256, 320, 450, 6, 7}, Case{"vga-vesa", k256, 320, 200, 6, 6},
        Case{"vga-vesa", k256, 320, 200, 5, 5}, Case{"vga-vesa", k256, 320, 200, 16, 16},
        Case{"vga-vesa", k256, 320, 200, 1, -13}, Case{"vga-vesa", k256, 320, 200, 14, -13},
        Case{"vga-vesa", k256, 320, 200, 17, -13}, Case{"vga", k256, 320, 200, 9, -19},
        Case{"ega", k256, 320, 200, 5, -15}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    Direct, ModeChoice,
    ::testing::Values(
        Case{"vga-vesa", kDirect, 320, 200, 0, 19}, Case{"vga-vesa", kDirect, 321, 200, 0, 22},
        Case{"vga-vesa", kDirect, 320, 201, 0, 22}, Case{"vga-vesa", kDirect, 641, 480, 0, 25},
        Case{"vga-vesa", kDirect, 801, 600, 0, 28}, Case{"vga-vesa", kDirect, 1025, 768, 0, 31},
        Case{"vga", kDirect, 320, 200, 0, 0}, Case{"ega", kDirect, 320, 200, 0, 0},
        Case{"vga-vesa", kDirect, 320, 200, 9, 0}, Case{"vga-vesa", kDirect, 320, 200, 17, 17},
        Case{"vga-vesa", kDirect, 320, 200, 31, 31}, Case{"vga-vesa", kDirect, 320, 200, 32, 0},
        Case{"ega", kDirect, 320, 200, 20, -15}),
    case_name);

TEST(DisplayChoice, DirectWithoutAnyModeForgetsTheRequest) {
  Rig rig("vga");
  rig.picture(320, 200);
  EXPECT_EQ(viewer::select_mode_direct(rig.v), 0xFFFF);
  EXPECT_EQ(rig.v.control.switches.mode_request, 0);
}

TEST(DisplayChoice, ComponentOrderFromTheFadeCount) {
  Rig rig;
  rig.picture(320, 200);
  rig.v.control.switches.mode_request = 9;  // answered FFFFh, but the order is set first
  for (uint16_t count : {0, 1, 5, 6, 7, 40}) {
    rig.v.control.switches.fade_up_count = count;
    viewer::select_mode_direct(rig.v);
    EXPECT_EQ(rig.v.display.component_order.on, count >= 1 && count <= 6) << count;
  }
  rig.v.control.switches.fade_up_count = 3;
  viewer::select_mode_direct(rig.v);
  EXPECT_EQ(rig.v.display.component_order.order, (std::array<uint8_t, 3>{1, 2, 0}));
}

TEST(DisplayChoice, PalettePreparationRunsBetweenTheChoiceAndTheModeSet) {
  // The preparation notes the mode on the screen and the mode chosen when it runs.
  Rig rig;
  rig.picture(640, 480);
  rig.v.decoders.picture_palette[0] = 0xEE;
  rig.v.display.palette_prep_16 = [](viewer::Viewer& v) {
    v.decoders.picture_palette[0] = static_cast<uint8_t>(v.m.video.get_mode().mode);
    v.decoders.picture_palette[1] = static_cast<uint8_t>(v.display.geometry.mode);
  };
  viewer::select_mode_16(rig.v);
  EXPECT_EQ(rig.v.decoders.picture_palette[0], 0x03);  // still the text screen
  EXPECT_EQ(rig.v.decoders.picture_palette[1], 0x12);
  EXPECT_EQ(rig.v.m.video.get_mode().mode, 0x12);
  EXPECT_EQ(viewer::palette_kind(rig.v), viewer::PaletteKind::Dac16);
}

}  // namespace
}  // namespace display_test

namespace display_test {
namespace {

// A VESA BIOS with little memory lacks the big modes: the automatic choice steps down one
// mode at a time, asking the BIOS again at each step, and a request is never stepped down.
TEST(DisplayChoice, StepsDownThroughTheModesTheMemoryHolds) {
  struct MemoryCase {
    uint32_t memory_kb;
    Depth depth;
    uint16_t w, h, request;
    int expect;  // table row or -error
  };
  const MemoryCase cases[] = {
      {256, Depth::C16, 1280, 1024, 0, 10},   // 106h and 104h need more than 64 KB a plane
      {512, Depth::C16, 1280, 1024, 0, 12},
      {512, Depth::C256, 1280, 1024, 0, 11},  // 107h and 105h do not fit, 103h does
      {256, Depth::C256, 1280, 1024, 0, 8},   // only 640x400 is left
      {128, Depth::C256, 1280, 1024, 0, 7},   // nothing left: 360x480 without asking
      {1024, Depth::Direct, 1280, 1024, 0, 24},  // 11Bh down to 114h, the first that fits
      {768, Depth::Direct, 640, 480, 0, 21},     // from 112h: 111h fits
      {64, Depth::Direct, 320, 200, 0, 0},       // not even 10Dh: no direct-colour mode
      {512, Depth::C256, 100, 100, 16, -20},     // requested: 4F01h refuses it, error 20
      {512, Depth::C16, 100, 100, 15, -20},
      {1024, Depth::Direct, 100, 100, 31, -20},
  };
  for (const MemoryCase& c : cases) {
    pc::MachineConfig cfg;
    cfg.vesa.memory_kb = c.memory_kb;
    Rig rig(cfg);
    rig.picture(c.w, c.h);
    rig.v.control.switches.mode_request = c.request;
    int got = 0;
    try {
      if (c.depth == Depth::C16) viewer::select_mode_16(rig.v);
      else if (c.depth == Depth::C256) viewer::select_mode_256(rig.v);
      else if (viewer::select_mode_direct(rig.v) == 0xFFFF) {
        EXPECT_EQ(rig.v.display.geometry.row, 0);
      }
      got = rig.v.display.geometry.row;
    } catch (const Fatal& f) {
      got = -f.error;
    }
    EXPECT_EQ(got, c.expect) << c.memory_kb << " KB " << c.w << "x" << c.h << " /r" << c.request;
  }
}

TEST(DisplayChoice, VesaModeSetErrors) {
  struct ErrorCase {
    const char* what;
    uint8_t win_a, win_b;
    uint16_t granularity_kb, window_kb;
    int expect_error;  // 0: set
  };
  const ErrorCase cases[] = {
      {"no writable window", 0x03, 0x03, 64, 64, 20},
      {"granularity above the window size", 0x07, 0, 128, 64, 40},
      {"granularity 0 counts the window in KB", 0x07, 0, 0, 64, 0},
      {"small window", 0x07, 0, 4, 32, 0},
  };
  for (const ErrorCase& c : cases) {
    pc::MachineConfig cfg;
    cfg.vesa.window_a_attributes = c.win_a;
    cfg.vesa.window_b_attributes = c.win_b;
    cfg.vesa.granularity_kb = c.granularity_kb;
    cfg.vesa.window_size_kb = c.window_kb;
    Rig rig(cfg);
    rig.picture(640, 480, 256);
    rig.v.control.switches.mode_request = 9;
    int got = 0;
    try {
      viewer::select_mode_256(rig.v);
    } catch (const Fatal& f) {
      got = f.error;
    }
    EXPECT_EQ(got, c.expect_error) << c.what;
    if (got == 0) {
      const viewer::BankWindow& b = rig.v.display.bank;
      EXPECT_EQ(b.granules, c.granularity_kb ? c.window_kb / c.granularity_kb : c.window_kb) << c.what;
      EXPECT_EQ(b.window_bytes, static_cast<uint16_t>(c.window_kb * 1024u)) << c.what;
    }
  }
}

// A BIOS that reports segment 0 for the writable window means the usual A000h: writing
// at segment 0 would overwrite the interrupt vectors.
TEST(DisplayChoice, ZeroWindowSegmentMeansA000) {
  pc::MachineConfig cfg;
  cfg.vesa.window_a_attributes = 0x06;  // writable, but reported without a segment
  Rig rig(cfg);
  rig.picture(640, 480, 256);
  rig.v.control.switches.mode_request = 9;
  viewer::select_mode_256(rig.v);
  EXPECT_EQ(rig.v.display.bank.window, 0);
  EXPECT_EQ(rig.v.display.bank.segment, 0xA000);
}

}  // namespace
}  // namespace display_test
