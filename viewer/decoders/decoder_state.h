#pragma once
// Records of the viewer's decoders subsystem for one run.

namespace viewer {

struct DecoderState {};

}  // namespace viewer
