#include "manager/fileops/copy.h"

#include <array>
#include <cstdio>
#include <span>

#include "manager/fileops/boxes.h"
#include "manager/fileops/paths.h"
#include "shared/files/replace.h"
#include "shared/ui/input.h"

namespace manager::fileops {

namespace {
constexpr std::size_t kPiece = 10000;
constexpr uint8_t kBarAttribute = 0x0E;  // yellow on black, whatever the colour scheme

// While a temporary file is cleaned up after a failure, a second critical error (the disk
// that failed the copy failing the delete too) is answered Fail without a window: the user
// has already answered for this disk.
class QuietCriticalErrors {
 public:
  explicit QuietCriticalErrors(ManagerState& s) : s_(s) {
    if (!s_.critical) return;
    always_show_ = s_.critical->always_show;
    error_state_ = s_.critical->error_state;
    s_.critical->always_show = false;
    s_.critical->error_state = 1;
  }
  ~QuietCriticalErrors() {
    if (!s_.critical) return;
    s_.critical->always_show = always_show_;
    s_.critical->error_state = error_state_;
  }
  QuietCriticalErrors(const QuietCriticalErrors&) = delete;
  QuietCriticalErrors& operator=(const QuietCriticalErrors&) = delete;

 private:
  ManagerState& s_;
  bool always_show_ = true;
  uint8_t error_state_ = 0;
};

class SourceHandle {
 public:
  explicit SourceHandle(pc::Machine& m) : m_(m) {}
  ~SourceHandle() {
    if (open_) m_.dos.close(handle_);
  }
  SourceHandle(const SourceHandle&) = delete;
  SourceHandle& operator=(const SourceHandle&) = delete;
  bool open(std::string_view path) {
    const pc::DosResult r = m_.dos.open(path, 0);
    if (!r.ok()) return false;
    handle_ = r.ax;
    open_ = true;
    return true;
  }
  uint16_t handle() const { return handle_; }

 private:
  pc::Machine& m_;
  uint16_t handle_ = 0;
  bool open_ = false;
};

uint8_t destination_drive(std::string_view destination) {
  if (destination.size() >= 2 && destination[1] == ':') {
    char c = destination[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return static_cast<uint8_t>(c - 'A' + 1);
  }
  return 0;  // the default drive
}

}  // namespace

// ---- progress box ----

CopyProgress::CopyProgress(ManagerState& s, std::string_view file_name, uint32_t total)
    : s_(s), name_(file_name), step_(total / 100 * 4), threshold_(total / 100 * 4) {}

ui::MessageText CopyProgress::text(std::string_view file_name) {
  return {"        Copying file",
          " ",
          name_line(short_name(file_name), 27, 13),
          " ",
          " " + std::string(25, '\xB1') + " ",
          " ",
          "     'ESC' Abort Copy"};
}

void CopyProgress::draw_cell(uint8_t column) {
  s_.tk.write_cell(kBarRow, column, kBarAttribute, 0xDB);
}

void CopyProgress::open() {
  s_.input().hide_pointer();
  ui::BoxParams p;
  p.left = 23;
  p.top = 6;
  p.kind = ui::BoxKind::Message;
  s_.tk.show_box(p, text(name_));
  for (uint8_t c = kBarStart; c < column_; ++c) draw_cell(c);
  open_ = true;
}

bool CopyProgress::is_open() const { return open_ && s_.tk.box_open(); }

bool CopyProgress::update(uint32_t done) {
  if (s_.input().key_waiting()) {
    const uint16_t k = s_.input().read_key();
    if (ui::key::character(k) == 0x1B) return false;
  }
  while (done >= threshold_ && column_ < kBarEnd) {
    s_.input().hide_pointer();
    draw_cell(column_);
    ++column_;
    threshold_ += step_;
  }
  return true;
}

void CopyProgress::finish() {
  ui::flush_keyboard(s_.m);
  ui::wait_ticks(s_.m, 5);
  close();
}

void CopyProgress::close() {
  if (is_open()) s_.tk.close_box(true);
  open_ = false;
}

void show_copy_stopped(ManagerState& s) {
  BoxSpec b;
  b.params.left = 23;
  b.params.top = 9;
  b.params.kind = ui::BoxKind::Warning;
  b.text = {"   Copy stopped by user", " Press any key to continue "};
  show_and_wait(s, b);
  ui::flush_keyboard(s.m);
}

// ---- read-only destination ----

ReadOnlyCheck confirm_read_only(ManagerState& s, std::string_view path) {
  const pc::DosResult a = s.m.dos.get_attributes(path);
  if (!a.ok()) {
    if (a.ax == pc::doserr::kFileNotFound || a.ax == pc::doserr::kNoMoreFiles) return ReadOnlyCheck::Writable;
    if (!critical_error_refused(s)) show_error(s, ErrorBox::CannotOverwrite);
    return ReadOnlyCheck::Failed;
  }
  if (!(a.ax & 0x01)) return ReadOnlyCheck::Writable;
  if (!ask_overwrite(s, OverwriteQuestion::ReadOnly, path)) return ReadOnlyCheck::Declined;
  return ReadOnlyCheck::Confirmed;
}

void show_kept_as(ManagerState& s, std::string_view path) {
  BoxSpec b;
  b.params.left = 24;
  b.params.top = 9;
  b.params.kind = ui::BoxKind::Error;
  b.text = {" The old file is kept as ", name_line(short_name(file_part(path)), 25, 12)};
  show_and_wait(s, b);
}

// ---- the temporary file ----

ReplacementFile::~ReplacementFile() {
  // Runs on every way out, an exception that ends the program included; a cleanup that
  // fails must not end it a second time.
  try {
    discard();
  } catch (...) {
  }
}

pc::DosResult ReplacementFile::create(std::string_view destination) {
  discard();
  destination_.assign(destination);
  const pc::DosResult r = files::create_temporary(
      s_.m, destination,
      [](unsigned n) {
        std::array<char, 16> name{};
        std::snprintf(name.data(), name.size(), "TAM$%04X.TMP", n);
        return std::string(name.data());
      },
      0x1000, temp_);
  if (r.ok()) {
    handle_ = r.ax;
    open_ = true;
    active_ = true;
  }
  return r;
}

pc::DosResult ReplacementFile::commit(bool read_only_confirmed, std::string* kept_as) {
  if (!active_) return {true, 6};
  if (open_) {
    s_.m.dos.close(handle_);
    open_ = false;
  }
  const pc::DosResult r = files::put_file_in_place(s_.m, temp_, destination_, read_only_confirmed, kept_as);
  if (!r.ok()) {
    discard();
    return r;
  }
  active_ = false;
  return r;
}

void ReplacementFile::discard() {
  if (!open_ && !active_) return;
  QuietCriticalErrors quiet(s_);
  if (open_) {
    s_.m.dos.close(handle_);
    open_ = false;
  }
  if (active_) {
    s_.m.dos.remove(temp_);
    active_ = false;
  }
}

// ---- one file ----

int copy_one_file(ManagerState& s, std::string_view source, std::string_view destination,
                  const CopyObserver& observer) {
  pc::Machine& m = s.m;
  repaint_rows_1_and_2(s);

  const pc::FreeSpace fs = m.dos.free_space(destination_drive(destination));
  if (fs.sectors_per_cluster == 0xFFFF) return kOperationCancelled;
  const uint32_t free_bytes = uint32_t{fs.sectors_per_cluster} * fs.free_clusters *
                              fs.bytes_per_sector;

  uint16_t err = 0;
  const auto found = find_first_file(m, source, 0x06, err);
  if (!found) return kOperationCancelled;
  const uint32_t size = found->size;
  const std::string name(file_part(destination));

  // The new file is written beside an existing destination, which goes only when the copy
  // is complete: the whole size must fit in the space that is free now.
  if (size > free_bytes) {
    show_error(s, ErrorBox::NoRoom, name);
    return kOperationCancelled;
  }

  bool read_only_confirmed = false;
  switch (confirm_read_only(s, destination)) {
    case ReadOnlyCheck::Writable:
      break;
    case ReadOnlyCheck::Confirmed:
      read_only_confirmed = true;
      break;
    case ReadOnlyCheck::Declined:
    case ReadOnlyCheck::Failed:
      return kOperationCancelled;
  }

  ReplacementFile out(s);
  if (!out.create(destination).ok()) {
    if (!critical_error_refused(s)) show_error(s, ErrorBox::CannotCreate, name);
    return kOperationCancelled;
  }

  SourceHandle in(m);
  if (!in.open(source)) return kOperationCancelled;

  s.tk.close_box(true);
  ui::flush_keyboard(m);
  s.input().hide_pointer();
  CopyProgress progress(s, name, size);
  progress.open();

  // A Retry in the critical-error window closed the progress box; it comes back with the
  // bar where it was.
  if (s.critical) s.critical->retried = false;
  auto after_dos_call = [&] {
    if (s.critical && s.critical->retried) {
      s.critical->retried = false;
      if (!progress.is_open()) progress.open();
    }
  };

  std::vector<uint8_t> buffer(kPiece);
  uint32_t copied = 0;
  bool complete = false;
  bool stopped = false;
  for (;;) {
    const pc::DosResult r = m.dos.read(in.handle(), buffer);
    after_dos_call();
    if (!r.ok()) break;
    const uint16_t n = r.ax;
    if (uint64_t{copied} + n > size) break;  // the file grew since it was measured
    copied += n;
    if (!progress.update(copied)) {
      stopped = true;
      break;
    }
    if (n > 0) {
      const pc::DosResult w =
          m.dos.write(out.handle(), std::span<const uint8_t>(buffer.data(), n));
      after_dos_call();
      if (!w.ok() || w.ax != n) break;  // an error, or a full disk
    }
    if (observer) observer(copied);
    if (n < kPiece) {
      complete = copied == size;
      break;
    }
  }

  if (stopped) show_copy_stopped(s);
  if (complete)
    progress.finish();
  else
    progress.close();
  s.input().show_pointer();
  if (!complete) {
    out.discard();
    return kOperationCancelled;
  }
  // A moved or renamed file keeps its date and time, as DOS's own COPY keeps them: for a
  // folder of pictures they are often the only record of when each was taken. DOS writes
  // them into the directory entry when the new file is closed, before it takes its name.
  uint16_t time = 0, date = 0;
  if (m.dos.get_file_date_time(in.handle(), time, date).ok())
    m.dos.set_file_date_time(out.handle(), time, date);
  std::string kept_as;
  if (!out.commit(read_only_confirmed, &kept_as).ok()) {
    if (!critical_error_refused(s)) show_error(s, ErrorBox::CannotOverwrite);
    if (!kept_as.empty()) show_kept_as(s, kept_as);
    return kOperationCancelled;
  }
  return 0;
}

}  // namespace manager::fileops
