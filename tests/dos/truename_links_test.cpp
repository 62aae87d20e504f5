// Links inside a mount reach host files by a second DOS path; the resolved form of a path
// follows them, so "same file" decisions made on resolved paths see through them.
#include "tests/dos/dos_fixture.h"

namespace dostest {
namespace {

class DosTruenameLinks : public DosTest {
 protected:
  DosTruenameLinks() {
    write_file(c / "mono.gif", "picture");
    fs::create_directories(c / "2026-12");
    write_file(c / "2026-12/pic.gif", "p");
    fs::create_directory_symlink("..", c / "2026-12/up");
    fs::create_directory_symlink(".", c / "here");
    fs::create_directory_symlink("2026-12", c / "latest");
    fs::create_symlink("mono.gif", c / "again.gif");
  }
  std::string resolved(const std::string& path) {
    std::string r;
    EXPECT_TRUE(m.dos.truename(path, r).ok()) << path;
    return r;
  }
};

TEST_F(DosTruenameLinks, PathsThroughLinksResolveToTheFileTheyReach) {
  const std::string dated = resolved("C:\\2026-12\\PIC.GIF");
  EXPECT_EQ(resolved("C:\\LATEST\\PIC.GIF"), dated);
  EXPECT_EQ(resolved("C:\\AGAIN.GIF"), "C:\\MONO.GIF");
  // A name that does not exist yet keeps its own last part, below the real folder.
  EXPECT_EQ(resolved("C:\\LATEST\\NEW.GIF"), dated.substr(0, dated.rfind('\\')) + "\\NEW.GIF");
  // Patterns are not looked up.
  EXPECT_EQ(resolved("C:\\LATEST\\*.GIF"), "C:\\LATEST\\????????.GIF");
}

TEST_F(DosTruenameLinks, ADriveOnASubfolderOfAnotherNamesItsFilesByTheOuterDrive) {
  ASSERT_TRUE(m.dos.mount('D', c / "2026-12").ok());
  const std::string dated = resolved("C:\\2026-12\\PIC.GIF");
  EXPECT_EQ(resolved("D:\\PIC.GIF"), dated);
  EXPECT_EQ(resolved("d:pic.gif"), dated);
  EXPECT_EQ(resolved("D:\\"), dated.substr(0, dated.rfind('\\')));
}

TEST_F(DosTruenameLinks, LinksBackUpTheTreeAreNotListedSoATreeWalkEnds) {
  // "here" points at its own folder and "2026-12\\up" at its parent: both would make an
  // endless tree. "latest" points sideways and stays.
  EXPECT_EQ(find_all("C:\\*.*", 0x10), (std::vector<std::string>{"2026-12", "AGAIN.GIF", "LATEST", "MONO.GIF"}));
  EXPECT_EQ(find_all("C:\\2026-12\\*.*", 0x10), (std::vector<std::string>{".", "..", "PIC.GIF"}));
}

}  // namespace
}  // namespace dostest
