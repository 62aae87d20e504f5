// Delete on a machine: the confirmation, the read-only question per file, the critical-
// error answers, and the left box afterwards.
#include <gtest/gtest.h>

#include "manager/fileops/fileops.h"
#include "tests/common/bind_mount.h"
#include "tests/manager_fileops/fileops_rig.h"

namespace {

using namespace manager::fileops;
using fileops_test::Rig;
namespace fs = std::filesystem;
namespace key = ui::key;

using fileops_test::has;

struct DeleteRig : Rig {
  DeleteRig() {
    for (const char* n : {"one.gif", "two.gif", "three.gif"}) write(c / n, n);
    make_read_only(c / "two.gif");
  }
};

// Three files, the second read-only: the question names it; DELETE takes it too, CANCEL
// keeps only it. Either way the selection is used up and the box closes its gaps.
TEST(FileopsDelete, ReadOnlyFileAmongThree) {
  for (bool delete_it : {true, false}) {
    DeleteRig rig;
    rig.left_box({"ONE.GIF", "TWO.GIF", "THREE.GIF"});
    std::vector<std::string> shots;
    rig.shot(shots);           // the confirmation
    rig.key(key::kEnter);      // DELETE
    rig.shot(shots);           // the read-only question
    if (delete_it) {
      rig.key(key::kEnter);
    } else {
      rig.key(key::kRight);
      rig.key(key::kEnter);
    }
    ASSERT_TRUE(rig.run([&] { EXPECT_TRUE(delete_selected_files(rig.s)); })) << delete_it;
    EXPECT_FALSE(fs::exists(rig.c / "one.gif"));
    EXPECT_FALSE(fs::exists(rig.c / "three.gif"));
    EXPECT_EQ(fs::exists(rig.c / "two.gif"), !delete_it);
    EXPECT_TRUE(rig.s.left_box.selection.empty());
    EXPECT_EQ(rig.s.left_box.row_count, 13);
    const auto names = rig.left_names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "two      gif"), delete_it ? 0 : 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "one      gif"), 0);

    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].substr(11 * 81 + 26, 25), " Confirm to Delete files ");
    EXPECT_EQ(shots[0].substr(13 * 81 + 29, 8), " DELETE ");
    EXPECT_EQ(shots[1].substr(10 * 81 + 26, 25), "  File marked READ ONLY  ");
    EXPECT_EQ(shots[1].substr(11 * 81 + 35, 7), "two.gif");
  }
}

// The user lets a read-only file go, but the host then refuses the delete (here the name is
// a mount point): the file stays, and stays read-only.
TEST(FileopsDelete, AReadOnlyFileThatCannotBeDeletedKeepsItsBit) {
  Rig rig;
  rig.write(rig.root / "behind.gif", "kept");
  Rig::make_read_only(rig.root / "behind.gif");
  rig.write(rig.c / "ro.gif", "");
  test_mounts::BindMount bind((rig.root / "behind.gif").string(), (rig.c / "ro.gif").string());
  if (!bind.ok()) GTEST_SKIP() << bind.why();
  rig.left_box({"RO.GIF"});
  rig.key(key::kEnter);  // DELETE
  rig.key(key::kEnter);  // and the read-only one too
  ASSERT_TRUE(rig.run([&] { delete_selected_files(rig.s); }));
  EXPECT_EQ(Rig::read(rig.c / "ro.gif"), "kept");
  EXPECT_EQ(fs::status(rig.root / "behind.gif").permissions() & fs::perms::owner_write, fs::perms::none);
}

// UPPER.GIF, Upper.Gif and upper.gif show as UPPER, UPPER~1 and UPPER~2: deleting the
// first must not hand UPPER.GIF's name to a twin and leave the queued UPPER~1 naming nothing.
TEST(FileopsDelete, CaseTwinsAllGo) {
  Rig rig;
  for (const char* n : {"UPPER.GIF", "Upper.Gif", "upper.gif"}) Rig::write(rig.c / n, n);
  rig.left_box({"UPPER.GIF", "UPPER~1.GIF", "UPPER~2.GIF"});
  rig.key(key::kEnter);  // DELETE
  ASSERT_TRUE(rig.run([&] { EXPECT_TRUE(delete_selected_files(rig.s)); }));
  EXPECT_EQ(Rig::listing(rig.c), std::vector<std::string>{});
}

TEST(FileopsDelete, CancelChangesNothing) {
  DeleteRig rig;
  rig.left_box({"ONE.GIF", "THREE.GIF"});
  const auto rows = rig.s.left_box.rows;
  const auto selection = rig.s.left_box.selection;
  rig.key(key::kEsc);
  ASSERT_TRUE(rig.run([&] { EXPECT_FALSE(delete_selected_files(rig.s)); }));
  EXPECT_TRUE(fs::exists(rig.c / "one.gif"));
  EXPECT_TRUE(fs::exists(rig.c / "three.gif"));
  EXPECT_EQ(rig.s.left_box.rows, rows);
  EXPECT_EQ(rig.s.left_box.selection, selection);
}

// A longer directory: the deleted rows go, the others keep their order, the list starts
// at its first row again.
TEST(FileopsDelete, RowsCloseUp) {
  Rig rig;
  for (int i = 0; i < 16; ++i) Rig::write(rig.c / ("f" + std::to_string(10 + i) + ".gif"), "x");
  rig.left_box({"F11.GIF", "F20.GIF", "F25.GIF"});
  const uint16_t before = rig.s.left_box.row_count;
  rig.s.left_box.top = 3;
  rig.key(key::kEnter);
  ASSERT_TRUE(rig.run([&] { delete_selected_files(rig.s); }));
  EXPECT_EQ(rig.s.left_box.row_count, before - 3);
  EXPECT_EQ(rig.s.left_box.top, 0);
  const auto names = rig.left_names();
  EXPECT_TRUE(std::is_sorted(names.begin() + rig.s.left_box.last_non_file_row, names.end()));
  for (const char* gone : {"f11      gif", "f20      gif", "f25      gif"})
    EXPECT_EQ(std::count(names.begin(), names.end(), gone), 0) << gone;
  EXPECT_EQ(Rig::listing(rig.c).size(), 13u);
}

// The deletion on a write-protected floppy: Retry after the tab is moved goes on with the
// Deleting box drawn again; Return stops the whole deletion.
TEST(FileopsDelete, WriteProtectedDiskRetryAndReturn) {
  for (bool retry : {true, false}) {
    Rig rig;
    for (const char* n : {"one.gif", "two.gif"}) Rig::write(rig.a / n, n);
    rig.m.hw.floppy.set_write_protected(0, true);
    rig.m.dos.select_drive(0);
    rig.left_box({"ONE.GIF", "TWO.GIF"});
    std::vector<std::string> shots;
    rig.key(key::kEnter);  // DELETE
    rig.shot(shots);       // the critical-error window
    if (retry) {
      rig.then([](pc::Hardware& hw) { hw.floppy.set_write_protected(0, false); });
      rig.key(key::kEnter);
    } else {
      rig.key(key::kEnd);
      rig.key(key::kEnter);
    }
    ASSERT_TRUE(rig.run([&] { delete_selected_files(rig.s); })) << retry;
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_TRUE(has(shots[0], " Write Protect Error"));
    EXPECT_FALSE(has(shots[0], " Deleting file "));  // the window closed it first
    EXPECT_EQ(Rig::listing(rig.a).size(), retry ? 0u : 2u) << retry;
    EXPECT_TRUE(rig.s.left_box.selection.empty());
    EXPECT_TRUE(rig.s.critical->always_show);
    EXPECT_EQ(rig.s.critical->error_state, 0);
  }
}

// A read-only file on a disk whose attributes cannot change counts as CANCEL for it.
TEST(FileopsDelete, ReadOnlyOnAProtectedDiskIsKept) {
  Rig rig;
  Rig::write(rig.a / "ro.gif", "r");
  Rig::make_read_only(rig.a / "ro.gif");
  rig.m.hw.floppy.set_write_protected(0, true);
  rig.m.dos.select_drive(0);
  rig.left_box({"RO.GIF"});
  rig.key(key::kEnter);  // DELETE
  rig.key(key::kEnter);  // DELETE the read-only file
  rig.key(key::kEnd);    // the window for setting its attributes: Return
  rig.key(key::kEnter);
  ASSERT_TRUE(rig.run([&] { delete_selected_files(rig.s); }));
  EXPECT_TRUE(fs::exists(rig.a / "ro.gif"));
}

}  // namespace
