#pragma once
// What every executable's main() calls: host options, the machine, a frontend, the run.
//
// A host command line is host options first, then the DOS command tail exactly as a DOS
// user would type it. Host options start with "--"; the first word that does not (or a
// lone "--") begins the DOS command line; a host option after it is refused. Words of the
// DOS command line that name host paths (the rule is Dos::host_path_rule(); switches may be
// glued on, pic.gif/u) are turned into DOS paths on a mounted drive; when several of them
// name host files (shell globbing) the program runs once per file in the same machine, the
// other words kept as they stand. A batch file given by host path runs from its own folder
// as DOS's current drive and directory; C: stays the current folder when the batch file lies
// inside it (the C:\ lines tam saves name files there), else its own folder is C:.
//
// host_main's steps: parse the options, choose the display, build the machine, mount the
// drives, make the DOS tails, and run them on one Frontend (window, terminal or headless).
//
// Exit status: the DOS program's exit code; 2 for a host problem (bad option, no display,
// unreadable mount or script, a screenshot that cannot be written), each with one line on
// standard error; 3 when the program waits for input that will not come (a used-up script,
// a screen that ignores --screenshot's Esc); 4 when the virtual time limit is reached;
// 128 + the signal when SIGINT or SIGTERM ended the run (130, 143).
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/program.h"
#include "platform/machine.h"

namespace pc {

struct AppSpec {
  std::string name;                 // "pixoram"
  std::string version;              // for --version; the host's own when empty
  std::string usage;                // the program-specific part of --help
  std::string dos_program_name;     // "PIXORAM.EXE": installed in the start directory
  ProgramFactory factory;
  std::vector<std::pair<std::string, ProgramFactory>> other_programs;  // e.g. TAM.EXE
  bool batch_option = false;        // accept --batch FILE.BAT
  bool text_program = false;        // tam: prefer the terminal when no display
  bool takes_dos_command_line = true;  // false: the program reads no command tail (tam)
};

int host_main(int argc, char** argv, const AppSpec& spec);

// The parsed host options; exposed for tests of the option rules.
enum class DisplayChoice { Default, Window, Terminal, None };

struct HostOptions {
  DisplayChoice display = DisplayChoice::Default;
  std::string machine = "vga-vesa";
  std::vector<std::pair<std::string, std::string>> settings;  // --set KEY=VALUE, in order
  struct Drive {
    char letter = 'C';
    std::string dir;
    bool read_only = false;  // X=DIR:ro
  };
  std::vector<Drive> drives;                                  // --drive X=DIR[:ro]
  std::string script_path;
  std::string screenshot_path;
  std::string tones_path;
  std::string batch_path;
  bool help = false;
  bool version = false;
  std::vector<std::string> dos_words;  // the DOS command line, word by word
};

// Parses argv[1..]. Returns an error text (empty on success).
std::string parse_host_options(const std::vector<std::string>& args, const AppSpec& spec,
                               HostOptions& out);
// The --help text, every line at most 80 columns.
std::string host_help_text(const AppSpec& spec);
// The --version line.
std::string host_version_text(const AppSpec& spec);

// Where the screen goes when no --display is given: none for scripts, screenshots and
// tone logs; else a window when a display is named; else the terminal when standard input
// and output are one (note says so in one line); else nothing (error says why).
struct DisplayDecision {
  DisplayChoice display = DisplayChoice::None;
  std::string note;   // a line for standard error before the run
  std::string error;  // a host problem: no frontend a person can see
};
DisplayDecision choose_display(const HostOptions& opt, bool display_named, bool terminal);

// The DOS command tails of the runs: one, or one per host file named on the command line.
// Words that are host paths become DOS paths (Dos::host_path_word); returns an error line
// when a host path cannot be reached or a tail is too long for DOS.
std::string dos_tails(Dos& dos, const std::vector<std::string>& words,
                      std::vector<std::string>& tails);

}  // namespace pc
