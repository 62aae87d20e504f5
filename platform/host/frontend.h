#pragma once
// What every frontend (window, terminal, headless) does for host_main: open, run the
// programs with itself attached to the machine, and hand back the lines it has for
// standard error. host_main picks one and drives it through this interface alone.
//
// Stopping from outside: a SIGINT or SIGTERM sets a stop request (request_stop); every
// frontend looks for it at the machine's polls and waits and then unwinds the running
// program with a HostStop of status 128 + the signal, the way closing the window does, so
// the programs' own cleanup (an unfinished temporary file removed) runs on the way out.
#include <functional>
#include <string>

#include "platform/hardware/hardware.h"

namespace pc {

class Frontend : public HostHooks {
 public:
  // Gets the display ready. Returns an error line (empty on success).
  virtual std::string open() { return {}; }
  // Attaches itself, runs fn, detaches; 0 when fn returns, else the status of a HostStop.
  virtual int run(const std::function<void()>& fn) = 0;
  // The one-line messages of the run (each ends in a newline).
  virtual const std::string& stderr_text() const = 0;
  // What is being shown (a picture, a DOS command), for the window's title.
  virtual void set_subject(const std::string& subject) { (void)subject; }
};

// The stop request. request_stop is safe to call from a signal handler; the first request
// is kept. stop_signal() is 0 while none was made.
void request_stop(int signal_number);
int stop_signal();
void clear_stop();
// Throws HostStop{128 + signal} when a stop was requested; frontends call it from their
// hooks.
void throw_if_stop_requested();

// Installs handlers for SIGINT and SIGTERM that request a stop; a second signal while the
// first is still being answered ends the process at once (after the terminal is given
// back by the handler set with on_forced_exit). Returns false when they cannot be set.
bool install_stop_signals();
// Called from a second signal before the process ends: must be async-signal-safe.
void on_forced_exit(void (*restore)());
// A file a second signal removes before the process ends: a temporary that would otherwise
// be left half written beside its target. The path is copied; a few slots are kept for the
// whole process. Returns the slot to hand to keep_on_forced_exit once the file is gone or
// has its final name, or -1 when every slot is taken or the path is too long.
int remove_on_forced_exit(const std::string& path);
void keep_on_forced_exit(int slot);

}  // namespace pc
