/*
 * Decides how the machine's screen is shown, then builds the object that shows it. choose_display
 * works only from the options and two facts passed in, and touches no device. Its result goes to
 * make_frontend once the caller has found the error empty and prepared the session.
 */
#include "platform/host/display_choice.h"

#include <stdexcept>

#include "platform/host/headless.h"
#include "platform/host/terminal.h"
#include "platform/host/window.h"

namespace pc {

DisplayDecision choose_display(const HostOptions& opt, bool display_named, bool terminal) {
  DisplayDecision d;
  d.display = opt.display;
  // An explicit choice stays in d.display even when it fails, so only d.error tells failure.
  if (d.display == DisplayChoice::Window && !display_named)
    d.error = "no display for --display=window ($DISPLAY and $WAYLAND_DISPLAY are not set)";
  if (d.display == DisplayChoice::Terminal && !terminal)
    d.error = "--display=terminal needs a terminal on standard input and output";
  if (d.display != DisplayChoice::Default) return d;
  // Tested before the display: --screenshot on a desktop runs headless, while --display=window
  // with --screenshot has already returned above.
  if (!opt.script_path.empty() || !opt.screenshot_path.empty() || !opt.tones_path.empty()) {
    d.display = DisplayChoice::None;
  } else if (display_named) {
    d.display = DisplayChoice::Window;
  } else if (terminal) {
    d.display = DisplayChoice::Terminal;
    d.note = "no display ($DISPLAY is not set): the screen was shown in this terminal, "
             "graphics modes coarsely; a window shows them exactly";
  } else {
    d.display = DisplayChoice::None;
    d.error = "no display ($DISPLAY is not set) and standard output is not a terminal: "
              "nothing could show the screen (see --display, --screenshot, --script)";
  }
  return d;
}

std::unique_ptr<Frontend> make_frontend(DisplayChoice display, const AppSpec& spec,
                                        const HostOptions& opt, HostSession& session,
                                        std::string& error) {
  // The machine must exist by now and outlive the frontend, as HeadlessFrontend's destructor still
  // looks at it.
  Machine& m = *session.machine;
  switch (display) {
    case DisplayChoice::None:
      // The constructor parses the script, so a parse error surfaces here.
      try {
        return std::make_unique<HeadlessFrontend>(m, session.script, opt.screenshot_path);
      } catch (const std::invalid_argument& e) {
        error = "script " + opt.script_path + ": " + e.what();
        return nullptr;
      }
    case DisplayChoice::Window: {
      WindowOptions wo;
      wo.title = spec.name;
      wo.shot_prefix = spec.name;
      return load_window_frontend(window_module_paths(), m, wo, error);
    }
    case DisplayChoice::Terminal:
    // choose_display never returns Default; it is listed beside Terminal and would get the same
    // frontend.
    case DisplayChoice::Default:
      break;
  }
  auto terminal = std::make_unique<TerminalFrontend>(m);
  terminal->set_program_name(spec.name);
  return terminal;
}

}  // namespace pc
