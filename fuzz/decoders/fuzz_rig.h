#pragma once
// Runs one decoder on one input; a fatal error is an ordinary end.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/machine.h"
#include "viewer/core/viewer.h"
#include "viewer/decoders/decoders.h"

namespace fuzz {

struct Fatal {};

// One machine serves every input of a run: under the sanitizers, building a machine per
// input (its memory, fonts and power-on mode set) cuts the runs a second tenfold. Each input
// gets a fresh viewer, which is all a picture starts from, and a finding replays from a
// fresh process as the first input.
inline pc::Machine& shared_machine() {
  static pc::Machine m;
  return m;
}

inline void run_decoder(void (*decode)(viewer::Viewer&), const uint8_t* data, size_t size) {
  pc::Machine& m = shared_machine();
  pc::Process process{m, 0x1000, "", ""};
  viewer::Viewer v(process, {.picture_bytes = std::span(data, size),
                             .on_fatal = [](viewer::FatalError) { throw Fatal{}; }});
  v.control.switches.file_name = "C:\\FUZZ";
  try {
    decode(v);
  } catch (const Fatal&) {
  }
}

}  // namespace fuzz
