#include "platform/host/app.h"

#include <unistd.h>

#include <iostream>

#include "platform/host/host_run.h"
#include "platform/host/terminal.h"
#include "platform/host/window.h"

namespace pc {

int host_main(int argc, char** argv, const AppSpec& spec) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  HostOptions opt;
  if (std::string e = parse_host_options(args, spec, opt); !e.empty()) return host_problem(spec, e);
  if (opt.help) {
    std::cout << host_help_text(spec);
    return 0;
  }
  if (opt.version) {
    std::cout << host_version_text(spec);
    return 0;
  }
  const DisplayDecision d = choose_display(opt, display_available(), isatty(0) && isatty(1));
  if (!d.error.empty()) return host_problem(spec, d.error);
  HostSession session;
  const TimeMode time = d.display == DisplayChoice::None ? TimeMode::Virtual : TimeMode::Real;
  if (std::string e = prepare_session(spec, opt, time, session); !e.empty())
    return host_problem(spec, e);
  std::string error;
  std::unique_ptr<Frontend> fe = make_frontend(d.display, spec, opt, session, error);
  if (!fe) return host_problem(spec, error);
  const int status = run_session(spec, opt, d.display, session, *fe);
  // The terminal chosen for want of a display: said once, after the run, and only when
  // it drew a graphics screen, the one thing a window would have shown better.
  if (auto* t = dynamic_cast<TerminalFrontend*>(fe.get()); t && t->drew_graphics() && !d.note.empty())
    std::cerr << spec.name << ": " << d.note << std::endl;
  return status;
}

}  // namespace pc
