// The help: its packed data checked whole, the page interpreter on small hand-made pages,
// and the index and page loops on the real screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "manager/core/buttons.h"
#include "manager/help/help_pages.h"
#include "tests/manager_settings/state_rig.h"

namespace {

using manager::help::HelpData;
using manager::help::help_data;
using manager::help::interpret_page;

bool starts_page(const HelpData& d, uint16_t offset) {
  return offset < d.store.size() && (offset == 0 || d.store[offset - 1] == 0);
}

TEST(HelpData, TablesPointAtPagesThatEnd) {
  const HelpData& d = help_data();
  ASSERT_GE(d.sequence.size(), 2u);
  ASSERT_LE(d.sequence.size(), manager::help::kMaxPages);
  ASSERT_LE(d.store.size(), manager::help::kStoreLimit);
  EXPECT_EQ(d.sequence[0], 0);
  std::set<uint16_t> in_sequence;
  for (uint16_t off : d.sequence) {
    EXPECT_TRUE(starts_page(d, off)) << off;
    EXPECT_TRUE(in_sequence.insert(off).second) << "page twice in the sequence: " << off;
    // Every page begins with a position command and ends with its NUL inside the store.
    EXPECT_EQ(d.store[off], '@') << off;
    EXPECT_TRUE(interpret_page(d, off, 0x13, [](int, int, uint8_t, uint8_t) {})) << off;
  }
  for (std::size_t k = 0; k < d.topics.size(); ++k)
    EXPECT_TRUE(in_sequence.count(d.topics[k])) << "topic " << k << " not in the sequence";
  EXPECT_NE(d.topics[0], 0) << "a topic must open a content page";
}

// The index takes the buttons' topics from the button table: each button's name opens the
// page about it, and the buttons' topics stand in the index where their pages are read.
TEST(HelpData, EveryButtonHasItsTopic) {
  const auto topics = manager::help::index_topics();
  ASSERT_EQ(topics.size(), manager::help::kTopicCount);
  for (const manager::CommandButton& b : manager::kButtons) {
    SCOPED_TRACE(std::string(b.label));
    const auto it = std::find_if(topics.begin(), topics.end(),
                                 [&](const auto& t) { return t.label == b.name(); });
    ASSERT_NE(it, topics.end());
    EXPECT_EQ(it->page_title, b.help_page);
  }
  const auto at = [&](std::size_t k) { return std::string(topics.at(k).label); };
  EXPECT_EQ(at(12), "Add to");
  EXPECT_EQ(at(16), "Select/Desel") << "the two Select/Desel buttons share one topic";
  EXPECT_EQ(at(17), "Wildcard patterns");
  EXPECT_EQ(at(33), "Clear");
  EXPECT_EQ(at(34), "Exit Program");
  EXPECT_EQ(topics[33].page, topics[34].page);
}

TEST(HelpData, EveryCodeByteHasItsWord) {
  const HelpData& d = help_data();
  std::set<uint8_t> codes;
  std::size_t total = 0;
  for (const auto& e : d.dictionary) {
    EXPECT_TRUE((e.code >= 0x80 && e.code <= 0xAF) || e.code >= 0xE0) << int(e.code);
    EXPECT_TRUE(codes.insert(e.code).second) << "code twice: " << int(e.code);
    EXPECT_GT(e.length, 0);
    total += e.length;
  }
  EXPECT_EQ(total, d.words.size());
  // Every byte of the store that reads as a word code has a word; nothing in a word is a
  // markup command, so a word never changes the position or colour.
  for (uint8_t b : d.store) {
    if ((b >= 0x80 && b <= 0xAF) || b >= 0xE0) {
      EXPECT_FALSE(manager::help::dictionary_word(d, b).empty()) << int(b);
    }
  }
  for (char c : d.words) EXPECT_EQ(std::string("@~^_<&").find(c), std::string::npos);
}

TEST(HelpData, EveryWriteLandsInsideTheWindowAndEveryTitleIsWhole) {
  const HelpData& d = help_data();
  for (std::size_t i = 0; i < d.sequence.size(); ++i) {
    std::set<int> title_cells;
    interpret_page(d, d.sequence[i], 0x13, [&](int r, int c, uint8_t, uint8_t ch) {
      // Row 3 right of "Page", or the page area rows 5-19, columns 3-76.
      const bool title = r == 3 && c >= 29 && c <= 76;
      const bool area = r >= 5 && r <= 19 && c >= 3 && c <= 76;
      EXPECT_TRUE(title || area) << "page " << i << " writes at " << r << "," << c;
      EXPECT_GE(ch, 0x20) << "page " << i;
      if (title) title_cells.insert(c);
    });
    // The whole title field is written, so a shorter title never shows the end of a
    // longer one.
    EXPECT_EQ(title_cells.size(), 48u) << "page " << i;
  }
}

TEST(HelpData, IndexTopicLinesFillTheirCellsInTheTopicColour) {
  const HelpData& d = help_data();
  std::map<std::pair<int, int>, uint8_t> cells;
  interpret_page(d, 0, 0x13, [&](int r, int c, uint8_t a, uint8_t) { cells[{r, c}] = a; });
  for (int k = 0; k < 40; ++k) {
    const int col = k / 14, row = k % 14;
    for (int i = 0; i < manager::help::kIndexColumnWidth[col]; ++i) {
      auto it = cells.find({5 + row, manager::help::kIndexColumnStart[col] + i});
      ASSERT_NE(it, cells.end()) << "topic " << k;
      EXPECT_EQ(it->second, 0x17) << "topic " << k;
    }
  }
}

// Hand-made pages for the markup: the store, a dictionary of two words.
HelpData small(std::string page) {
  HelpData d;
  d.store.assign(page.begin(), page.end());
  d.store.push_back(0);
  d.dictionary[0] = {0x80, 3};
  d.dictionary[1] = {0xE0, 2};
  for (std::size_t i = 2; i < d.dictionary.size(); ++i) d.dictionary[i] = {0x01, 0};
  d.words = "theof";
  return d;
}

struct Cell {
  int r, c;
  uint8_t a;
  char ch;
  bool operator==(const Cell&) const = default;
};

TEST(HelpMarkup, Commands) {
  struct Case {
    std::string page;
    std::vector<Cell> cells;
  };
  const std::vector<Case> cases = {
      // One-digit column closed by "@"; the first character lands one column right.
      {"@5:8@AB", {{5, 9, 0x13, 'A'}, {5, 10, 0x13, 'B'}}},
      // Two-digit row and column; extra colons skipped; colour command.
      {"@12::40~14:1X", {{12, 41, 0x1E, 'X'}}},
      // Move up with the one-digit count 2: the letter two rows higher, same column.
      {"@9:20AB^2^C", {{9, 21, 0x13, 'A'}, {9, 22, 0x13, 'B'}, {7, 22, 0x13, 'C'}}},
      // Down and left with two digits; the byte after a move is plain even if a command.
      {"@5:30A_10@<05~", {{5, 31, 0x13, 'A'}, {15, 31, 0x13, '@'}, {15, 26, 0x13, '~'}}},
      // Move right skips cells and goes on normally.
      {"@6:3@A&3&B&12C", {{6, 4, 0x13, 'A'}, {6, 8, 0x13, 'B'}, {6, 21, 0x13, 'C'}}},
      // Word codes between characters, without gaps.
      {"@7:10A\x80\xE0Z",
       {{7, 11, 0x13, 'A'}, {7, 12, 0x13, 't'}, {7, 13, 0x13, 'h'}, {7, 14, 0x13, 'e'},
        {7, 15, 0x13, 'o'}, {7, 16, 0x13, 'f'}, {7, 17, 0x13, 'Z'}}},
      // Box-drawing characters are themselves.
      {"@8:3@\xC4\xB3", {{8, 4, 0x13, '\xC4'}, {8, 5, 0x13, '\xB3'}}},
  };
  for (const auto& c : cases) {
    const HelpData d = small(c.page);
    std::vector<Cell> got;
    EXPECT_TRUE(interpret_page(d, 0, 0x13, [&](int r, int col, uint8_t a, uint8_t ch) {
      got.push_back({r, col, a, static_cast<char>(ch)});
    }));
    EXPECT_EQ(got, c.cells) << c.page;
  }
}

TEST(HelpMarkup, PageWithoutItsNulStopsAtTheEndOfTheStore) {
  HelpData d = small("@5:5@AB");
  d.store.pop_back();
  int writes = 0;
  EXPECT_FALSE(interpret_page(d, 0, 0x13, [&](int, int, uint8_t, uint8_t) { ++writes; }));
  EXPECT_EQ(writes, 2);
}

// ---- the window ----

using settings_test::StateRig;
namespace key = ui::key;
constexpr uint16_t kN = 0x316E, kP = 0x1970, kI = 0x1769, kC = 0x2E63;

struct HelpRig : StateRig {
  explicit HelpRig(bool mouse = false) : StateRig(mouse) {}
  bool bar_at(int column, int row) {
    const int c0 = manager::help::kIndexColumnStart[static_cast<std::size_t>(column)];
    return attr(5 + row, c0) == 0x07 && attr(5 + row, c0 + 5) == 0x07;
  }
  std::string page_title() { return text(3, 29, 30); }
  void run() {
    try {
      manager::help::show_help(s);
    } catch (const pc::HostStop&) {
      ADD_FAILURE() << "the help did not close";
    }
  }
};

TEST(HelpWindow, BarMovesInsideTheIndex) {
  HelpRig r;
  std::vector<std::pair<int, int>> seen;
  auto look = [&] {
    r.at_step([&] {
      for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 14; ++row)
          if (r.bar_at(c, row)) seen.push_back({c, row});
    });
  };
  look();                                  // topic 0 at the start
  r.key(key::kUp); look();                 // stays on row 0
  r.key(key::kEnd); look();                // column 2, row 11
  r.key(key::kDown); r.key(key::kDown); r.key(key::kDown); look();  // stops at 13
  r.key(key::kRight); look();              // nothing from column 2
  r.key(key::kLeft); r.key(key::kPgUp); look();
  r.key(key::kPgDn); look();
  r.key(key::kHome); look();
  r.key(key::kEsc);
  r.run();
  const std::vector<std::pair<int, int>> want = {{0, 0}, {0, 0}, {2, 11}, {2, 13},
                                                 {2, 13}, {1, 0}, {1, 13}, {0, 0}};
  EXPECT_EQ(seen, want);
  // The window is gone: the screen under it came back.
  EXPECT_NE(r.ch(2, 2), 0xC9);
}

TEST(HelpWindow, NextOnTheLastPageAndPreviousOnTheFirst) {
  HelpRig r;
  const HelpData& d = help_data();
  const std::size_t pages = d.sequence.size() - 1;
  std::string first_title, last_title, after_next;
  bool next_hidden = false, next_back = false, index_again = false;
  r.key(key::kDown);                      // bar on topic 1
  r.key(kN);                              // N opens topic 0, the first page
  r.at_step([&] { first_title = r.page_title(); });
  r.key(kP);                              // Previous on page 1: the index, bar kept
  r.at_step([&] { index_again = r.bar_at(0, 1) && r.text(3, 29, 6) == " Index"; });
  r.key(key::kEnd);
  r.key(key::kEnter);                     // the last topic's page
  for (std::size_t i = 0; i < pages; ++i) r.key(kN);  // walks to the last page
  r.at_step([&] {
    last_title = r.page_title();
    next_hidden = r.text(21, 8, 10) == std::string(10, ' ') && r.attr(21, 8) == 0x17;
  });
  r.key(kN);                              // stays
  r.at_step([&] { after_next = r.page_title(); });
  r.key(kP);
  r.at_step([&] { next_back = r.text(21, 8, 10) == "   Next   " && r.attr(21, 11) == 0x0A; });
  r.key(kC);
  r.run();
  EXPECT_EQ(first_title.substr(0, 4), " 1  ");
  EXPECT_TRUE(index_again);
  EXPECT_EQ(last_title.substr(0, 5), " " + std::to_string(pages) + "  ");
  EXPECT_TRUE(next_hidden);
  EXPECT_EQ(after_next, last_title);
  EXPECT_TRUE(next_back);
}

TEST(HelpWindow, ButtonRowAndIndexKey) {
  HelpRig r;
  std::string index_row, page_row, back_title;
  r.at_step([&] { index_row = r.text(21, 3, 74); });
  r.key(key::kEnter);
  r.at_step([&] { page_row = r.text(21, 3, 74); });
  r.key(kI);
  r.at_step([&] { back_title = r.text(3, 29, 6); });
  r.key(key::kEsc);
  r.run();
  EXPECT_EQ(index_row.substr(5, 10), "   Next   ");
  EXPECT_EQ(index_row.substr(17, 35), std::string(35, ' '));
  EXPECT_EQ(index_row.substr(59, 10), "  Cancel  ");
  EXPECT_EQ(page_row.substr(22, 10), " Previous ");
  EXPECT_EQ(page_row.substr(40, 11), "   Index   ");
  EXPECT_EQ(back_title, " Index");
}

TEST(HelpWindow, MouseFollowsAndClicks) {
  HelpRig r(true);
  bool bar_follows = false, bar_gone = false;
  std::string title;
  std::pair<int, int> pointer;
  r.mouse(9, 30, 0);                      // column 1, row 4
  r.at_step([&] { bar_follows = r.bar_at(1, 4); });
  r.mouse(20, 30, 0);                     // below the topics: the bar goes away
  r.at_step([&] { bar_gone = !r.bar_at(1, 4); });
  r.mouse(7, 10, 1);                      // click topic 2
  r.mouse(7, 10, 0);
  r.at_step([&] { title = r.page_title(); });
  r.key(kI);                              // back to the index, bar on topic 2
  r.key(key::kDown);                      // a key move takes the pointer onto the bar
  // Read from the device: a driver call here would count as the program polling.
  r.at_step([&] { pointer = {r.m.hw.mouse.x(), r.m.hw.mouse.y()}; });
  r.mouse(21, 65, 1);                     // Cancel
  r.mouse(21, 65, 0);
  r.run();
  EXPECT_EQ(pointer, (std::pair<int, int>{4 * 8, 8 * 8}));
  EXPECT_TRUE(bar_follows);
  EXPECT_TRUE(bar_gone);
  EXPECT_EQ(title.substr(0, 4), " 2  ");
}

}  // namespace
