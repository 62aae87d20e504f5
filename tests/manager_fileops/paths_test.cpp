/*
 * Checks the pure text helpers for names, paths and filters with tables of inputs and expected
 * results. Only the same-file test needs a rig, because its answer depends on the drives and the
 * current directory of a DOS machine. The filter test feeds a dialog state to the pattern builder,
 * then sends the resulting list back through the parser. A last table sorts typed name parts by
 * the kind of character that makes them unacceptable.
 */
#include "manager/fileops/paths.h"

#include <gtest/gtest.h>

#include "manager/fileops/fileops.h"
#include "tests/manager_fileops/fileops_rig.h"

namespace {

using namespace manager::fileops;
using fileops_test::Rig;

TEST(FileopsNames, RowNamesJoinsAndShortNames) {
  const std::pair<const char*, const char*> rows[] = {
      {"PICTURE.GIF", "picture.gif"}, {"A.B", "a.b"}, {"README", "readme"},
      {"LONGNAME.TIF", "longname.tif"}, {"X1.PC", "x1.pc"}};
  // The name goes into its column form and back out, so padding must vanish and README must not
  // gain a trailing dot.
  for (auto [dos, shown] : rows)
    EXPECT_EQ(entry_file_name(manager::make_entry(manager::file_name_column(dos), 0)), shown) << dos;

  EXPECT_EQ(join_path("C:\\PICS", "A.GIF"), "C:\\PICS\\A.GIF");
  EXPECT_EQ(join_path("C:\\PICS\\", "A.GIF"), "C:\\PICS\\A.GIF");
  EXPECT_EQ(join_path("D:\\", "A.GIF"), "D:\\A.GIF");
  // A bare drive letter means the current directory of that drive. A backslash added here would
  // name the root instead.
  EXPECT_EQ(join_path("A:", "A.GIF"), "A:A.GIF");
  EXPECT_EQ(file_part("C:\\PICS\\A.GIF"), "A.GIF");
  EXPECT_EQ(file_part("A:B.GIF"), "B.GIF");
  // Cut to 8.3: eight characters of the name and three of the extension.
  EXPECT_EQ(short_name("verylongname.tiff"), "verylong.tif");
  // The second number is the width, the third the column the name is centred on. The start is that
  // column less half the length, rounded down: 11 - 5/2 = 9 here, and 17 - 12/2 = 11 below.
  EXPECT_EQ(name_line("A.GIF", 22, 11), "         A.GIF        ");
  EXPECT_EQ(name_line("ABCDEFGH.GIF", 35, 17).substr(11, 12), "ABCDEFGH.GIF");
}

// Every spelling that DOS resolves to the source must count as the source, however it is
// written; every other file must not.
TEST(FileopsSameFile, DestinationSpellingsAgainstTheSource) {
  Rig rig;
  Rig::write(rig.c / "pics" / "sunset.gif", "x");
  // Creates the OLD directory that the spelling OLD\..\SUNSET.GIF passes through.
  Rig::write(rig.c / "pics" / "old" / "keep.gif", "x");
  // The relative spellings, including C:SUNSET.GIF, reach the source only while \PICS is current.
  ASSERT_TRUE(rig.m.dos.change_directory("\\PICS").ok());
  const std::string source = "C:\\PICS\\sunset.gif";
  // GIFX and GIF2 count as the source because DOS keeps three characters of an extension.
  const std::pair<const char*, bool> cases[] = {
      {"C:\\PICS\\SUNSET.GIF", true},
      {"c:\\pics\\sunset.gif", true},
      {"sunset.gif", true},
      {"..\\PICS\\SUNSET.GIF", true},
      {"C:\\PICS\\.\\SUNSET.GIF", true},
      {"C:\\PICS/sunset.gif", true},
      {"C:/pics/sunset.gif", true},
      {"SUNSET.GIFX", true},
      {"C:\\PICS\\SUNSET.GIF2", true},
      {"\\PICS\\SUNSET.GIF", true},
      {"C:SUNSET.GIF", true},
      {".\\sunset.gif", true},
      {"OLD\\..\\SUNSET.GIF", true},
      {"D:\\PICS\\SUNSET.GIF", false},
      {"C:\\SUNSET.GIF", false},
      {"C:\\PICS\\SUNSET.PCX", false},
      {"C:\\PICS\\OLD\\SUNSET.GIF", false},
      {"SUNSET1.GIF", false},
      {"C:\\PICS\\SUNSET", false},
      {"..\\SUNSET.GIF", false},
  };
  for (auto [dest, same] : cases) EXPECT_EQ(same_file(rig.m, dest, source), same) << dest;
  // A path DOS refuses names no file at all.
  EXPECT_FALSE(same_file(rig.m, "Q:\\X.GIF", source));
  EXPECT_FALSE(same_file(rig.m, "", source));
}

TEST(FileopsFilter, PatternLists) {
  struct Case {
    const char* what;
    bool all;
    // Ticks and names share one index order: GIF, TIF, PCX, PCC, BAT, EPS.
    std::array<bool, kFilterTypes> ticks;
    std::array<std::string, kFilterTypes> names;
    std::vector<std::string> expected;
  };
  const std::array<std::string, kFilterTypes> stars{"*", "*", "*", "*", "*", "*"};
  // All overrides the ticks, as the second row shows. The patterns follow the type order, and the
  // list holds one pattern even when nothing is ticked.
  const Case cases[] = {
      {"initial", true, {true, true, true, true, true, true}, stars, {"*.*"}},
      {"All with some types", true, {true, false, true, false, false, false}, stars, {"*.*"}},
      {"GIF and PCX, empty names", false, {true, false, true, false, false, false},
       {"", "*", "", "*", "*", "*"}, {"*.GIF", "*.PCX"}},
      {"TIF name part", false, {false, true, false, false, false, false},
       {"*", "PIC*", "*", "*", "*", "*"}, {"PIC*.TIF"}},
      {"name part cut at a blank", false, {false, false, false, false, false, true},
       {"*", "*", "*", "*", "*", "AB CD"}, {"AB.EPS"}},
      {"every type in order", false, {true, true, true, true, true, true},
       {"A", "B?", "*", "C", "D", "E"}, {"A.GIF", "B?.TIF", "*.PCX", "C.PCC", "D.BAT", "E.EPS"}},
      {"nothing ticked", false, {false, false, false, false, false, false}, stars, {"VORIN.s1"}},
  };
  for (const Case& c : cases) {
    FilterState f;
    f.all = c.all;
    f.types = c.ticks;
    f.names = c.names;
    // Lists are compared rather than states, since ticks set beside All don't survive in "*.*".
    EXPECT_EQ(build_pattern_list(f), c.expected) << c.what;
    // The dialog opened again on that list shows a filter that builds the same list.
    EXPECT_EQ(build_pattern_list(filter_from_patterns(c.expected)), c.expected) << c.what;
  }
}

TEST(FileopsFilter, NamePartCharacters) {
  // Wildcards are accepted. "..\*" holds two kinds of refused character, and the full stop is the
  // one reported.
  const std::pair<const char*, NamePartFault> cases[] = {
      {"*", NamePartFault::None},          {"PIC?2*", NamePartFault::None},
      {"A_B-C$~!", NamePartFault::None},   {"", NamePartFault::None},
      {"PIC.", NamePartFault::FullStop},   {"*.GIF", NamePartFault::FullStop},
      {"..\\*", NamePartFault::FullStop},  {"\\PICS", NamePartFault::PathCharacter},
      {"A/B", NamePartFault::PathCharacter}, {"C:*", NamePartFault::PathCharacter},
      {"A+B", NamePartFault::OtherCharacter}, {"A|B", NamePartFault::OtherCharacter},
      {"[A]", NamePartFault::OtherCharacter},
  };
  for (auto [text, fault] : cases) EXPECT_EQ(check_name_part(text), fault) << text;
}

}  // namespace
