// The host name behind a DOS path, for a title that tells two aliases apart: answered from
// what DOS keeps of its folders, so asking reads no folder, raises no critical error and
// leaves every later answer to a program as it would have been.
#include "tests/dos/dos_fixture.h"

namespace dostest {
namespace {

using Names = std::vector<std::string>;

pc::MachineConfig with_empty_floppy() {
  pc::MachineConfig cfg;
  cfg.floppies[0].present = true;
  cfg.floppies[0].disk_in = false;
  return cfg;
}

class DosHostName : public DosTest {
 protected:
  DosHostName() : DosTest(with_empty_floppy()) {
    for (const char* n : {"Holiday Photo 1993.tif", "holiday-1993.tiff", "plain.gif",
                          "Summer Trips/Beach at Dawn.gif"})
      write_file(c / n, n);
    m.dos.install_program("C:\\TAM.EXE", program([](pc::Process&) {}));
    m.dos.set_vector(0x24, {0, [this](const pc::CriticalError&) {
                              ++critical_errors;
                              return pc::CriticalAnswer::Fail;
                            }});
  }
  std::optional<std::string> host(const std::string& dos_path) { return m.dos.host_name_of(dos_path); }
  int critical_errors = 0;
};

TEST_F(DosHostName, NamesTheHostFilesOfListedFoldersAndNothingElse) {
  ASSERT_EQ(find_all("C:\\*.*", 0x10).size(), 5u);
  ASSERT_EQ(find_all("C:\\SUMMER~1\\*.*", 0), Names{"BEACHA~1.GIF"});
  struct Case {
    const char* dos_path;
    std::optional<std::string> host;
  };
  const Case cases[] = {
      {"C:\\HOLIDA~1.TIF", "Holiday Photo 1993.tif"},
      {"c:\\holida~2.tif", "holiday-1993.tiff"},
      {"C:\\PLAIN.GIF", "plain.gif"},
      {"C:\\SUMMER~1", "Summer Trips"},
      {"C:\\SUMMER~1\\BEACHA~1.GIF", "Beach at Dawn.gif"},
      {"C:\\SUMMER~1\\..\\HOLIDA~2.TIF", "holiday-1993.tiff"},
      {"C:\\TAM.EXE", ""},  // a built-in program: no host file behind it
      {"C:\\HOLIDA~3.TIF", std::nullopt},
      {"C:\\NOWHERE\\A.GIF", std::nullopt},
      {"C:\\", std::nullopt},
      {"Q:\\A.GIF", std::nullopt},         // no such drive
      {"A:\\A.GIF", std::nullopt},         // a floppy drive without a disk
      {"C:\\HOLIDA*.TIF", std::nullopt},
  };
  for (const auto& k : cases) EXPECT_EQ(host(k.dos_path), k.host) << k.dos_path;
  EXPECT_EQ(critical_errors, 0);
}

TEST_F(DosHostName, AskingAboutAFolderNotListedYetLeavesItsAliasesToTheProgramsListing) {
  // Had the question listed C:\, the two holiday files would have their aliases already
  // and the newcomer, first in byte order, would come third.
  EXPECT_EQ(host("C:\\HOLIDA~1.TIF"), std::nullopt);
  write_file(c / "HOLIDAY-0.TIF", "newcomer");
  EXPECT_EQ(find_all("C:\\HOLIDA*.TIF", 0), (Names{"HOLIDA~1.TIF", "HOLIDA~2.TIF", "HOLIDA~3.TIF"}));
  EXPECT_EQ(host("C:\\HOLIDA~1.TIF"), "HOLIDAY-0.TIF");
  EXPECT_EQ(host("C:\\HOLIDA~2.TIF"), "Holiday Photo 1993.tif");
}

TEST_F(DosHostName, AliasesStillAnswerAfterAWriteMadeDosForgetTheListing) {
  ASSERT_EQ(find_all("C:\\*.TIF", 0).size(), 2u);
  auto h = m.dos.create("C:\\NEW.GIF", 0);
  ASSERT_TRUE(h.ok());
  m.dos.close(h.ax);
  EXPECT_EQ(host("C:\\HOLIDA~2.TIF"), "holiday-1993.tiff");
  // A name that needs no alias is known only from a listing.
  EXPECT_EQ(host("C:\\PLAIN.GIF"), std::nullopt);
  find_all("C:\\*.*", 0);
  EXPECT_EQ(host("C:\\NEW.GIF"), "new.gif");
  EXPECT_EQ(host("C:\\PLAIN.GIF"), "plain.gif");
}

}  // namespace
}  // namespace dostest
