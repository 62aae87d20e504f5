// The batch built end to end in a whole run of the manager, keyboard only: pictures added,
// their switches set with the options panel for all of them, the batch saved and
// previewed with the viewer; then the saved file run as a slide show by the viewer.
#include <gtest/gtest.h>

#include "platform/host/headless.h"
#include "tests/common/program_rig.h"
#include "tests/manager_batch/pictures.h"

namespace {

std::string script(const std::vector<std::string>& lines) {
  std::string t;
  for (const auto& l : lines) t += l + "\n";
  return t;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

using batchtest::small_pcx;

TEST(WholeRun, BuildEditSavePreviewAndRunTheSlideShow) {
  program_rig::Rig rig("vga-vesa", {{"mouse", "no"}});
  rig.add_file("PICS/ONE.PCX", small_pcx(255));
  rig.add_file("PICS/TWO.PCX", small_pcx(100));
  const std::vector<std::string> add = {
      "key Down",  "key Enter",                                         // into PICS
      "key Up",    "key Right", "key Down", "key Down", "key Down",     // button 4
      "key Enter", "key Enter", "key Enter",                            // Select, All
      "key Up",    "key Up",    "key Up",   "key Enter"};               // Add to
  const std::vector<std::string> select_right = {
      "key Right", "key Down", "key Down", "key Down",                  // button 12
      "key Enter", "key Enter", "key Enter"};                           // Select, All
  const std::vector<std::string> options = {
      "key Left",  "key Down", "key Down", "key Down", "key Enter",     // button 7: Options
      "key Home",  "key Down", "key Down", "key Down", "key Down", "key Down", "key Down",
      "key Enter",                                                      // Delay in seconds on
      "key Right", "key 2", "key Esc",                                  // its field: 200
      "key End",   "key Down", "key Left", "key Left", "key Enter",     // SetAll
      "key Right", "key Right", "key Right", "key Enter"};              // Ok
  const std::vector<std::string> save = {
      "key Right", "key Up", "key Up", "key Up", "key Up", "key Up",    // button 10
      "key Enter", "key Del", "key Del", "key Del", "key Del", "key Del",
      "type SHOW.BAT", "key Enter", "key y"};
  const std::vector<std::string> preview = {
      "key Down", "key Down", "key Down", "key Down", "key Enter"};     // button 14
  const auto steps = add + select_right + options + save + preview;
  const program_rig::Run run = rig.run("TAM.EXE", "", script(steps));
  EXPECT_EQ(run.status, 3) << run.messages;
  // The panel shows its picture's full name on row 3 while it is open.
  const program_rig::Screen* panel = run.after_events(add.size() + select_right.size() + 5);
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->row(3, 1, 16), "\xB0" "C:\\PICS\\one.pcx") << panel->dump();
  ASSERT_TRUE(rig.exists("PICS/SHOW.BAT")) << run.last.dump();
  EXPECT_EQ(rig.read_file("PICS/SHOW.BAT"),
            "PIXORAM C:\\PICS\\one.pcx /T200\r\nPIXORAM C:\\PICS\\two.pcx /T200\r\n");
  // Preview: both pictures shown in a graphics mode, then the main screen back.
  int graphics = 0;
  for (const auto& w : run.waits) graphics += !w.text_mode();
  EXPECT_GE(graphics, 1) << "the pictures were on the screen";
  EXPECT_EQ(run.last.row(6, 59, 14), " one      pcx ") << run.last.dump();
  EXPECT_NE(run.out.find("pixoram.exe C:\\PICS\\one.pcx /T200"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("pixoram.exe C:\\PICS\\two.pcx /T200"), std::string::npos) << run.out;
  EXPECT_GE(run.tones.size(), 4u) << "two beeps for each picture shown: " << run.tone_log;

  // The saved file is a slide show for the viewer on its own.
  pc::Machine& m = rig.machine();
  m.hw.pit.clear_tones();
  std::string out;
  m.dos.stdout_sink = [&](std::string_view t) { out += t; };
  pc::HeadlessFrontend fe(m, "\n");
  EXPECT_EQ(fe.run([&] { m.dos.run_batch("C:\\PICS\\SHOW.BAT"); }), 0) << fe.stderr_text();
  EXPECT_NE(out.find("PIXORAM C:\\PICS\\two.pcx /T200"), std::string::npos) << out;
  EXPECT_EQ(m.hw.pit.tones().size(), 4u);
}

}  // namespace
