#pragma once
// The terminal frontend (ncursesw): text modes drawn into the terminal, code page 437 as
// Unicode, 16 colours (8 and bold where the terminal has only 8), the mouse as text cells.
// A graphics mode shows one line saying so. Real time; an idle program sleeps in the
// terminal's input wait instead of spinning a core.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/host/frontend.h"
#include "platform/machine.h"

namespace pc {

class TerminalFrontend : public Frontend {
 public:
  explicit TerminalFrontend(Machine& m);
  ~TerminalFrontend() override;
  TerminalFrontend(const TerminalFrontend&) = delete;
  TerminalFrontend& operator=(const TerminalFrontend&) = delete;

  // Takes over the terminal. Returns an error line (empty on success).
  std::string open() override;
  // Attaches itself, runs fn, gives the terminal back; 0 or the status of a HostStop.
  int run(const std::function<void()>& fn) override;
  const std::string& stderr_text() const override { return stderr_text_; }

  void before_poll(Hardware& hw, PollKind kind) override;
  void on_idle(Hardware& hw, bool clock_was_read) override;
  void on_time_wait(Hardware& hw) override;

 private:
  void draw();
  void read_input(int wait_ms);
  void close();

  Machine& m_;
  bool open_ = false;
  bool mouse_down_[2] = {false, false};
  std::string stderr_text_;
  std::chrono::steady_clock::time_point last_draw_{};
};

}  // namespace pc
