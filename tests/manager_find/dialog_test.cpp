// The File Find dialog on the real screen: a search with its colour filter, the search
// string check, Stop and Resume, the 500 limit with each choice and a quiet empty floppy.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "manager/boxes/boxes.h"
#include "manager/core/commands.h"
#include "manager/find/find.h"
#include "shared/doserror/critical.h"
#include "tests/manager_find/find_rig.h"

namespace {

using namespace find_test;
using settings_test::Folder;
using settings_test::StateRig;
namespace key = ui::key;

struct FindRig : StateRig {
  explicit FindRig(const fs::path& c, pc::MachineConfig cfg = {}, bool with_mouse = false)
      : StateRig(with_mouse, cfg) {
    mount_c(c);
    s.critical = std::make_unique<doserror::CriticalErrorWindow>(s.tk, doserror::CriticalErrorSettings{});
    s.critical->install();
    manager::read_directory(s);
  }
  std::vector<std::string> rows() {
    std::vector<std::string> v;
    for (int i = 1; i <= manager::batch_row_count(s); ++i)
      v.push_back(s.batch[static_cast<std::size_t>(i)].source + "|" +
                  std::string(s.right_box.rows[static_cast<std::size_t>(i)].text()));
    return v;
  }
  // From All drives to Start: End (Cancel), then three controls back.
  void to_start() { keys({key::kEnd, key::kShiftTab, key::kShiftTab, key::kShiftTab}); }
  void run() {
    try {
      manager::find_files(s);
    } catch (const pc::HostStop& e) {
      ADD_FAILURE() << "the dialog did not close: " << e.message;
    }
  }
};

TEST(FindDialog, SearchFillsTheRightBoxInWalkOrderWithTheColourFilter) {
  Folder dir("find_dlg_");
  put(dir.path / "ROOT.GIF", gif(8));
  put(dir.path / "TWO.GIF", gif(1));  // 2 colours: unticked below
  put(dir.path / "PICS" / "A.GIF", gif(4) + std::string(100, 'x'));
  put(dir.path / "PICS" / "BAD.GIF", "GIF");  // header unreadable: taken
  put(dir.path / "PICS" / "DEEP" / "B.GIF", gif(2));
  put(dir.path / "PICS" / "C.PCX", pcx(8, 1));  // another extension: not searched
  FindRig r(dir.path);
  std::string complete, found, total;
  r.to_start();
  r.key(key::kEnter);                         // Colour Select
  r.keys({static_cast<uint16_t>(' '), key::kEnter});  // untick 2, OK
  r.at_step([&] { complete = r.text(9, 26, 19) + r.text(12, 35, 3); });
  r.key(key::kEnter);  // the complete box
  r.at_step([&] {
    found = r.text(15, 46, 3);
    total = r.text(14, 46, 3);
  });
  r.key(key::kEsc);
  r.run();
  EXPECT_EQ(r.rows(), (std::vector<std::string>{"C:\\| root     gif ", "C:\\PICS| a        gif ",
                                               "C:\\PICS| bad      gif ", "C:\\PICS\\DEEP| b        gif "}));
  EXPECT_EQ(r.s.batch[2].size, 113u);
  EXPECT_EQ(complete, "   Search complete!4  ");
  EXPECT_EQ(found, "4  ");
  EXPECT_EQ(total, "4  ");
  EXPECT_EQ(manager::find::dialog_state(r.s).colours[0], 0);
  EXPECT_TRUE(r.s.critical->always_show);  // errors shown again after the dialog
}

TEST(FindDialog, SearchStringMustEndWithAPictureExtension) {
  Folder dir("find_dlg_");
  FindRig r(dir.path);
  std::string error;
  r.keys({key::kEnd, key::kUp});  // Up from a button: the field, edited at once
  r.key(key::kHome);
  for (int i = 0; i < 5; ++i) r.key(key::kDel);
  for (char c : std::string("*.bmp")) r.key(static_cast<uint16_t>(c));
  r.key(key::kEnter);
  r.at_step([&] { error = r.text(11, 23, 22) + "|" + r.text(13, 23, 24); });
  r.key(key::kEnter);  // the box; editing starts again on the refused string
  r.key(key::kHome);
  for (int i = 0; i < 5; ++i) r.key(key::kDel);
  for (char c : std::string("*.PCX")) r.key(static_cast<uint16_t>(c));
  r.key(key::kEnter);  // accepted: on to Start
  r.key(key::kEsc);
  r.run();
  EXPECT_EQ(error, "   Search string must |.GIF .PCX .PCC .TIF .EPS");
  EXPECT_EQ(manager::find::dialog_state(r.s).search, "*.PCX");
  EXPECT_EQ(manager::find::dialog_state(r.s).focus, 31);
}

TEST(FindDialog, SearchStringRules) {
  using manager::find::valid_search_string;
  for (const char* ok : {"*.gif", "*.GIF", "sun*.tif", "a?b.PcX", "x.pcc", "12345678.eps", "*.Eps"})
    EXPECT_TRUE(valid_search_string(ok)) << ok;
  for (const char* bad : {"*.bmp", "*.gi", "*", "a\\b.gif", "c:*.gif", "a/b.gif", "*.gifx",
                          "a b.gif", "123456789.gif", "*.*"})
    EXPECT_FALSE(valid_search_string(bad)) << bad;
}

TEST(FindDialog, RowTextsAndPathDisplay) {
  using namespace manager::find;
  EXPECT_EQ(hit_row_text("PICTURE.GIF"), " picture  gif ");
  EXPECT_EQ(hit_row_text("A.TIF"), " a        tif ");
  EXPECT_EQ(hit_source("C:\\"), "C:\\");
  EXPECT_EQ(hit_source("C:\\PICS\\OLD\\"), "C:\\PICS\\OLD");
  EXPECT_EQ(shown_search_path("C:\\PICS\\*.gif"), "C:\\PICS\\*.gif" + std::string(23, ' '));
  const std::string long_path = "C:\\PICTURES\\HOLIDAY\\SUMMER\\BEACH\\DAY1\\*.gif";
  const std::string shown = shown_search_path(long_path);
  EXPECT_EQ(shown.size(), 36u);
  EXPECT_EQ(shown.substr(0, 15), "C:\\PICTURES\\...");
  EXPECT_EQ(shown.substr(15), long_path.substr(long_path.size() - 21));
}

TEST(FindDialog, ColourFilterPerFormat) {
  Folder dir("find_dlg_");
  struct Case {
    const char* name;
    std::string bytes;
    int flag;  // the count's flag, -1 unknown
  };
  const std::vector<Case> cases = {
      {"G2.GIF", gif(1), 0},           {"G256.GIF", gif(8), 7},
      {"P16.PCX", pcx(4, 1), 3},       {"P8.PCC", pcx(1, 3), 2},
      {"P16M.PCX", pcx(8, 3), 8},      {"PODD.PCX", pcx(3, 3), -1},
      {"T256.TIF", tiff(8, 1, 1), 7},  {"T2.TIF", tiff(1, 1, 1), 0},
      {"T16M.TIF", tiff(8, 3, 3), 8},  {"TMIX.TIF", tiff(8, 1, 3), 8},
      {"E16.EPS", eps_with(tiff(4, 1, 1)), 3}, {"ENOPREV.EPS", eps_with("") , -1},
      {"SHORT.GIF", "GI", -1},
  };
  for (const auto& c : cases) put(dir.path / c.name, c.bytes);
  StateRig r;
  r.mount_c(dir.path);
  for (const auto& c : cases) {
    const std::string path = std::string("C:\\") + c.name;
    for (int f = 0; f < 9; ++f) {
      std::array<uint8_t, 9> flags{};
      flags.fill(1);
      flags[static_cast<std::size_t>(f)] = 0;
      // Only the count's own flag keeps a file out; an unknown count always passes.
      EXPECT_EQ(manager::find::passes_colour_filter(r.m, path, flags), f != c.flag) << c.name << " " << f;
    }
  }
}

// 495 rows in the box and ten pictures on the drive: the limit comes after the fifth hit.
struct LimitRig : FindRig {
  explicit LimitRig(const fs::path& c) : FindRig(c) {
    for (int i = 0; i < 495; ++i) manager::append_batch_row(s, " old      gif ", "D:\\OLD", "/C", 1);
    // Append mode: Right three times to the Append box, Space.
    keys({key::kRight, key::kRight, key::kRight, static_cast<uint16_t>(' ')});
    to_start();
    keys({key::kEnter, key::kEnter});  // Start, Colour Select OK
  }
};

void ten_pictures(const fs::path& c) {
  for (int i = 0; i < 10; ++i) put(c / ("P" + std::to_string(i) + ".GIF"), gif(8));
}

TEST(FindDialog, LimitStopEndsTheSearchWithTheBoxFull) {
  Folder dir("find_dlg_");
  ten_pictures(dir.path);
  LimitRig r(dir.path);
  std::string limit;
  r.at_step([&] { limit = r.text(12, 25, 26); });
  r.keys({key::kEnd, key::kEnter});  // Stop
  r.key(key::kEsc);
  r.run();
  EXPECT_EQ(limit, "500 Limit has been reached");
  EXPECT_EQ(manager::batch_row_count(r.s), 500);
  EXPECT_EQ(r.s.right_box.rows[500].text(), " p4       gif ");
}

TEST(FindDialog, LimitClearAndResumeGoesOnWithAnEmptyBox) {
  Folder dir("find_dlg_");
  ten_pictures(dir.path);
  LimitRig r(dir.path);
  r.keys({key::kRight, key::kEnter});  // Clear and Resume
  r.key(key::kEnter);                  // Search complete!
  r.key(key::kEsc);
  r.run();
  EXPECT_EQ(manager::batch_row_count(r.s), 5);
  EXPECT_EQ(r.s.right_box.rows[1].text(), " p5       gif ");
  EXPECT_EQ(r.s.right_box.rows[5].text(), " p9       gif ");
  EXPECT_TRUE(r.s.batch[6].empty());
}

TEST(FindDialog, LimitSaveThatIsNotMadeBringsTheLimitBack) {
  Folder dir("find_dlg_");
  ten_pictures(dir.path);
  LimitRig r(dir.path);
  std::string again;
  r.key(key::kEnter);  // Save to batch: the name box
  r.key(key::kEsc);    // no save
  r.at_step([&] { again = r.text(12, 25, 26); });
  r.keys({key::kEnd, key::kEnter});  // Stop
  r.key(key::kEsc);
  r.run();
  EXPECT_EQ(again, "500 Limit has been reached");
  EXPECT_EQ(manager::batch_row_count(r.s), 500);  // nothing thrown away
  EXPECT_TRUE(r.s.right_box.selection.empty());
}

TEST(FindDialog, LimitSaveThatWroteEveryLineEmptiesTheBoxAndGoesOn) {
  Folder dir("find_dlg_");
  ten_pictures(dir.path);
  LimitRig r(dir.path);
  std::string question;
  r.key(key::kEnter);  // Save to batch: the name box with "C:\\*.bat"
  for (int i = 0; i < 5; ++i) r.key(key::kDel);
  for (char c : std::string("LIST.BAT")) r.key(static_cast<uint16_t>(c));
  r.key(key::kEnter);
  r.key(static_cast<uint16_t>('y'));  // Confirm Save Batch
  r.at_step([&] { question = r.text(10, 28, 16); });
  r.key(key::kEnter);  // Yes
  r.key(key::kEnter);  // Search complete!
  r.key(key::kEsc);
  r.run();
  EXPECT_EQ(question, " Do you wish to ");
  std::ifstream in(dir.path / "list.bat", std::ios::binary);
  const std::string bat((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(std::count(bat.begin(), bat.end(), '\n'), 500);
  EXPECT_NE(bat.find("PIXORAM C:\\p4.gif \r\n"), std::string::npos);
  EXPECT_EQ(manager::batch_row_count(r.s), 5);
  EXPECT_EQ(r.s.right_box.rows[1].text(), " p5       gif ");
}

TEST(FindDialog, StopAndResumeFindEveryFileOnce) {
  Folder dir("find_dlg_");
  for (const char* f : {"A.GIF", "D1/B.GIF", "D1/S/C.GIF", "D2/D.GIF", "D3/E.GIF"}) put(dir.path / f, gif(8));
  FindRig r(dir.path);
  std::string stopped, start_label;
  r.to_start();
  r.key(key::kEnter);
  // OK in the Colour Select box, with an Esc already typed: the walk stops after the
  // first directory it finishes.
  r.script.steps.push_back({[](pc::Hardware& hw) {
    hw.keyboard.push(key::kEnter);
    hw.keyboard.push(key::kEsc);
  }});
  r.at_step([&] { stopped = r.text(11, 26, 14); });
  r.key(key::kEnter);  // the stopped box
  r.at_step([&] { start_label = r.text(18, 19, 5); });
  r.keys({key::kEnter, key::kEnter});  // Resume (focused now), Colour Select OK
  r.key(key::kEnter);                  // Search complete!
  r.key(key::kEsc);
  r.run();
  EXPECT_EQ(stopped, "Search stopped");
  EXPECT_EQ(start_label, "     ");
  std::vector<std::string> names;
  for (int i = 1; i <= manager::batch_row_count(r.s); ++i)
    names.push_back(std::string(r.s.right_box.rows[static_cast<std::size_t>(i)].text()));
  EXPECT_EQ(names, (std::vector<std::string>{" a        gif ", " b        gif ", " c        gif ",
                                            " d        gif ", " e        gif "}));
}

TEST(FindDialog, EmptyFloppyIsAnsweredSilently) {
  Folder dir("find_dlg_");
  put(dir.path / "C1.GIF", gif(8));
  pc::MachineConfig cfg;
  cfg.floppies[0].present = true;
  cfg.floppies[0].disk_in = false;
  FindRig r(dir.path, cfg);
  ASSERT_EQ(manager::find::listed_drives(r.s), "AC");
  std::string complete;
  r.key(static_cast<uint16_t>(' '));  // All drives
  r.to_start();
  r.keys({key::kEnter, key::kEnter});
  r.at_step([&] { complete = r.text(9, 26, 19) + r.text(12, 35, 1); });
  r.key(key::kEnter);
  r.key(key::kEsc);
  r.run();
  EXPECT_EQ(complete, "   Search complete!1");
  EXPECT_EQ(manager::batch_row_count(r.s), 1);
  EXPECT_EQ(r.s.critical->error_state, 0);
}

TEST(FindDialog, FocusNeverLandsOnAnEmptyDriveBox) {
  Folder dir("find_dlg_");
  FindRig r(dir.path);
  ASSERT_EQ(manager::find::listed_drives(r.s), "C");
  int after_down = -1, after_back = -1;
  uint8_t bracket = 0;
  r.keys({key::kDown, key::kDown, key::kDown});  // Overwrite, the C box, then the field
  r.key(key::kTab);                              // leaves the field forwards: Start
  r.at_step([&] { after_down = manager::find::dialog_state(r.s).focus; });
  r.key(key::kLeft);                             // back onto the field
  r.key(key::kShiftTab);                         // leaves it backwards past 25 empty boxes
  r.at_step([&] {
    after_back = manager::find::dialog_state(r.s).focus;
    bracket = r.attr(9, 18);
  });
  r.key(key::kEsc);
  r.run();
  EXPECT_EQ(after_down, 31);
  EXPECT_EQ(after_back, 4);
  EXPECT_EQ(bracket, r.s.scheme[ui::slot::kFileFindSelected]);
}

TEST(FindDialog, MouseTicksADriveAndTheOtherButtonCloses) {
  Folder dir("find_dlg_");
  FindRig r(dir.path, {}, /*with_mouse=*/true);
  int hovered = -1;
  r.mouse(9, 19, 1);  // click the C box
  r.mouse(9, 19, 0);
  r.mouse(18, 46, 0);  // over Cancel
  r.at_step([&] { hovered = manager::find::dialog_state(r.s).focus; });
  r.mouse(18, 46, 2);  // the other button
  r.mouse(18, 46, 0);
  r.run();
  const auto& d = manager::find::dialog_state(r.s);
  EXPECT_EQ(d.drive_mode, manager::find::DriveMode::Individual);
  EXPECT_EQ(d.drives[2], 0);
  EXPECT_EQ(hovered, 34);
  EXPECT_FALSE(r.s.tk.box_open());
}

TEST(FindDialog, NoColourTickedMakesNoSearchAndKeepsTheList) {
  Folder dir("find_dlg_");
  put(dir.path / "A.GIF", gif(8));
  FindRig r(dir.path);
  manager::append_batch_row(r.s, " old      gif ", "D:\\OLD", "/C", 1);
  r.to_start();
  r.key(key::kEnter);
  for (int i = 0; i < 9; ++i) r.keys({static_cast<uint16_t>(' '), key::kTab});  // untick all
  r.key(key::kEnter);  // OK
  r.key(key::kEsc);
  r.run();
  // Overwrite mode, yet nothing searched: the list the user had is still there.
  EXPECT_EQ(r.rows(), (std::vector<std::string>{"D:\\OLD| old      gif "}));
}

TEST(FindDialog, FullRightBoxRefusesToOpen) {
  Folder dir("find_dlg_");
  FindRig r(dir.path);
  for (int i = 0; i < 500; ++i) manager::append_batch_row(r.s, " old      gif ", "D:\\OLD", "", 1);
  std::string warning;
  r.at_step([&] { warning = r.text(12, 24, 28); });
  r.key(key::kEnter);
  r.run();
  EXPECT_EQ(warning, " Too many files in right box");
}

}  // namespace
