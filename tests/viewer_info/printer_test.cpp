// The printer's troubles during a printout of the header pages: each status through the
// machine's printer, Retry once the printer is back, Abort back to the pages.
#include <fstream>

#include "platform/dos/program.h"
#include "platform/hardware/hardware.h"
#include "tests/viewer_info/info_rig.h"
#include "viewer/core/viewer.h"
#include "viewer/decoders/decoders.h"

namespace info_test {
namespace {

// A 16-colour PCX: one page, a printout of some 700 characters.
Bytes small_pcx() {
  Bytes h(128, 0);
  h[0] = 0x0A;
  h[1] = 5;
  h[2] = 1;
  h[3] = 1;
  put16(h, 8, 15);
  put16(h, 10, 9);
  h[65] = 4;
  put16(h, 66, 2);
  for (int i = 0; i < 48; ++i) h[static_cast<size_t>(16 + i)] = static_cast<uint8_t>(i);
  h.resize(300, 0);
  return h;
}

pc::MachineConfig with_printer(pc::PrinterState s) {
  pc::MachineConfig cfg;
  cfg.printers[0].state = s;
  return cfg;
}

std::string full_printout() {
  InfoRun run;
  run.file("P.PCX", small_pcx());
  EXPECT_EQ(run.run("P.PCX /h", "key P\nkey 1\nkey Esc\n"), 0);
  return run.printed();
}

bool has_low_tones(const pc::Machine& m) {
  const auto& tones = m.hw.pit.tones();
  for (size_t i = 0; i + 1 < tones.size(); ++i)
    if (tones[i].divisor == 0x4E2A && tones[i + 1].divisor == 0x8CAA) return true;
  return false;
}

TEST(InfoPrinter, PortBoxTakesOnlyTheMainKeyboardDigits) {
  InfoRun run;
  run.file("P.PCX", small_pcx());
  // Esc, 4 and the keypad's 1 do nothing; 2 picks LPT2, which has no printer attached to a
  // file here, so LPT1's file stays empty.
  ASSERT_EQ(run.run("P.PCX /h", "key P\nkey Esc\nkey 4\nkey Keypad1\nkey 2\nkey Esc\n"), 0);
  const int box = run.screen_with(9, " Please enter number");
  ASSERT_GE(box, 0);
  EXPECT_EQ(run.screens[static_cast<size_t>(box)][9].substr(27, 31),
            "\xB3  Please enter number        \xB3");
  EXPECT_EQ(run.screens[static_cast<size_t>(box)][7][27], '\xDA');
  EXPECT_EQ(run.screens[static_cast<size_t>(box)][7][57], '\xBF');
  EXPECT_EQ(run.printed(), "");
  EXPECT_NE(run.m.hw.lpt.output(1).find("Manufacturers Code"), std::string::npos);
}

TEST(InfoPrinter, NotReadyAtTheStartThenRetryWhenSwitchedOn) {
  InfoRun run(with_printer(pc::PrinterState::NotReady));
  run.m.hw.lpt.attach_file(0, run.printer_file.string());
  run.file("P.PCX", small_pcx());
  bool seen = false;
  run.hook = [&](pc::Hardware& hw) {
    PageText p = page_of(hw.video.text_screen());
    if (!seen && p[12].find(" Printer not ready") != std::string::npos) {
      seen = true;
      hw.lpt.set_state(0, pc::PrinterState::Ready);
    }
  };
  ASSERT_EQ(run.run("P.PCX /h", "key P\nkey 1\nkey x\nkey R\nkey Esc\n"), 0);
  ASSERT_TRUE(seen);
  const int box = run.screen_with(12, " Printer not ready");
  ASSERT_GE(box, 0);
  EXPECT_EQ(run.screens[static_cast<size_t>(box)][12].substr(28, 18), " Printer not ready");
  EXPECT_EQ(run.screens[static_cast<size_t>(box)][10].substr(28, 12), "      Error!");
  EXPECT_TRUE(has_low_tones(run.m));
  EXPECT_EQ(run.printed(), full_printout());
}

// Paper out and busy show their boxes; Abort (A or Esc) shows " Print Aborted!" and leaves
// the page as it was before P.
TEST(InfoPrinter, AbortReturnsToThePage) {
  struct Case {
    pc::PrinterState state;
    int row;
    int column;
    const char* text;
    const char* abort_key;
  };
  const Case cases[] = {
      {pc::PrinterState::PaperOut, 11, 25, " Printer reports no paper", "a"},
      {pc::PrinterState::Busy, 12, 28, "   Printer busy", "Esc"},
      {pc::PrinterState::NotReady, 12, 28, " Printer not ready", "A"},
  };
  for (const Case& c : cases) {
    InfoRun run(with_printer(c.state));
    run.m.hw.lpt.attach_file(0, run.printer_file.string());
    run.file("P.PCX", small_pcx());
    const std::string script = std::string("key P\nkey 1\nkey ") + c.abort_key + "\nkey Enter\nkey Esc\n";
    ASSERT_EQ(run.run("P.PCX /h", script), 0) << c.text;
    const int trouble = run.screen_with(c.row, c.text);
    ASSERT_GE(trouble, 1) << c.text;
    EXPECT_EQ(run.screens[static_cast<size_t>(trouble)][static_cast<size_t>(c.row)].substr(static_cast<size_t>(c.column), std::string(c.text).size()), c.text);
    const int aborted = run.screen_with(12, " Print Aborted!");
    ASSERT_GT(aborted, trouble) << c.text;
    EXPECT_EQ(run.screens[static_cast<size_t>(aborted)][14].substr(31, 14), " Press any key");
    // The page before P and after the aborted printout.
    EXPECT_EQ(run.screens.front(), run.screens.back()) << c.text;
    EXPECT_EQ(run.printed(), "") << c.text;
  }
}

// A printer attached to a host command: everything the command reads is printed, and a
// command that stops reading shows as a printer that is not ready, never as printed.
TEST(InfoPrinter, CommandPrinterThatStopsReadingIsTrouble) {
  struct Case {
    const char* what;
    std::string command;
    bool trouble;
  };
  InfoRun probe;
  const auto file = probe.dir / "cmd.txt";
  const std::string quoted = "'" + file.string() + "'";
  const Case cases[] = {
      {"reads everything", "cat > " + quoted, false},
      {"stops after 100 bytes", "head -c 100 > " + quoted, true},
  };
  const std::string whole = full_printout();
  for (const Case& c : cases) {
    InfoRun run;
    run.m.hw.lpt.attach_command(0, c.command);
    run.file("P.PCX", small_pcx());
    ASSERT_EQ(run.run("P.PCX /h", "key P\nkey 1\nkey A\nkey Enter\nkey Esc\n"), 0) << c.what;
    EXPECT_EQ(run.screen_with(12, " Printer not ready") >= 0, c.trouble) << c.what;
    run.m.hw.lpt.detach(0);  // the command's end: its output is complete
    std::ifstream in(file, std::ios::binary);
    const std::string got{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(got, c.trouble ? whole.substr(0, 100) : whole) << c.what;
    EXPECT_EQ(run.m.hw.lpt.output(0), got) << c.what;
  }
}

// Paper running out in the middle of the palette listing: the box comes, and after Retry
// the printout goes on with nothing lost or doubled.
TEST(InfoPrinter, PaperOutMidwayAndRetry) {
  pc::Machine m;
  pc::Process process{m, 0x1000, "", ""};
  viewer::Viewer v(process);
  const Bytes file = small_pcx();
  v.seams.picture_bytes = std::span<const uint8_t>(file);
  v.control.switches.file_name = "C:\\P.PCX";
  v.control.switches.show_header = 1;
  v.seams.on_printed = [&](uint32_t n) {
    if (n == 620) m.hw.lpt.set_state(0, pc::PrinterState::PaperOut);
  };
  bool box_seen = false;
  Recorder fe(m, "key P\nkey 1\nkey r\nkey Esc\n");
  fe.at_wait = [&](pc::Hardware& hw) {
    PageText p = page_of(hw.video.text_screen());
    if (p[11].find(" Printer reports no paper") != std::string::npos) {
      box_seen = true;
      hw.lpt.set_state(0, pc::PrinterState::Ready);
    }
  };
  fe.run([&] {
    try {
      viewer::decode_pcx(v);
    } catch (const pc::ProcessExit&) {
    }
  });
  EXPECT_TRUE(box_seen);
  // The same as a printout on a printer that never ran out, path aside.
  std::string want = full_printout();
  const std::string path_line = "Path + Filename       : ";
  want.replace(want.find(path_line) + path_line.size(), 5, "C:\\P.PCX");
  EXPECT_EQ(m.hw.lpt.output(0), want);
}

}  // namespace
}  // namespace info_test
