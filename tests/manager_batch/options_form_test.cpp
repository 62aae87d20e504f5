// The options panel's form: exclusions, value limits, the stored text and its parse, and
// the modes offered per colour class and machine.
#include <gtest/gtest.h>

#include "manager/batch/batch_line.h"
#include "manager/batch/options_form.h"
#include "platform/machine.h"
#include "viewer/display/display.h"

namespace {

using namespace manager::batch;

// Lists the letters in item order, not in the order they were switched on. Items count from 1, so
// index 0 is never read.
std::string on_letters(const PictureSwitches& f) {
  std::string s;
  for (int k = 1; k <= kSwitchItems; ++k)
    if (f.on[static_cast<std::size_t>(k)]) s.push_back(switch_item(k).letter);
  return s;
}

// The table is not symmetric: switching on D keeps V, but switching on V drops D. Each row must
// therefore be checked from its own side.
TEST(OptionsForm, SwitchingOnAnItemSwitchesOffWhatItExcludes) {
  // Every item on to begin with; then the item switched on and what stays.
  const std::pair<char, const char*> table[] = {
      {'C', "CDUFTRSAXB"}, {'D', "CDPUFVTRSAXBHM"}, {'P', "DPUFTRSAXB"}, {'U', "CDPUFTRAXB"},
      {'F', "CDPUFTRSAXB"}, {'V', "VRX"},           {'T', "CDPUFTRSAX"}, {'R', "CDPUFVTRSAXBM"},
      {'S', "CDPFTRSAXB"}, {'A', "CDPUFTRSAXB"},    {'X', "CDPUFVTRSAXBHM"}, {'B', "CDPUFRSAXB"},
      {'H', "DH"},          {'M', "DRM"},
  };
  for (const auto& [letter, stays] : table) {
    PictureSwitches f;
    for (int k = 1; k <= kSwitchItems; ++k) {
      // Set directly, since switch_on would already drop excluded items and all fourteen could
      // never be on together.
      f.on[static_cast<std::size_t>(k)] = true;
      f.field[static_cast<std::size_t>(k)] = std::string(switch_item(k).zeros);
    }
    const int item = item_of_letter(letter);
    // Off first, so that switch_on works on an item that really changes state.
    switch_off(f, item);
    switch_on(f, item);
    EXPECT_EQ(on_letters(f), stays) << letter;
    for (int k = 1; k <= kSwitchItems; ++k)
      if (!f.on[static_cast<std::size_t>(k)]) {
        // An item that is dropped loses its value as well, so no old number can come back with it.
        EXPECT_TRUE(f.field[static_cast<std::size_t>(k)].empty());
      }
  }
}

TEST(OptionsForm, ValueLimitsWhenAPartIsComplete) {
  struct Case {
    char letter;
    std::string typed;  // digits from the field's first digit, colon skipped
    const char* field;
    bool tone;
  };
  // Most parts over their limit fall back to the limit, each on its own: 2000 and 1400 both become
  // 1300 in A. R is different: 35 becomes 00, not 31.
  const Case cases[] = {
      {'P', "2000", "1024:000", true},   {'P', "1000", "1000:000", false},
      {'P', "0010999", "0010:768", true}, {'A', "20001400", "1300:1300", true},
      {'U', "41", "40", true},             {'F', "40", "40", false},
      {'R', "35", "00", true},             {'R', "31", "31", false},
      {'T', "999", "999", false},
  };
  for (const Case& c : cases) {
    PictureSwitches f;
    const int item = item_of_letter(c.letter);
    switch_on(f, item);
    bool tone = false;
    std::size_t pos = 0;
    for (char d : c.typed) {
      // Steps over the colon: in 0000:000 it sits at position 4, so the fifth digit typed goes to
      // position 5.
      if (f.field[static_cast<std::size_t>(item)][pos] == ':') ++pos;
      // put_digit must stand before the OR. The other way round, digits after the first tone would
      // be skipped and never stored.
      tone = put_digit(f, item, pos++, d) || tone;
    }
    EXPECT_EQ(f.field[static_cast<std::size_t>(item)], c.field) << c.letter << c.typed;
    EXPECT_EQ(tone, c.tone) << c.letter << c.typed;
  }
  // Editing that ends inside a part still leaves no value over the limit.
  PictureSwitches f;
  switch_on(f, item_of_letter('P'));
  // This makes 9000:000, which put_digit leaves alone because the part's last digit has not been
  // typed. clamp_field then brings it to the limit and reports the change.
  put_digit(f, item_of_letter('P'), 0, '9');
  EXPECT_TRUE(clamp_field(f, item_of_letter('P')));
  EXPECT_EQ(f.field[3], "1024:000");
}

TEST(OptionsForm, StoredTextAndItsParse) {
  PictureSwitches f;
  // P is switched on before D, yet the text below starts with /D: the stored order is the item
  // order. None of these eight excludes another.
  for (char l : std::string("PDUFTRAX")) switch_on(f, item_of_letter(l));
  f.field[3] = "0010:020";
  f.field[7] = "005";
  f.field[8] = "31";
  const std::string text = switch_text(f);
  EXPECT_EQ(text, "/D/P0010:020/U00/F00/T005/R31/A0000:0000/X");
  EXPECT_EQ(text.size(), 42u);
  EXPECT_EQ(parse_switch_text(text), f);
  // What the panel stores the loader keeps as it is.
  EXPECT_EQ(normalise_switches(" " + text), text);
  // A stored text with its numbers cut short reads as zeros.
  const PictureSwitches g = parse_switch_text("/T5/C");
  // The parser reads digits by position, so the 5 is the hundreds and the rest fills with zeros.
  // The batch loader instead pads on the left and turns /t5 into /T005.
  EXPECT_EQ(g.field[7], "500");
  EXPECT_TRUE(g.on[1]);
}

TEST(OptionsModes, NamesAgreeWithTheViewersTable) {
  for (const ModeName& mode : kModeNames) {
    const viewer::ModeEntry* row = viewer::mode_table_row(mode.number);
    ASSERT_NE(row, nullptr);
    // The closing x makes the height match as a whole number, not as the start of a longer one.
    const std::string res = std::to_string(row->width) + "x" + std::to_string(row->height) + "x";
    EXPECT_NE(mode.name.find(res), std::string_view::npos) << mode.name;
    EXPECT_EQ(mode.name.size(), 18u);
    // Mode 14 is the adapter's own 800x600 mode: the machine has it with any VGA and the
    // VESA probe does not ask for it, however the viewer sets it.
    if (mode.number == 14) {
      EXPECT_EQ(mode.vesa, 0);
    } else if (row->kind == viewer::ModeKind::Vesa) {
      EXPECT_EQ(mode.vesa, row->hardware_mode) << mode.name;
    } else {
      EXPECT_EQ(mode.vesa, 0) << mode.name;
    }
    const bool c16 = row->colours == viewer::ModeColours::C16;
    const bool c256 = row->colours == viewer::ModeColours::C256;
    // Compared as equal truths, so a mode that is neither 16 nor 256 colours in the viewer's table
    // must not claim either class here.
    EXPECT_EQ(mode.colours == ModeClass::Colours16, c16) << mode.name;
    EXPECT_EQ(mode.colours == ModeClass::Colours256, c256) << mode.name;
  }
}

TEST(OptionsModes, OfferedPerColourClassAndMachine) {
  using V = std::vector<uint8_t>;
  struct Case {
    const char* profile;
    bool vga;
    ColourCount picture;
    V offered;
  };
  V direct;
  for (uint8_t n = 17; n <= 31; ++n) direct.push_back(n);
  V all_256 = {5, 6, 7, 8, 9, 11, 13, 16};
  V all_256_direct = all_256;
  all_256_direct.insert(all_256_direct.end(), direct.begin(), direct.end());
  // A 256-colour GIF gets only the 256-colour modes; other 256-colour, direct and unknown pictures
  // also get modes 17 to 31 where the machine has them. Two colours are treated like 16. Without
  // VESA the lists shrink, and on the EGA a 256-colour picture is left with none.
  const Case cases[] = {
      {"vga-vesa", true, {16, false}, {1, 2, 3, 4, 10, 12, 14, 15}},
      {"vga-vesa", true, {2, false}, {1, 2, 3, 4, 10, 12, 14, 15}},
      {"vga-vesa", true, {256, true}, all_256},
      {"vga-vesa", true, {256, false}, all_256_direct},
      {"vga-vesa", true, {kColoursDirect, false}, all_256_direct},
      {"vga-vesa", true, {kColoursUnknown, false}, all_256_direct},
      {"vga", true, {16, false}, {1, 2, 3, 4, 14}},
      {"vga", true, {256, true}, {5, 6, 7}},
      {"vga", true, {kColoursDirect, false}, {5, 6, 7}},
      {"ega", false, {16, false}, {1, 2, 3}},
      {"ega", false, {256, false}, {}},
  };
  for (const Case& c : cases) {
    auto cfg = pc::MachineConfig::preset(c.profile);
    ASSERT_TRUE(cfg.has_value()) << c.profile;
    pc::Machine m(*cfg);
    // The VGA flag is passed in beside the machine, so every case must give one that agrees with
    // its profile.
    const ModeAvailability a = probe_vesa_modes(m, c.vga);
    EXPECT_EQ(offered_modes(c.picture, a), c.offered) << c.profile << " " << c.picture.colours;
  }
}

}  // namespace
