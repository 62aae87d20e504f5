// Batch lines: writing an entry's line and reading hand-written and saved lines back into
// rows, directories and stored switch texts.
#include <gtest/gtest.h>

#include "manager/batch/batch_line.h"

namespace {

using manager::BatchItem;
using manager::FileEntry;
using namespace manager::batch;

// The text is laid over a blank entry as a fixed 14-column row: a space, eight name columns, a
// space, three extension columns, a space. Anything past 14 characters is cut, and a shorter text
// leaves the blank entry's own bytes in the rest.
FileEntry row(std::string_view visible) {
  FileEntry e = FileEntry::blank();
  for (std::size_t i = 0; i < visible.size() && i < 14; ++i) e.bytes[i] = static_cast<uint8_t>(visible[i]);
  return e;
}

BatchItem item(std::string source, std::string switches) {
  BatchItem b;
  b.set_source(source);
  b.set_switches(switches);
  return b;
}

// The expected lines fix how the parts are joined. "C:\PICS" gains a backslash before the name,
// "D:\" does not get a second one, and "A:" gets none. The space after the path is written even
// when the switches are empty, so such a line ends in " \r\n".
TEST(BatchLineWrite, LinesAsTheViewerReadsThem) {
  struct Case {
    const char* name;
    const char* visible;
    const char* source;
    std::string switches;
    const char* line;
  };
  const Case cases[] = {
      {"directory and switches", " picture  gif ", "C:\\PICS", "/C/T005",
       "PIXORAM C:\\PICS\\picture.gif /C/T005\r\n"},
      {"root", " a        pcx ", "D:\\", "", "PIXORAM D:\\a.pcx \r\n"},
      {"empty directory gives the bare name", " sunset   tif ", "", "/X",
       "PIXORAM sunset.tif /X\r\n"},
      {"bare drive stays a drive", " abcdefgh eps ", "A:", "", "PIXORAM A:abcdefgh.eps \r\n"},
      {"a full 42-character text", " x        gif ", "C:\\P",
       "/P1024:768/D/U40/F40/T999/R31/A1300:1300/X",
       "PIXORAM C:\\P\\x.gif /P1024:768/D/U40/F40/T999/R31/A1300:1300/X\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(batch_line(row(c.visible), item(c.source, c.switches)), c.line);
  }
  // A switch field holding a NUL ends there.
  BatchItem b = item("C:", "");
  // The explicit length of 5 keeps the NUL and the "/V" behind it in the string; built from the
  // literal alone it would end at "/C". The field is assigned directly here, not through
  // set_switches.
  b.switches = std::string("/C\0/V", 5);
  EXPECT_EQ(command_tail(row(" a        gif "), b), "C:a.gif /C");
}

// A refused line needs only the first three members. In a taken one, a null directory or an empty
// path means that part is not compared, while an empty directory string is compared and must come
// back empty.
struct LoadCase {
  const char* name;
  std::string line;
  bool taken;
  const char* visible = "";
  const char* directory = "";
  const char* switches = "";
  const char* path = "";
};

// The length limits count the backslash that ends a component. 29 letters plus it make 30 and are
// refused, 28 make 29 and pass. For the whole directory, 3 + 21 + 21 + 24 = 69 is refused and 68
// is taken.
TEST(BatchLineRead, RowsDirectoriesAndSwitchTexts) {
  const LoadCase cases[] = {
      {"saved line", "PIXORAM C:\\PICS\\picture.gif /C/T005\r", true, " picture  gif ", "C:\\PICS",
       "/C/T005", "C:\\PICS\\picture.gif"},
      {"lower case and lower-case switches", "  \tpixoram c:\\pics\\PICTURE.GIF /c/t5", true,
       " picture  gif ", "C:\\PICS", "/C/T005"},
      {"root keeps its backslash", "PIXORAM d:\\a.pcx", true, " a        pcx ", "D:\\", ""},
      {"bare drive keeps its colon", "PIXORAM a:x.pcc /x", true, " x        pcc ", "A:", "/X"},
      {"no directory", "PIXORAM sunset.TIF", true, " sunset   tif ", "", ""},
      {"name cut to 8", "PIXORAM C:\\longername1.eps", true, " longerna eps ", "C:\\", "",
       "C:\\longername1.eps"},
      {"dotted directory", "PIXORAM C:\\MY.PIC\\sunset.gif", true, " sunset   gif ", "C:\\MY.PIC", ""},
      {"directory named like a picture", "PIXORAM C:\\OLD.GIF\\sunset.pcx", true, " sunset   pcx ",
       "C:\\OLD.GIF", ""},
      {"switches glued to the name", "PIXORAM C:\\a.gif/c/x", true, " a        gif ", "C:\\", "/C/X"},
      {"not the viewer", "PIXORAMA C:\\a.gif", false},
      {"other command", "ECHO C:\\a.gif", false},
      {"no space after the word", "PIXORAM\tC:\\a.gif", false},
      {"empty path", "PIXORAM  /c", false},
      {"no extension", "PIXORAM C:\\PICS\\readme", false},
      {"not a picture", "PIXORAM C:\\PICS\\notes.txt", false},
      {"switch before the dot", "PIXORAM C:\\PICS\\a/c.gif", false},
      {"name begins with a dot", "PIXORAM C:\\PICS\\.gif", false},
      {"component of 30", "PIXORAM C:\\" + std::string(29, 'D') + "\\a.gif", false},
      {"component of 29", "PIXORAM C:\\" + std::string(28, 'D') + "\\a.gif", true, " a        gif ",
       nullptr},
      {"directory part of 69", "PIXORAM C:\\" + std::string(20, 'A') + "\\" + std::string(20, 'B') +
                                   "\\" + std::string(23, 'C') + "\\a.gif",
       false},
      {"directory part of 68", "PIXORAM C:\\" + std::string(20, 'A') + "\\" + std::string(20, 'B') +
                                   "\\" + std::string(22, 'C') + "\\a.gif",
       true, " a        gif ", nullptr},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = parse_batch_line(c.line);
    // A mismatch ends the test here, so the checks below run only on a line that was both expected
    // to parse and did.
    ASSERT_EQ(p.has_value(), c.taken);
    if (!p) continue;
    EXPECT_EQ(p->visible, c.visible);
    if (c.directory) {
      EXPECT_EQ(p->directory, c.directory);
    }
    EXPECT_EQ(p->switches, c.switches);
    // The path differs from the row for long names: "longername1" stays whole in the path while
    // the visible name is cut to "longerna".
    if (*c.path) {
      EXPECT_EQ(p->path, c.path);
    }
  }
}

// Switches that exclude each other are settled whatever their order: /P with /C leaves /C both
// ways round. Numbers are clamped and padded to a fixed width, and digits stop at the first other
// character, so "/p12x:30" finds no colon after 12 and its second number becomes 0.
TEST(BatchLineRead, SwitchNormalisation) {
  struct Case {
    const char* text;
    const char* stored;
  };
  const Case cases[] = {
      // duplicates: a flag keeps its first, a value its last; letters in either case
      {" /c/C/x", "/C/X"},
      {" /t5/T20", "/T020"},
      {" /p10:20/c", "/C"},
      {" /C/P10:20", "/C"},
      {" /s/u5", "/S"},
      {" /b/t3", "/B"},
      {" /v/c/x/r5/d", "/V/X/R05"},
      {" /h/d/c/r3", "/H/D/R03"},
      {" /m/d/r7/x", "/M/D/R07"},
      {" /d/h", "/D/H"},
      // ranges, leading zeros, too many digits, digits stopped by other characters
      {" /a2000:100", "/A1300:0100"},
      {" /p2000:900", "/P1024:768"},
      {" /t0005", "/T005"},
      {" /t1000", "/T999"},
      {" /f00041", "/F40"},
      {" /r32", "/R31"},
      {" /u12345678901234567890", "/U40"},
      {" /p12x:30", "/P0012:000"},
      {" /p:30", "/P0000:030"},
      {" /t/c", "/T000/C"},
      {" /a", "/A0000:0000"},
      // junk is dropped
      {" /q/c extra /7", "/C"},
      {"x /cx", "/C"},
      {"", ""},
      // the longest text fills the field
      {" /p1024:768/d/u40/f40/t999/r31/a1300:1300/x",
       "/P1024:768/D/U40/F40/T999/R31/A1300:1300/X"},
  };
  for (const Case& c : cases) EXPECT_EQ(normalise_switches(c.text), c.stored) << c.text;
  // Nothing past 42 characters, whatever a line holds.
  std::string many;
  // Each round adds 24 characters, 960 in all, far past the 42 that the longest stored text takes
  // up.
  for (int i = 0; i < 40; ++i) many += "/p9999:9999/a99999:99999";
  EXPECT_LE(normalise_switches(many).size(), 42u);
}

TEST(BatchLineRead, ChunkCuts) {
  struct Case {
    std::string chunk;
    bool full;
    std::size_t keep;
    bool skip;
  };
  // In a full chunk only the bytes through the last LF are kept: "a\r\nb\r\nc" gives 3 + 3 = 6 and
  // leaves "c" over. A chunk that is not full is kept whole, so a last line without LF counts. A
  // full chunk with no LF keeps nothing and asks for a skip to the next one.
  const Case cases[] = {
      {"a\r\nb\r\nc", true, 6, false},
      {"a\nb\nc", true, 4, false},
      {"a\nb\nc", false, 5, false},
      {std::string(2048, 'x'), true, 0, true},
      {"", false, 0, false},
  };
  for (const Case& c : cases) {
    auto cut = cut_chunk(c.chunk, c.full);
    EXPECT_EQ(cut.keep, c.keep) << c.chunk.substr(0, 20);
    EXPECT_EQ(cut.skip_to_lf, c.skip);
  }
}

TEST(BatchLineRoundTrip, SavedLinesLoadBackTheSameEntries) {
  // These switch texts are already in stored form, with padded numbers and no excluded pairs.
  // Something like "/U5" would come back as "/U05" and fail the comparison.
  const std::pair<const char*, const char*> entries[] = {
      {" picture  gif ", "/C/D/U05/F10/T005/X"},
      {" a        pcx ", "/V/R31/X"},
      {" b        gif ", "/D/P0010:020/F03/A0100:0200/X/B"},
      {" xx       tif ", "/D/H"},
      {" yy       eps ", "/D/R12/M"},
      {" zz       pcc ", "/P1024:768/D/U40/F40/T999/R31/A1300:1300/X"},
  };
  for (const auto& [vis, sw] : entries) {
    for (const char* dir : {"C:\\PICS", "D:\\", "", "A:"}) {
      // The line goes back in with its "\r\n" still on it, so the parser must not let the line end
      // leak into the switches.
      auto p = parse_batch_line(batch_line(row(vis), item(dir, sw)));
      ASSERT_TRUE(p.has_value()) << vis;
      EXPECT_EQ(p->visible, vis);
      EXPECT_EQ(p->directory, dir);
      EXPECT_EQ(p->switches, sw);
    }
  }
}

}  // namespace
