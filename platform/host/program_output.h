#pragma once
// What the DOS programs print on standard output during a host run, and where it goes.
//
// Standard output would tear a terminal's picture: it is held for the end there and said
// then a line at a time (of a program with a screen of its own, only the lines still on its
// last screen). A headless
// run also says on standard error what the programs printed, a line for each of their
// lines; a batch file's echo of a command line only comes with it when that command printed
// something, so that the message says where it came from.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace pc {

// Standard output of the program, as the lines a person read on the DOS screen. A program
// does not always end a line before the next: tam echoes each viewer command where the
// cursor stands after a mode set, with no line end, and on the screen each stands alone.
// So a character written anywhere but where the last one left the cursor starts a new line.
class DosOutput {
 public:
  explicit DosOutput(Machine& m) : m_(m) {}

  // One piece of standard output, after the console has put it on the screen. Returns it
  // with a line end in front when it began a new line of its own.
  std::string take(std::string_view text);
  // The lines so far (each a DOS line, trimmed, none empty), and the start of a new run.
  std::vector<std::string> take_lines();

 private:
  uint16_t cursor() const;
  // The cursor one cell on from `at` (row in the high byte, column in the low): past the
  // last column on the next row, which past the last row scrolls the screen and stays.
  uint16_t step(uint16_t at) const;
  void end_line();

  Machine& m_;
  std::string line_;
  std::vector<std::string> lines_;
  uint16_t last_ = 0;
  bool have_last_ = false;
};

// Takes over the machine's standard output for one host run and gives it back when gone.
class RunOutput {
 public:
  struct Mode {
    bool hold = false;      // keep standard output for the end (a terminal's picture)
    bool screen_program = false;  // held: only the lines still on the screen at its end
    bool report = false;    // say the programs' lines on standard error (headless)
    bool batch = false;     // a batch file runs: its command echoes come with their output
  };
  RunOutput(Machine& m, Mode mode);
  ~RunOutput();
  RunOutput(const RunOutput&) = delete;
  RunOutput& operator=(const RunOutput&) = delete;

  // After each DOS run: its lines join the ones to report.
  void end_of_run();
  // What was held for the end, and the lines to say on standard error.
  const std::string& held() const { return held_; }
  const std::vector<std::string>& printed() const { return printed_; }

 private:
  Machine& m_;
  Mode mode_;
  DosOutput out_;
  std::function<void(std::string_view)> before_;
  std::string held_;
  std::vector<std::string> printed_;
};

// The line without line ends, tabs and runs of blanks.
std::string one_line(const std::string& text);

}  // namespace pc
