// The box services on a machine without the program around them: the drive list, the
// refresh after other programs wrote files, and the right box's rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "manager/boxes/boxes.h"
#include "manager/core/commands.h"
#include "platform/host/headless.h"
#include "tests/common/program_rig.h"

namespace {

using namespace manager;

TEST(DriveList, PerProfile) {
  struct Case {
    const char* profile;
    program_rig::Rig::Settings settings;
    bool extra_e;
    const char* drives;
  };
  const Case cases[] = {
      {"vga-vesa", {}, false, "C"},
      {"vga", {{"floppy.a", "empty"}}, false, "AC"},
      {"ega", {{"floppy.a", "empty"}, {"floppy.b", "empty"}}, false, "ABC"},
      // The equipment word claims two floppies; the AT's CMOS knows of none.
      {"vga", {{"equipment", "0x0041"}}, false, "C"},
      {"vga-vesa", {}, true, "CE"},
  };
  for (const auto& c : cases) {
    program_rig::Rig rig(c.profile, c.settings);
    if (c.extra_e) rig.add_drive('E');
    EXPECT_EQ(build_drive_list(rig.machine()), c.drives) << c.profile;
  }
}

struct BoxMachine : ::testing::Test {
  BoxMachine() : s(rig.machine()) { rig.machine().video.set_mode(3); }
  // Runs fn headless, answering any box that waits with Esc.
  void headless(const std::function<void()>& fn) {
    pc::HeadlessFrontend fe(rig.machine(), "key Esc\nkey Esc\n");
    fe.run(fn);
  }
  std::string row_name(int r) { return std::string(s.left_box.rows[static_cast<std::size_t>(r)].name_column()); }
  program_rig::Rig rig{"vga", {{"mouse", "no"}}};
  ManagerState s;
};

TEST_F(BoxMachine, RescanAddsNewFilesSortedAndKeepsTheSelectionInOrder) {
  rig.add_folder("DIR");
  rig.add_file("b.gif", "1");
  rig.add_file("d.gif", "22");
  headless([&] { read_directory(s); });
  // C:, DIR, b, d, pixoram, tam.
  ASSERT_EQ(row_name(3), "b        gif");
  s.left_box.selection = {4, 3};  // d first, then b
  rig.add_file("a.gif", "333");
  rig.add_file("c.gif", "4444");
  rig.add_file("d.gif", "55555");  // changed size
  headless([&] { rescan_after_viewer(s); });
  EXPECT_EQ(row_name(3), "a        gif");
  EXPECT_EQ(row_name(4), "b        gif");
  EXPECT_EQ(row_name(5), "c        gif");
  EXPECT_EQ(row_name(6), "d        gif");
  EXPECT_EQ(s.left_box.rows[6].size(), 5u);
  EXPECT_EQ(s.left_box.selection, (std::vector<uint16_t>{6, 4}));
  // No tag is left in a row.
  for (int r = 1; r <= 8; ++r) {
    EXPECT_EQ(s.left_box.rows[static_cast<std::size_t>(r)].bytes[13], ' ') << r;
    EXPECT_EQ(s.left_box.rows[static_cast<std::size_t>(r)].bytes[14], 0) << r;
  }
  EXPECT_EQ(s.left_box.row_count, 13);
}

TEST_F(BoxMachine, RescanWithTheOptionsPanelOpenChangesNothing) {
  headless([&] { read_directory(s); });
  const auto before = s.left_box.rows;
  rig.add_file("new.gif", "1");
  s.focus.options_panel_open = true;
  headless([&] { rescan_after_viewer(s); });
  EXPECT_EQ(s.left_box.rows, before);
}

TEST_F(BoxMachine, AppendingKeepsFiveHundredRowsAndCutsLongFields) {
  const std::string long_source(200, 'D');
  const std::string long_switches(100, 'S');
  for (int i = 0; i < kMaxBatchRows; ++i)
    ASSERT_TRUE(append_batch_row(s, " x        gif ", long_source, long_switches, 7u)) << i;
  EXPECT_FALSE(append_batch_row(s, " y        gif ", "C:\\", "", 1u));
  EXPECT_EQ(batch_row_count(s), kMaxBatchRows);
  EXPECT_EQ(s.right_box.row_count, kMaxBatchRows);
  EXPECT_EQ(s.batch[500].source.size(), kSourceDirMax);
  EXPECT_EQ(s.batch[500].switches.size(), kSwitchTextMax);
  EXPECT_EQ(s.right_box.rows[500].text(), " x        gif ");
  // A full selection of all 500 rows fits its list.
  s.focus.zone = FocusZone::RightBox;
  for (uint16_t r = 1; r <= kMaxBatchRows; ++r) add_to_selection(s.right_box, r, 7u);
  add_to_selection(s.right_box, 1, 7u);
  EXPECT_EQ(s.right_box.selection.size(), 500u);
  EXPECT_EQ(s.right_box.selected_bytes, 3500u);
}

TEST(SourceLine, ShortMiddleAndLongPaths) {
  auto shown = [](const std::string& cells) {
    std::string t;
    for (char c : cells) t.push_back(static_cast<uint8_t>(c) == 0xB0 ? '.' : c);
    return t;
  };
  // Columns 41-78 (38 cells): up to 20 characters from column 58.
  EXPECT_EQ(shown(source_line_cells("C:\\PICS")), std::string(17, '.') + "C:\\PICS" + std::string(14, '.'));
  // Longer: ending at column 78.
  const std::string mid = "C:\\PICTURES\\HOLIDAY\\1991";  // 24
  EXPECT_EQ(shown(source_line_cells(mid)), std::string(14, '.') + mid);
  // 37 or more: drive, first component, "\...", the tail; 36 cells ending at column 78.
  const std::string longp = "C:\\PICTURES\\HOLIDAYS\\SUMMER91\\BEACH\\DAY2\\AM";  // 42
  const std::string got = shown(source_line_cells(longp));
  EXPECT_EQ(got.substr(0, 2), "..");
  EXPECT_EQ(got.substr(2), "C:\\PICTURES\\...UMMER91\\BEACH\\DAY2\\AM");
}

TEST(PathLine, ShortAndShortened) {
  EXPECT_EQ(path_line_text("PICS"), "PICS");
  const std::string p33 = "AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDD";  // 33: as it is
  EXPECT_EQ(path_line_text(p33), p33);
  const std::string p34 = "AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDD";
  const std::string got = path_line_text(p34);
  EXPECT_EQ(got.size(), 32u);
  EXPECT_EQ(got, "AAAAAAAA\\...BBB\\CCCCCCCC\\DDDDDDD");
}

}  // namespace

namespace {

TEST(Scrolling, WithAMouseEachStepWaitsForTwoRetraces) {
  for (const bool mouse : {false, true}) {
    program_rig::Rig rig("vga", {{"mouse", mouse ? "yes" : "no"}});
    for (int i = 0; i < 40; ++i) rig.add_file("f" + std::to_string(i) + ".txt");
    pc::Machine& m = rig.machine();
    manager::ManagerState s(m);
    m.video.set_mode(3);
    s.input().reset_mouse();
    pc::HeadlessFrontend fe(m, "\n");
    int64_t page = 0, step = 0;
    fe.run([&] {
      manager::read_directory(s);
      const int64_t t0 = m.hw.clock.now();
      manager::move_cursor_key(s, s.left_box, ui::key::kPgDn);
      page = m.hw.clock.now() - t0;
      const int64_t t1 = m.hw.clock.now();
      manager::move_cursor_key(s, s.left_box, ui::key::kHome);
      step = m.hw.clock.now() - t1;
    });
    EXPECT_EQ(s.left_box.top, 0) << mouse;
    // Two retrace starts lie at least one frame (1/70 s) apart.
    if (mouse) {
      EXPECT_GE(page, pc::Clock::kNsPerS / 70);
      EXPECT_GE(step, pc::Clock::kNsPerS / 70);
    } else {
      EXPECT_LT(page, pc::Clock::kNsPerS / 1000);
    }
  }
}

}  // namespace
