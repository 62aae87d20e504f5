#pragma once
// What a test, a fuzzer or a benchmark hands a viewer run in place of a part of the machine,
// or to watch it work. A program run passes none: every member is empty and the viewer
// reads the DOS file, draws every row and shows every error as on a PC.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "viewer/core/fatal_error.h"

namespace viewer {

struct ViewerSeams {
  // The picture file's bytes instead of the DOS file: the four file primitives read these
  // and everything above them runs unchanged.
  std::optional<std::span<const uint8_t>> picture_bytes;
  // Sees every row as the decoder hands it to the display (line, n, y).
  std::function<void(const uint8_t*, uint16_t, uint16_t)> on_row;
  // Hears of a fatal error before its message is shown; a unit test throws from it to see
  // which error a routine raised without running the whole exit.
  std::function<void(FatalError)> on_fatal;
  // Called after every character the printer took, with the count so far (a test runs
  // the paper out in the middle of a printout).
  std::function<void(uint32_t)> on_printed;
};

}  // namespace viewer
