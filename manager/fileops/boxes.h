#pragma once
// The message boxes of the file operations: the error and warning boxes that wait for a
// key or a click, the OK/CANCEL overwrite questions, and the critical-error state the
// operations set around their DOS calls.
#include <string_view>

#include "manager/core/state.h"
#include "shared/ui/toolkit.h"

namespace manager::fileops {

enum class ErrorBox : uint8_t {
  SourceTooLong,
  SameFile,
  NameTooLong,
  BadDestination,    // "Path not found for" / "Destination of file"
  TooManySelected,   // several files to one name (a warning)
  NoRoom,            // names the file
  CannotCreate,      // names the file
  CannotOverwrite,
  SomeFailed,        // "Hilighted records were" ...
};

struct BoxSpec {
  ui::BoxParams params;
  ui::MessageText text;
};

// The box's place, kind and lines, the file's 8.3 name written into its name line.
BoxSpec error_box(ErrorBox which, std::string_view file_name = {});

// Draws a box and waits for a key or a click (showing the pointer first, and after a
// click waiting until every button is up), then closes it. When a box is open on the
// first save level (the edit box, the progress box) the message opens above it on the
// second, so that box and what lies under it both come back intact.
void show_and_wait(ManagerState& s, const BoxSpec& box);
void show_error(ManagerState& s, ErrorBox which, std::string_view file_name = {});

// Runs fn with the toolkit on the second save level when a box is open on the first.
template <class F>
auto above_open_box(ManagerState& s, F&& fn) {
  struct Level {
    ui::Toolkit& tk;
    bool before;
    ~Level() { tk.second_level = before; }
  } level{s.tk, s.tk.second_level};
  if (!s.tk.second_level && s.tk.box_open()) s.tk.second_level = true;
  return fn();
}

// The two-button questions before a file is replaced (kind 3 at column 24, row 6, the
// file's name on row 10, " OK " and " CANCEL " on row 16). True for OK.
enum class OverwriteQuestion : uint8_t { Exists, ReadOnly };
ui::ConfirmBox overwrite_box(ManagerState& s, OverwriteQuestion q, std::string_view path);
bool ask_overwrite(ManagerState& s, OverwriteQuestion q, std::string_view path);

// Paints rows 1 and 2 (79 cells each) with the desktop character in the Main screen colour.
void repaint_rows_1_and_2(ManagerState& s);

// ---- the critical-error state (the manager's copy of the window) ----
// Before a test or a copy: always-show cleared and error state 2, so that a critical
// error closes any open box and shows the window; an answer other than Retry then sets
// the error state to 1.
void arm_critical_errors(ManagerState& s);
// True when, since arming, a critical error was answered with something other than Retry.
bool critical_error_refused(const ManagerState& s);
// Puts always-show back and the error state to 0 when the operation ends, by any path.
class CriticalErrorsRestored {
 public:
  explicit CriticalErrorsRestored(ManagerState& s) : s_(s) {}
  ~CriticalErrorsRestored();
  CriticalErrorsRestored(const CriticalErrorsRestored&) = delete;
  CriticalErrorsRestored& operator=(const CriticalErrorsRestored&) = delete;

 private:
  ManagerState& s_;
};

}  // namespace manager::fileops
