#pragma once
// The run of a prepared session on one frontend: the programs one after another (or the
// batch file), their standard output where it belongs, the lines for standard error, the
// tone log, and the exit status host_main returns.
#include <string>

#include "platform/host/app_spec.h"
#include "platform/host/frontend.h"
#include "platform/host/host_options.h"
#include "platform/host/host_session.h"

namespace pc {

// Exit status for a problem on the host side (bad option, no display, unreadable mount or
// script, a file that cannot be written).
constexpr int kHostProblem = 2;

// Says a host problem on standard error in one line ("pixoram: ...") and returns
// kHostProblem.
int host_problem(const AppSpec& spec, const std::string& line);

// Opens fe and runs the session on it; returns the exit status.
int run_session(const AppSpec& spec, const HostOptions& opt, DisplayChoice display,
                HostSession& session, Frontend& fe);

}  // namespace pc
