#pragma once
// The manager's top level: start-up, the main screen, the main loop with the focus moving
// between the two boxes and the command buttons, the buttons the shell runs itself (Clear,
// Insert, Load Batch over the selection, Exit Program), opening drives and directories, and
// the exit that gives back the starting drive, directory and screen.
#include <cstdint>
#include <string_view>

#include "manager/core/buttons.h"

namespace manager {

// The whole run; never returns (every way out ends the process through DOS).
[[noreturn]] void run_manager(ManagerState& s);
// Gives back the start drive, directory, video mode, row count and cursor, and ends.
// keep_screen sets the mode without clearing the screen (a stop message stays readable).
// Exit codes: 0 Exit Program, 1 a fatal stop (display, memory, DOS older than 3), 5 ended
// by Terminate in the critical-error window.
inline constexpr uint8_t kExitTerminated = 5;
[[noreturn]] void exit_manager(ManagerState& s, uint8_t code = 0, bool keep_screen = false);
// The stops at start-up for an unusable display or too little memory.
enum class FatalReason : uint8_t { Display, Memory };
[[noreturn]] void fatal_stop(ManagerState& s, FatalReason why);

// Start-up up to the first drawing of the screen: the DOS version, the display probe, the
// text mode, the colours from TAM.PAL, the start drive and directory, the memory check, the
// search for the viewer, the critical-error window, the mouse and the first reading of the
// directory. Returns for the drawing.
void start_up(ManagerState& s);
// The one-time drawing of the main screen.
void draw_main_screen(ManagerState& s);
// The main loop; never returns.
[[noreturn]] void main_loop(ManagerState& s);

// Runs button `index` (core/buttons.h) when what it needs is there; then clears the Enter
// latch.
void dispatch_button(ManagerState& s, int index);
// Enter on a drive, ".." or directory row of the left box.
void open_left_entry(ManagerState& s);

}  // namespace manager
