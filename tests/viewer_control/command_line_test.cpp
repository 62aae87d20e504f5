/*
 * Feeds command tails to the parser and compares the complete set of switches that comes out, as
 * well as the reason the parse ended. The tables double as a description of the grammar: how
 * numbers are cut off or capped, what a repeated switch does, and which letters let the parser
 * look at the next character. The remaining tests cover the switches that stop the parse early and
 * the longest file name accepted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/control/command_line.h"

namespace {

using viewer::ParseEnd;
using viewer::ViewerSwitches;

// A wrong end is reported together with the tail, but the switches are returned all the same, so
// the caller's comparison still runs.
ViewerSwitches parsed(const std::string& tail, ParseEnd expect = ParseEnd::Done) {
  ViewerSwitches s;
  EXPECT_EQ(viewer::parse_command_tail(tail, s), expect) << tail;
  return s;
}

struct Case {
  std::string tail;
  std::function<void(ViewerSwitches&)> expect;  // applied to all-zero switches
};

// Limits apply silently: /t1234 keeps three digits and waits 123 seconds, /u99 becomes 40, /r45
// becomes 38 and /p3000 becomes 1024. Repeats differ by switch. A second /t starts afresh, so /t5
// /t7 gives 7, while fade counts carry on from the digits before, so /f3 /f5 gives 35 and /u1/u2
// gives 12. A bare /r puts the request back to zero.
TEST(ControlCommandLine, TailsGiveTheirSwitches) {
  // Spaces inside the name are dropped, and a name placed after a switch is not picked up: "/c
  // pic.gif" leaves it empty. A flag such as /c swallows everything up to the next slash, but /m
  // does not, so /mc sets two switches where /cx sets one.
  const std::vector<Case> cases = {
      {"pic.gif /u /f /t5", [](auto& s) { s.file_name = "pic.gif"; s.fade_up = 1; s.fade_down = 1; s.timed = 1; s.delay_seconds = 5; }},
      {"pic.gif/u/f/t5", [](auto& s) { s.file_name = "pic.gif"; s.fade_up = 1; s.fade_down = 1; s.timed = 1; s.delay_seconds = 5; }},
      {"a.gif /t1234", [](auto& s) { s.file_name = "a.gif"; s.timed = 1; s.delay_seconds = 123; }},
      {"a.gif /t", [](auto& s) { s.file_name = "a.gif"; s.timed = 1; }},
      {"a.gif /t0", [](auto& s) { s.file_name = "a.gif"; s.timed = 1; }},
      {"a.gif /t15 /f3", [](auto& s) { s.file_name = "a.gif"; s.timed = 1; s.delay_seconds = 15; s.fade_down = 1; s.fade_down_count = 3; }},
      {"a.gif /f3 /t15", [](auto& s) { s.file_name = "a.gif"; s.timed = 1; s.delay_seconds = 15; s.fade_down = 1; s.fade_down_count = 3; }},
      {"a.gif /t5 /t7", [](auto& s) { s.file_name = "a.gif"; s.timed = 1; s.delay_seconds = 7; }},
      {"a.gif /u99", [](auto& s) { s.file_name = "a.gif"; s.fade_up = 1; s.fade_up_count = 40; }},
      {"a.gif /f3 /f5", [](auto& s) { s.file_name = "a.gif"; s.fade_down = 1; s.fade_down_count = 35; }},
      {"a.gif /u1/u2", [](auto& s) { s.file_name = "a.gif"; s.fade_up = 1; s.fade_up_count = 12; }},
      {"a.gif /r45", [](auto& s) { s.file_name = "a.gif"; s.mode_request = 38; }},
      {"a.gif /r12 /r", [](auto& s) { s.file_name = "a.gif"; }},
      {"a.gif /r0", [](auto& s) { s.file_name = "a.gif"; }},
      {"a.gif /r7", [](auto& s) { s.file_name = "a.gif"; s.mode_request = 7; }},
      {"a.gif /p2000:900", [](auto& s) { s.file_name = "a.gif"; s.position_x = 1024; s.position_y = 768; }},
      {"a.gif /p10240", [](auto& s) { s.file_name = "a.gif"; s.position_x = 1024; }},
      {"a.gif /p3000", [](auto& s) { s.file_name = "a.gif"; s.position_x = 1024; }},
      {"a.gif /p0300:050", [](auto& s) { s.file_name = "a.gif"; s.position_x = 300; s.position_y = 50; }},
      {"a.gif /p12", [](auto& s) { s.file_name = "a.gif"; s.position_x = 12; }},
      // Y over its maximum: the rest of the switch goes, the next switch still counts.
      {"a.gif /p5:9999c/x", [](auto& s) { s.file_name = "a.gif"; s.position_x = 5; s.position_y = 768; s.no_beep = 1; }},
      {"a.gif /a13000:2500", [](auto& s) { s.file_name = "a.gif"; s.reduce = 1; s.reduce_x = 1300; s.reduce_y = 1300; }},
      {"a.gif /a", [](auto& s) { s.file_name = "a.gif"; s.reduce = 1; }},
      {"a.gif /a40", [](auto& s) { s.file_name = "a.gif"; s.reduce = 1; s.reduce_x = 40; }},
      {"a.gif /a40:7", [](auto& s) { s.file_name = "a.gif"; s.reduce = 1; s.reduce_x = 40; s.reduce_y = 7; }},
      // Only /p and /a take a colon.
      {"a.gif /t5:3 /c", [](auto& s) { s.file_name = "a.gif"; s.timed = 1; s.delay_seconds = 5; s.centre = 1; }},
      {"p i c.gif", [](auto& s) { s.file_name = "pic.gif"; }},
      {"/c pic.gif", [](auto& s) { s.centre = 1; }},
      {"", [](auto&) {}},
      {"   ", [](auto&) {}},
      // A flag ignores everything up to the next slash.
      {"a.gif /cx", [](auto& s) { s.file_name = "a.gif"; s.centre = 1; }},
      {"a.gif /CSDXHBV", [](auto& s) { s.file_name = "a.gif"; s.centre = 1; }},
      {"A.GIF /C/S/D/X/H/B/V", [](auto& s) { s.file_name = "A.GIF"; s.centre = 1; s.scroll_on = 1; s.hide_prompt = 1; s.no_beep = 1; s.show_header = 1; s.palette_adjust = 1; s.mode_test = 1; }},
      // Unrecognised letters, spaces and second slashes pass the look on to the next one.
      {"a.gif /q /c", [](auto& s) { s.file_name = "a.gif"; s.centre = 1; }},
      {"a.gif /qc", [](auto& s) { s.file_name = "a.gif"; s.centre = 1; }},
      {"a.gif //x", [](auto& s) { s.file_name = "a.gif"; s.no_beep = 1; }},
      {"a.gif /mc", [](auto& s) { s.file_name = "a.gif"; s.vesa_info = 1; s.centre = 1; }},
      {"a.gif /m", [](auto& s) { s.file_name = "a.gif"; s.vesa_info = 1; }},
      {"/v", [](auto& s) { s.mode_test = 1; }},
      // Something other than a digit, slash or CR after a number: ignored up to the slash.
      {"a.gif /t5x9 /u", [](auto& s) { s.file_name = "a.gif"; s.timed = 1; s.delay_seconds = 5; s.fade_up = 1; }},
      // The carriage return ends the line wherever it stands.
      {"a.gif /c\r/x", [](auto& s) { s.file_name = "a.gif"; s.centre = 1; }},
      {"a.g\rif /x", [](auto& s) { s.file_name = "a.g"; }},
      {"C:\\PICS\\*.GIF /T3 /U /F", [](auto& s) { s.file_name = "C:\\PICS\\*.GIF"; s.timed = 1; s.delay_seconds = 3; s.fade_up = 1; s.fade_down = 1; }},
  };
  for (const Case& c : cases) {
    // Starts from all zeros, so a row lists just what its tail changes.
    ViewerSwitches want;
    c.expect(want);
    // The comparison takes in the whole structure, so a switch set by mistake fails as surely as a
    // missing one. The quotes in the message make blank tails visible.
    EXPECT_EQ(parsed(c.tail), want) << "tail: \"" << c.tail << "\"";
  }
}

TEST(ControlCommandLine, InformationSwitchesEndTheParse) {
  // The first information switch wins: "/? /i" ends as Help and never gets to About. The letter
  // rules still apply, so /qi and /mi reach the i, while in /ci and /t5i it is swallowed and the
  // parse runs to its normal end.
  const std::vector<std::pair<std::string, ParseEnd>> cases = {
      {"a.gif /?", ParseEnd::Help},       {"/?", ParseEnd::Help},
      {"a.gif /i", ParseEnd::About},      {"a.gif /c /I /?", ParseEnd::About},
      {"a.gif /? /i", ParseEnd::Help},    {"a.gif /qi", ParseEnd::About},
      {"a.gif /mi", ParseEnd::About},     {"a.gif /ci", ParseEnd::Done},
      {"a.gif /t5i", ParseEnd::Done},
  };
  for (const auto& [tail, end] : cases) {
    ViewerSwitches s;
    // Just the end is compared; what the switches hold after an early stop is left open here.
    EXPECT_EQ(viewer::parse_command_tail(tail, s), end) << tail;
  }
}

TEST(ControlCommandLine, NameLongerThanItsBufferIsRefused) {
  ViewerSwitches s;
  EXPECT_EQ(viewer::parse_command_tail(std::string(99, 'a'), s), ParseEnd::Done);
  // The longest accepted name must arrive whole, not cut short.
  EXPECT_EQ(s.file_name.size(), 99u);
  // One character more is refused outright instead of being truncated, and the valid /c behind it
  // does not change the result.
  EXPECT_EQ(viewer::parse_command_tail(std::string(100, 'a') + " /c", s), ParseEnd::NameTooLong);
}

}  // namespace
