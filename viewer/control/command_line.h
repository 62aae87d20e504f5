#pragma once
// The command tail: a picture name or wildcard, then switches, each after a slash.
#include <string_view>

#include "viewer/core/control_state.h"

namespace viewer {

struct Viewer;

enum class ParseEnd : uint8_t {
  Done,         // the switches are filled in
  Help,         // /?: the help pages
  About,        // /i: the about screen
  NameTooLong,  // the name does not fit its buffer
};

// Parses `tail` into `s`, which starts as the caller left it (all 0 at program start; the
// fade counts go on from earlier digits, as a repeated /f does). Stops at /? and /i.
ParseEnd parse_command_tail(std::string_view tail, ViewerSwitches& s);

// Parses the process's command tail into v.control.switches. Does not return for /?, /i
// and a name too long for its buffer: they end in show_fatal_message.
void parse_command_line(Viewer& v);

}  // namespace viewer
