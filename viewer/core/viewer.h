#pragma once
// The viewer's state for one process run. Every record of the viewer is a member of one
// Viewer object, grouped by subsystem; a run starts from a fresh Viewer, so nothing
// carries from run to run except what the machine itself keeps (the stash in the BIOS
// data area).
#include "platform/machine.h"
#include "viewer/core/control_state.h"
#include "viewer/core/decoder_state.h"
#include "viewer/core/display_state.h"
#include "viewer/core/info_state.h"
#include "viewer/core/palette_state.h"
#include "viewer/core/seams.h"

namespace viewer {

struct Viewer {
  explicit Viewer(pc::Process& p, ViewerSeams s = {}) : process(p), m(p.machine), seams(std::move(s)) {}
  pc::Process& process;
  pc::Machine& m;
  // Handed in by a test or a fuzzer; empty in a program run. Not per-picture state.
  ViewerSeams seams;
  ControlState control;   // switches, start-up state, show state, error number
  DisplayState display;   // mode choice, geometry, bank window, picture info, line buffers
  DecoderState decoders;  // file reader, decoder tables and buffers
  PaletteState palette;   // working palette, fades, adjustment
  InfoState info;         // header pages and printing
};

}  // namespace viewer
