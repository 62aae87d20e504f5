/*
 * Builds the batch commands' messages and shows them over whatever is already on screen. An error
 * value is turned into box position and text, which is then drawn, waited on and closed. Messages,
 * stock notices and the overwrite question all go through one wrapper that switches the toolkit's
 * save level, so callers need not know whether a box is open. The toolkit in the manager state is
 * shared by all of these.
 */
#include "manager/batch/batch_boxes.h"

#include <algorithm>

#include "shared/ui/input.h"

namespace manager::batch {

namespace {
constexpr uint8_t kDesktopCharacter = 0xB0;

// Runs fn on the second save level when a box is open on the first, so that the open box
// and what lies under it both come back intact.
template <class F>
void above_open_box(ManagerState& s, F&& fn) {
  // When the second level is already in use it stays in use, so a nested call changes nothing.
  const bool before = s.tk.second_level;
  if (!before && s.tk.box_open()) s.tk.second_level = true;
  // The destructor puts the old level back even when fn leaves by an exception.
  struct Restore {
    ui::Toolkit& tk;
    bool level;
    ~Restore() { tk.second_level = level; }
  } restore{s.tk, before};
  fn();
}
}  // namespace

MessageBox save_error_box(SaveError e) {
  using ui::BoxKind;
  switch (e) {
    case SaveError::NameTooLong:
      return {{.left = 25, .top = 7, .kind = BoxKind::Error},
              {"       Error !", " ", " File name too long ", " ", "    Press any key"}};
    case SaveError::PathNotFound:
      return {{.left = 25, .top = 7, .kind = BoxKind::Error},
              {"        Error !", " ", "  Path not found for", "  Destination of file",
               " Enter valid path name ", " ", "    Press any key"}};
    case SaveError::CannotCreate:
      return {{.left = 25, .top = 7, .kind = BoxKind::Error},
              {"        Error !", " ", "  Can't create file", " on destination drive ", " ",
               "    Press any key"}};
    case SaveError::NoRoom:
      return {{.left = 23, .top = 7, .kind = BoxKind::Error},
              {"         Error !", " ", " No room on destination", "     drive for file", " ",
               "     Press any key"}};
  }
  // Reached only by a value outside the enumerators; a new SaveError needs its own case, or its
  // box comes out empty.
  return {};
}

void show_message(ManagerState& s, const MessageBox& box) {
  above_open_box(s, [&] {
    s.tk.input.hide_pointer();
    s.tk.show_box(box.params, box.text);
    s.tk.wait_any_input_and_close_with_pointer();
  });
}

void show_save_error(ManagerState& s, SaveError e) { show_message(s, save_error_box(e)); }

void show_notice_above(ManagerState& s, ui::Notice n) {
  above_open_box(s, [&] { ui::show_notice(s.tk, n); });
}

void repaint_rows_1_and_2(ManagerState& s) {
  const uint8_t a = s.tk.slot(ui::slot::kMainScreen);
  s.tk.input.hide_pointer();
  // Columns 0 to 78 are filled; column 79 keeps its contents.
  for (uint8_t r = 1; r <= 2; ++r)
    for (uint8_t c = 0; c < 79; ++c) s.tk.write_cell(r, c, a, kDesktopCharacter);
  s.tk.input.show_pointer();
}

bool ask_replace(ManagerState& s, std::string_view path) {
  ui::ConfirmBox box;
  box.box = {.left = 24, .top = 6, .kind = ui::BoxKind::Warning};
  box.text = {"        Warning !",
              " ",
              " ",
              " ",
              "  File already exist's ",
              " ",
              "       Overwrite ?",
              " ",
              "    OK       CANCEL"};
  box.buttons = {ui::ConfirmButton{" OK ", 16, 29, 29, 32, 40},
                 ui::ConfirmButton{" CANCEL ", 16, 38, 38, 45, 29}};
  const std::string name(file_part(path));
  box.decorate = [&s, name] {
    // Centres the name about column 37: 12 characters start at column 31, and anything past 30 is
    // cut.
    const uint8_t n = static_cast<uint8_t>(std::min<std::size_t>(name.size(), 30));
    s.tk.write_text(10, static_cast<uint8_t>(37 - n / 2), s.tk.slot(ui::slot::kWarningBox),
                    std::string_view(name).substr(0, n));
  };
  box.wait_release_first = true;
  bool ok = false;
  // The wrapper returns nothing, so the answer comes out through ok; any result but kConfirmed
  // counts as a refusal.
  above_open_box(s, [&] { ok = s.tk.confirm_box(box) == ui::kConfirmed; });
  return ok;
}

std::optional<uint32_t> find_file_size(pc::Machine& m, std::string_view pattern,
                                       uint16_t attributes, uint16_t& error) {
  // Only the first match counts. An empty file gives 0, which is still a value, so callers must
  // test the optional and not the number.
  const auto found = find_first_file(m, pattern, attributes, error);
  if (!found) return std::nullopt;
  return found->size;
}

}  // namespace manager::batch
