// Save Batch through its dialog: the bytes of a saved file, Save then Load, the boxes that
// send the user back to the name, replacing a file, and a full disk leaving the old file
// as it was with no temporary file behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "manager/batch/batch.h"
#include "manager/core/commands.h"
#include "tests/manager_batch/batch_rig.h"

namespace {

using batchtest::ManagerRig;
namespace key = ui::key;

// Row numbers start at 1, and selecting 3, 1, 2 differs from the order of adding, so a save that
// walked the rows instead of the selection would show. The three sources cover a plain directory,
// a drive root and none. A failed ASSERT here leaves only this helper, and the calling test goes
// on.
void three_entries(ManagerRig& rig) {
  ASSERT_TRUE(manager::append_batch_row(rig.s, " sunset   gif ", "C:\\PICS", "/C/T005", 300));
  ASSERT_TRUE(manager::append_batch_row(rig.s, " cat      pcx ", "D:\\", "", 1000));
  ASSERT_TRUE(manager::append_batch_row(rig.s, " logo     tif ", "", "/P1024:768/D/U40/F40/T999/R31/A1300:1300/X", 9));
  rig.s.right_box.selection = {3, 1, 2};
}

// Replaces the proposed "*.bat" with `name` and confirms.
void type_name(ManagerRig& rig, std::string_view name, bool confirm = true) {
  // Five deletes match the five characters of "*.bat". The cursor starts in front of them, so the
  // directory to its left stays and "A.BAT" becomes C:\A.BAT. The keys are only queued here;
  // save_batch reads them later, so this must be called before it.
  for (int i = 0; i < 5; ++i) rig.key(key::kDel);
  rig.type(name);
  rig.key(key::kEnter);
  // With confirm false the question after Enter is left open for the test to answer.
  if (confirm) rig.key('y');
}

// Lists only regular files directly in the rig's folder, so a directory such as SUB does not
// count. Sorted because directory iteration has no fixed order.
std::vector<std::string> host_files(ManagerRig& rig) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(rig.dir.path))
    if (e.is_regular_file()) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const char kSaved[] =
    "PIXORAM logo.tif /P1024:768/D/U40/F40/T999/R31/A1300:1300/X\r\n"
    "PIXORAM C:\\PICS\\sunset.gif /C/T005\r\n"
    "PIXORAM D:\\cat.pcx \r\n";

TEST(SaveBatch, WritesTheSelectedEntriesInSelectionOrder) {
  ManagerRig rig;
  three_entries(rig);
  type_name(rig, "SLIDES.BAT");
  manager::save_batch(rig.s);
  EXPECT_EQ(rig.read("slides.bat"), kSaved);
  EXPECT_EQ(host_files(rig), (std::vector<std::string>{"slides.bat"})) << "no temporary file left";
  EXPECT_EQ(rig.s.right_box.selection, (std::vector<uint16_t>{3, 1, 2})) << "the selection stays";
  EXPECT_FALSE(rig.s.tk.box_open());
}

TEST(SaveBatch, NoThenYesConfirmsAndEscCancels) {
  ManagerRig rig;
  three_entries(rig);
  type_name(rig, "A.BAT", false);
  uint8_t blink = 0;
  // Reads the attribute while the question is still on the screen, then answers no; afterwards the
  // cell would show something else.
  rig.at_idle([&](pc::Hardware& hw) {
    blink = rig.attr(13, 26);
    hw.keyboard.push('n');
  });
  rig.key(key::kEnter);  // back in the field: Enter asks again
  rig.key('Y');
  manager::save_batch(rig.s);
  // Bit 7 of a text attribute is the blink bit.
  EXPECT_TRUE(blink & 0x80) << "the question blinks";
  EXPECT_EQ(rig.read("a.bat"), kSaved);

  // A second rig, so the file saved above cannot hide one written after Esc.
  ManagerRig esc;
  three_entries(esc);
  esc.key(key::kEsc);
  manager::save_batch(esc.s);
  EXPECT_TRUE(host_files(esc).empty());
}

TEST(SaveBatch, SavedFileLoadsBackTheSameEntries) {
  ManagerRig rig;
  three_entries(rig);
  type_name(rig, "SLIDES.BAT");
  manager::save_batch(rig.s);
  ManagerRig fresh;
  // The fresh rig has its own folder, so the saved text is carried over by hand.
  fresh.file("SLIDES.BAT", rig.read("slides.bat"));
  manager::load_batch_file(fresh.s, "C:\\SLIDES.BAT");
  ASSERT_EQ(manager::batch_row_count(fresh.s), 3);
  // Loading numbers the rows in file order, so fresh row 1 must equal the old row 3, row 2 the old
  // row 1, and row 3 the old row 2.
  const uint16_t order[] = {3, 1, 2};
  for (int i = 0; i < 3; ++i) {
    const auto& want_row = rig.s.right_box.rows[order[i]];
    const auto& want = rig.s.batch[order[i]];
    EXPECT_EQ(fresh.s.right_box.rows[static_cast<std::size_t>(i + 1)], want_row);
    EXPECT_EQ(fresh.s.batch[static_cast<std::size_t>(i + 1)].source, want.source);
    EXPECT_EQ(fresh.s.batch[static_cast<std::size_t>(i + 1)].switches, want.switches);
  }
}

TEST(SaveBatch, BadNamesGetTheirBoxAndGoBackToTheName) {
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"", "Enter valid path name"},  // "*.bat" left as proposed: a wildcard
      {"VERYLONGNAME1.BAT", "File name too long"},
      {"NODIR\\A.BAT", "Enter valid path name"},
      {"A?.BAT", "Enter valid path name"},
      {"SUB", "Can't create file"},  // a directory's name: the directory stays
      {"SUB\\RINGS.GIF\\", "Enter valid path name"},  // a backslash after a file's name names no file
  };
  // A new rig for each case keeps leftover files and unread keys out of the next one.
  for (const Case& c : cases) {
    ManagerRig rig;
    rig.file("SUB/RINGS.GIF", "picture");
    three_entries(rig);
    if (*c.name) {
      type_name(rig, c.name);
    } else {
      rig.keys({key::kEnter, 'y'});
    }
    std::string shown;
    rig.at_idle([&](pc::Hardware& hw) {
      shown = rig.screen();
      hw.keyboard.push(key::kEsc);  // closes the box
    });
    bool back_in_field = false;
    // Runs at the wait after the box is closed. The path's first three characters at row 11,
    // column 2 show that the edit field is open again.
    rig.at_idle([&](pc::Hardware& hw) {
      back_in_field = rig.text(11, 2, 3) == "C:\\";
      hw.keyboard.push(key::kEsc);  // leaves Save Batch
    });
    manager::save_batch(rig.s);
    EXPECT_NE(shown.find(c.message), std::string::npos) << c.name << "\n" << shown;
    EXPECT_TRUE(back_in_field) << c.name;
    EXPECT_TRUE(host_files(rig).empty()) << c.name << ": nothing written, not even a test file";
    // Also proves that SUB is still a directory with its file, which matters for the two cases
    // that name it.
    EXPECT_EQ(rig.read("SUB/RINGS.GIF"), "picture") << c.name;
  }
}

TEST(SaveBatch, ReadOnlyDriveCannotCreate) {
  ManagerRig rig;
  batchtest::TempDir ro;
  ASSERT_TRUE(rig.m.dos.mount('D', ro.path.string(), {.read_only = true}).ok());
  three_entries(rig);
  // Replace the whole proposed text with a name on D:.
  for (int i = 0; i < 3; ++i) rig.key(key::kBackspace);
  rig.type("D:\\");
  type_name(rig, "X.BAT");
  std::string shown;
  rig.at_idle([&](pc::Hardware& hw) {
    shown = rig.screen();
    hw.keyboard.push(key::kEsc);
  });
  rig.key(key::kEsc);
  // A run that ends in HostStop is accepted too, since the checks below need only the captured
  // screen and the folder.
  try {
    manager::save_batch(rig.s);
  } catch (const pc::HostStop&) {
  }
  EXPECT_TRUE(std::filesystem::is_empty(ro.path));
  EXPECT_TRUE(shown.find("Can't create file") != std::string::npos ||
              shown.find("write") != std::string::npos)
      << shown;
}

TEST(SaveBatch, ReplacingAFileAsksFirstAndKeepsItOnCancel) {
  for (bool ok : {false, true}) {
    ManagerRig rig;
    three_entries(rig);
    rig.file("OLD.BAT", "old contents\r\n");
    type_name(rig, "OLD.BAT");
    std::string shown;
    rig.at_idle([&](pc::Hardware& hw) {
      shown = rig.screen();
      hw.keyboard.push(ok ? key::kEnter : key::kEsc);
    });
    // Esc at the question only returns to the name, so cancelling takes a second Esc to leave Save
    // Batch.
    if (!ok) rig.key(key::kEsc);  // the edit box again: leave
    manager::save_batch(rig.s);
    EXPECT_NE(shown.find("File already exist's"), std::string::npos) << shown;
    EXPECT_NE(shown.find("OLD.BAT"), std::string::npos) << "the file is named in the box";
    const auto files = host_files(rig);
    ASSERT_EQ(files.size(), 1u);
    // The name comes from the listing because a replaced file may be spelled in another case than
    // OLD.BAT. The single entry also rules out a leftover temporary file.
    EXPECT_EQ(rig.read(files[0]), ok ? std::string(kSaved) : std::string("old contents\r\n"));
  }
}

TEST(SaveBatch, AFullDiskLeavesTheOldFileAsItWas) {
  ManagerRig rig;
  three_entries(rig);
  // The old file's size counts as room, but the new file is written beside it first: the
  // write runs short on the full disk.
  rig.file("OLD.BAT", std::string(5000, 'o'));
  ASSERT_TRUE(rig.m.dos.set_free_kb('C', 0).ok());
  type_name(rig, "OLD.BAT");
  rig.key(key::kEnter);  // overwrite: OK
  std::string shown;
  rig.at_idle([&](pc::Hardware& hw) {
    shown = rig.screen();
    hw.keyboard.push(key::kEsc);
  });
  rig.key(key::kEsc);
  manager::save_batch(rig.s);
  EXPECT_NE(shown.find("No room on destination"), std::string::npos) << shown;
  EXPECT_EQ(rig.read("OLD.BAT"), std::string(5000, 'o'));
  // The exact spelling matters: the old file is still there under its own name, with nothing
  // beside it.
  EXPECT_EQ(host_files(rig), (std::vector<std::string>{"OLD.BAT"}));
}

}  // namespace

namespace {

TEST(SaveBatch, AReadOnlyFileIsReplacedOnlyAfterItsQuestion) {
  for (bool ok : {false, true}) {
    ManagerRig rig;
    three_entries(rig);
    rig.file("RO.BAT", "kept\r\n");
    // Sets exactly these permissions, so no write bit is left and the file counts as read-only on
    // the machine's drive.
    std::filesystem::permissions(rig.dir.path / "RO.BAT", std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::group_read);
    type_name(rig, "RO.BAT");
    rig.key(key::kEnter);  // "File already exist's": OK
    std::string shown;
    rig.at_idle([&](pc::Hardware& hw) {
      shown = rig.screen();
      // This answers the second question. Agreeing to overwrite was not enough, and Esc here must
      // still keep the old contents.
      hw.keyboard.push(ok ? key::kEnter : key::kEsc);
    });
    if (!ok) rig.key(key::kEsc);  // back at the name: leave
    manager::save_batch(rig.s);
    EXPECT_NE(shown.find("File marked READ ONLY"), std::string::npos) << shown;
    const auto files = host_files(rig);
    ASSERT_EQ(files.size(), 1u) << ok;
    EXPECT_EQ(rig.read(files[0]), ok ? std::string(kSaved) : std::string("kept\r\n"));
  }
}

}  // namespace
