#pragma once
// Which frontend shows the machine: the --display choice or the default for this host, and
// the frontend made for it.
//
// Adding a frontend: a class deriving Frontend (frontend.h), a DisplayChoice value, its word
// in take_display (host_options.cpp), when it is the default in choose_display and its
// construction in make_frontend. A frontend that drives its own main loop (a browser's)
// calls parse_host_options and prepare_session itself and runs the session's programs as
// run_session does.
#include <memory>
#include <string>

#include "platform/host/app_spec.h"
#include "platform/host/frontend.h"
#include "platform/host/host_options.h"
#include "platform/host/host_session.h"

namespace pc {

// Where the screen goes when no --display is given: none for scripts, screenshots and
// tone logs; else a window when a display is named; else the terminal when standard input
// and output are one (note says so in one line, after a run that drew a graphics screen);
// else nothing (error says why).
struct DisplayDecision {
  DisplayChoice display = DisplayChoice::None;
  std::string note;   // a line for standard error after the run
  std::string error;  // a host problem: no frontend a person can see
};
DisplayDecision choose_display(const HostOptions& opt, bool display_named, bool terminal);

// The frontend for a decided display (not Default). Null with error set when it cannot be
// made (a bad script, no window module).
std::unique_ptr<Frontend> make_frontend(DisplayChoice display, const AppSpec& spec,
                                        const HostOptions& opt, HostSession& session,
                                        std::string& error);

}  // namespace pc
