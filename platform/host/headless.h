#pragma once
// The headless frontend: no display, virtual time, input from a script, screenshots to
// files. Every machine test runs its program through it.
//
// Script events (see script.h) are applied at the program's idle points: it polls the
// keyboard or the mouse, finds nothing, and polls again with nothing in between but reads of
// the clock or the retrace. At one idle point the frontend applies every "shot" and finished
// "ticks" at the head of the script and then at most one input event (a key or a mouse
// move), so the program sees each input on its own. "now key" goes in at the next keyboard
// poll even while the program is busy. A mouse event that holds a button down is followed by
// the next mouse event as soon as the program has polled the mouse once more (a held button
// keeps the program busy, so "mouse X Y left" then "mouse X Y none" is a click).
//
// Ends of a run (HostStop statuses):
//   3  the script is used up and the program is idle without watching the clock (a timed
//      wait watches the clock and so runs its course first);
//   4  the virtual time cap has passed (a run that never stops);
//   2  a host problem (a screenshot that cannot be written).
//
// With a screenshot path and no script, the screen is saved at the first idle point and then
// Esc is typed at that and every later idle point until the program ends. With a script as
// well, the screenshot is saved when the script is used up, just before the run ends.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/screen_files.h"
#include "platform/host/script.h"
#include "platform/machine.h"

namespace pc {

class HeadlessFrontend : public HostHooks {
 public:
  // Parses the script; throws std::invalid_argument("line N: ...") on a bad line.
  HeadlessFrontend(Machine& m, std::string script_text = {}, std::string screenshot_path = {});
  ~HeadlessFrontend() override;

  // Attaches itself, runs fn, detaches; returns 0 when fn returns, or the status of a
  // HostStop (3 = script used up while idle, 4 = virtual time cap).
  int run(const std::function<void()>& fn);
  // The one-line messages of the run (each ends in a newline).
  const std::string& stderr_text() const { return stderr_text_; }
  // Files saved so far, in order.
  std::vector<std::string> shots_taken() const { return shots_; }
  // Script events not yet applied.
  size_t events_left() const { return events_.size() - next_; }
  // Idle points seen so far (for tests of the idle rules).
  uint64_t idle_points() const { return idle_points_; }

  // Saves the screen now: .png the scanout, .txt the text dump. Throws HostStop{2} when
  // the file cannot be written.
  void save_screen(const std::string& path);

  void before_poll(Hardware& hw, PollKind kind) override;
  void on_idle(Hardware& hw, bool clock_was_read) override;

 private:
  bool apply_input(Hardware& hw, const ScriptEvent& ev);

  Machine& m_;
  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
  bool have_script_ = false;
  std::string screenshot_path_;
  bool screenshot_done_ = false;
  bool ticks_started_ = false;
  uint64_t ticks_target_ = 0;
  uint64_t idle_points_ = 0;
  int unread_keys_ = 0;
  int mouse_polls_since_press_ = 0;
  std::string stderr_text_;
  std::vector<std::string> shots_;
};

}  // namespace pc
