#pragma once
// The critical-error handler (INT 24h) and its error window, in both programs. Instead of
// DOS's prompt the user gets a framed window naming the error, the failing drive or
// device, DOS's extended error with its class, recommended action and location, and only
// the answers DOS allows, as buttons (Retry, Terminate, Return = fail). "R" shows the
// registers of the failed call.
//
// Use:
//   doserror::CriticalErrorWindow cew(toolkit, settings);   // one per program run
//   cew.install();                                          // at start-up
// The viewer also sets the context flags around its picture file accesses and calls
// report_error_directly() when a picture cannot be opened.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "shared/ui/toolkit.h"

namespace doserror {

// The registers as a snapshot routine took them just before a direct report.
struct RegisterSnapshot {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, di = 0, si = 0, bp = 0, sp = 0;
  uint16_t ds = 0, es = 0, ss = 0, cs = 0, ip = 0, flags = 0;
};

struct CriticalErrorSettings {
  // The viewer's copy (program name PIXORAM, fixed colours, text-mode switch and restore,
  // context overrides, no mouse) or the manager's (TAM, Error Box colours, entry rules).
  bool viewer = false;
  // Ends the program on Terminate; must not return. The viewer marks its slide show as not
  // running and leaves through exit_viewer; the manager runs its exit. When empty the
  // handler answers Terminate to DOS, which ends the process.
  std::function<void()> terminate;
  // Viewer: the video mode found at start-up, set again when the window closes.
  uint8_t startup_video_mode = 3;
};

// The concrete choices behind the two programs' windows, taken from
// CriticalErrorSettings::viewer.
struct CriticalStyle {
  bool viewer_texts = false;      // PIXORAM in the buttons and actions, else TAM
  bool own_colours = false;       // light grey on red (text 7 on 4, frame 7 on 4, fill 4 on 4)
  bool switch_to_text = false;    // set mode 3 for the window, the start-up mode after it
  bool context_overrides = false; // the picture reader's opening / picture-open overrides
  bool entry_rules = false;       // always-show and error state; close an open box first
  bool mouse = false;             // the buttons answer the mouse
  bool keeps_error_state = false; // error state 0/1 and the retried flag after an answer

  static CriticalStyle of(bool viewer) {
    if (viewer) return {true, true, true, true, false, false, false};
    return {false, false, false, false, true, true, true};
  }
};

// One button: its 37-character line and the answer it gives.
struct CriticalButton {
  std::string_view line;
  pc::CriticalAnswer answer = pc::CriticalAnswer::Terminate;
};

class CriticalErrorWindow {
 public:
  CriticalErrorWindow(ui::Toolkit& toolkit, CriticalErrorSettings s);

  // Keeps the current INT 24h vector (35h) and installs this window's handler (25h).
  void install();
  // The handler: what DOS calls for a critical error. Returns the answer for AL.
  pc::CriticalAnswer handle(const pc::CriticalError& e);
  // Viewer: the window entered directly, with AH, AL and DI prepared as DOS would and the
  // registers from `snapshot`. Offers Terminate only.
  pc::CriticalAnswer report_error_directly(uint8_t ah, uint8_t al, uint16_t di,
                                           const RegisterSnapshot& snapshot);

  // ---- the viewer's error context (set by the picture reader) ----
  bool opening_override = false;       // opening a picture: Retry and Terminate
  bool picture_open_override = false;  // picture open: Terminate, action entry 5

  // ---- the manager's error state ----
  bool always_show = true;
  uint8_t error_state = 0;  // 0 normal, 1 fail silently / last answer not Retry, 2 deleting
  bool box_closed_by_error = false;
  bool retried = false;

  // ---- what the window shows (kept for the register toggle and for tests) ----
  std::array<std::string, 15> lines;
  std::array<std::string, 3> register_lines;
  std::vector<CriticalButton> buttons;
  bool registers_shown = false;
  pc::InterruptVector previous_vector;

 private:
  // One window: the entry rules, composing the lines, drawing, choosing the button and
  // restoring the screen and the toolkit (the last through a guard, so that an exception
  // passing through leaves the toolkit as it was).
  pc::CriticalAnswer run(const pc::CriticalError& e, bool direct, const RegisterSnapshot* snap);
  // The manager's entry rules; true when the error is to be failed without a window.
  bool enter_quietly();
  // Fills lines, register_lines and buttons for this error.
  void compose(const pc::CriticalError& e, bool direct, const RegisterSnapshot* snap);
  void draw_window();
  // Runs the keyboard and mouse loop; the index of the chosen button. by_ctrl_c: chosen
  // by a Ctrl-C that stays in the keyboard buffer.
  std::size_t choose_button(bool& by_ctrl_c);
  uint8_t text_attribute() const;
  void draw_bar(std::size_t index, bool focused);
  void toggle_registers();

  ui::Toolkit& tk_;
  CriticalErrorSettings settings_;
  CriticalStyle style_;
  bool direct_report_ = false;
  bool ctrl_c_retried_ = false;  // the last window was answered Retry by a Ctrl-C
};

// ---- the tables, looked up by number with their fall-backs ----
std::string_view error_code_text(uint8_t code);
std::string disk_area_line(uint8_t ah, uint8_t drive);  // drive > 25: no letter
std::string_view error_class_line(uint8_t error_class);
std::string action_line(uint8_t action, bool viewer);
std::string_view location_line(uint8_t locus);
std::string_view extended_error_text(uint16_t code);
// The nine flag characters O D I T S Z A P C: the letter when set, "-" when clear.
std::string flags_field(uint16_t flags);
std::array<std::string, 3> format_register_lines(const RegisterSnapshot& r);
// The buttons for the allowed-answer bits (AH & 38h); below DOS 3 Retry and Terminate.
std::vector<CriticalButton> button_set(uint8_t allowed, uint8_t dos_major, bool viewer);

}  // namespace doserror
