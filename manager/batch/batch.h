#pragma once
// The batch commands beyond the button entry points of commands.h: Save Batch, Load Batch
// over several files as one command, Preview and the viewer run.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "manager/core/state.h"

namespace manager::batch {

// Save Batch (the button's command): the name dialog, the checks and the writing.
void save_batch_file(ManagerState& s);

// Load Batch for the selected batch files, in order, as one command: the first picture
// line of all of them replaces the right box's selection, then every picture a line names
// that is not on the disk is selected, so missing pictures come back ready for Clear. A
// full right box ends the command with its message. Redraws the right box afterwards.
void load_batch_files(ManagerState& s, std::span<const std::string> dos_paths);

// One file of a Load Batch command. `first_line` is true until the command's first
// picture line has cleared the selection. False when the right box filled up.
bool load_one_batch_file(ManagerState& s, std::string_view dos_path, bool& first_line);

// The viewer's path: the start drive and directory and "pixoram.exe".
std::string viewer_path(const ManagerState& s);

// Preview: runs the viewer once per selected right-box entry with the entry's command
// tail; a key between runs stops the run, and so does a viewer that does not fit in
// memory (then the low-memory box says so).
void preview_batch(ManagerState& s);

// One viewer run with its echo line. `suppress_echo` is the echo-suppression flag: read
// to decide on the echo, then set when the tail holds "/D" exactly once. The EXEC's answer
// (error 8: the viewer did not fit in the memory left).
pc::DosResult run_viewer(ManagerState& s, std::string_view tail, bool& suppress_echo);

}  // namespace manager::batch
