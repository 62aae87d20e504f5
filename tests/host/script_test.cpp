/*
 * Checks the parser that turns script text into a list of input events. A line yields one event,
 * except that "type" yields one per character, and blank or comment lines yield none but still
 * count in line numbers. A bad line throws std::invalid_argument with its number in the message.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/host/script.h"

namespace pc {
namespace {

using Kind = ScriptEvent::Kind;

TEST(HostScript, ParsesEveryEventKind) {
  auto ev = parse_script(
      "# a comment\n"
      "key Esc\n"
      "\n"
      "now key Ctrl-C\n"
      "key Alt-S\n"
      "key Shift-Tab\n"
      "key F10\n"
      "key A\n"
      "mouse 10 5 left\n"
      "mouse 3 4\n"
      "ticks 36\r\n"
      "shot out/screen.PNG\n"
      "shot cells.txt\n"
      "  type a B\n");
  // Eleven lines give one event each and "type a B" gives three: 'a', blank, 'B'.
  ASSERT_EQ(ev.size(), 14u);
  EXPECT_EQ(ev[0].kind, Kind::Key);
  // The high byte is the scan code and the low byte the character: 01h and 1Bh for Esc. Keys
  // without a character, such as Alt-S, have a low byte of 0.
  EXPECT_EQ(ev[0].key_word, 0x011B);
  EXPECT_FALSE(ev[0].now);
  EXPECT_EQ(ev[0].line, 2);
  EXPECT_TRUE(ev[1].now);
  EXPECT_EQ(ev[1].key_word, 0x2E03);
  EXPECT_EQ(ev[2].key_word, 0x1F00);
  EXPECT_EQ(ev[3].key_word, 0x0F00);
  EXPECT_EQ(ev[4].key_word, 0x4400);
  EXPECT_EQ(ev[5].key_word, 0x1E41);
  EXPECT_EQ(ev[6].kind, Kind::Mouse);
  EXPECT_EQ(ev[6].x, 10);
  EXPECT_EQ(ev[6].y, 5);
  EXPECT_EQ(ev[6].buttons, 1);
  EXPECT_EQ(ev[7].buttons, 0);
  EXPECT_EQ(ev[8].kind, Kind::Ticks);
  // This script line ends in "\r\n", so the carriage return must not spoil the number.
  EXPECT_EQ(ev[8].ticks, 36u);
  EXPECT_EQ(ev[9].kind, Kind::Shot);
  // The ending is accepted in either case, and the path keeps its spelling.
  EXPECT_EQ(ev[9].path, "out/screen.PNG");
  EXPECT_EQ(ev[10].path, "cells.txt");
  // "type" types every character, blanks included, as separate keys of its line.
  EXPECT_EQ(ev[11].key_word, 0x1E61);
  EXPECT_EQ(ev[12].key_word, 0x3920);
  EXPECT_EQ(ev[13].key_word, 0x3042);
  EXPECT_EQ(ev[13].line, 14);
}

TEST(HostScript, EmptyAndCommentOnlyScriptsHaveNoEvents) {
  EXPECT_TRUE(parse_script("").empty());
  EXPECT_TRUE(parse_script("\n\n# nothing\n").empty());
}

TEST(HostScript, BadLinesNameTheirLine) {
  struct Case {
    const char* script;
    const char* message;
  };
  // Numbers must be whole and not negative: "1.5" is refused instead of being read as 1, and "-1"
  // gets the same message as a missing Y.
  const Case cases[] = {
      {"key Esc\nkey Bogus\n", "line 2: unknown key \"Bogus\""},
      {"key\n", "line 1: key needs a key name"},
      {"press Esc\n", "line 1: unknown event \"press\""},
      {"now type a\n", "line 1: \"now\" goes only with \"key\""},
      {"type\n", "line 1: type needs some text"},
      {"type caf\xC3\xA9\n", "line 1: no key types the character"},
      {"mouse 1\n", "line 1: mouse needs X and Y"},
      {"mouse -1 2\n", "line 1: mouse needs X and Y"},
      {"mouse 1 2 middle\n", "line 1: unknown mouse button \"middle\""},
      {"mouse 1 2 left extra\n", "line 1: too many words after mouse"},
      {"ticks\n", "line 1: ticks needs a whole number"},
      {"ticks 1.5\n", "line 1: ticks needs a whole number"},
      {"\n\nshot\n", "line 3: shot needs a file name"},
      {"shot picture.bmp\n", "line 1: shot file must end in .png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    try {
      parse_script(c.script);
      // Reached only when nothing was thrown; without it, a bad line that parses would pass
      // unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace pc
