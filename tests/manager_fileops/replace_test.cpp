// Putting a finished temporary file in place: the old file stays until the new one has its
// name, and every failure leaves the destination as it was.
#include <gtest/gtest.h>

#include <cctype>

#include "manager/fileops/copy.h"
#include "manager/fileops/replace.h"
#include "platform/dos/dos_names.h"
#include "tests/manager_fileops/fileops_rig.h"

namespace {

using fileops_test::Rig;
namespace fs = std::filesystem;

TEST(FileopsReplace, PutInPlaceAndEveryFailureKeepsTheOldFile) {
  struct Case {
    const char* what;
    bool old_file;
    bool old_read_only;
    bool temporary_there;
    bool read_only_drive;
    bool ok;
  };
  const Case cases[] = {
      {"new name", false, false, true, false, true},
      {"replaces", true, false, true, false, true},
      {"replaces a read-only file", true, true, true, false, true},
      {"temporary file gone", true, false, false, false, false},
      {"read-only drive", true, false, true, true, false},
  };
  for (const Case& c : cases) {
    Rig rig(c.read_only_drive);
    const fs::path dir = c.read_only_drive ? rig.d : rig.c;
    const std::string drive = c.read_only_drive ? "D:\\" : "C:\\";
    if (c.old_file) rig.write(dir / "show.bat", "old lines");
    if (c.old_read_only) Rig::make_read_only(dir / "show.bat");
    if (c.temporary_there) rig.write(dir / "tam$0000.tmp", "new lines");
    const pc::DosResult r =
        manager::fileops::put_file_in_place(rig.m, drive + "TAM$0000.TMP", drive + "SHOW.BAT");
    EXPECT_EQ(r.ok(), c.ok) << c.what;
    const std::string expected = c.ok ? "new lines" : c.old_file ? "old lines" : "";
    EXPECT_EQ(Rig::read(dir / "show.bat"), expected) << c.what;
    // Nothing is left aside; a temporary file that failed is the caller's to remove.
    std::vector<std::string> left = {"show.bat"};
    if (!c.ok && c.temporary_there) left.push_back("tam$0000.tmp");
    EXPECT_EQ(Rig::listing(dir), left) << c.what;
  }
}

// A directory is never a file's destination: it stays with what it holds.
TEST(FileopsReplace, ADirectoryOfThatNameIsNeverMoved) {
  Rig rig;
  rig.write(rig.c / "sub" / "rings.gif", "picture");
  rig.write(rig.c / "tam$0000.tmp", "new lines");
  const pc::DosResult r = manager::fileops::put_file_in_place(rig.m, "C:\\TAM$0000.TMP", "C:\\SUB");
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.ax, 5);
  EXPECT_EQ(Rig::read(rig.c / "sub" / "rings.gif"), "picture");
  EXPECT_EQ(Rig::listing(rig.c), (std::vector<std::string>{"sub", "tam$0000.tmp"}));
}

// A copy whose temporary file cannot take the destination's name fails and keeps the
// destination that was there.
TEST(FileopsReplace, ReplacementFileCommitFailureKeepsTheDestination) {
  Rig rig;
  rig.write(rig.c / "pic.gif", "old picture");
  manager::fileops::ReplacementFile out(rig.s);
  ASSERT_TRUE(out.create("C:\\PIC.GIF").ok());
  const std::string temp = out.temporary_path();
  const std::string bytes = "new picture";
  ASSERT_TRUE(rig.m.dos.write(out.handle(), {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}).ok());
  // The temporary file vanishes before it is put in place.
  const std::string host_name = pc::dosname::to_lower(temp.substr(3));
  ASSERT_TRUE(fs::remove(rig.c / host_name));
  EXPECT_FALSE(out.commit().ok());
  EXPECT_EQ(Rig::read(rig.c / "pic.gif"), "old picture");
  EXPECT_EQ(Rig::listing(rig.c), std::vector<std::string>{"pic.gif"});
}

}  // namespace
