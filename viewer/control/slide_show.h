#pragma once
// The wildcard slide show: every picture that matches a name with "*" in its last
// component, one after another, each from a clean state.
#include <string>

namespace viewer {

struct Viewer;

// Thrown by advance_slide_show once the next picture's name is in file_name: the main flow
// catches it and starts that picture afresh, so nothing the previous picture's handling
// left on the stack is resumed. Nothing else may catch it.
struct NextPicture {};

// The first call (start-up) returns, with the first picture's name in file_name for a
// wildcard. Later calls (from exit_viewer) throw NextPicture while pictures remain; they
// return only when a Ctrl-C waiting in the keyboard has stopped the show. The end of the
// show and a wildcard matching nothing end in show_fatal_message (errors 0 and 5).
void advance_slide_show(Viewer& v);

// Puts back the command-line values a picture may have changed and clears every
// subsystem's per-picture state.
void reset_picture_state(Viewer& v);

// True for a name ending in one of the five picture extensions, in any letter case.
bool has_picture_extension(const std::string& name);

}  // namespace viewer
