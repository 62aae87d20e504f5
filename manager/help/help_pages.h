#pragma once
// The help window of the manager: an index of topics and content pages read in a fixed
// order. Every page is a packed byte string with embedded position and colour commands and
// one-byte codes for frequent words (the dictionary), so the whole help fits one small
// block of constant data.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "manager/core/state.h"

namespace manager::help {

inline constexpr std::size_t kMaxPages = 62;   // sequence entry 0 is the index page
inline constexpr std::size_t kTopicCount = 40;
inline constexpr std::size_t kDictionarySize = 80;
inline constexpr std::size_t kStoreLimit = 65536;

struct DictionaryEntry {
  uint8_t code = 0;
  uint8_t length = 0;
};

struct HelpData {
  std::vector<uint8_t> store;      // the pages one after the other, each ended by a NUL
  std::vector<uint16_t> sequence;  // [0] the index page, then the content pages in order
  std::array<uint16_t, kTopicCount> topics{};  // topic k in reading order of the index
  std::array<DictionaryEntry, kDictionarySize> dictionary{};
  std::string words;               // the dictionary words concatenated in table order
};

// One topic of the index: its label and the page it opens (1-based place in the reading
// order, and the page's title). In the index's reading order: column 0 rows 0-13, column 1,
// column 2 rows 0-11.
struct IndexTopic {
  std::string_view label;
  std::size_t page = 0;
  std::string_view page_title;
};
std::vector<IndexTopic> index_topics();

// The help of this program, packed on first use.
const HelpData& help_data();

// The word of one code byte (80h-AFh, E0h-FFh); empty when the table has no entry.
std::string_view dictionary_word(const HelpData& data, uint8_t code);

// One cell the page writes: screen row, column, attribute and character.
using PutCell = std::function<void(int row, int column, uint8_t attribute, uint8_t character)>;

// Interprets the page at `offset` from the start attribute until its NUL. Returns false
// when the store ends first (a page without its NUL).
bool interpret_page(const HelpData& data, std::size_t offset, uint8_t start_attribute,
                    const PutCell& put);

// Topic k's place in the index: column 0-2, row 0-13.
struct IndexPlace {
  uint8_t column = 0;
  uint8_t row = 0;
};
inline constexpr std::array<uint8_t, 3> kIndexColumnStart = {4, 28, 55};
inline constexpr std::array<uint8_t, 3> kIndexColumnWidth = {22, 24, 21};
inline constexpr std::array<uint8_t, 3> kIndexColumnRows = {14, 14, 12};
int topic_index(IndexPlace p);  // -1 for the two empty rows of column 2

// The window and its two loops (the Help/Info button).
void show_help(ManagerState& s);

}  // namespace manager::help
