#pragma once
// The headless frontend: no display, virtual time, input from a script, screenshots to
// files. Every machine test runs its program through it.
//
// Script events (see script.h) are applied at the program's idle points: it polls the
// keyboard or the mouse, finds nothing, and polls again with nothing in between but reads of
// the clock or the retrace. At one idle point the frontend applies every "shot" and finished
// "ticks" at the head of the script and then at most one input event (a key or a mouse
// move), so the program sees each input on its own. "now key" goes in at the next keyboard
// poll even while the program is busy. A keyboard flush is not where it is meant to land:
// when the program reads it and looks again with nothing shown and the clock not read (a
// drain of DOS 0Bh/07h and BIOS 01h/00h reads before a busy loop), it goes in again at the
// first keyboard look after the screen has changed, or at the next idle point. A mouse event that holds a button down is followed by
// the next mouse event as soon as the program has polled the mouse once more (a held button
// keeps the program busy, so "mouse X Y left" then "mouse X Y none" is a click); any other
// event after it (a shot, a key, ticks, the end of the script) comes at the program's idle
// points as ever, and the looks of a program that waits for the release with the button held
// count as those once it has seen the press a few times (see before_poll). A press
// where the driver's pointer limits keep the pointer from going is no press (host_pointer.h).
//
// Ends of a run (HostStop statuses):
//   0  a --screenshot run (no script) whose shot is written and whose program does not end
//      on Esc: the Esc changed nothing on the screen (a screen that ignores Esc would
//      otherwise be answered for ever), or the virtual time cap came first. The shot was
//      the job; one line says it is saved and why the run ends there;
//   3  the program waits for input that will not come: the script is used up and the
//      program is idle without watching the clock (a timed wait watches the clock and so
//      runs its course first);
//   4  the virtual time cap has passed (a run that never stops). Every answer the frontend
//      gives counts kAnswerTimeNs towards the cap, so a program that takes answer after
//      answer without ever waiting on the clock reaches it too;
//   2  a host problem (a screenshot that cannot be written).
// The message of a status 3 says where the program waited: the first line of text on the
// screen, or the size of the graphics screen, and the script line last applied.
//
// With a screenshot path and no script, the screen is saved at the first idle point and then
// Esc is typed at that and every later idle point until the program ends. With a script as
// well, the screenshot is saved when the script is used up, just before the run ends.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/frontend.h"
#include "platform/host/host_pointer.h"
#include "platform/host/screen_files.h"
#include "platform/host/script.h"
#include "platform/machine.h"

namespace pc {

class HeadlessFrontend : public Frontend {
 public:
  // Parses the script; throws std::invalid_argument("line N: ...") on a bad line.
  HeadlessFrontend(Machine& m, std::string script_text = {}, std::string screenshot_path = {});
  ~HeadlessFrontend() override;

  // Attaches itself, runs fn, detaches; returns 0 when fn returns, or the status of a
  // HostStop (3 = script used up while idle, 4 = virtual time cap).
  int run(const std::function<void()>& fn) override;
  // The one-line messages of the run (each ends in a newline).
  const std::string& stderr_text() const override { return stderr_text_; }
  // Files saved so far, in order.
  std::vector<std::string> shots_taken() const { return shots_; }
  // Script events not yet applied.
  size_t events_left() const { return events_.size() - next_; }

  // What one answer (a key, a mouse event, --screenshot's Esc) counts towards the virtual
  // time cap: about a person's quickest keystroke.
  static constexpr int64_t kAnswerTimeNs = 100'000'000;

  // Saves the screen now: .png the scanout, .txt the text dump. Throws HostStop{2} when
  // the file cannot be written.
  void save_screen(const std::string& path);

  void before_poll(Hardware& hw, PollKind kind) override;
  void on_idle(Hardware& hw, bool clock_was_read) override;
  void on_time_wait(Hardware& hw) override;

 private:
  bool apply_input(Hardware& hw, const ScriptEvent& ev);
  // A keyboard look with a "now" key at the head of the script.
  void now_key_look(Hardware& hw, const ScriptEvent& ev);
  void finish_now_key();
  // Counts one answer towards the time cap and remembers the screen it was given at.
  void answered(Hardware& hw, int script_line);
  [[noreturn]] void stop_waiting(Hardware& hw, const std::string& why);
  // A --screenshot run without a script whose shot is written: the run's job is done.
  bool screenshot_only_done() const { return !have_script_ && screenshot_done_; }

  Machine& m_;
  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
  bool have_script_ = false;
  std::string screenshot_path_;
  bool screenshot_done_ = false;
  bool ticks_started_ = false;
  uint64_t ticks_target_ = 0;
  int64_t answer_time_ns_ = 0;
  bool answer_pending_ = false;   // an answer went in; the next idle point looks at its effect
  uint64_t screen_before_answer_ = 0;
  int last_script_line_ = 0;
  int unread_keys_ = 0;
  int mouse_polls_since_press_ = 0;
  int held_polls_ = 0;  // mouse polls with a button held and no mouse event next
  uint64_t held_clock_reads_ = 0;
  int held_x_ = -1, held_y_ = -1;  // the mouse as those polls found it
  uint8_t held_buttons_ = 0;
  HostPointer pointer_;  // the script's mouse events on their way to the driver
  // The "now" key at the head: not yet put in; put in and not yet read; or read by a flush
  // and waiting to be put in again.
  enum class NowKey : uint8_t { Ready, Offered, Drained };
  static constexpr int kNowKeyOffers = 4;  // flushes in a row that a "now" key outlives
  NowKey now_state_ = NowKey::Ready;
  uint64_t now_screen_ = 0;
  uint64_t now_clock_reads_ = 0;
  int now_offers_ = 0;
  std::string stderr_text_;
  std::vector<std::string> shots_;
};

}  // namespace pc
