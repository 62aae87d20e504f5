/*
 * Describes and shows the message boxes of the file operations, and keeps the critical-error state
 * they work under. The box builders only return descriptions; the showing functions draw them, on
 * the second save level when another box is already open. An operation arms the critical errors
 * before its DOS calls, asks afterwards whether one was refused, and lets the guard object restore
 * the normal state at the end of its scope.
 */
#include "manager/fileops/boxes.h"

#include "manager/fileops/paths.h"
#include "shared/ui/input.h"

namespace manager::fileops {

namespace {
using ui::BoxKind;

BoxSpec at(uint8_t left, uint8_t top, BoxKind kind, ui::MessageText text) {
  BoxSpec b;
  b.params.left = left;
  b.params.top = top;
  b.params.kind = kind;
  b.text = std::move(text);
  return b;
}
}  // namespace

BoxSpec error_box(ErrorBox which, std::string_view file_name) {
  const std::string name = short_name(file_name);
  switch (which) {
    case ErrorBox::SourceTooLong:
      return at(25, 7, BoxKind::Error,
                {"       Error !", " ", "Source path too long", " ", "    Press any key"});
    case ErrorBox::SameFile:
      return at(23, 7, BoxKind::Error,
                {"          Error !", " ", "Source and Destination files", "         the same",
                 " ", "       Press any key"});
    case ErrorBox::NameTooLong:
      return at(25, 7, BoxKind::Error,
                {"       Error !", " ", " File name too long ", " ", "    Press any key"});
    case ErrorBox::BadDestination:
      return at(25, 7, BoxKind::Error,
                {"        Error !", " ", "  Path not found for", "  Destination of file",
                 " Enter valid path name ", " ", "    Press any key"});
    case ErrorBox::TooManySelected:
      return at(24, 7, BoxKind::Warning,
                {"         Warning !", " ", "  Too many files selected ",
                 "  Only one file at a time", " can be moved to a filename", " ",
                 "      Press any key"});
    case ErrorBox::NoRoom:
      // The 35 is the length of the line above the name and 17 is its half; keep them in step when
      // rewording. The box for a failed create pairs 22 and 11 with its last text line in the same
      // way.
      return at(20, 7, BoxKind::Error,
                {"              Error !", " ", "  No room on destination drive for ", " ",
                 name_line(name, 35, 17), " ", "           Press any key"});
    case ErrorBox::CannotCreate:
      return at(25, 7, BoxKind::Error,
                {"        Error !", " ", name_line(name, 22, 11), " ", "  Can't create file",
                 " on destination drive ", " ", "    Press any key"});
    case ErrorBox::CannotOverwrite:
      return at(25, 7, BoxKind::Error,
                {"         Error !", " ", " Can't open destination ", "   file for overwrite",
                 "       operation", " ", "     Press any key"});
    case ErrorBox::SomeFailed:
      return at(25, 7, BoxKind::Error,
                {" Hilighted records were ", "   chosen to be moved", "       but failed", " ",
                 "      Press any key"});
  }
  // Reached only by a value outside the enumeration, which yields a box with no text.
  return {};
}

void show_and_wait(ManagerState& s, const BoxSpec& box) {
  // Drawing, waiting and closing share one call because the save level falls back as soon as it
  // returns; a box must be closed on the level it was opened on.
  above_open_box(s, [&] {
    s.input().hide_pointer();
    s.tk.show_box(box.params, box.text);
    s.input().show_pointer();
    s.tk.wait_any_input_and_close_with_pointer();
  });
}

void show_error(ManagerState& s, ErrorBox which, std::string_view file_name) {
  show_and_wait(s, error_box(which, file_name));
}

ui::ConfirmBox overwrite_box(ManagerState& s, OverwriteQuestion q, std::string_view path) {
  ui::ConfirmBox c;
  c.box.left = 24;
  c.box.top = 6;
  c.box.kind = BoxKind::Warning;
  // Nine lines: the question on rows 8 and 12, the file's name on row 10 and the block's
  // own button labels on row 16, under the buttons drawn over them.
  const bool ro = q == OverwriteQuestion::ReadOnly;
  c.text = {ro ? "  File marked READ ONLY  " : "File already exist's ",
            " ",
            " ",
            " ",
            ro ? "       Overwrite ?" : "      Overwrite ?",
            " ",
            " ",
            " ",
            "    OK       CANCEL"};
  c.buttons[0] = {" OK ", 16, 29, 29, 32, 40};
  c.buttons[1] = {" CANCEL ", 16, 38, 38, 45, 29};
  const std::string name(file_part(path));
  // The name is captured by value because this runs after the function has returned, when the path
  // may be gone. The state is captured by reference and must outlive the box.
  c.decorate = [&s, name] {
    // Centres the name: 10 characters start at column 32, 12 at column 31.
    const auto n = static_cast<int>(name.size());
    s.tk.write_text(10, static_cast<uint8_t>(37 - n / 2), s.tk.slot(ui::slot::kWarningBox), name);
  };
  c.wait_release_first = true;
  return c;
}

bool ask_overwrite(ManagerState& s, OverwriteQuestion q, std::string_view path) {
  const ui::ConfirmBox box = overwrite_box(s, q, path);
  // Any answer but OK counts as a refusal, so the caller leaves the destination alone.
  return above_open_box(s, [&] { return s.tk.confirm_box(box) == ui::kConfirmed; });
}

void repaint_rows_1_and_2(ManagerState& s) {
  const uint8_t attr = s.tk.slot(ui::slot::kMainScreen);
  s.input().hide_pointer();
  // Columns 0 to 78 are painted; column 79 keeps what it shows.
  for (uint8_t r = 1; r <= 2; ++r)
    for (uint8_t c = 0; c < 79; ++c) s.tk.write_cell(r, c, attr, 0xB0);
  s.input().show_pointer();
}

void arm_critical_errors(ManagerState& s) {
  if (!s.critical) return;
  s.critical->always_show = false;
  // Arming again also forgets an earlier refusal, since only state 1 counts as one.
  s.critical->error_state = 2;
}

bool critical_error_refused(const ManagerState& s) {
  // Callers test this before showing their own error box, so that a fault already answered in the
  // critical-error window is not reported twice. Without a window it is false and the ordinary box
  // appears.
  return s.critical && s.critical->error_state == 1;
}

CriticalErrorsRestored::~CriticalErrorsRestored() {
  if (!s_.critical) return;
  // These are fixed values, not the ones found at construction, so a guard nested inside another
  // would disarm the outer operation early.
  s_.critical->always_show = true;
  s_.critical->error_state = 0;
  s_.critical->box_closed_by_error = false;
}

}  // namespace manager::fileops
