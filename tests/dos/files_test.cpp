// Find, names on the host, the sandbox, attributes and the file functions.
#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

#include "tests/dos/dos_fixture.h"

namespace dostest {
namespace {

using Names = std::vector<std::string>;

class DosFind : public DosTest {
 protected:
  DosFind() {
    write_file(c / "b.gif", "b");
    write_file(c / "a.gif", "aaaa");
    write_file(c / "readme", "r");
    write_file(c / ".secret.gif", "s");
    write_file(c / "holiday-1993.tiff", "t");
    fs::create_directories(c / "pics/old");
    write_file(c / "pics/x.pcx", "x");
  }
};

TEST_F(DosFind, AttributesWildcardsAndDotEntries) {
  struct Case {
    const char* pattern;
    uint16_t attributes;
    Names expected;
  } cases[] = {
      // Directory order is the host names' byte order; the alias shows the first three
      // characters of the extension.
      {"*.*", 0x00, {"A.GIF", "B.GIF", "HOLIDA~1.TIF", "README"}},
      {"*.*", 0x02, {"SECRET~1.GIF", "A.GIF", "B.GIF", "HOLIDA~1.TIF", "README"}},
      {"*.*", 0x10, {"A.GIF", "B.GIF", "HOLIDA~1.TIF", "PICS", "README"}},
      {"*.GIF", 0x00, {"A.GIF", "B.GIF"}},
      {"*.tif", 0x00, {"HOLIDA~1.TIF"}},
      {"*", 0x00, {"README"}},
      {"?.GIF", 0x00, {"A.GIF", "B.GIF"}},
      {"C:\\PICS\\*.*", 0x10, {".", "..", "OLD", "X.PCX"}},
      {"PICS\\*.*", 0x00, {"X.PCX"}},
      {"pics\\old\\*.*", 0x10, {".", ".."}},
      {"C:*.PCX", 0x00, {}},
      {"*.*", 0x08, {}},  // volume label only: these disks have none
  };
  for (const auto& t : cases) EXPECT_EQ(find_all(t.pattern, t.attributes), t.expected) << t.pattern;
}

// A name without wildcards is looked up alone: it must find what the whole listing would,
// under the same attribute rules, aliases, cutting to 8.3 and installed programs.
TEST_F(DosFind, OneNameAsTheListingWouldFindIt) {
  m.dos.install_program("C:\\PICS\\VIEW.EXE", program([](pc::Process&) {}));
  struct Case {
    const char* pattern;
    uint16_t attributes;
    Names expected;
  } cases[] = {
      {"a.gif", 0x00, {"A.GIF"}},
      {"A.GIFX", 0x00, {"A.GIF"}},  // the extension is cut to three characters
      {"readme.", 0x00, {"README"}},
      {"holida~1.tif", 0x00, {"HOLIDA~1.TIF"}},
      {"holiday-1993.tiff", 0x00, {}},  // the host name is not a DOS name
      {"SECRET~1.GIF", 0x00, {}},
      {"SECRET~1.GIF", 0x02, {"SECRET~1.GIF"}},
      {"PICS", 0x00, {}},
      {"PICS", 0x10, {"PICS"}},
      {"pics\\old", 0x10, {"OLD"}},
      {"C:\\PICS\\X.PCX", 0x00, {"X.PCX"}},
      {"PICS\\VIEW.EXE", 0x00, {"VIEW.EXE"}},
      {"NONE.GIF", 0x16, {}},
      {"*.*", 0x08, {}},
  };
  for (const auto& t : cases) EXPECT_EQ(find_all(t.pattern, t.attributes), t.expected) << t.pattern;
  // The record of a name found alone is the one its listing gives.
  ASSERT_TRUE(m.dos.find_first("A.GIF", 0).ok());
  const uint32_t dta = m.dos.dta();
  std::array<uint8_t, 43> alone{}, listed{};
  m.mem.read(dta, alone);
  ASSERT_TRUE(m.dos.find_first("A.*", 0).ok());
  m.mem.read(dta, listed);
  EXPECT_TRUE(std::equal(alone.begin() + 0x15, alone.end(), listed.begin() + 0x15));
  auto r = m.dos.find_first("NONE.GIF", 0);
  EXPECT_EQ(r.ax, 0x12);
  EXPECT_EQ(m.dos.find_first("NOSUCH\\A.GIF", 0).ax, 3);
}

// A search reads only the entries its pattern matches; an installed program is one of
// them by its name, in directory order, and hides a host file of that name.
TEST_F(DosFind, PatternsOverInstalledPrograms) {
  write_file(c / "pics/view.exe", "host");
  write_file(c / "pics/y.exe", "y");
  m.dos.install_program("C:\\PICS\\VIEW.EXE", program([](pc::Process&) {}));
  EXPECT_EQ(find_all("PICS\\*.EXE", 0), (Names{"VIEW.EXE", "Y.EXE"}));
  EXPECT_EQ(find_all("PICS\\*.*", 0x10), (Names{".", "..", "OLD", "VIEW.EXE", "X.PCX", "Y.EXE"}));
  EXPECT_EQ(find_all("PICS\\?.*", 0), (Names{"X.PCX", "Y.EXE"}));
  ASSERT_TRUE(m.dos.find_first("PICS\\V*.*", 0).ok());
  EXPECT_NE(m.mem.read32(m.dos.dta() + 0x1A), 4u);  // the program's size, not the host file's
}

TEST_F(DosFind, RecordFieldsAndErrors) {
  ASSERT_TRUE(m.dos.find_first("A.GIF", 0).ok());
  const uint32_t dta = m.dos.dta();
  EXPECT_EQ(m.mem.read8(dta + 0x15), 0x20);
  EXPECT_EQ(m.mem.read32(dta + 0x1A), 4u);
  EXPECT_NE(m.mem.read16(dta + 0x18), 0);  // a date after 1980
  auto r = m.dos.find_first("*.BMP", 0);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 0x12);
  EXPECT_EQ(m.dos.extended_error().code, 0x12);
  r = m.dos.find_first("NOSUCH\\*.*", 0);
  EXPECT_EQ(r.ax, 3);
}

TEST_F(DosFind, ListingsFollowChangesOnTheHostAndThroughDos) {
  // DOS keeps a folder's names between calls; every change, made at once after a listing
  // (in the same clock tick), must still show at the next look.
  ASSERT_EQ(find_all("*.GIF", 0), (Names{"A.GIF", "B.GIF"}));
  write_file(c / "c.gif", "c");
  fs::remove(c / "a.gif");
  EXPECT_EQ(find_all("*.GIF", 0), (Names{"B.GIF", "C.GIF"}));
  EXPECT_TRUE(m.dos.open("A.GIF", 0).carry);
  write_file(c / "pics/new one.gif", "n");
  EXPECT_TRUE(m.dos.open("PICS\\NEWONE~1.GIF", 0).ok());
  // Through DOS: a new file, a rename, a removal and a file that grows.
  auto h = m.dos.create("D.GIF", 0);
  ASSERT_TRUE(h.ok());
  // Past the clock tick of the folder's last change, so that its listing is kept from here.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(find_all("?.GIF", 0), (Names{"B.GIF", "C.GIF", "D.GIF"}));
  const std::string bytes(300, 'x');
  m.dos.write(h.ax, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  ASSERT_TRUE(m.dos.find_first("D.GIF", 0).ok());
  EXPECT_EQ(m.mem.read32(m.dos.dta() + 0x1A), 300u);
  // The listing keeps each entry's status once read; every change DOS makes to the file
  // shows at the next look all the same: more bytes, a shorter file, a date, attributes.
  m.dos.write(h.ax, {reinterpret_cast<const uint8_t*>(bytes.data()), 50});
  ASSERT_TRUE(m.dos.find_first("D.GIF", 0).ok());
  EXPECT_EQ(m.mem.read32(m.dos.dta() + 0x1A), 350u);
  uint32_t at = 0;
  m.dos.seek(h.ax, 0, 10, at);
  m.dos.write(h.ax, {});
  ASSERT_TRUE(m.dos.find_first("D.GIF", 0).ok());
  EXPECT_EQ(m.mem.read32(m.dos.dta() + 0x1A), 10u);
  const uint16_t date = (20 << 9) | (3 << 5) | 14, time = (9 << 11) | (26 << 5);
  ASSERT_TRUE(m.dos.set_file_date_time(h.ax, time, date).ok());
  m.dos.close(h.ax);
  ASSERT_TRUE(m.dos.find_first("D.GIF", 0).ok());
  EXPECT_EQ(m.mem.read16(m.dos.dta() + 0x18), date);
  EXPECT_EQ(m.mem.read16(m.dos.dta() + 0x16), time);
  ASSERT_TRUE(m.dos.set_attributes("D.GIF", 0x21).ok());
  ASSERT_TRUE(m.dos.find_first("D.GIF", 0).ok());
  EXPECT_EQ(m.mem.read8(m.dos.dta() + 0x15), 0x21);
  ASSERT_TRUE(m.dos.set_attributes("D.GIF", 0x20).ok());
  ASSERT_TRUE(m.dos.rename("D.GIF", "E.GIF").ok());
  ASSERT_TRUE(m.dos.remove("B.GIF").ok());
  EXPECT_EQ(find_all("?.GIF", 0), (Names{"C.GIF", "E.GIF"}));
  // A folder replaced by another of the same name is listed anew.
  fs::remove_all(c / "pics");
  fs::create_directories(c / "pics");
  write_file(c / "pics/y.pcx", "y");
  EXPECT_EQ(find_all("PICS\\*.*", 0), (Names{"Y.PCX"}));
}

TEST_F(DosFind, TwoSearchesInTwoTransferAreasDoNotDisturbEachOther) {
  m.dos.set_dta(0x2000, 0);
  ASSERT_TRUE(m.dos.find_first("*.GIF", 0).ok());
  m.dos.set_dta(0x2100, 0);
  ASSERT_TRUE(m.dos.find_first("PICS\\*.PCX", 0).ok());
  EXPECT_TRUE(m.dos.find_next().carry);
  m.dos.set_dta(0x2000, 0);
  ASSERT_TRUE(m.dos.find_next().ok());
  EXPECT_EQ(m.mem.read8(pc::linear(0x2000, 0x1E)), 'B');
}

TEST_F(DosFind, CaseTwinsAndAliasesOpenTheRightHostFile) {
  write_file(c / "Twin.txt", "upper");
  write_file(c / "twin.txt", "lower");
  EXPECT_EQ(find_all("TWIN*.*", 0), (Names{"TWIN.TXT", "TWIN~1.TXT"}));
  std::array<uint8_t, 8> buf{};
  for (auto [name, want] : {std::pair{"twin.txt", "upper"}, std::pair{"TWIN~1.TXT", "lower"},
                            std::pair{"holida~1.tif", "t"}}) {
    auto h = m.dos.open(name, 0);
    ASSERT_TRUE(h.ok()) << name;
    auto r = m.dos.read(h.ax, buf);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.data()), r.ax), want);
    m.dos.close(h.ax);
  }
}

TEST_F(DosFind, NoPathLeavesTheMount) {
  TempDir outside;
  write_file(outside / "secret.txt", "x");
  fs::create_symlink(outside / "secret.txt", c / "link.txt");
  fs::create_symlink(outside.path(), c / "linkdir");
  fs::create_symlink(c / "a.gif", c / "inlink.gif");  // stays inside: shown
  const std::string rel = fs::relative(outside / "secret.txt", c.path()).string();
  const char* attempts[] = {
      "..\\secret.txt", "C:\\..\\secret.txt", "\\..\\..\\..\\etc\\passwd", "PICS\\..\\..\\A.GIF",
      "LINK.TXT", "LINKDIR\\SECRET.TXT", "C:/../secret.txt", "...\\A.GIF",
  };
  for (const char* p : attempts) {
    auto r = m.dos.open(p, 0);
    EXPECT_TRUE(r.carry) << p;
    EXPECT_TRUE(r.ax == 2 || r.ax == 3) << p << " " << r.ax;
  }
  EXPECT_TRUE(m.dos.open(rel, 0).carry);
  EXPECT_TRUE(m.dos.change_directory("..").carry);
  EXPECT_TRUE(m.dos.change_directory("LINKDIR").carry);
  EXPECT_TRUE(m.dos.create("..\\evil.txt", 0).carry);
  EXPECT_FALSE(fs::exists(fs::path(c.path()).parent_path() / "evil.txt"));
  // A hidden link is not followed by a create either, dangling or not: the file outside
  // keeps its bytes and nothing new appears outside.
  fs::create_symlink(outside / "new.txt", c / "dangle.txt");
  for (const char* p : {"LINK.TXT", "DANGLE.TXT", "LINKDIR\\NEW.TXT"}) {
    for (bool exclusive : {false, true}) {
      auto r = exclusive ? m.dos.create_new(p, 0) : m.dos.create(p, 0);
      EXPECT_TRUE(r.carry) << p;
      EXPECT_TRUE(r.ax == 3 || r.ax == 5) << p << " " << r.ax;
    }
  }
  EXPECT_EQ(read_file(outside / "secret.txt"), "x");
  EXPECT_FALSE(fs::exists(outside / "new.txt"));
  EXPECT_EQ(find_all("*.TXT", 0), Names{});
  EXPECT_EQ(find_all("IN*.*", 0), Names{"INLINK.GIF"});
  // Moving about inside the mount still works.
  ASSERT_TRUE(m.dos.change_directory("PICS\\OLD").ok());
  std::string cwd;
  m.dos.current_directory(0, cwd);
  EXPECT_EQ(cwd, "PICS\\OLD");
  EXPECT_TRUE(m.dos.open("..\\X.PCX", 0).ok());
  EXPECT_TRUE(m.dos.open("..\\..\\..\\A.GIF", 0).carry);
}

TEST_F(DosFind, PathsAsTheProgramsBuildThem) {
  // The manager joins "\", the directory text and a name, which at a root doubles the
  // backslash; the delete path ends a name without extension in a dot.
  ASSERT_TRUE(m.dos.change_directory("\\\\PICS").ok());
  std::string cwd;
  m.dos.current_directory(0, cwd);
  EXPECT_EQ(cwd, "PICS");
  ASSERT_TRUE(m.dos.change_directory("\\").ok());
  struct Case {
    const char* path;
    uint16_t error;  // 0: opens
  } cases[] = {
      {"C:\\PICS\\\\X.PCX", 0}, {"\\\\PICS\\X.PCX", 0}, {"README.", 0},
      {"c:readme", 0},             {"PICS\\X.PCX\\", 3},   {"PICS\\PIC?.PCX", 2},
      {"NOSUCH\\X.PCX", 3},        {"Q:\\A.GIF", 3},         {"A:B:C", 3},
      {"A|B.GIF", 2},              {"\x82\xE9.GIF", 2},      {"", 2},
      {"CON", 0},                  {"C:", 2},                 {"VERYLONGNAME.GIFX", 2},
  };
  for (const auto& t : cases) {
    auto r = m.dos.open(t.path, 0);
    EXPECT_EQ(r.carry ? r.ax : 0, t.error) << t.path;
    if (r.ok()) m.dos.close(r.ax);
  }
  // A name with bytes of 80h and up could not be found again under that name: refused.
  EXPECT_EQ(m.dos.create("\x82T\xE9.TXT", 0).ax, 5);
  EXPECT_EQ(find_all("*.TXT", 0), Names{});
  // A host link back up into the mount cannot make paths without end: it is not listed
  // at all (a DOS tree has no cycles).
  fs::create_symlink(c.path(), c / "pics/loop");
  EXPECT_EQ(m.dos.open("PICS\\LOOP\\PICS\\X.PCX", 0).ax, 3);
  EXPECT_EQ(m.dos.change_directory("PICS\\LOOP").ax, 3);
  // Long and odd names end in a clean DOS error, never outside the mount.
  const std::string deep(300, 'A');
  for (const std::string& p : {deep, deep + "\\X", std::string(70, '\\') + "..\\A.GIF",
                               std::string("\0A.GIF", 6), std::string("PICS\\..\\..")}) {
    auto r = m.dos.open(p, 0);
    EXPECT_TRUE(r.carry) << p;
    EXPECT_TRUE(m.dos.change_directory(p).carry) << p;
    EXPECT_TRUE(m.dos.find_first(p + "\\*.*", 0x16).carry) << p;
  }
}

TEST_F(DosFind, ABackslashAfterAFileNameIsPathNotFound) {
  // As on DOS, "X.PCX\" names a folder X.PCX; it is not the file with the "\" skipped
  // over. (A folder keeps its trailing "\".)
  ::chmod((c / "pics/x.pcx").c_str(), 0444);
  for (const char* path : {"C:\\PICS\\X.PCX\\", "PICS\\X.PCX\\.", "PICS\\X.PCX/", "PICS\\NONE.PCX\\"}) {
    EXPECT_EQ(m.dos.open(path, 0).ax, 3) << path;
    EXPECT_EQ(m.dos.get_attributes(path).ax, 3) << path;
    EXPECT_EQ(m.dos.set_attributes(path, 0x20).ax, 3) << path;
    EXPECT_EQ(m.dos.find_first(path, 0x06).ax, 3) << path;
    EXPECT_EQ(m.dos.create(path, 0).ax, 3) << path;
    EXPECT_EQ(m.dos.create_new(path, 0).ax, 3) << path;
    EXPECT_EQ(m.dos.remove(path).ax, 3) << path;
  }
  EXPECT_EQ(m.dos.get_attributes("C:\\PICS\\X.PCX").ax, 0x21);  // still read-only, still there
  EXPECT_EQ(m.dos.get_attributes("C:\\PICS\\").ax, 0x10);
  EXPECT_TRUE(m.dos.change_directory("PICS\\OLD\\").ok());
}

TEST_F(DosFind, CommitFile) {
  // 68h syncs an open file (and its folder) to the disk; a bad handle is error 6, and the
  // console has nothing to commit.
  auto h = m.dos.create_new("C:\\PICS\\NEW.DAT", 0);
  ASSERT_TRUE(h.ok());
  const std::string text = "kept";
  ASSERT_EQ(m.dos.write(h.ax, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}).ax, 4);
  EXPECT_TRUE(m.dos.commit(h.ax).ok());
  EXPECT_EQ(read_file(c / "pics/new.dat"), "kept");
  m.dos.close(h.ax);
  EXPECT_EQ(m.dos.commit(h.ax).ax, 6);
  EXPECT_EQ(m.dos.commit(19).ax, 6);
  EXPECT_TRUE(m.dos.commit(1).ok());
}

TEST_F(DosFind, ReadOnlyAndHiddenAttributes) {
  ::chmod((c / "a.gif").c_str(), 0444);
  EXPECT_EQ(m.dos.get_attributes("A.GIF").ax, 0x21);
  EXPECT_EQ(m.dos.get_attributes("PICS").ax, 0x10);
  EXPECT_EQ(m.dos.get_attributes("SECRET~1.GIF").ax & 0x02, 0x02);
  EXPECT_EQ(m.dos.open("A.GIF", 2).ax, 5);
  EXPECT_EQ(m.dos.create("A.GIF", 0).ax, 5);
  EXPECT_EQ(m.dos.remove("A.GIF").ax, 5);
  EXPECT_TRUE(m.dos.open("A.GIF", 0).ok());
  // Clearing read-only (the way the file operations do it) makes the file writable again.
  ASSERT_TRUE(m.dos.set_attributes("A.GIF", 0x20).ok());
  EXPECT_EQ(m.dos.get_attributes("A.GIF").ax, 0x20);
  EXPECT_TRUE(m.dos.open("A.GIF", 1).ok());
  ASSERT_TRUE(m.dos.set_attributes("B.GIF", 0x01 | 0x02).ok());
  EXPECT_EQ(m.dos.get_attributes("B.GIF").ax, 0x03);
  EXPECT_EQ(find_all("B.GIF", 0), Names{});
  EXPECT_EQ(find_all("B.GIF", 0x02), Names{"B.GIF"});
  // A search of the whole folder reads the same attributes as a lookup of one name.
  EXPECT_EQ(find_all("*.GIF", 0), Names{"A.GIF"});
  EXPECT_EQ(find_all("*.GIF", 0x02), (Names{"SECRET~1.GIF", "A.GIF", "B.GIF"}));
  std::vector<int> attributes;
  for (auto r = m.dos.find_first("*.GIF", 0x02); r.ok(); r = m.dos.find_next())
    attributes.push_back(m.mem.read8(m.dos.dta() + 0x15));
  EXPECT_EQ(attributes, (std::vector<int>{0x22, 0x20, 0x03}));
  EXPECT_EQ(m.dos.set_attributes("B.GIF", 0x10).ax, 5);
  EXPECT_EQ(m.dos.get_attributes("NONE.GIF").ax, 2);
}

TEST_F(DosFind, CreateNewCreateAndHostNames) {
  auto h = m.dos.create_new("NEW.DAT", 0);
  ASSERT_TRUE(h.ok());
  const std::string text = "hello";
  EXPECT_EQ(m.dos.write(h.ax, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}).ax, 5);
  m.dos.close(h.ax);
  EXPECT_EQ(read_file(c / "new.dat"), "hello");  // created files get lower-case host names
  auto again = m.dos.create_new("new.dat", 0);
  EXPECT_TRUE(again.carry);
  EXPECT_EQ(again.ax, 0x50);
  EXPECT_EQ(m.dos.extended_error().code, 0x50);
  EXPECT_EQ(m.dos.extended_error().error_class, 12);
  // Create truncates an existing file and keeps its host name.
  h = m.dos.create("HOLIDA~1.TIF", 0);
  ASSERT_TRUE(h.ok());
  m.dos.close(h.ax);
  EXPECT_EQ(fs::file_size(c / "holiday-1993.tiff"), 0u);
  EXPECT_EQ(m.dos.create("NODIR\\X.DAT", 0).ax, 3);
  EXPECT_EQ(m.dos.create("PICS", 0).ax, 5);
  ASSERT_TRUE(m.dos.remove("NEW.DAT").ok());
  EXPECT_FALSE(fs::exists(c / "new.dat"));
  EXPECT_EQ(m.dos.remove("NEW.DAT").ax, 2);
}

TEST_F(DosFind, SeekShortReadsAndTruncation) {
  write_file(c / "ten.bin", "0123456789");
  auto h = m.dos.open("TEN.BIN", 2);
  ASSERT_TRUE(h.ok());
  std::array<uint8_t, 16> buf{};
  uint32_t pos = 0;
  struct Step {
    uint8_t method;
    int32_t offset;
    uint32_t position;
    uint16_t read_count;  // bytes a 16-byte read gets from there
  } steps[] = {{0, 3, 3, 7}, {2, -2, 8, 2}, {1, -10, 0, 10}, {2, 5, 15, 0}};
  for (const auto& s : steps) {
    ASSERT_TRUE(m.dos.seek(h.ax, s.method, s.offset, pos).ok());
    EXPECT_EQ(pos, s.position);
    EXPECT_EQ(m.dos.read(h.ax, buf).ax, s.read_count);
  }
  EXPECT_TRUE(m.dos.seek(h.ax, 0, -1, pos).carry);
  EXPECT_EQ(m.dos.seek(h.ax, 3, 0, pos).ax, 1);
  // A write of nothing ends the file at the current position.
  m.dos.seek(h.ax, 0, 4, pos);
  EXPECT_TRUE(m.dos.write(h.ax, {}).ok());
  m.dos.close(h.ax);
  EXPECT_EQ(read_file(c / "ten.bin"), "0123");
  EXPECT_EQ(m.dos.read(h.ax, buf).ax, 6);  // closed handle
  EXPECT_EQ(m.dos.open("TEN.BIN", 7).ax, 0x0C);
}

TEST_F(DosFind, FreeSpaceDrivesAndIoctl) {
  const pc::FreeSpace f = m.dos.free_space(0);
  EXPECT_NE(f.sectors_per_cluster, 0xFFFF);
  EXPECT_EQ(f.bytes_per_sector, 512);
  EXPECT_GT(f.total_clusters, 0);
  EXPECT_LE(f.free_clusters, f.total_clusters);
  EXPECT_EQ(m.dos.free_space(10).sectors_per_cluster, 0xFFFF);  // J: does not exist
  EXPECT_EQ(m.dos.ioctl_removable(3).ax, 1);
  EXPECT_EQ(m.dos.ioctl_removable(10).ax, 0x0F);
  EXPECT_EQ(m.dos.select_drive(9), 26);
  EXPECT_EQ(m.dos.current_drive(), 2);  // no such drive: stays on C:
  EXPECT_TRUE(m.dos.mount('A', c.path()).carry);
}

}  // namespace
}  // namespace dostest
