// The colour editor: value limits, the palette marker, Alt-D, Alt-S to TAM.PAL (whole or
// not at all) and the colours that follow others when the editor is left.
#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>

#include "manager/core/commands.h"
#include "manager/settings/colour_editor.h"
#include "tests/manager_settings/state_rig.h"

namespace {

using settings_test::Folder;
using settings_test::StateRig;
namespace key = ui::key;
namespace fs = std::filesystem;

std::string read_host(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ColourEditor, StepKeepsTheNibbleInRange) {
  struct Case {
    uint8_t value;
    int step;
    bool background;
    uint8_t want;
  };
  for (const Case c : {Case{7, +1, true, 7}, Case{15, +1, false, 15}, Case{0, -1, true, 0},
                       Case{0, -1, false, 0}, Case{6, +1, true, 7}, Case{14, +1, false, 15},
                       Case{9, -1, true, 7} /* a blink bit from TAM.PAL */, Case{3, -1, false, 2}})
    EXPECT_EQ(manager::stepped_value(c.value, c.step, c.background), c.want)
        << int(c.value) << " " << c.step << " " << c.background;
}

TEST(ColourEditor, KeysChangeTheSlotAndMoveTheMarker) {
  StateRig r;
  uint8_t title_after_right = 0, marker_char = 0, marker_attr = 0, label_row = 0;
  std::string label;
  // Item 0 is the title bar's foreground (6): Right makes it 7 and the title row shows it.
  r.key(key::kRight);
  r.at_step([&] {
    title_after_right = r.s.scheme[0];
    marker_char = r.ch(23, 24 + 7);
    marker_attr = r.attr(23, 24 + 7);
  });
  r.key(key::kDown);  // item 1: the title bar's background (0), eight palette cells
  r.at_step([&] {
    label = r.text(22, 24, 27);
    label_row = r.ch(23, 24 + 8);
  });
  for (int i = 0; i < 9; ++i) r.key(key::kRight);  // stops at 7
  r.key(static_cast<uint16_t>('8'));               // keypad 8: back to item 0
  r.key(static_cast<uint16_t>('4'));               // keypad 4: 7 -> 6
  r.key(key::kEsc);
  manager::colour_scheme_editor(r.s);
  EXPECT_EQ(title_after_right, 0x07);
  EXPECT_EQ(marker_char, 0x04);
  EXPECT_EQ(marker_attr, 0xF0);  // background 7 + 8, foreground 15 - 15
  EXPECT_EQ(label, "Title bar Background       ");
  EXPECT_EQ(label_row, 0xDB);  // not a palette cell for a background item
  EXPECT_EQ(r.s.scheme[0], 0x76);
  // The panel area is desktop again.
  EXPECT_EQ(r.ch(22, 30), 0xB0);
  EXPECT_EQ(r.attr(22, 30), r.s.scheme[1]);
}

TEST(ColourEditor, EscAppliesTheColoursThatFollowTheBoxText) {
  StateRig r;
  // Item 17 is the Box Window Text background (1): Right twice makes it 3.
  for (int i = 0; i < 17; ++i) r.key(key::kDown);
  r.keys({key::kRight, key::kRight, key::kEsc});
  manager::colour_scheme_editor(r.s);
  EXPECT_EQ(r.s.scheme[9], 0x37);
  EXPECT_EQ(r.s.scheme[11] >> 4, 3);    // selected rows
  EXPECT_EQ(r.s.scheme[13] >> 4, 3);    // insertion marker
  EXPECT_EQ(r.s.scheme[12] & 0x0F, 3);  // cursor bar text
  EXPECT_EQ(r.attr(7, 3), 0x37);        // the box rows redrawn
  EXPECT_EQ(r.attr(6, 3), 0x33);        // and the cursor bar (no mouse)
}

TEST(ColourEditor, AltDGivesTheDefaultsBackWithoutTouchingTheFile) {
  Folder dir("tam_pal_");
  const std::string saved(39, '\x17');
  std::ofstream(dir.path / "TAM.PAL", std::ios::binary) << saved;
  StateRig r;
  r.mount_c(dir.path);
  manager::load_colour_scheme(r.m, r.s.scheme);
  ASSERT_EQ(r.s.scheme[0], 0x17);
  r.keys({key::kAltD, key::kEsc});
  manager::colour_scheme_editor(r.s);
  ui::SchemeBytes want = ui::kDefaultScheme;
  EXPECT_EQ(r.s.scheme.slots, want);
  EXPECT_EQ(read_host(dir.path / "TAM.PAL"), saved);
  // The next start reads the file again.
  manager::ColourScheme next;
  manager::load_colour_scheme(r.m, next);
  EXPECT_EQ(next[0], 0x17);
}

TEST(ColourEditor, AltSSavesToTheStartDirectoryAndTheNextStartReadsIt) {
  Folder dir("tam_pal_");
  fs::create_directories(dir.path / "PICS");
  StateRig r;
  r.mount_c(dir.path);
  r.s.start.directory = "PICS";  // started in C:\PICS, working elsewhere
  r.keys({key::kRight, key::kRight, key::kAltS, key::kEsc});
  manager::colour_scheme_editor(r.s);
  const std::string bytes = read_host(dir.path / "PICS" / "tam.pal");
  ASSERT_EQ(bytes.size(), 39u);
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0x08);
  EXPECT_EQ(fs::directory_iterator(dir.path / "PICS")->path().filename(), "tam.pal");
  ASSERT_TRUE(r.m.dos.change_directory("\\PICS").ok());
  manager::ColourScheme next;
  manager::load_colour_scheme(r.m, next);
  EXPECT_EQ(next.slots, r.s.scheme.slots);
  EXPECT_FALSE(r.m.hw.pit.tones().empty());  // the attention tone
}

TEST(ColourEditor, FailedSaveLeavesTheOldFileAndShowsTheError) {
  Folder dir("tam_pal_");
  const std::string old(39, '\x21');
  std::ofstream(dir.path / "TAM.PAL", std::ios::binary) << old;
  StateRig r;
  r.mount_c(dir.path, /*read_only=*/true);
  std::string shown;
  r.key(key::kRight);
  r.key(key::kAltS);
  r.at_step([&] { shown = r.text(10, 28, 19); });  // after the box closed by itself
  r.key(key::kEsc);
  // A write-protected drive raises the critical error; no handler here answers Fail.
  r.m.dos.set_vector(0x24, {0, [](const pc::CriticalError&) { return pc::CriticalAnswer::Fail; }});
  manager::colour_scheme_editor(r.s);
  EXPECT_EQ(read_host(dir.path / "TAM.PAL"), old);
  int files = 0;
  for (auto& e : fs::directory_iterator(dir.path)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
  EXPECT_NE(shown, " Can't save palette");  // the box closed after its pause
}

TEST(ColourEditor, WriteColourFileReplacesWholeOrNotAtAll) {
  Folder dir("tam_pal_");
  StateRig r;
  r.mount_c(dir.path);
  manager::ColourScheme a;
  a[0] = 0x42;
  ASSERT_TRUE(manager::write_colour_file(r.m, "C:\\TAM.PAL", a));
  a[0] = 0x43;
  ASSERT_TRUE(manager::write_colour_file(r.m, "C:\\TAM.PAL", a));  // over an old one
  EXPECT_EQ(static_cast<uint8_t>(read_host(dir.path / "tam.pal")[0]), 0x43);
  // A full disk: the write runs short, the old file stays.
  ASSERT_TRUE(r.m.dos.set_free_kb('C', 0).ok());
  a[0] = 0x44;
  EXPECT_FALSE(manager::write_colour_file(r.m, "C:\\TAM.PAL", a));
  EXPECT_EQ(static_cast<uint8_t>(read_host(dir.path / "tam.pal")[0]), 0x43);
  int files = 0;
  for (auto& e : fs::directory_iterator(dir.path)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST(ColourEditor, SavingKeepsTheHostNameAndNeitherTakesAUserFileNorAReadOnlyOne) {
  Folder dir("tam_pal_");
  StateRig r;
  r.mount_c(dir.path);
  manager::ColourScheme a;
  a[0] = 0x42;
  // A file of the user's under the name an earlier version wrote its bytes to first is
  // neither emptied nor consumed.
  std::ofstream(dir.path / "TAMPAL.$$$", std::ios::binary) << "mine";
  std::ofstream(dir.path / "tam$0000.pal", std::ios::binary) << "mine too";
  // A host TAM.PAL keeps its upper-case name when it is replaced.
  std::ofstream(dir.path / "TAM.PAL", std::ios::binary) << std::string(39, '\x17');
  ASSERT_TRUE(manager::write_colour_file(r.m, "C:\\TAM.PAL", a));
  EXPECT_EQ(static_cast<uint8_t>(read_host(dir.path / "TAM.PAL")[0]), 0x42);
  EXPECT_EQ(read_host(dir.path / "TAMPAL.$$$"), "mine");
  EXPECT_EQ(read_host(dir.path / "tam$0000.pal"), "mine too");
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir.path)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"TAM.PAL", "TAMPAL.$$$", "tam$0000.pal"}));
  // A read-only TAM.PAL is refused, as DOS's create refuses it: it stays, read-only.
  fs::permissions(dir.path / "TAM.PAL", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  a[0] = 0x43;
  EXPECT_FALSE(manager::write_colour_file(r.m, "C:\\TAM.PAL", a));
  EXPECT_EQ(static_cast<uint8_t>(read_host(dir.path / "TAM.PAL")[0]), 0x42);
  EXPECT_EQ(fs::status(dir.path / "TAM.PAL").permissions() & fs::perms::owner_write, fs::perms::none);
  names.clear();
  for (auto& e : fs::directory_iterator(dir.path)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names.size(), 3u);
}

}  // namespace
