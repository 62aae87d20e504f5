// Putting a finished temporary file in place: the old file stays until the new one has its
// name, and every failure leaves the destination as it was.
#include <gtest/gtest.h>

#include <array>
#include <cctype>

#include "manager/fileops/copy.h"
#include "platform/dos/dos_names.h"
#include "shared/files/replace.h"
#include "tests/manager_fileops/fileops_rig.h"

namespace {

using fileops_test::Rig;
namespace fs = std::filesystem;

TEST(FileopsReplace, PutInPlaceAndEveryFailureKeepsTheOldFile) {
  struct Case {
    const char* what;
    bool old_file;
    bool old_read_only;
    bool confirmed;  // the caller's dialog asked about the read-only file and had OK
    bool temporary_there;
    bool read_only_drive;
    bool ok;
  };
  const Case cases[] = {
      {"new name", false, false, false, true, false, true},
      {"replaces", true, false, false, true, false, true},
      {"replaces a read-only file the user confirmed", true, true, true, true, false, true},
      {"a read-only file nobody asked about", true, true, false, true, false, false},
      {"temporary file gone", true, false, false, false, false, false},
      {"read-only drive", true, false, false, true, true, false},
  };
  for (const Case& c : cases) {
    Rig rig(c.read_only_drive);
    const fs::path dir = c.read_only_drive ? rig.d : rig.c;
    const std::string drive = c.read_only_drive ? "D:\\" : "C:\\";
    if (c.old_file) rig.write(dir / "show.bat", "old lines");
    if (c.old_read_only) Rig::make_read_only(dir / "show.bat");
    if (c.temporary_there) rig.write(dir / "tam$0000.tmp", "new lines");
    std::string kept_as;
    const pc::DosResult r = files::put_file_in_place(
        rig.m, drive + "TAM$0000.TMP", drive + "SHOW.BAT", c.confirmed, &kept_as);
    EXPECT_EQ(r.ok(), c.ok) << c.what;
    EXPECT_EQ(kept_as, "") << c.what;
    const std::string expected = c.ok ? "new lines" : c.old_file ? "old lines" : "";
    EXPECT_EQ(Rig::read(dir / "show.bat"), expected) << c.what;
    // An old file that stays keeps its read-only bit.
    if (!c.ok && c.old_read_only) {
      EXPECT_EQ(fs::status(dir / "show.bat").permissions() & fs::perms::owner_write, fs::perms::none) << c.what;
    }
    // Nothing is left aside; a temporary file that failed is the caller's to remove.
    std::vector<std::string> left = {"show.bat"};
    if (!c.ok && c.temporary_there) left.push_back("tam$0000.tmp");
    EXPECT_EQ(Rig::listing(dir), left) << c.what;
  }
}

// The file put in place takes the host name of the one it replaces, letter case included,
// also beside a case twin (UPPER.GIF and upper.gif, shown as UPPER.GIF and UPPER~1.GIF).
TEST(FileopsReplace, TheNewFileKeepsTheReplacedHostName) {
  struct Case {
    std::vector<std::string> host;  // in the folder before
    const char* dos_name;           // replaced
    const char* replaced_host;      // the host file it names
  } cases[] = {
      {{"TAM.PAL"}, "TAM.PAL", "TAM.PAL"},
      {{"Show.Bat"}, "SHOW.BAT", "Show.Bat"},
      {{"UPPER.GIF", "upper.gif"}, "UPPER.GIF", "UPPER.GIF"},
      {{"UPPER.GIF", "upper.gif"}, "UPPER~1.GIF", "upper.gif"},
      {{"holiday-1993.gif"}, "HOLIDA~1.GIF", "holiday-1993.gif"},
  };
  for (const Case& c : cases) {
    Rig rig;
    for (const auto& h : c.host) rig.write(rig.c / h, "old " + h);
    rig.write(rig.c / "tam$0000.tmp", "new lines");
    std::string kept_as;
    const std::string dest = std::string("C:\\") + c.dos_name;
    ASSERT_TRUE(rig.m.dos.get_attributes(dest).ok()) << c.dos_name;  // as a listing showed it
    const pc::DosResult r = files::put_file_in_place(rig.m, "C:\\TAM$0000.TMP", dest, false, &kept_as);
    ASSERT_TRUE(r.ok()) << c.dos_name << " " << r.ax;
    EXPECT_EQ(Rig::read(rig.c / c.replaced_host), "new lines") << c.dos_name;
    for (const auto& h : c.host)
      if (h != c.replaced_host) {
        EXPECT_EQ(Rig::read(rig.c / h), "old " + h) << c.dos_name;
      }
    EXPECT_EQ(Rig::listing(rig.c), c.host.size() == 1 ? c.host : (std::vector<std::string>{"UPPER.GIF", "upper.gif"}))
        << c.dos_name;
    // The same DOS name still reaches it.
    auto h = rig.m.dos.open(dest, 0);
    ASSERT_TRUE(h.ok()) << c.dos_name;
    std::array<uint8_t, 9> got{};
    EXPECT_EQ(rig.m.dos.read(h.ax, got).ax, 9u);
    rig.m.dos.close(h.ax);
    EXPECT_EQ(std::string(got.begin(), got.end()), "new lines") << c.dos_name;
  }
}

// A directory is never a file's destination: it stays with what it holds.
TEST(FileopsReplace, ADirectoryOfThatNameIsNeverMoved) {
  Rig rig;
  rig.write(rig.c / "sub" / "rings.gif", "picture");
  rig.write(rig.c / "tam$0000.tmp", "new lines");
  const pc::DosResult r = files::put_file_in_place(rig.m, "C:\\TAM$0000.TMP", "C:\\SUB");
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
