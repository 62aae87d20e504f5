// Move/Rename: every selected file is copied to the destination and, when all copies are
// done and the user agrees, the sources are deleted. Files whose copy failed stay selected.
#include <algorithm>

#include "manager/boxes/boxes.h"
#include "manager/core/commands.h"
#include "manager/fileops/boxes.h"
#include "manager/fileops/fileops.h"
#include "manager/fileops/paths.h"
#include "shared/ui/input.h"

namespace manager::fileops {

namespace {

constexpr std::size_t kMaxSourcePath = 76;
constexpr uint8_t kFieldWidth = 76;
constexpr uint8_t kPromptRow = 16;
constexpr uint8_t kPromptColumn = 25;

void draw_prompt(ManagerState& s) {
  const auto attr = static_cast<uint8_t>(s.tk.slot(ui::slot::kEditBoxBorder) | 0x80);
  s.input().hide_pointer();
  s.tk.write_text(kPromptRow, kPromptColumn, attr, " Confirm MOVE/RENAME Y/N ");
  s.input().show_pointer();
}

void erase_prompt(ManagerState& s) {
  const uint8_t attr = s.tk.slot(ui::slot::kEditBoxBorder);
  s.input().hide_pointer();
  for (uint8_t i = 0; i < 29; ++i)
    s.tk.write_cell(kPromptRow, static_cast<uint8_t>(kPromptColumn + i), attr, 0xC4);
  s.input().show_pointer();
}

// The failed files become the selection again, found by name: the rows may have moved
// when the deleted sources were taken out and new files came in.
void select_failed(ManagerState& s, const std::vector<std::string>& names) {
  FileBox& box = s.left_box;
  box.selection.clear();
  box.selected_bytes = 0;
  for (const std::string& n : names)
    for (uint16_t r = 1; r <= box.row_count && r < box.rows.size(); ++r)
      if (box.rows[r].name_column() == n && !box.is_selected(r)) {
        box.selection.push_back(r);
        box.selected_bytes += box.rows[r].size();
        break;
      }
}

class Mover {
 public:
  Mover(ManagerState& s, const MoveOptions& o, std::string dir, std::string source)
      : s_(s), m_(s.m), opt_(o), dir_(std::move(dir)), source_(std::move(source)) {}

  // kOperationCancelled sends the user back to the edit box.
  int carry_out(const std::string& typed);

 private:
  int fail(ErrorBox which) {
    show_error(s_, which);
    return kOperationCancelled;
  }

  ManagerState& s_;
  pc::Machine& m_;
  const MoveOptions& opt_;
  std::string dir_;
  std::string source_;
};

int Mover::carry_out(const std::string& typed) {
  CriticalErrorsRestored restore(s_);
  FileBox& box = s_.left_box;
  // DOS takes "/" for "\" in a path; so does every test below.
  std::string dest = typed;
  std::replace(dest.begin(), dest.end(), '/', '\\');
  if (dest.empty()) return fail(ErrorBox::BadDestination);

  if (same_file(m_, dest, source_)) return fail(ErrorBox::SameFile);

  const auto sep = dest.rfind('\\');
  if (sep != std::string::npos ? dest.size() - sep - 1 >= 13 : dest.size() >= 15) {
    ui::error_tone(m_);
    show_error(s_, ErrorBox::NameTooLong);
    ui::flush_keyboard(m_);
    return kOperationCancelled;
  }

  // A directory when anything at all can be searched in it, an empty one included.
  arm_critical_errors(s_);
  uint16_t err = 0;
  find_first_file(m_, join_path(dest, "*.*"), 0x06, err);
  if (critical_error_refused(s_)) return kOperationCancelled;
  const bool to_directory = err != pc::doserr::kPathNotFound;
  // A name that ends in a separator names a directory; one that does not exist is a bad
  // path, not a file to create.
  if (!to_directory && (dest.back() == '\\' || dest.back() == ':'))
    return fail(ErrorBox::BadDestination);

  const std::vector<uint16_t> selection = box.selection;
  if (!to_directory && selection.size() > 1) return fail(ErrorBox::TooManySelected);
  const std::size_t files = to_directory ? selection.size() : 1;

  std::vector<uint16_t> copied, failed;
  for (std::size_t i = 0; i < files; ++i) {
    const uint16_t row = selection[i];
    const std::string name = entry_file_name(box.rows[row]);
    const std::string source = join_path(dir_, name);
    const std::string target = to_directory ? join_path(dest, name) : dest;
    if (target.find("\\\\") != std::string::npos) return fail(ErrorBox::BadDestination);
    // The destination must be a name DOS can create (no wildcards, no bad characters),
    // and must not be the source under another spelling: copying a file onto itself
    // would end with the move deleting the only copy.
    const auto resolved = resolved_path(m_, target);
    if (!resolved || resolved->find_first_of("?*") != std::string::npos)
      return fail(ErrorBox::BadDestination);
    if (same_file(m_, source, target)) return fail(ErrorBox::SameFile);

    arm_critical_errors(s_);
    const auto existing = find_first_file(m_, target, 0x06, err);
    if (critical_error_refused(s_)) return kOperationCancelled;
    if (existing) {
      repaint_rows_1_and_2(s_);
      if (!ask_overwrite(s_, OverwriteQuestion::Exists, target)) return kOperationCancelled;
    } else if (err == pc::doserr::kPathNotFound) {
      return fail(ErrorBox::BadDestination);
    }

    if (copy_one_file(s_, source, target, opt_.observer) == kOperationCancelled)
      failed.push_back(row);
    else
      copied.push_back(row);
  }

  s_.tk.close_box();
  if (!copied.empty()) {
    // Only the copied files are offered for deletion; the failed ones are kept aside and
    // renumbered for the rows the deletion takes out.
    box.selection = copied;
    delete_selected_files(s_, DeleteMode::MoveDelete, &failed);
  }
  std::vector<std::string> failed_names;
  for (uint16_t r : failed)
    if (r < box.rows.size()) failed_names.emplace_back(box.rows[r].name_column());

  rescan_after_viewer(s_);
  select_failed(s_, failed_names);
  draw_rows(s_, box);
  update_thumb(s_, box);
  update_status(s_, box);
  if (!failed.empty()) show_error(s_, ErrorBox::SomeFailed);
  return 0;
}

}  // namespace

void move_selected_files(ManagerState& s, const MoveOptions& options) {
  CriticalErrorsRestored restore(s);
  FileBox& box = s.left_box;
  if (box.selection.empty()) return;
  const std::string dir = current_directory_path(s.m);
  const std::string source = join_path(dir, entry_file_name(box.rows[box.selection.front()]));
  if (source.size() > kMaxSourcePath) {
    show_error(s, ErrorBox::SourceTooLong);
    return;
  }
  Mover mover(s, options, dir, source);

  s.tk.close_box();
  ui::LineEditor& ed = s.tk.editor;
  ed.purpose = ui::EditPurpose::MoveRename;
  ed.source_path = source;
  ed.file_find = false;
  ed.redraw = false;
  ed.options_panel_open = s.focus.options_panel_open;
  const std::string placeholder(1, static_cast<char>(ui::kPlaceholder));
  ui::MessageText block{placeholder, placeholder, placeholder, placeholder, source};

  for (;;) {
    ui::BoxParams p;
    p.left = 0;
    p.top = 8;
    p.kind = ui::BoxKind::Edit;
    p.fixed_width = true;
    p.width = kFieldWidth;
    s.tk.box = p;
    if (s.tk.edit_line(block) != ui::EditExit::Accepted) {
      s.tk.close_box();
      return;
    }
    const std::string typed = ed.result();
    ui::attention_tone(s.m);
    draw_prompt(s);
    bool go = false;
    for (;;) {
      const uint16_t k = s.input().read_key();
      const char c = static_cast<char>(ui::key::character(k));
      if (k == ui::key::kEsc || c == 'n' || c == 'N') break;
      if (c == 'y' || c == 'Y') {
        go = true;
        break;
      }
    }
    block = ed.previous_block();
    if (!go) {
      erase_prompt(s);
      ed.redraw = true;
      continue;
    }
    ed.redraw = false;
    if (mover.carry_out(typed) != kOperationCancelled) {
      s.tk.close_box();
      return;
    }
    s.tk.close_box();
  }
}

}  // namespace manager::fileops

namespace manager {
void move_rename_files(ManagerState& s) { fileops::move_selected_files(s); }
}  // namespace manager
