#include <gtest/gtest.h>

#include "platform/host/app.h"
#include "platform/machine.h"

namespace pc {
namespace {

AppSpec viewer_spec() {
  AppSpec s;
  s.name = "viewer";
  s.dos_program_name = "VIEWER.EXE";
  s.batch_option = true;
  return s;
}

TEST(HostOptions, HostOptionsComeFirstThenTheDosLine) {
  HostOptions o;
  std::string e = parse_host_options({"--display=none", "--machine", "ega", "--set",
                                      "mouse=no", "--set=dos.version=3.3", "--drive",
                                      "d=/tmp", "--script=s.txt", "pic.gif", "/c", "--set"},
                                     viewer_spec(), o);
  ASSERT_EQ(e, "");
  EXPECT_EQ(o.display, DisplayChoice::None);
  EXPECT_EQ(o.machine, "ega");
  ASSERT_EQ(o.settings.size(), 2u);
  EXPECT_EQ(o.settings[1], (std::pair<std::string, std::string>{"dos.version", "3.3"}));
  ASSERT_EQ(o.drives.size(), 1u);
  EXPECT_EQ(o.drives[0].first, 'D');
  EXPECT_EQ(o.drives[0].second, "/tmp");
  EXPECT_EQ(o.script_path, "s.txt");
  // Everything from the first DOS word on is the program's, "--set" included.
  EXPECT_EQ(o.dos_words, (std::vector<std::string>{"pic.gif", "/c", "--set"}));
}

TEST(HostOptions, DoubleDashEndsTheHostOptions) {
  HostOptions o;
  ASSERT_EQ(parse_host_options({"--", "--help"}, viewer_spec(), o), "");
  EXPECT_FALSE(o.help);
  EXPECT_EQ(o.dos_words, std::vector<std::string>{"--help"});
}

TEST(HostOptions, ErrorsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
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
  };
  for (const auto& c : cases) {
    HostOptions o;
    std::string e = parse_host_options(c.args, viewer_spec(), o);
    EXPECT_NE(e.find(c.message), std::string::npos) << c.args[0] << ": " << e;
  }
  // --batch is only an option of programs that take batch files.
  AppSpec plain = viewer_spec();
  plain.batch_option = false;
  HostOptions o;
  EXPECT_NE(parse_host_options({"--batch", "X.BAT"}, plain, o).find("unknown option"),
            std::string::npos);
}

TEST(HostOptions, HelpListsProfilesSettingsAndThePathRule) {
  std::string h = host_help_text(viewer_spec());
  for (const auto& p : MachineConfig::preset_names()) EXPECT_NE(h.find(" " + p), std::string::npos) << p;
  for (const auto& [k, d] : MachineConfig::keys()) EXPECT_NE(h.find(k), std::string::npos) << k;
  EXPECT_NE(h.find("--batch"), std::string::npos);
  EXPECT_NE(h.find("Exit status"), std::string::npos);
  EXPECT_NE(h.find(std::string(Dos::host_path_rule())), std::string::npos);
}

}  // namespace
}  // namespace pc
