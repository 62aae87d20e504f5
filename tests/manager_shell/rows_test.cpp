// The left box's rows as bytes: name layouts, the order of a directory, the scroll-bar thumb,
// the Insert move and the wildcard matcher.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "manager/boxes/boxes.h"
#include "manager/boxes/rows.h"
#include "manager/shell/select.h"

namespace {

using namespace manager;

// Keeps the padding spaces, so a comparison checks the position of each character as well as the
// name.
std::string col(const NameColumn& c) { return std::string(c.begin(), c.end()); }
std::string name_of(const FileEntry& e) { return std::string(e.name_column()); }

// A file's column is lower case, with eight name characters, a space and the extension against the
// right edge: "A.B" gives "a", ten spaces, "b". A directory keeps its capitals and its extension
// starts at the tenth character, so the same "A.B" gives "A", eight spaces, "B", two spaces. Both
// are 12 characters long.
TEST(NameLayout, FilesDirectoriesAndBack) {
  struct Case {
    const char* dos;
    bool directory;
    const char* column;
    const char* back;
  };
  // The way back trims the padding and adds a dot only when there is an extension. The case of a
  // file name is not restored: "PICTURE.GIF" comes back as "picture.gif". ".." has to stay whole
  // in the name part and not be split at its dots.
  const Case cases[] = {
      {"PICTURE.GIF", false, "picture  gif", "picture.gif"},
      {"A.B", false, "a          b", "a.b"},
      {"README", false, "readme      ", "readme"},
      {"NAME1234.TXT", false, "name1234 txt", "name1234.txt"},
      {"X.GI", false, "x         gi", "x.gi"},
      {"PICS", true, "PICS        ", "PICS"},
      {"DIR.EXT", true, "DIR      EXT", "DIR.EXT"},
      {"A.B", true, "A        B  ", "A.B"},
      {"..", true, "..          ", ".."},
      {"$_1.2Z", false, "$_1       2z", "$_1.2z"},
  };
  for (const auto& c : cases) {
    const NameColumn got = c.directory ? directory_name_column(c.dos) : file_name_column(c.dos);
    EXPECT_EQ(col(got), c.column) << c.dos;
    EXPECT_EQ(name_from_column(col(got)), c.back) << c.dos;
  }
  // The size has four different bytes, so a lost or swapped byte would show when it is read back.
  const FileEntry e = make_entry(file_name_column("PIC.GIF"), 0x01020304);
  EXPECT_EQ(e.text(), " pic      gif ");
  // The 14 characters of text, with a space at either end, fill bytes 0 to 13; the zero after them
  // is not part of text().
  EXPECT_EQ(e.bytes[14], 0);
  EXPECT_EQ(e.size(), 0x01020304u);
  EXPECT_EQ(drive_entry('C').text(), " C:           ");
}

// Rows count from 1, as in the boxes: slot 0 is a blank, and one more blank follows the last name.
// The bool marks a directory, which decides the column layout and so the case of the letters.
std::vector<FileEntry> rows_of(const std::vector<std::pair<std::string, bool>>& names) {
  std::vector<FileEntry> rows(names.size() + 2, FileEntry::blank());
  for (std::size_t i = 0; i < names.size(); ++i)
    rows[i + 1] = make_entry(names[i].second ? directory_name_column(names[i].first)
                                             : file_name_column(names[i].first),
                             0);
  return rows;
}

// Two passes are checked apart. The byte sort puts "$" and digits before capitals, and capitals
// before small letters, so "$temp" and "9lives" still stand above ARCHIVE. Grouping then lifts the
// directories over them and leaves the order inside each group as it was.
TEST(Order, SortThenLetterDirectoriesFirst) {
  // Directories (upper case) and files (lower case) in host order; digits and symbols too.
  auto rows = rows_of({{"ZETA.GIF", false}, {"PICS", true}, {"alpha.pcx", false},
                       {"9LIVES.GIF", false}, {"$TEMP", false}, {"A.B", false}, {"ARCHIVE", true},
                       {"Beta.tif", false}});
  const std::size_t n = 8;
  // Both bounds are row numbers and the last is included, so the blanks at either end stay out of
  // the sort.
  sort_entries(rows, 1, n);
  std::vector<std::string> sorted;
  for (std::size_t i = 1; i <= n; ++i) sorted.push_back(name_of(rows[i]));
  const std::vector<std::string> by_bytes = {"$temp       ", "9lives   gif", "ARCHIVE     ",
                                             "PICS        ", "a          b", "alpha    pcx",
                                             "beta     tif", "zeta     gif"};
  EXPECT_EQ(sorted, by_bytes);
  group_all(rows, n);
  std::vector<std::string> grouped;
  for (std::size_t i = 1; i <= n; ++i) grouped.push_back(name_of(rows[i]));
  const std::vector<std::string> expected = {"ARCHIVE     ", "PICS        ", "$temp       ",
                                             "9lives   gif", "a          b", "alpha    pcx",
                                             "beta     tif", "zeta     gif"};
  EXPECT_EQ(grouped, expected);
}

// Capitals alone can't mark "1DIR" or "_OLD" as directories by their first character, so
// order_rows is also given the directory names. Among the directories, the one starting with a
// letter comes first: PICS stands before 1DIR although "1" is the lower byte.
TEST(Order, DirectoriesNamedWithDigitsStayWithTheDirectories) {
  auto rows = rows_of({{"PICS", true}, {"1DIR", true}, {"_OLD", true}, {"$temp", false},
                       {"9lives.gif", false}, {"alpha.pcx", false}});
  const std::vector<NameColumn> dirs = {directory_name_column("PICS"), directory_name_column("1DIR"),
                                        directory_name_column("_OLD")};
  order_rows(rows, 0, 6, dirs);
  std::vector<std::string> got;
  for (std::size_t i = 1; i <= 6; ++i) got.push_back(name_of(rows[i]));
  const std::vector<std::string> expected = {"PICS        ", "1DIR        ", "_OLD        ",
                                             "$temp       ", "9lives   gif", "alpha    pcx"};
  EXPECT_EQ(got, expected);
}

TEST(Order, HeapSortKeepsEveryRowOnce) {
  // A larger shuffled set: ascending, nothing lost, nothing doubled.
  std::vector<FileEntry> rows(1, FileEntry::blank());
  for (int i = 0; i < 300; ++i) {
    // 7919 leaves 119 when divided by 300, and 119 shares no factor with 300, so k takes each
    // value from 0 to 299 once, in mixed order. With no two names alike, the strict "less than"
    // below also fails on a doubled row.
    const int k = (i * 7919) % 300;
    rows.push_back(make_entry(file_name_column("F" + std::to_string(k) + ".GIF"), static_cast<uint32_t>(k)));
  }
  sort_entries(rows, 1, 300);
  for (std::size_t i = 2; i <= 300; ++i)
    ASSERT_LT(std::memcmp(rows[i - 1].bytes.data(), rows[i].bytes.data(), 19), 0) << i;
}

TEST(ScrollBar, ThumbForCountsAndRows) {
  struct Case {
    uint16_t count, current;
    uint8_t thumb;
  };
  const Case cases[] = {{13, 1, 0},   {13, 13, 12}, {13, 7, 5},   {500, 250, 5},
                        {100, 99, 11}, {26, 2, 0},  {26, 5, 1},   {14, 13, 11},
                        {500, 1, 0},  {500, 500, 12}, {627, 300, 5}};
  for (const auto& c : cases)
    EXPECT_EQ(thumb_line(c.count, c.current), c.thumb) << c.count << " " << c.current;
}

// The selected rows are taken out, then put back behind the insertion point in the order they were
// selected. For {8, 1, 4} and point 6, the rest is 2 3 5 6 7, and the result 2 3 5 6 8 1 4 7. The
// point names a row by its number before the move; if that row is itself the only one selected,
// nothing changes.
TEST(InsertMove, SelectedRowsLandAfterTheInsertionPointInSelectionOrder) {
  struct Case {
    std::vector<uint16_t> selection;
    uint16_t point;
    std::vector<int> order;  // row labels after the move
  };
  const Case cases[] = {
      {{2, 7}, 5, {1, 3, 4, 5, 2, 7, 6, 8}},
      {{7, 2}, 5, {1, 3, 4, 5, 7, 2, 6, 8}},
      {{3}, 1, {1, 3, 2, 4, 5, 6, 7, 8}},
      {{5}, 5, {1, 2, 3, 4, 5, 6, 7, 8}},
      {{8, 1, 4}, 6, {2, 3, 5, 6, 8, 1, 4, 7}},
  };
  for (const auto& c : cases) {
    std::vector<FileEntry> rows(9, FileEntry::blank());
    std::vector<BatchItem> items(9);
    for (int i = 1; i <= 8; ++i) {
      // The same label goes into the row's first name character and the item's size, so the checks
      // below notice if the two lists stop moving together.
      rows[static_cast<std::size_t>(i)].bytes[1] = static_cast<uint8_t>('0' + i);
      items[static_cast<std::size_t>(i)].size = static_cast<uint32_t>(i);
    }
    insert_move(rows, items, c.selection, c.point);
    for (int i = 1; i <= 8; ++i) {
      EXPECT_EQ(rows[static_cast<std::size_t>(i)].bytes[1], '0' + c.order[static_cast<std::size_t>(i - 1)]) << i;
      EXPECT_EQ(items[static_cast<std::size_t>(i)].size, static_cast<uint32_t>(c.order[static_cast<std::size_t>(i - 1)]));
    }
  }
}

// Patterns are tried against the padded column, not the dotted name. That is why "*.b" misses
// "a.b": its "b" stands in the third extension place, not the first. Padding also satisfies "?",
// so "x?" finds plain "x".
TEST(Matcher, ExamplesAndConsequences) {
  struct Case {
    const char* pattern;
    const char* column;
    bool match;
  };
  const Case cases[] = {
      {"*.*", "picture  gif", true},   // every name with an extension
      {"*.*", "readme      ", false},  // and none without
      {"*", "readme      ", true},     // a lone star: names without an extension
      {"*", "picture  gif", false},
      {"*.gi", "pic      gif", false},  // an extension must supply three characters
      {"*.gi?", "pic      gif", true},
      {"*.g*", "pic      gif", true},
      {"P*.GIF", "pic      gif", true},  // upper case finds the lower-case rows
      {"PIC.GIF", "pic      gif", true},
      {"pic", "pic      gif", false},  // no star, no dot: only names without extension
      {"readme", "readme      ", true},
      {"p?c.gif", "pic      gif", true},
      {"??????.gif", "pic      gif", true},  // "?" past a short name keeps matching
      {"pic.gif", "pic      pcx", false},
      {"*.*", "a          b", true},
      {"*.b", "a          b", false},
      {"a*", "alpha    pcx", false},
      {"**", "pic      gif", true},
      {"abcdefgh.gif", "abcdefgh gif", true},  // eight name characters and an extension
      {"abcdefgh.gif", "abcdefgh pcx", false},
      {"pic.", "pic         ", true},
      {"", "pic      gif", false},
      {"x?", "x           ", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pattern_matches(c.pattern, c.column), c.match) << c.pattern << " / " << c.column;
}

// Type 2 accepts the gif extension in small letters or capitals, while is_picture_row takes small
// letters only.
TEST(Types, ExtensionColumnsInEitherCase) {
  const FileEntry gif = make_entry(file_name_column("A.GIF"), 0);
  FileEntry upper = gif;
  // Bytes 10 to 12 are the extension; file_name_column would have lowered the letters, so they are
  // written straight into the row.
  upper.bytes[10] = 'G';
  upper.bytes[11] = 'I';
  upper.bytes[12] = 'F';
  const FileEntry txt = make_entry(file_name_column("A.TXT"), 0);
  EXPECT_TRUE(matches_type(gif, 2));
  EXPECT_TRUE(matches_type(upper, 2));
  EXPECT_FALSE(matches_type(gif, 3));
  EXPECT_FALSE(matches_type(txt, 2));
  EXPECT_TRUE(is_picture_row(gif));
  EXPECT_FALSE(is_picture_row(upper));  // Add to compares exactly, in lower case
  // The capitals here do no harm, because file_name_column lowers them before the exact
  // comparison.
  for (const char* name : {"A.PCX", "A.PCC", "A.TIF", "A.EPS"})
    EXPECT_TRUE(is_picture_row(make_entry(file_name_column(name), 0))) << name;
}

}  // namespace
