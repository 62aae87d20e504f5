/*
 * Checks how a host command line is split into host options and DOS words, how a floppy setting
 * changes a drive, what the help and version texts hold, and which display is chosen. The parser
 * returns an error text, empty on success, and fills the HostOptions passed to it. The display
 * test feeds that result to choose_display with two flags describing the surroundings. Parser
 * errors are matched as substrings, so the wording around them may change without breaking a test.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/host/app.h"
#include "platform/machine.h"

namespace pc {
namespace {

// batch_option is on because the --batch error case and the help text both need it. The name shows
// up again in the usage line, the version text and "viewer-N.png".
AppSpec viewer_spec() {
  AppSpec s;
  s.name = "viewer";
  s.dos_program_name = "VIEWER.EXE";
  s.batch_option = true;
  return s;
}

TEST(HostOptions, HostOptionsComeFirstThenTheDosLine) {
  HostOptions o;
  // Mixes the joined form "--display=none" with the split form "--machine", "ega". A split option
  // must swallow the next word, or "ega" would be taken as the first DOS word and end the host
  // options too early.
  std::string e = parse_host_options({"--display=none", "--machine", "ega", "--set",
                                      "mouse=no", "--set=dos.version=3.3", "--drive",
                                      "d=/tmp:ro", "--script=s.txt", "pic.gif", "/c", "--", "-x"},
                                     viewer_spec(), o);
  ASSERT_EQ(e, "");
  EXPECT_EQ(o.display, DisplayChoice::None);
  EXPECT_EQ(o.machine, "ega");
  // The size checks are ASSERTs because the lines after them index into the vector.
  ASSERT_EQ(o.settings.size(), 2u);
  // "--set=dos.version=3.3" holds two equals signs: the first ends the option name, the second
  // parts key from value. Settings keep their command line order, so "mouse=no" is entry 0.
  EXPECT_EQ(o.settings[1], (std::pair<std::string, std::string>{"dos.version", "3.3"}));
  ASSERT_EQ(o.drives.size(), 1u);
  // "d=/tmp:ro" is taken apart into three fields: the letter in upper case, the folder without its
  // suffix, and the read-only flag.
  EXPECT_EQ(o.drives[0].letter, 'D');
  EXPECT_EQ(o.drives[0].dir, "/tmp");
  EXPECT_TRUE(o.drives[0].read_only);
  EXPECT_EQ(o.script_path, "s.txt");
  // Everything from the first DOS word on is the program's.
  EXPECT_EQ(o.dos_words, (std::vector<std::string>{"pic.gif", "/c", "--", "-x"}));
}

TEST(HostOptions, DoubleDashEndsTheHostOptions) {
  HostOptions o;
  // A leading "--" is itself dropped, unlike the one after "pic.gif" in the test above, which
  // stays a DOS word.
  ASSERT_EQ(parse_host_options({"--", "--help"}, viewer_spec(), o), "");
  EXPECT_FALSE(o.help);
  EXPECT_EQ(o.dos_words, std::vector<std::string>{"--help"});
}

TEST(HostOptions, ErrorsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Some rows are wrong in themselves, others only in combination: --display=window and --script=s
  // each parse alone but not together. In the rows starting with "pic.gif", a known host option
  // after a DOS word is refused instead of being passed to the program.
  const Case cases[] = {
      {{"--colour"}, "unknown option --colour"},
      {{"--display=tv"}, "--display takes window, terminal or none"},
      {{"--machine=amiga"}, "unknown machine profile \"amiga\""},
      {{"--set", "novalue"}, "--set needs KEY=VALUE"},
      {{"--set"}, "--set needs a value"},
      {{"--drive", "A=/tmp"}, "--drive needs X=DIR"},
      {{"--drive", "C:/tmp"}, "--drive needs X=DIR"},
      {{"--display=window", "--script=s"}, "run without a display"},
      {{"--batch", "SHOW.BAT", "extra"}, "--batch runs the batch file alone"},
      {{"pic.gif", "--display=terminal"},
       "host options come first: --display=terminal stands after the DOS command line (after \"pic.gif\")"},
      {{"pic.gif", "/x", "--help"}, "host options come first: --help"},
      {{"pic.gif", "-h"}, "host options come first: -h"},
      {{"--screenshot=x.jpg"}, "--screenshot takes a .png file (the picture) or a .txt file"},
      {{"--screenshot", "shot"}, "not \"shot\""},
  };
  for (const auto& c : cases) {
    HostOptions o;
    std::string e = parse_host_options(c.args, viewer_spec(), o);
    // A line accepted by mistake fails here too, since an empty error text cannot contain the
    // message.
    EXPECT_NE(e.find(c.message), std::string::npos) << c.args[0] << ": " << e;
  }
  // --batch is only an option of programs that take batch files.
  AppSpec plain = viewer_spec();
  plain.batch_option = false;
  HostOptions o;
  EXPECT_NE(parse_host_options({"--batch", "X.BAT"}, plain, o).find("unknown option"),
            std::string::npos);
}

// A floppy disk is a host folder; with :ro its write-protect tab is set. A folder that is not
// there is refused at once rather than shown later as a drive that is not ready.
TEST(HostOptions, FloppyDisksAreFoldersWithAnOptionalWriteProtectTab) {
  const std::string dir = testing::TempDir();
  for (const char* key : {"floppy.a", "floppy.b"}) {
    SCOPED_TRACE(key);
    // "floppy." is seven characters long, so key[7] is the drive letter: 'a' gives index 0, 'b'
    // gives 1.
    const size_t n = key[7] == 'a' ? 0 : 1;
    MachineConfig c;
    // The same config goes through all the steps, so each one also checks that the state left by
    // the one before is replaced.
    ASSERT_EQ(c.set(key, dir + ":ro"), "");
    EXPECT_TRUE(c.floppies[n].present);
    EXPECT_TRUE(c.floppies[n].disk_in);
    EXPECT_TRUE(c.floppies[n].write_protected);
    EXPECT_EQ(c.floppies[n].host_dir, dir);
    // Without ":ro" the flag set a moment ago must be cleared, not kept.
    ASSERT_EQ(c.set(key, dir), "");
    EXPECT_FALSE(c.floppies[n].write_protected);
    ASSERT_EQ(c.set(key, "empty"), "");
    EXPECT_FALSE(c.floppies[n].disk_in);
    EXPECT_EQ(c.set(key, "/no/such/dir"), std::string(key) + ": no such folder: /no/such/dir");
    EXPECT_TRUE(c.floppies[n].present) << "a refused value leaves the drive as it was";
  }
}

TEST(HostOptions, HelpListsProfilesSettingsAndThePathRuleIn80Columns) {
  AppSpec spec = viewer_spec();
  // One word longer than a line: as words are never cut, it has to stand alone on a line, and the
  // width check below exempts just that line.
  spec.usage = std::string(100, 'x') + " wrapped";
  std::string h = host_help_text(spec);
  // Help wraps its words; a word is never cut, so the settings' names are found whole.
  for (const auto& p : MachineConfig::preset_names()) EXPECT_NE(h.find(" " + p), std::string::npos) << p;
  for (const auto& [k, d] : MachineConfig::keys()) EXPECT_NE(h.find(k), std::string::npos) << k;
  for (const char* says : {"--batch", "Exit status", "-h, --help", "--version", "pics/*.gif",
                           "\"$HOME/pics/*.gif\"", "pic.gif/u/f/t5", "F12",
                           "viewer-N.png", "--drive X=DIR[:ro]", "130"})
    EXPECT_NE(h.find(says), std::string::npos) << says;
  std::istringstream lines(h);
  for (std::string line; std::getline(lines, line);)
    if (line != std::string(100, 'x')) {
      EXPECT_LE(line.size(), 80u) << line;
    }
  EXPECT_EQ(host_version_text(spec), "viewer 1.0\n");

  // A program that reads no command line is not offered one.
  spec.takes_dos_command_line = false;
  h = host_help_text(spec);
  // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
  // test.
  EXPECT_EQ(h.rfind("Usage: viewer [HOST OPTIONS]\n", 0), 0u) << h.substr(0, h.find('\n'));
  EXPECT_EQ(h.find("DOS COMMAND LINE"), std::string::npos);
  EXPECT_EQ(h.find("Host paths and DOS text"), std::string::npos);
}

TEST(HostOptions, FrontendWithoutADisplayOption) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool display_named, terminal;
    DisplayChoice chosen;
    bool note, error;
  };
  // The two flags are plain inputs, so the result does not depend on where the tests run. With no
  // --display the order is window, then terminal with a note, then an error; a script or
  // screenshot goes headless instead. A display asked for by name is never swapped for another: it
  // stays chosen and an error is set.
  const Case cases[] = {
      {"display named", {"pic.gif"}, true, true, DisplayChoice::Window, false, false},
      {"a terminal only", {"pic.gif"}, false, true, DisplayChoice::Terminal, true, false},
      {"neither", {"pic.gif"}, false, false, DisplayChoice::None, false, true},
      {"a script needs neither", {"--script=s", "pic.gif"}, false, false, DisplayChoice::None, false, false},
      {"a screenshot goes headless even with a display", {"--screenshot=s.png", "x"}, true, true,
       DisplayChoice::None, false, false},
      {"window asked for, no display", {"--display=window", "x"}, false, true, DisplayChoice::Window,
       false, true},
      {"terminal asked for, none there", {"--display=terminal", "x"}, true, false,
       DisplayChoice::Terminal, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostOptions o;
    // Each row must parse, even --display=window without a display; that error is left to
    // choose_display.
    ASSERT_EQ(parse_host_options(c.args, viewer_spec(), o), "");
    DisplayDecision d = choose_display(o, c.display_named, c.terminal);
    EXPECT_EQ(d.display, c.chosen);
    EXPECT_EQ(!d.note.empty(), c.note) << d.note;
    EXPECT_EQ(!d.error.empty(), c.error) << d.error;
    EXPECT_EQ(d.note.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace pc
