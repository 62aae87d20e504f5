// The File Filter dialog on a machine: its layout, keys and mouse, the name checks, and the
// left box it leaves behind.
#include <gtest/gtest.h>

#include "manager/fileops/fileops.h"
#include "tests/manager_fileops/fileops_rig.h"

namespace {

using namespace manager::fileops;
using fileops_test::Rig;
namespace fs = std::filesystem;
namespace key = ui::key;

struct FilterRig : Rig {
  FilterRig() {
    for (const char* n : {"a.gif", "b.tif", "pic1.tif", "c.pcx", "d.bat", "e.txt"}) write(c / n, n);
    fs::create_directories(c / "sub");
    left_box();
  }
  bool lists(const char* column) {
    const auto n = left_names();
    return std::find(n.begin(), n.end(), column) != n.end();
  }
  uint8_t attr(int r, int col) { return static_cast<uint8_t>(cell(r, col) >> 8); }
};

TEST(FileopsFilter, LayoutKeysAndApply) {
  FilterRig rig;
  FilterState f;
  std::vector<std::string> shots;
  uint8_t all_brackets = 0, ok_attr = 0;
  rig.shot(shots);
  rig.then([&](pc::Hardware&) { all_brackets = rig.attr(5, 30); });
  rig.type(" ");           // All off
  rig.key(key::kDown);     // GIF box
  rig.type(" ");           // GIF off
  rig.key(key::kDown);     // TIF box
  rig.key(key::kRight);    // TIF name: editing starts
  rig.key(key::kDel);
  rig.type("PIC*");
  rig.key(key::kTab);      // PCX box
  rig.key(key::kEnd);      // Cancel
  rig.key(key::kLeft);     // OK
  rig.then([&](pc::Hardware&) { ok_attr = rig.attr(19, 31); });
  rig.key(key::kEnter);
  ASSERT_TRUE(rig.run([&] { file_filter(rig.s, f); }));

  ASSERT_EQ(shots.size(), 1u);
  const std::string& d = shots[0];
  EXPECT_EQ(d.substr(3 * 81 + 33, 11), "File Filter");
  EXPECT_EQ(d.substr(5 * 81 + 30, 7), "[*] All");
  EXPECT_EQ(d.substr(7 * 81 + 30, 17), "[*] *       .GIF ");
  EXPECT_EQ(d.substr(17 * 81 + 30, 16), "[*] *       .EPS");
  EXPECT_EQ(d.substr(19 * 81 + 31, 15), " OK     Cancel ");
  EXPECT_EQ(all_brackets, rig.s.tk.slot(ui::slot::kFileFindSelected));
  EXPECT_EQ(ok_attr, rig.s.tk.slot(ui::slot::kFileFindSelButton));

  EXPECT_EQ(rig.s.patterns,
            (std::vector<std::string>{"PIC*.TIF", "*.PCX", "*.PCC", "*.BAT", "*.EPS"}));
  EXPECT_TRUE(rig.lists("pic1     tif"));
  EXPECT_TRUE(rig.lists("c        pcx"));
  EXPECT_TRUE(rig.lists("d        bat"));
  EXPECT_FALSE(rig.lists("a        gif"));
  EXPECT_FALSE(rig.lists("b        tif"));
  EXPECT_FALSE(rig.lists("e        txt"));
  EXPECT_TRUE(rig.lists("SUB         "));
  EXPECT_EQ(f.names[kTif], "PIC*");
  EXPECT_EQ(f.focus, 13);
}

// A name part with a full stop or a path character is refused with its box and edited
// again; nothing is stored until it is a name.
TEST(FileopsFilter, NamePartErrors) {
  FilterRig rig;
  FilterState f;
  std::vector<std::string> shots;
  rig.key(key::kDown);
  rig.key(key::kRight);  // GIF name
  rig.key(key::kDel);
  rig.type("a.b");
  rig.key(key::kEnter);
  rig.shot(shots);
  rig.key(key::kEnter);  // the error box
  rig.key(key::kHome);
  for (int i = 0; i < 3; ++i) rig.key(key::kDel);
  rig.type("..\\");
  rig.key(key::kTab);
  rig.shot(shots);
  rig.key(key::kEnter);
  rig.key(key::kHome);
  for (int i = 0; i < 3; ++i) rig.key(key::kDel);
  rig.type("C:X");
  rig.key(key::kTab);
  rig.shot(shots);
  rig.key(key::kEnter);
  rig.key(key::kHome);
  for (int i = 0; i < 3; ++i) rig.key(key::kDel);
  rig.type("SUN?");
  rig.key(key::kTab);
  rig.key(key::kEsc);  // the dialog: nothing applied
  ASSERT_TRUE(rig.run([&] { file_filter(rig.s, f); }));
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].substr(13 * 81 + 27, 20), " full stop character");
  EXPECT_EQ(shots[0].substr(11 * 81 + 27, 19), " Filter string must");
  EXPECT_EQ(shots[1].substr(13 * 81 + 27, 20), " full stop character");
  EXPECT_EQ(shots[2].substr(13 * 81 + 27, 16), "  path character");
  EXPECT_EQ(f.names[kGif], "SUN?");
  EXPECT_EQ(rig.s.patterns, std::vector<std::string>{"*.*"});
}

// Esc after toggling: the left box is as it was, the dialog keeps what was toggled.
TEST(FileopsFilter, EscKeepsTheToggles) {
  FilterRig rig;
  FilterState f;
  const auto rows = rig.s.left_box.rows;
  rig.type(" ");
  rig.key(key::kEsc);
  ASSERT_TRUE(rig.run([&] { file_filter(rig.s, f); }));
  EXPECT_FALSE(f.all);
  EXPECT_EQ(rig.s.patterns, std::vector<std::string>{"*.*"});
  EXPECT_EQ(rig.s.left_box.rows, rows);
}

TEST(FileopsFilter, MouseTicksAndOk) {
  FilterRig rig;
  rig.enable_mouse();
  FilterState f;
  uint8_t cancel_attr = 0;
  rig.mouse(19, 40, 0);  // hovering over Cancel focuses it
  rig.then([&](pc::Hardware&) { cancel_attr = rig.attr(19, 38); });
  rig.click(5, 33);      // the cell after the All box
  rig.click(7, 30);      // the GIF box
  rig.click(11, 32);     // the PCX box
  rig.click(19, 37);     // the last hit cell of OK
  ASSERT_TRUE(rig.run([&] { file_filter(rig.s, f); }));
  EXPECT_EQ(cancel_attr, rig.s.tk.slot(ui::slot::kFileFindSelButton));
  EXPECT_EQ(rig.s.patterns, (std::vector<std::string>{"*.TIF", "*.PCC", "*.BAT", "*.EPS"}));
  EXPECT_TRUE(rig.lists("b        tif"));
  EXPECT_FALSE(rig.lists("a        gif"));
}

// Nothing ticked: only drives and directories are listed.
TEST(FileopsFilter, NothingTicked) {
  FilterRig rig;
  FilterState f;
  rig.type(" ");
  for (int i = 0; i < 6; ++i) {
    rig.key(key::kDown);
    rig.type(" ");
  }
  rig.key(key::kPgDn);
  rig.key(key::kLeft);
  rig.key(key::kEnter);
  ASSERT_TRUE(rig.run([&] { file_filter(rig.s, f); }));
  EXPECT_EQ(rig.s.patterns, std::vector<std::string>{"VORIN.s1"});
  EXPECT_EQ(rig.s.left_box.last_non_file_row, rig.left_names().size());
  EXPECT_TRUE(rig.lists("SUB         "));
}

// Where each key takes the focus (0 All, odd check boxes, even name fields, 13 OK,
// 14 Cancel). A name field, once focused, is edited at once; Esc leaves it forwards.
TEST(FileopsFilter, FocusKeys) {
  struct Case {
    int from;
    uint16_t key;
    int to;
  };
  const Case cases[] = {
      {0, key::kUp, 14},   {1, key::kUp, 0},        {5, key::kUp, 3},     {0, key::kDown, 1},
      {11, key::kDown, 13}, {13, key::kDown, 0},    {14, key::kDown, 0},  {14, key::kTab, 0},
      {0, key::kShiftTab, 14}, {13, key::kHome, 0}, {1, key::kEnd, 14},   {9, '8', 7},
      {3, '2', 5},         {14, '6', 0},            {0, '4', 14},         {13, key::kPgUp, 0},
      {1, key::kRight, 3},  {5, key::kLeft, 3},
  };
  for (const Case& c : cases) {
    FilterRig rig;
    FilterState f;
    f.focus = c.from;
    rig.key(c.key);
    if (c.from == 1 && c.key == key::kRight) rig.key(key::kEsc);  // out of the GIF name
    if (c.from == 5 && c.key == key::kLeft) rig.key(key::kShiftTab);  // back out of the TIF name
    rig.key(key::kEsc);
    ASSERT_TRUE(rig.run([&] { file_filter(rig.s, f); })) << c.from << " " << c.key;
    EXPECT_EQ(f.focus, c.to) << c.from << " " << c.key;
    EXPECT_TRUE(f.all);
  }
}

// The button's dialog keeps its state for the run: what Esc left (a type unticked, the
// name part of that unticked type, the focus) is what the next opening shows, and the
// left box is as it was.
TEST(FileopsFilter, RemembersBetweenOpenings) {
  FilterRig rig;
  std::vector<std::string> shots;
  uint8_t tif_brackets = 0;
  rig.key(key::kDown);   // GIF box
  rig.type(" ");         // GIF off
  rig.key(key::kRight);  // GIF name
  rig.key(key::kDel);
  rig.type("SUN*");
  rig.key(key::kTab);    // TIF box
  rig.key(key::kEsc);
  ASSERT_TRUE(rig.run([&] { manager::file_filter_dialog(rig.s); }));
  EXPECT_EQ(rig.s.patterns, std::vector<std::string>{"*.*"});
  EXPECT_TRUE(rig.lists("a        gif"));

  rig.shot(shots);
  rig.then([&](pc::Hardware&) { tif_brackets = rig.attr(9, 30); });
  rig.key(key::kEsc);
  ASSERT_TRUE(rig.run([&] { manager::file_filter_dialog(rig.s); }));
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].substr(7 * 81 + 30, 17), "[ ] SUN*    .GIF ");
  EXPECT_EQ(shots[0].substr(5 * 81 + 30, 7), "[*] All");
  EXPECT_EQ(tif_brackets, rig.s.tk.slot(ui::slot::kFileFindSelected));
}

}  // namespace
