#pragma once
// The viewer's main flow: start-up checks, the command line, the information screens, the
// slide show, the decoder for the picture and the after-display sequence.
#include <cstdint>

#include "platform/dos/program.h"

namespace viewer {

struct Viewer;

// The whole run. Never returns: every way out ends the process through DOS.
[[noreturn]] void run_viewer(Viewer& v);

// Start-up steps up to the first picture: checks, stash, command line, information
// screens, the first advance of a slide show.
void start_up(Viewer& v);
// One picture: the decoder by extension and the after-display sequence; ends through
// exit_viewer (or the hide-prompt exit).
[[noreturn]] void show_picture(Viewer& v);

// The program that DOS runs: a fresh Viewer for each run.
pc::ProgramFactory pixoram_program();

}  // namespace viewer
