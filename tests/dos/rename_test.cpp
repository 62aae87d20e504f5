// Renaming and moving within a drive, and the resolved form of a path.
#include "tests/common/bind_mount.h"
#include "tests/dos/dos_fixture.h"

namespace dostest {
namespace {

using Names = std::vector<std::string>;

class DosRename : public DosTest {
 protected:
  DosRename() {
    write_file(c / "a.txt", "alpha");
    write_file(c / "keep.txt", "keep");
    write_file(c / "holiday-1993.tiff", "tiff");
    fs::create_directories(c / "sub/deep");
    write_file(c / "sub/s.txt", "s");
  }
  TempDir d;
};

TEST_F(DosRename, RenamesInPlaceMovesBetweenDirectoriesAndKeepsTheBytes) {
  ASSERT_TRUE(m.dos.rename("A.TXT", "B.TXT").ok());
  EXPECT_FALSE(fs::exists(c / "a.txt"));
  EXPECT_EQ(read_file(c / "b.txt"), "alpha");
  // Moving into another directory under a new name, from a relative path.
  ASSERT_TRUE(m.dos.change_directory("SUB").ok());
  ASSERT_TRUE(m.dos.rename("..\\B.TXT", "DEEP\\MOVED.TXT").ok());
  EXPECT_EQ(read_file(c / "sub/deep/moved.txt"), "alpha");
  EXPECT_EQ(find_all("C:\\*.TXT", 0), Names{"KEEP.TXT"});
  // A host name shown under its alias is renamed by the alias.
  ASSERT_TRUE(m.dos.rename("\\HOLIDA~1.TIF", "\\HOLIDAY.TIF").ok());
  EXPECT_EQ(read_file(c / "holiday.tif"), "tiff");
  // A directory can change its name where it stands, not move.
  EXPECT_TRUE(m.dos.rename("C:\\SUB\\DEEP", "C:\\SUB\\DEEPER").ok());
  EXPECT_TRUE(fs::is_directory(c / "sub/deeper"));
  EXPECT_EQ(m.dos.rename("C:\\SUB\\DEEPER", "C:\\DEEPER").ax, 5);
  // An open file keeps being written under its new name.
  auto h = m.dos.open("C:\\KEEP.TXT", 2);
  ASSERT_TRUE(h.ok());
  ASSERT_TRUE(m.dos.rename("C:\\KEEP.TXT", "C:\\KEPT.TXT").ok());
  const std::string more = "!";
  EXPECT_EQ(m.dos.write(h.ax, {reinterpret_cast<const uint8_t*>(more.data()), 1}).ax, 1);
  m.dos.close(h.ax);
  EXPECT_EQ(read_file(c / "kept.txt"), "!eep");
}

TEST_F(DosRename, Refusals) {
  ASSERT_TRUE(m.dos.mount('D', d.path()).ok());
  struct Case {
    const char* from;
    const char* to;
    uint16_t error;
  };
  const Case cases[] = {
      {"NONE.TXT", "X.TXT", 2},        {"NODIR\\A.TXT", "X.TXT", 3},
      {"A.TXT", "NODIR\\X.TXT", 3},    {"A.TXT", "KEEP.TXT", 5},
      {"A.TXT", "a.txt", 5},           {"A.TXT", "SUB", 5},
      {"A.TXT", "D:\\A.TXT", 0x11},    {"A.TXT", "Q:\\A.TXT", 3},
      {"A.TXT", "C:\\", 5},            {"A.TXT", "*.TXT", 2},
      {"*.TXT", "X.TXT", 2},           {"A.TXT", "..\\X.TXT", 3},
  };
  for (const auto& k : cases) {
    auto r = m.dos.rename(k.from, k.to);
    EXPECT_TRUE(r.carry) << k.from << " -> " << k.to;
    EXPECT_EQ(r.ax, k.error) << k.from << " -> " << k.to;
  }
  EXPECT_EQ(read_file(c / "a.txt"), "alpha");
  EXPECT_EQ(read_file(c / "keep.txt"), "keep");
}

TEST_F(DosRename, NeverReplacesWhatTheListingHides) {
  // A link leading out of the mount is not shown, so its name looks free; renaming onto it
  // must neither replace it nor write through it.
  TempDir outside;
  write_file(outside / "target.txt", "outside");
  fs::create_symlink(outside / "target.txt", c / "link.txt");
  EXPECT_TRUE(m.dos.rename("A.TXT", "LINK.TXT").carry);
  EXPECT_EQ(read_file(c / "a.txt"), "alpha");
  EXPECT_TRUE(fs::is_symlink(c / "link.txt"));
  EXPECT_EQ(read_file(outside / "target.txt"), "outside");
}

TEST_F(DosRename, ReadOnlyMountIsRefused) {
  write_file(d / "x.txt", "x");
  ASSERT_TRUE(m.dos.mount('D', d.path(), pc::MountOptions{true}).ok());
  EXPECT_EQ(m.dos.rename("D:\\X.TXT", "D:\\Y.TXT").ax, 5);
  EXPECT_TRUE(fs::exists(d / "x.txt"));
  EXPECT_FALSE(fs::exists(d / "y.txt"));
}

TEST_F(DosRename, TruenameResolvesWithoutTheFileExisting) {
  ASSERT_TRUE(m.dos.mount('D', d.path()).ok());
  fs::create_directories(d / "work");
  ASSERT_TRUE(m.dos.change_directory("D:\\WORK").ok());
  ASSERT_TRUE(m.dos.change_directory("SUB").ok());
  struct Case {
    const char* path;
    const char* resolved;
  };
  const Case cases[] = {
      {"new.txt", "C:\\SUB\\NEW.TXT"},
      {"..\\a.txt", "C:\\A.TXT"},
      {"c:/sub/./deep/../S.txt", "C:\\SUB\\S.TXT"},
      {"\\\\sub\\\\s.txt", "C:\\SUB\\S.TXT"},
      {"holiday-1993.tiff", "C:\\SUB\\HOLIDAY-.TIF"},
      {"C:\\", "C:\\"},
      {"d:x.gif", "D:\\WORK\\X.GIF"},
      {"D:..\\Y.GIF", "D:\\Y.GIF"},
      {"*.*", "C:\\SUB\\????????.???"},
      {"p*.g?f", "C:\\SUB\\P???????.G?F"},
  };
  for (const auto& k : cases) {
    std::string got;
    auto r = m.dos.truename(k.path, got);
    EXPECT_TRUE(r.ok()) << k.path;
    EXPECT_EQ(got, k.resolved) << k.path;
  }
  struct Bad {
    const char* path;
    uint16_t error;
  };
  const Bad bad[] = {{"Q:\\X.TXT", 3}, {"..\\..\\X.TXT", 3}, {"a|b.txt", 2}, {"a|b\\x.txt", 3}};
  for (const auto& k : bad) {
    std::string got;
    auto r = m.dos.truename(k.path, got);
    EXPECT_TRUE(r.carry) << k.path;
    EXPECT_EQ(r.ax, k.error) << k.path;
  }
}

TEST_F(DosRename, TruenameNamesAFolderMountedTwiceByItsFirstLetter) {
  // E: reaches the same host folder as C:, so a copy from C: to E: would write the file
  // onto itself; both spellings must resolve alike for the same-file test to catch it.
  ASSERT_TRUE(m.dos.mount('E', c.path()).ok());
  ASSERT_TRUE(m.dos.mount('D', d.path()).ok());
  std::string via_c, via_e, via_d;
  ASSERT_TRUE(m.dos.truename("C:\\SUB\\S.TXT", via_c).ok());
  ASSERT_TRUE(m.dos.truename("e:/sub/s.txt", via_e).ok());
  ASSERT_TRUE(m.dos.truename("D:\\SUB\\S.TXT", via_d).ok());
  EXPECT_EQ(via_c, "C:\\SUB\\S.TXT");
  EXPECT_EQ(via_e, via_c);
  EXPECT_EQ(via_d, "D:\\SUB\\S.TXT");  // another folder keeps its own letter
}

TEST_F(DosRename, TruenameNamesAFolderBoundElsewhereByItsFirstLetter) {
  // G: is a bind mount of C:\SUB: its host path resolves to another text than C:'s, yet
  // it is the same folder, so every spelling of a file in it resolves to C:'s name.
  TempDir g;
  test_mounts::BindMount bind(c / "sub", g.path());
  if (!bind.ok()) GTEST_SKIP() << bind.why();
  ASSERT_TRUE(m.dos.mount('G', g.path()).ok());
  struct Case {
    const char* path;
    const char* resolved;
  } cases[] = {
      {"G:\\S.TXT", "C:\\SUB\\S.TXT"},        // a file that exists
      {"g:\\new.txt", "C:\\SUB\\NEW.TXT"},    // a name to create there
      {"G:\\DEEP", "C:\\SUB\\DEEP"},          // a folder below it
      {"G:\\", "C:\\SUB"},                    // its root
      {"C:\\SUB\\S.TXT", "C:\\SUB\\S.TXT"},   // the first letter keeps its names
  };
  for (const Case& k : cases) {
    std::string got;
    ASSERT_TRUE(m.dos.truename(k.path, got).ok()) << k.path;
    EXPECT_EQ(got, k.resolved) << k.path;
  }
}

// The host's word on one file: two hard links are one file, two files with equal bytes
// are not, and a name that reaches nothing is no file.
TEST_F(DosRename, SameHostFileByDeviceAndInode) {
  fs::create_hard_link(c / "a.txt", c / "sub/link.txt");
  write_file(c / "twin.txt", "alpha");
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"C:\\A.TXT", "C:\\SUB\\LINK.TXT", true},
      {"a.txt", "sub\\..\\A.TXT", true},
      {"C:\\A.TXT", "C:\\TWIN.TXT", false},
      {"C:\\A.TXT", "C:\\MISSING.TXT", false},
      {"C:\\NUL", "C:\\SUB\\NUL", false},
  };
  for (const auto& k : cases) EXPECT_EQ(m.dos.same_host_file(k.a, k.b), k.same) << k.a << " " << k.b;
}

pc::MachineConfig empty_floppy() {
  pc::MachineConfig cfg;
  cfg.floppies[0].present = true;
  return cfg;
}

class DosEmptyFloppy : public DosTest {
 protected:
  DosEmptyFloppy() : DosTest(empty_floppy()) {}
};

TEST_F(DosEmptyFloppy, TruenameNeedsNoDiskButRenameAsksForOne) {
  int handler_calls = 0;
  m.dos.set_vector(0x24, pc::InterruptVector{0, [&](const pc::CriticalError&) {
                                               ++handler_calls;
                                               return pc::CriticalAnswer::Fail;
                                             }});
  std::string got;
  EXPECT_TRUE(m.dos.truename("a:pic.gif", got).ok());
  EXPECT_EQ(got, "A:\\PIC.GIF");
  EXPECT_EQ(handler_calls, 0);
  EXPECT_FALSE(m.dos.same_host_file("A:\\PIC.GIF", "A:\\PIC.GIF"));
  EXPECT_EQ(handler_calls, 0);
  EXPECT_EQ(m.dos.rename("A:\\PIC.GIF", "A:\\NEW.GIF").ax, 0x53);
  EXPECT_EQ(handler_calls, 1);
}

}  // namespace
}  // namespace dostest
