#pragma once
// One host session before it runs: the machine the options describe, its drives mounted,
// the programs installed in C:\ and the DOS runs to make. Every frontend's run starts here.
//
// C: is the current folder unless --drive names it. A batch file given by host path runs
// from its own folder as DOS's current drive and directory; C: stays the current folder when
// the batch file lies inside it (the C:\ lines tam saves name files there), else its own
// folder is C:.
#include <memory>
#include <string>
#include <vector>

#include "platform/host/app_spec.h"
#include "platform/host/host_options.h"
#include "platform/machine.h"

namespace pc {

struct HostSession {
  std::unique_ptr<Machine> machine;
  std::string script;                // the --script text; empty without one
  std::string program_path;          // "C:\PIXORAM.EXE"
  std::vector<std::string> tails;    // one run of the program per command tail, or
  std::string batch;                 // the DOS path of the --batch file, run instead
  std::string subject;               // what is shown, for the window's title
};

// Builds, mounts, installs and makes the runs, in that order, with real time or (for a run
// without a display) virtual time. Returns a host problem line (empty on success).
std::string prepare_session(const AppSpec& spec, const HostOptions& opt, TimeMode time,
                            HostSession& session);

}  // namespace pc
