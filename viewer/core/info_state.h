#pragma once
// Records of the viewer's header pages and their printout for one run.
#include <cstdint>
#include <memory>
#include <optional>

#include "shared/ui/toolkit.h"
#include "shared/formats/picture_types.h"

namespace viewer {

// What the printout keeps between two printer calls.
struct PrintState {
  uint16_t port = 0;          // BIOS printer number: 0-2 for LPT1-LPT3
  bool end_of_line = false;   // the next print_string is followed by LF and CR
  bool raw = false;           // the next print_string is printed without colon alignment
  bool aborted = false;       // the user chose Abort: every printing step stops
  uint8_t group_bytes = 0;    // hexadecimal listing: bytes in the current group of three
  uint8_t line_bytes = 0;     // hexadecimal listing: bytes on the current printed line
  uint32_t chars_sent = 0;    // characters the printer took in this printout
};

struct InfoState {
  std::optional<formats::Decoder> header_kind;  // the decoder that handed over its header
  bool in_eps = false;

  // The output switch: false writes to the screen, true to the printer. Every text of the
  // pages goes through both writers and only the one this selects acts.
  bool printing = false;
  PrintState print;

  // The text page the page-building steps are writing to, and the one on show.
  uint8_t build_page = 0;
  uint8_t shown_page = 0;
  // TIFF: pages built (the last one the RIGHT key may reach is pages_built - 1).
  uint8_t pages_built = 1;

  // The toolkit the boxes are drawn with when the run has none of its own (the start-up
  // code makes one before the first picture; a test that calls the pages directly may not).
  std::unique_ptr<ui::Toolkit> own_toolkit;
};

}  // namespace viewer
