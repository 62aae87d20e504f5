/*
 * Checks the translation between key names and 16-bit BIOS key words in both directions, and the
 * keypad's dependence on Num Lock and Shift. One table of names and words serves two tests: the
 * first looks each name up, the other turns each word into a name and back. Separate cases cover
 * alternative spellings, names that must be refused and a word that has no key name.
 */
#include <gtest/gtest.h>

#include "platform/host/key_words.h"

namespace {

struct Named {
  const char* name;
  // High byte scan code, low byte character, or 0 when the key gives none: "a" is 0x1E61, scan
  // code 1E and character 61h, while F1 is 0x3B00.
  uint16_t word;
};

// The words of a US keyboard under its BIOS, including every key the programs test for.
constexpr Named kKeys[] = {
    {"Esc", 0x011B},       {"Enter", 0x1C0D},     {"Tab", 0x0F09},      {"Shift-Tab", 0x0F00},
    {"Backspace", 0x0E08}, {"Space", 0x3920},     {"Ins", 0x5200},      {"Del", 0x5300},
    {"Home", 0x4700},      {"End", 0x4F00},       {"PgUp", 0x4900},     {"PgDn", 0x5100},
    {"Up", 0x4800},        {"Down", 0x5000},      {"Left", 0x4B00},     {"Right", 0x4D00},
    {"F1", 0x3B00},        {"F10", 0x4400},       {"Shift-F1", 0x5400}, {"Alt-F4", 0x6B00},
    {"Ctrl-F10", 0x6700},  {"F12", 0x8600},       {"Alt-S", 0x1F00},    {"Alt-D", 0x2000},
    {"Alt-X", 0x2D00},     {"Alt-1", 0x7800},     {"Ctrl-C", 0x2E03},   {"Ctrl-Enter", 0x1C0A},
    {"Ctrl-Left", 0x7300}, {"Ctrl-PgDn", 0x7600}, {"a", 0x1E61},        {"A", 0x1E41},
    {"1", 0x0231},         {"2", 0x0332},         {"3", 0x0433},        {"!", 0x0221},
    {"Keypad4", 0x4B34},   {"Keypad5", 0x4C35},   {"Keypad0", 0x5230},  {"Keypad.", 0x532E},
    {"Keypad+", 0x4E2B},   {"KeypadEnter", 0x1C0D}, {"Keypad4-NoNumLock", 0x4B00},
    {"Keypad7-NoNumLock", 0x4700}, {"Keypad5-NoNumLock", 0x4C00},
};

TEST(DevKeys, NamesGiveBiosKeyWords) {
  for (const Named& k : kKeys) {
    auto w = pc::key_word_for_name(k.name);
    ASSERT_TRUE(w.has_value()) << k.name;
    EXPECT_EQ(*w, k.word) << k.name;
  }
}

TEST(DevKeys, SpellingsAndModifiers) {
  struct Alias {
    const char* name;
    uint16_t word;
  };
  // Case is ignored in key names and modifiers, but a lone letter keeps its case: the table has
  // "a" and "A" as different words. Keypad names assume Num Lock on, so Shift turns Keypad4 into
  // Left (0x4B00), and with -NoNumLock it brings back the digit (0x4B34).
  for (Alias a : {Alias{"esc", 0x011B}, Alias{"ENTER", 0x1C0D}, Alias{"alt-s", 0x1F00},
                  Alias{"Alt-s", 0x1F00}, Alias{"ctrl-c", 0x2E03}, Alias{"Shift-a", 0x1E41},
                  Alias{"Shift-1", 0x0221}, Alias{"Shift-Keypad4", 0x4B00},
                  Alias{"Shift-Keypad4-NoNumLock", 0x4B34}, Alias{"keypad4", 0x4B34}}) {
    auto w = pc::key_word_for_name(a.name);
    ASSERT_TRUE(w.has_value()) << a.name;
    EXPECT_EQ(*w, a.word) << a.name;
  }
  for (const char* bad : {"", "Hyper-X", "F13", "Keypad", "KeypadX", "Alt-Tab", "Ctrl-1",
                          "Enterr", "Alt-"})
    EXPECT_FALSE(pc::key_word_for_name(bad).has_value()) << bad;
}

TEST(DevKeys, WordsNameTheirKeys) {
  for (const Named& k : kKeys) {
    std::string name = pc::key_name_for_word(k.word);
    // Words are compared, not names, because names can share a word: Home and Keypad7-NoNumLock
    // are both 0x4700.
    auto back = pc::key_word_for_name(name);
    ASSERT_TRUE(back.has_value()) << k.name << " -> " << name;
    EXPECT_EQ(*back, k.word) << k.name << " -> " << name;
  }
  EXPECT_EQ(pc::key_name_for_word(0x1F00), "Alt-S");
  EXPECT_EQ(pc::key_name_for_word(0x2E03), "Ctrl-C");
  EXPECT_EQ(pc::key_name_for_word(0x011B), "Esc");
  // A word without a key name comes back as its hex digits and "h".
  EXPECT_EQ(pc::key_name_for_word(0xE00D), "E00Dh");
}

TEST(DevKeys, KeypadFollowsNumLockAndShift) {
  // The digit appears when exactly one of Num Lock and Shift is on; otherwise the low byte is 0.
  // The '*' key gives its character even with both off.
  EXPECT_EQ(pc::key_word_for_keypad('8', true, false), 0x4838);
  EXPECT_EQ(pc::key_word_for_keypad('8', false, false), 0x4800);
  EXPECT_EQ(pc::key_word_for_keypad('8', true, true), 0x4800);
  EXPECT_EQ(pc::key_word_for_keypad('8', false, true), 0x4838);
  EXPECT_EQ(pc::key_word_for_keypad('*', false, false), 0x372A);
  EXPECT_FALSE(pc::key_word_for_keypad('x', true, false).has_value());
}

}  // namespace
