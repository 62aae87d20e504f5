// Save Batch: asks for a file name and writes one viewer line per selected right-box
// entry, in selection order.
//
// The file is written whole or not at all: the lines go into a temporary file beside the
// destination, and only when every line is written is the old file moved aside, the new
// one renamed onto its name and the old one deleted. Esc, a full disk, a write error or
// the program being ended leave the old file as it was and no half-written file behind.
#include <string>

#include "manager/batch/batch.h"
#include "manager/batch/batch_boxes.h"
#include "manager/batch/batch_line.h"
#include "manager/core/commands.h"
#include "manager/fileops/boxes.h"
#include "manager/fileops/copy.h"
#include "platform/dos/dos_names.h"
#include "shared/files/replace.h"
#include "shared/ui/input.h"

namespace manager {

namespace batch {

namespace {


// Answers every critical error with Fail while cleanup runs during an unwind, so that
// removing a temporary file can never open a window or end the process a second time.
class QuietCriticalErrors {
 public:
  explicit QuietCriticalErrors(pc::Machine& m) : m_(m), saved_(m.dos.get_vector(0x24)) {
    pc::InterruptVector v;
    v.handler = [](const pc::CriticalError&) { return pc::CriticalAnswer::Fail; };
    m_.dos.set_vector(0x24, v);
  }
  ~QuietCriticalErrors() { m_.dos.set_vector(0x24, saved_); }
  QuietCriticalErrors(const QuietCriticalErrors&) = delete;
  QuietCriticalErrors& operator=(const QuietCriticalErrors&) = delete;

 private:
  pc::Machine& m_;
  pc::InterruptVector saved_;
};

// A temporary file beside the destination; closed and deleted unless it was put in place.
class TemporaryFile {
 public:
  explicit TemporaryFile(pc::Machine& m) : m_(m) {}
  ~TemporaryFile() {
    if (!open_ && path_.empty()) return;
    QuietCriticalErrors quiet(m_);
    discard();
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Creates a new file under a free name beside `destination`; false when none can be made.
  bool create(const std::string& destination) {
    const pc::DosResult r = files::create_temporary(
        m_, destination, [](unsigned n) { return "TAM$" + std::to_string(1000 + n).substr(1) + ".$$$"; },
        1000, path_);
    if (!r.ok()) return false;
    handle_ = r.ax;
    open_ = true;
    return true;
  }
  uint16_t handle() const { return handle_; }
  const std::string& path() const { return path_; }
  bool close() {
    if (!open_) return true;
    open_ = false;
    return m_.dos.close(handle_).ok();
  }
  void discard() {
    close();
    if (!path_.empty()) m_.dos.remove(path_);
    path_.clear();
  }
  // The file now has its final name: nothing to clean up.
  void keep() { path_.clear(); }

 private:
  pc::Machine& m_;
  uint16_t handle_ = 0;
  bool open_ = false;
  std::string path_;
};

enum class Step : uint8_t { Edit, Done };

class SaveBatchRun {
 public:
  explicit SaveBatchRun(ManagerState& s) : s_(s), m_(s.m) {}

  void run() {
    std::string text = current_directory_path(m_);
    if (text.back() != '\\') text.push_back('\\');
    text += "*.bat";
    bool redraw = false;
    for (;;) {
      // The name.
      s_.tk.second_level = false;
      s_.tk.box = {.left = 0, .top = 9, .kind = ui::BoxKind::Edit, .fixed_width = true, .width = 76};
      s_.tk.editor.purpose = ui::EditPurpose::SaveBatch;
      s_.tk.editor.redraw = redraw && s_.tk.box_open();
      s_.tk.editor.options_panel_open = s_.focus.options_panel_open;
      const ui::EditExit exit = s_.tk.edit_line({text});
      s_.tk.editor.redraw = false;
      if (exit != ui::EditExit::Accepted) {
        s_.tk.close_box();
        return;
      }
      text = s_.tk.editor.previous_block().back();
      const std::string name = s_.tk.editor.result();
      redraw = true;
      if (!confirmed()) continue;
      if (save(name) == Step::Done) return;
      redraw = s_.tk.box_open();
    }
  }

 private:
  // " Confirm Save Batch Y/N " blinking on the frame; Esc or N puts the frame back.
  bool confirmed() {
    ui::attention_tone(m_);
    const uint8_t frame = s_.tk.attributes(ui::BoxKind::Edit).frame;
    s_.tk.input.hide_pointer();
    s_.tk.write_text(13, 25, static_cast<uint8_t>(frame | 0x80), " Confirm Save Batch Y/N ");
    s_.tk.input.show_pointer();
    for (;;) {
      const uint8_t c = ui::key::character(s_.tk.input.read_key());
      if (c == 'y' || c == 'Y') return true;
      if (c == 0x1B || c == 'n' || c == 'N') {
        s_.tk.input.hide_pointer();
        for (uint8_t i = 0; i < 29; ++i) s_.tk.write_cell(13, static_cast<uint8_t>(25 + i), frame, 0xC4);
        s_.tk.input.show_pointer();
        return false;
      }
    }
  }

  Step fail(SaveError e) {
    show_save_error(s_, e);
    return Step::Edit;
  }

  Step save(const std::string& name) {
    fileops::CriticalErrorsRestored restore(s_);

    // A wildcard names no single file: refused before any test touches the disk.
    if (name.find_first_of("*?") != std::string::npos) return fail(SaveError::PathNotFound);
    const std::size_t slash = name.rfind('\\');
    if ((slash == std::string::npos ? name.size() : name.size() - slash - 1) > 12)
      return fail(SaveError::NameTooLong);

    // Existence.
    fileops::arm_critical_errors(s_);
    uint16_t err = 0;
    uint32_t old_size = 0;
    bool exists = false;
    auto found = find_file_size(m_, name, 0x06, err);
    if (fileops::critical_error_refused(s_)) return Step::Edit;
    if (found || (err != pc::doserr::kFileNotFound && err != pc::doserr::kNoMoreFiles && err != pc::doserr::kPathNotFound)) {
      s_.tk.close_box();
      repaint_rows_1_and_2(s_);
      if (!ask_replace(s_, name)) return Step::Edit;
      auto again = find_file_size(m_, name, 0x06, err);
      if (!again) return Step::Edit;
      old_size = *again;
      exists = true;
    } else if (err == pc::doserr::kPathNotFound) {
      return fail(SaveError::PathNotFound);
    }

    // Free space on the named drive (or the default one).
    uint8_t drive = 0;
    if (name.size() >= 2 && name[1] == ':') {
      const char l = pc::dosname::to_upper(name[0]);
      if (l >= 'A' && l <= 'Z') drive = static_cast<uint8_t>(l - 'A' + 1);
    }
    const pc::FreeSpace fs = m_.dos.free_space(drive);
    if (fs.sectors_per_cluster == 0xFFFF) return Step::Edit;
    const uint32_t available = static_cast<uint32_t>(fs.sectors_per_cluster) * fs.free_clusters *
                                   fs.bytes_per_sector +
                               old_size;

    // Creatability: a file made only for the test is deleted again.
    fileops::arm_critical_errors(s_);
    const pc::DosResult cr = m_.dos.create_new(name, 0);
    if (cr.ok()) {
      m_.dos.close(cr.ax);
      m_.dos.remove(name);
    } else if (cr.ax != pc::doserr::kFileExists) {
      return fail(SaveError::CannotCreate);
    }

    repaint_rows_1_and_2(s_);
    s_.tk.close_box();
    ui::flush_keyboard(m_);
    s_.tk.input.hide_pointer();

    // The lines, and whether they fit.
    std::string bytes;
    for (uint16_t row : s_.right_box.selection) {
      if (row == 0 || row >= s_.right_box.rows.size()) continue;
      bytes += batch_line(s_.right_box.rows[row], s_.batch[row]);
    }
    if (bytes.size() > available) return fail(SaveError::NoRoom);

    // A read-only file is replaced only when the user says so; its bit goes only when the
    // new file takes its place.
    bool read_only_confirmed = false;
    if (exists) {
      const fileops::ReadOnlyCheck ro = fileops::confirm_read_only(s_, name);
      if (ro == fileops::ReadOnlyCheck::Declined || ro == fileops::ReadOnlyCheck::Failed)
        return Step::Edit;
      read_only_confirmed = ro == fileops::ReadOnlyCheck::Confirmed;
    }

    TemporaryFile temp(m_);
    if (!temp.create(name)) return fail(SaveError::CannotCreate);
    {
      fileops::CopyProgress progress(s_, short_name(file_part(name)), static_cast<uint32_t>(bytes.size()));
      progress.open();
      // A Retry in the critical-error window closed the progress box; it comes back with
      // the bar where it was.
      if (s_.critical) s_.critical->retried = false;
      auto after_dos_call = [&] {
        if (s_.critical && s_.critical->retried) {
          s_.critical->retried = false;
          if (!progress.is_open()) progress.open();
        }
      };
      std::size_t done = 0;
      for (uint16_t row : s_.right_box.selection) {
        if (row == 0 || row >= s_.right_box.rows.size()) continue;
        const std::string line = batch_line(s_.right_box.rows[row], s_.batch[row]);
        if (done + line.size() > available) {
          progress.close();
          return fail(SaveError::NoRoom);
        }
        if (!progress.update(static_cast<uint32_t>(done + line.size()))) {
          fileops::show_copy_stopped(s_);
          progress.close();
          return Step::Edit;
        }
        const auto* p = reinterpret_cast<const uint8_t*>(line.data());
        const pc::DosResult w = m_.dos.write(temp.handle(), {p, line.size()});
        after_dos_call();
        // A short write is a full disk: the file would be cut, so nothing is kept.
        if (!w.ok() || w.ax != line.size()) {
          progress.close();
          return fail(SaveError::NoRoom);
        }
        done += line.size();
      }
      if (!temp.close()) {
        progress.close();
        return fail(SaveError::NoRoom);
      }
      progress.finish();
    }

    // Put it in place: the old file aside, the new one onto its name, the old one gone.
    std::string kept_as;
    if (!files::put_file_in_place(m_, temp.path(), name, read_only_confirmed, &kept_as).ok()) {
      fail(SaveError::CannotCreate);
      if (!kept_as.empty()) fileops::show_kept_as(s_, kept_as);
      return Step::Edit;
    }
    temp.keep();

    s_.tk.input.show_pointer();
    rescan_after_viewer(s_);
    return Step::Done;
  }

  ManagerState& s_;
  pc::Machine& m_;
};

}  // namespace

void save_batch_file(ManagerState& s) { SaveBatchRun(s).run(); }

}  // namespace batch

void save_batch(ManagerState& s) { batch::save_batch_file(s); }

}  // namespace manager
