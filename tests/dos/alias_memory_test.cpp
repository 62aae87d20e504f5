// An alias keeps naming the same host file while the machine runs, whatever happens to the
// folder: programs take names from a listing and act on them one by one afterwards.
#include "platform/dos/dos_names.h"
#include "tests/dos/dos_fixture.h"

namespace dostest {
namespace {

using Names = std::vector<std::string>;

class DosAliasMemory : public DosTest {
 protected:
  DosAliasMemory() {
    for (const char* n : {"holiday-aa.gif", "holiday-bb.gif", "holiday-cc.gif", "holiday-dd.gif"})
      write_file(c / n, n);
  }
};

TEST_F(DosAliasMemory, DeletingAliasedFilesOneByOneHitsExactlyThoseFiles) {
  ASSERT_EQ(find_all("C:\\*.GIF", 0),
            (Names{"HOLIDA~1.GIF", "HOLIDA~2.GIF", "HOLIDA~3.GIF", "HOLIDA~4.GIF"}));
  // bb and cc, deleted by the names the listing gave them.
  ASSERT_TRUE(m.dos.remove("C:\\HOLIDA~2.GIF").ok());
  ASSERT_TRUE(m.dos.remove("C:\\HOLIDA~3.GIF").ok());
  EXPECT_TRUE(fs::exists(c / "holiday-aa.gif"));
  EXPECT_FALSE(fs::exists(c / "holiday-bb.gif"));
  EXPECT_FALSE(fs::exists(c / "holiday-cc.gif"));
  EXPECT_TRUE(fs::exists(c / "holiday-dd.gif"));
  EXPECT_EQ(find_all("C:\\*.GIF", 0), (Names{"HOLIDA~1.GIF", "HOLIDA~4.GIF"}));
  // A new file does not inherit the alias of one that went.
  write_file(c / "holiday-ee.gif", "ee");
  EXPECT_EQ(find_all("C:\\*.GIF", 0), (Names{"HOLIDA~1.GIF", "HOLIDA~4.GIF", "HOLIDA~5.GIF"}));
  // A file that comes back under its old host name gets its old alias back.
  write_file(c / "holiday-bb.gif", "bb again");
  EXPECT_EQ(find_all("C:\\HOLIDA~2.GIF", 0), Names{"HOLIDA~2.GIF"});
}

TEST(DosNameMemory, FirstListingIsNumberedAsWithoutMemoryAndAnAliasInUseStays) {
  const std::vector<std::string> host{"holiday-aa.gif", "holiday-bb.gif", "x.gif"};
  std::unordered_map<std::string, std::string> remembered;
  EXPECT_EQ(pc::dosname::assign_names(host, remembered), pc::dosname::assign_names(host));
  EXPECT_EQ(remembered.size(), 2u);  // only aliases are remembered
  // A host file that really is called HOLIDA~1.GIF appears: the alias in use keeps naming
  // the file it was given to, and the newcomer gets an alias of its own.
  const std::vector<std::string> clash{"HOLIDA~1.GIF", "holiday-aa.gif", "holiday-bb.gif"};
  const auto names = pc::dosname::assign_names(clash, remembered);
  EXPECT_EQ(names[1], "HOLIDA~1.GIF");
  EXPECT_EQ(names[2], "HOLIDA~2.GIF");
  EXPECT_NE(names[0], "HOLIDA~1.GIF");
  EXPECT_NE(names[0], "HOLIDA~2.GIF");
}

TEST_F(DosAliasMemory, CaseTwinsKeepTheirAliasesWhileTheFirstIsDeleted) {
  // UPPER.GIF, Upper.Gif and upper.gif show as UPPER.GIF, UPPER~1.GIF and UPPER~2.GIF; a
  // delete (or a move) of all three, one by one by those names, must reach all three.
  for (const char* n : {"UPPER.GIF", "Upper.Gif", "upper.gif"}) write_file(c / n, n);
  ASSERT_EQ(find_all("C:\\UPPER*.GIF", 0), (Names{"UPPER.GIF", "UPPER~1.GIF", "UPPER~2.GIF"}));
  for (const char* n : {"C:\\UPPER.GIF", "C:\\UPPER~1.GIF", "C:\\UPPER~2.GIF"})
    EXPECT_TRUE(m.dos.remove(n).ok()) << n;
  EXPECT_FALSE(fs::exists(c / "UPPER.GIF"));
  EXPECT_FALSE(fs::exists(c / "Upper.Gif"));
  EXPECT_FALSE(fs::exists(c / "upper.gif"));
}

}  // namespace
}  // namespace dostest
