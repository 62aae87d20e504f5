#pragma once
// What every executable's main() calls: host options, the machine, a frontend, the run.
//
// host_main's steps, each in a file of its own: parse the options (host_options.h), choose
// the display (display_choice.h), build the machine, mount the drives, install the programs
// and make the DOS tails (host_session.h, dos_command_line.h), and run them on one Frontend,
// window, terminal or headless (host_run.h).
//
// Exit status: the DOS program's exit code; 2 for a host problem (bad option, no display,
// unreadable mount or script, a screenshot that cannot be written), each with one line on
// standard error; 3 when the program waits for input that will not come (a used-up script,
// a screen that ignores --screenshot's Esc); 4 when the virtual time limit is reached;
// 128 + the signal when SIGINT or SIGTERM ended the run (130, 143).
#include "platform/host/app_spec.h"
#include "platform/host/display_choice.h"
#include "platform/host/dos_command_line.h"
#include "platform/host/host_options.h"

namespace pc {

int host_main(int argc, char** argv, const AppSpec& spec);

}  // namespace pc
