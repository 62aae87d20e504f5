// Handles, file functions, attributes and find first/next.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/dos_internal.h"
#include "platform/dos/dos_names.h"
#include "platform/machine.h"

namespace pc {

using namespace dosk;

namespace {

OpenFile* handle_of(Dos::State& s, uint16_t h) {
  if (h >= s.files.size() || !s.files[h].used) return nullptr;
  return &s.files[h];
}

// A free handle for the current process (error kTooManyFiles when its table is full).
std::optional<uint16_t> new_handle(Dos::State& s) {
  const uint16_t psp = current_psp(s);
  int in_use = 0;
  for (size_t h = 0; h < s.files.size(); ++h)
    if (s.files[h].used && (h < 5 || s.files[h].owner_psp == psp)) ++in_use;
  if (in_use >= kMaxHandles) return std::nullopt;
  for (size_t h = 5; h < s.files.size(); ++h)
    if (!s.files[h].used) return static_cast<uint16_t>(h);
  if (s.files.size() >= 255) return std::nullopt;
  s.files.emplace_back();
  return static_cast<uint16_t>(s.files.size() - 1);
}

// A handle on a character device instead of a file.
DosResult open_device(Dos::State& s, const DeviceName& d, uint8_t access) {
  auto h = new_handle(s);
  if (!h) return fail(s, kTooManyFiles);
  OpenFile f;
  f.used = true;
  f.access = access;
  f.device = d.device;
  f.port = d.port;
  f.header = d.header;
  f.owner_psp = current_psp(s);
  s.files[*h] = std::move(f);
  return DosResult{false, *h};
}

// The device the last part of a resolved path names, if any.
std::optional<DeviceName> device_of(const Resolved& r) {
  if (r.path.parts.empty()) return std::nullopt;
  return device_named(r.path.parts.back());
}

// The machine has no serial ports: AUX and COMn time out on every character, which DOS
// reports as a device that is not ready, until the handler says Fail.
DosResult serial_failure(Machine& m, Dos::State& s, uint16_t handle, bool write, size_t count) {
  const uint16_t header = s.files[handle].header;
  const uint16_t ax = write ? 0x4000 : 0x3F00;
  while (critical_device(m, s, header, 2, write, ax, handle, static_cast<uint16_t>(count)) ==
         Outcome::Retry) {
  }
  return fail(s, kFailOnInt24);
}

int open_flags(uint8_t access, bool media_ro) {
  if (access == 0 || media_ro) return O_RDONLY;
  return access == 1 ? O_WRONLY : O_RDWR;
}

// Find record layout in the DTA: 00h drive, 01h-0Bh pattern in FCB form, 0Ch attributes,
// 0Dh entry count, 0Fh search number; then 15h attribute, 16h time, 18h date, 1Ah size,
// 1Eh name.
void write_found(Memory& mem, uint32_t dta, const FoundEntry& e) {
  mem.write8(dta + 0x15, e.attributes);
  mem.write16(dta + 0x16, e.time);
  mem.write16(dta + 0x18, e.date);
  mem.write32(dta + 0x1A, e.size);
  for (uint32_t i = 0; i < 13; ++i) mem.write8(dta + 0x1E + i, static_cast<uint8_t>(e.dos_name[i]));
}

FoundEntry found_entry(std::string_view dos_name, uint8_t attributes, uint16_t time,
                       uint16_t date, uint32_t size) {
  FoundEntry f;
  for (size_t i = 0; i < dos_name.size() && i < 12; ++i) f.dos_name[i] = dos_name[i];
  f.attributes = attributes;
  f.time = time;
  f.date = date;
  f.size = size;
  return f;
}

FoundEntry found_entry(const DirEntry& e) {
  return found_entry(e.dos_name, e.attributes, e.time, e.date, e.size);
}

// Gives the host file a DOS date and time as its modification time (its access time stays).
bool stamp_host_file(int fd, uint16_t date, uint16_t time) {
  struct timespec times[2] {};
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = host_time(date, time);
  return ::futimens(fd, times) == 0;
}

// At close: what 5701h set outlasts the writes made since.
void apply_stamp(const OpenFile& f) {
  if (f.stamp && f.fd >= 0) stamp_host_file(f.fd, f.stamp_date, f.stamp_time);
}

}  // namespace

namespace dosk {

void close_process_files(Dos::State& s, uint16_t psp) {
  for (size_t h = 5; h < s.files.size(); ++h) {
    OpenFile& f = s.files[h];
    if (f.used && f.owner_psp == psp) {
      apply_stamp(f);
      if (f.fd >= 0) ::close(f.fd);
      f = OpenFile{};
    }
  }
}

}  // namespace dosk

// ---- Opening, creating, deleting ----

DosResult Dos::open(std::string_view path, uint8_t mode) {
  m_.hw.activity.work();
  const uint8_t access = mode & 7;
  if (access > 2) return fail(*s_, kBadAccess);
  const uint16_t ax = static_cast<uint16_t>(0x3D00 | mode);
  begin_call(m_, *s_, ax, 0, 0, 0, path);
  uint16_t err = 0;
  auto r = resolve(m_, *s_, path, ax, err);
  if (!r) return fail(*s_, err);
  if (auto d = device_of(*r)) return open_device(*s_, *d, access);
  if (r->path.parts.empty() || !r->entry) return fail(*s_, kFileNotFound);
  if (r->entry->directory) return fail(*s_, kAccessDenied);
  if (access != 0 && (r->entry->builtin || (r->entry->attributes & 0x01)))
    return fail(*s_, kAccessDenied);
  auto h = new_handle(*s_);
  if (!h) return fail(*s_, kTooManyFiles);
  OpenFile f;
  f.used = true;
  f.access = access;
  f.drive = r->path.drive;
  f.owner_psp = current_psp(*s_);
  if (r->entry->builtin) {
    f.builtin = true;
  } else {
    f.host_path = r->host_path();
    f.media_read_only = media_read_only(m_, *s_, f.drive);
    f.fd = ::open(f.host_path.c_str(), open_flags(access, f.media_read_only) | O_CLOEXEC);
    if (f.fd < 0) {
      if (errno == EACCES || errno == EPERM || errno == EISDIR || errno == EROFS)
        return fail(*s_, kAccessDenied);
      if (errno == EMFILE || errno == ENFILE) return fail(*s_, kTooManyFiles);
      return fail(*s_, kFileNotFound);
    }
  }
  const std::string opened = f.host_path;
  s_->files[*h] = std::move(f);
  if (access == 0 && !opened.empty() && opened_sink) opened_sink(opened);
  return DosResult{false, *h};
}

namespace {

DosResult create_file(Machine& m, Dos::State& s, std::string_view path, uint16_t attributes,
                      bool exclusive) {
  m.hw.activity.work();
  const uint16_t ax = exclusive ? 0x5B00 : 0x3C00;
  begin_call(m, s, ax, 0, attributes, 0, path);
  if (attributes & 0x18) return fail(s, kAccessDenied);
  uint16_t err = 0;
  auto r = resolve(m, s, path, ax, err);
  if (!r) return fail(s, err);
  if (r->path.parts.empty()) return fail(s, kPathNotFound);
  // Creating a device's name opens the device: nothing appears on the disk.
  if (auto d = device_of(*r)) return open_device(s, *d, 2);
  // A typed name with bytes of 80h and up would become a host name that no listing shows
  // under the same DOS name, so the file could never be opened again by that name.
  for (char ch : r->path.parts.back())
    if (static_cast<unsigned char>(ch) >= 0x80) return fail(s, kAccessDenied);
  if (r->entry) {
    if (exclusive) return fail(s, kFileExists);
    if (r->entry->directory || r->entry->builtin || (r->entry->attributes & 0x01))
      return fail(s, kAccessDenied);
  }
  if (uint16_t e = ensure_writable(m, s, r->path.drive, 2, ax)) return fail(s, e);
  auto h = new_handle(s);
  if (!h) return fail(s, kTooManyFiles);
  OpenFile f;
  f.used = true;
  f.access = 2;
  f.drive = r->path.drive;
  f.owner_psp = current_psp(s);
  // Files DOS creates get lower-case host names; an existing file keeps its own.
  f.host_path = r->host_path();
  // A name the listing does not show must not exist on the host at all: whatever is there
  // (a link leading out of the mount, a dangling link, a device) was hidden on purpose, and
  // opening it would write outside the mount. So a new file is always created exclusively
  // and without following links; only a listed entry is opened in place.
  const bool fresh = !r->entry;
  int flags = O_RDWR | O_CREAT | O_CLOEXEC |
              (fresh ? (O_EXCL | O_NOFOLLOW) : (exclusive ? O_EXCL : O_TRUNC));
  f.fd = ::open(f.host_path.c_str(), flags, 0666);
  if (f.fd < 0) {
    if (errno == EEXIST && fresh) return fail(s, kAccessDenied);
    if (errno == EEXIST) return fail(s, kFileExists);
    if (errno == EMFILE || errno == ENFILE) return fail(s, kTooManyFiles);
    return fail(s, kAccessDenied);
  }
  if (attributes & 0x01) {
    struct stat st;
    if (::fstat(f.fd, &st) == 0) ::fchmod(f.fd, st.st_mode & ~mode_t{0222});
  }
  // Truncating an existing file gives its space back.
  if (r->entry && s.drives[f.drive].free_bytes) *s.drives[f.drive].free_bytes += r->entry->size;
  // New, or emptied and given new attributes: either way the folder's listing is stale.
  forget_listing(s, r->host_dir);
  s.attribute_bits[f.host_path] = static_cast<uint8_t>((attributes & 0x06) | 0x20);
  s.files[*h] = std::move(f);
  return DosResult{false, *h};
}

}  // namespace

DosResult Dos::create(std::string_view path, uint16_t attributes) {
  return create_file(m_, *s_, path, attributes, false);
}

DosResult Dos::create_new(std::string_view path, uint16_t attributes) {
  return create_file(m_, *s_, path, attributes, true);
}

DosResult Dos::close(uint16_t handle) {
  m_.hw.activity.work();
  OpenFile* f = handle_of(*s_, handle);
  if (!f) return fail(*s_, kInvalidHandle);
  // The date and time set were checked when they were set; the close itself succeeds.
  apply_stamp(*f);
  if (f->fd >= 0) ::close(f->fd);
  if (f->written || f->stamp) forget_listing_of(*s_, f->host_path);
  *f = OpenFile{};
  return {};
}

DosResult Dos::commit(uint16_t handle) {
  m_.hw.activity.work();
  begin_call(m_, *s_, 0x6800, handle);
  OpenFile* f = handle_of(*s_, handle);
  if (!f) return fail(*s_, kInvalidHandle);
  if (f->device != kNoDevice || f->builtin || f->fd < 0) return {};
  if (::fsync(f->fd) != 0 && errno != EINVAL) return fail(*s_, kWriteFault);
  // The folder too: a file just created or renamed into it is found there after a crash.
  const std::string folder = f->host_path.substr(0, f->host_path.rfind('/'));
  const int dir = ::open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    const int synced = ::fsync(dir);
    const int why = errno;
    ::close(dir);
    if (synced != 0 && why != EINVAL) return fail(*s_, kWriteFault);
  }
  return {};
}

// ---- Date and time of an open file ----

DosResult Dos::get_file_date_time(uint16_t handle, uint16_t& time, uint16_t& date) {
  m_.hw.activity.work();
  const OpenFile* f = handle_of(*s_, handle);
  if (!f) return fail(*s_, kInvalidHandle);
  if (f->device != kNoDevice) {
    dos_date_time(::time(nullptr), date, time);
  } else if (f->builtin) {
    date = kBuiltinFileDate;
    time = kBuiltinFileTime;
  } else if (f->stamp) {
    date = f->stamp_date;
    time = f->stamp_time;
  } else {
    struct stat st;
    if (::fstat(f->fd, &st) != 0) return fail(*s_, kAccessDenied);
    dos_date_time(st.st_mtime, date, time);
  }
  return {};
}

DosResult Dos::set_file_date_time(uint16_t handle, uint16_t time, uint16_t date) {
  m_.hw.activity.work();
  if (!handle_of(*s_, handle)) return fail(*s_, kInvalidHandle);
  begin_call(m_, *s_, 0x5701, handle, time, date);
  if (s_->files[handle].device != kNoDevice) return {};
  if (s_->files[handle].builtin) return fail(*s_, kAccessDenied);
  const uint8_t drive = s_->files[handle].drive;
  if (uint16_t e = ensure_writable(m_, *s_, drive, 2, 0x5701)) return fail(*s_, e);
  // The handler may have opened files, so look the handle up again.
  OpenFile* f = handle_of(*s_, handle);
  if (!f) return fail(*s_, kInvalidHandle);
  if (!stamp_host_file(f->fd, date, time)) return fail(*s_, kAccessDenied);
  forget_listing_of(*s_, f->host_path);
  f->stamp = true;
  f->stamp_date = date;
  f->stamp_time = time;
  return {};
}

DosResult Dos::remove(std::string_view path) {
  m_.hw.activity.work();
  uint16_t err = 0;
  begin_call(m_, *s_, 0x4100, 0, 0, 0, path);
  auto r = resolve(m_, *s_, path, 0x4100, err);
  if (!r) return fail(*s_, err);
  if (device_of(*r)) return fail(*s_, kAccessDenied);
  if (r->path.parts.empty() || !r->entry) return fail(*s_, kFileNotFound);
  if (r->entry->directory || r->entry->builtin || (r->entry->attributes & 0x01))
    return fail(*s_, kAccessDenied);
  if (uint16_t e = ensure_writable(m_, *s_, r->path.drive, 2, 0x4100)) return fail(*s_, e);
  const std::string host = r->host_path();
  if (::unlink(host.c_str()) != 0) return fail(*s_, errno == ENOENT ? kFileNotFound : kAccessDenied);
  forget_listing(*s_, r->host_dir);
  s_->attribute_bits.erase(host);
  if (auto& budget = s_->drives[r->path.drive].free_bytes) *budget += r->entry->size;
  return {};
}

// ---- Reading, writing, seeking ----

DosResult Dos::read(uint16_t handle, std::span<uint8_t> buffer) {
  m_.hw.activity.work();
  if (!handle_of(*s_, handle)) return fail(*s_, kInvalidHandle);
  if (buffer.size() > 0xFFFF) buffer = buffer.first(0xFFFF);
  begin_call(m_, *s_, 0x3F00, handle, static_cast<uint16_t>(buffer.size()), kIoBuffer);
  {
    OpenFile& f = s_->files[handle];
    if (f.device == 1) {
      // Standard input is the keyboard, a line at a time, echoed.
      size_t n = 0;
      while (n < buffer.size()) {
        const uint8_t c = read_char_no_echo();
        if (c == 0) {
          read_char_no_echo();  // drop the scan code of an extended key
          continue;
        }
        buffer[n++] = c;
        write_char(c);
        if (c == '\r') {
          if (n < buffer.size()) buffer[n++] = '\n';
          write_char('\n');
          break;
        }
      }
      return DosResult{false, static_cast<uint16_t>(n)};
    }
    if (f.device == kSerial) return serial_failure(m_, *s_, handle, false, buffer.size());
    if (f.device != 0) return DosResult{false, 0};  // NUL, the printers, console output
    if (f.access == 1) return fail(*s_, kAccessDenied);
    if (f.builtin) {
      // A built-in program's file reads as an EXE header followed by zeros.
      constexpr uint32_t kSize = 512;
      const uint32_t n = f.position >= kSize ? 0 : std::min<uint32_t>(kSize - f.position, static_cast<uint32_t>(buffer.size()));
      for (uint32_t i = 0; i < n; ++i) {
        const uint32_t at = f.position + i;
        buffer[i] = at == 0 ? 'M' : at == 1 ? 'Z' : 0;
      }
      f.position += n;
      return DosResult{false, static_cast<uint16_t>(n)};
    }
  }
  for (;;) {
    const uint8_t drive = s_->files[handle].drive;
    if (uint16_t e = ensure_ready(m_, *s_, drive, 3, false, 0x3F00)) return fail(*s_, e);
    // The handler may have opened files, so look the handle up again.
    OpenFile* f = handle_of(*s_, handle);
    if (!f) return fail(*s_, kInvalidHandle);
    size_t done = 0;
    bool io_error = false;
    while (done < buffer.size()) {
      const ssize_t n = ::read(f->fd, buffer.data() + done, buffer.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        io_error = true;
        break;
      }
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    if (!io_error) return DosResult{false, static_cast<uint16_t>(done)};
    if (critical(m_, *s_, drive, 0x0C, 3, false, 0x3F00, handle,
                 static_cast<uint16_t>(buffer.size())) == Outcome::Fail)
      return fail(*s_, kFailOnInt24);
  }
}

DosResult Dos::write(uint16_t handle, std::span<const uint8_t> bytes) {
  m_.hw.activity.work();
  if (!handle_of(*s_, handle)) return fail(*s_, kInvalidHandle);
  if (bytes.size() > 0xFFFF) bytes = bytes.first(0xFFFF);
  begin_call(m_, *s_, 0x4000, handle, static_cast<uint16_t>(bytes.size()), kIoBuffer);
  {
    OpenFile& f = s_->files[handle];
    if (f.device == 1 || f.device == 2) {
      for (uint8_t b : bytes) write_char(b);
      return DosResult{false, static_cast<uint16_t>(bytes.size())};
    }
    if (f.device == kSerial) return serial_failure(m_, *s_, handle, true, bytes.size());
    if (f.device == kPrinter) {
      // PRN and LPTn go to their port through the BIOS. A character the printer did not
      // take raises the critical error of a character device; Retry sends it again.
      const uint8_t port = f.port;
      const uint16_t header = f.header;  // the handler may open files and move the table
      for (size_t i = 0; i < bytes.size();) {
        const uint8_t st = m_.printer.print(port, bytes[i]);
        uint8_t code = 0xFF;
        if (st & 0x20) code = 0x09;       // out of paper
        else if (st & 0x08) code = 0x0A;  // I/O error: write fault
        else if (st & 0x01) code = 0x02;  // time-out: not ready
        if (code == 0xFF) {
          ++i;
          continue;
        }
        if (critical_device(m_, *s_, header, code, true, 0x4000, handle,
                            static_cast<uint16_t>(bytes.size())) == Outcome::Fail)
          return fail(*s_, kFailOnInt24);
      }
      return DosResult{false, static_cast<uint16_t>(bytes.size())};
    }
    if (f.device != 0) return DosResult{false, static_cast<uint16_t>(bytes.size())};  // NUL
    if (f.access == 0 || f.builtin) return fail(*s_, kAccessDenied);
  }
  for (;;) {
    const uint8_t drive = s_->files[handle].drive;
    if (uint16_t e = ensure_writable(m_, *s_, drive, 3, 0x4000)) return fail(*s_, e);
    OpenFile* f = handle_of(*s_, handle);
    if (!f) return fail(*s_, kInvalidHandle);
    if (f->media_read_only) {
      // Opened on protected media that has become writable (the user moved the tab and
      // chose Retry): reopen it for writing at the same place.
      const off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
      const int fd = ::open(f->host_path.c_str(), open_flags(f->access, false) | O_CLOEXEC);
      if (fd < 0) return fail(*s_, kAccessDenied);
      ::lseek(fd, pos, SEEK_SET);
      ::close(f->fd);
      f->fd = fd;
      f->media_read_only = false;
    }
    // A drive with a set free space: the file may grow only by what is left of it.
    std::optional<uint64_t>& budget = s_->drives[drive].free_bytes;
    uint64_t old_size = 0;
    if (budget) {
      struct stat st;
      if (::fstat(f->fd, &st) == 0) old_size = static_cast<uint64_t>(st.st_size);
    }
    auto account = [&] {
      struct stat st;
      if (!budget || ::fstat(f->fd, &st) != 0) return;
      const auto now = static_cast<uint64_t>(st.st_size);
      if (now > old_size) *budget -= std::min(*budget, now - old_size);
      else *budget += old_size - now;
    };
    // The file's size and date are about to change: its folder's listing keeps them.
    forget_listing_of(*s_, f->host_path);
    if (bytes.empty()) {
      // Writing nothing sets the file's end at the current position.
      const off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
      if (budget && pos >= 0 && static_cast<uint64_t>(pos) > old_size + *budget)
        return DosResult{false, 0};  // no room to extend the file that far
      if (pos >= 0 && ::ftruncate(f->fd, pos) == 0) {
        account();
        return DosResult{false, 0};
      }
    } else {
      size_t want = bytes.size();
      if (budget) {
        const off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
        const uint64_t end = old_size + *budget;
        const uint64_t at = pos < 0 ? 0 : static_cast<uint64_t>(pos);
        want = at >= end ? 0 : static_cast<size_t>(std::min<uint64_t>(want, end - at));
      }
      size_t done = 0;
      bool io_error = false;
      while (done < want) {
        const ssize_t n = ::write(f->fd, bytes.data() + done, want - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) break;  // disk full
        if (n < 0) {
          io_error = true;
          break;
        }
        done += static_cast<size_t>(n);
      }
      account();
      f->written = true;
      // A full disk is no error in DOS: the count written tells it.
      if (!io_error) return DosResult{false, static_cast<uint16_t>(done)};
    }
    if (critical(m_, *s_, drive, 0x0C, 3, true, 0x4000, handle,
                 static_cast<uint16_t>(bytes.size())) == Outcome::Fail)
      return fail(*s_, kFailOnInt24);
  }
}

DosResult Dos::seek(uint16_t handle, uint8_t method, int32_t offset, uint32_t& position) {
  m_.hw.activity.work();
  OpenFile* f = handle_of(*s_, handle);
  if (!f) return fail(*s_, kInvalidHandle);
  if (method > 2) return fail(*s_, kInvalidFunction);
  if (f->device != 0) {
    position = 0;
    return {};
  }
  int64_t base = 0;
  if (f->builtin) {
    base = method == 0 ? 0 : method == 1 ? f->position : 512;
  } else if (method == 1) {
    base = ::lseek(f->fd, 0, SEEK_CUR);
  } else if (method == 2) {
    base = ::lseek(f->fd, 0, SEEK_END);
  }
  const int64_t target = base + offset;
  // A position before the start cannot be held; the call fails and the position stays.
  if (target < 0 || target > 0xFFFFFFFFll) return fail(*s_, kInvalidFunction);
  if (f->builtin) {
    f->position = static_cast<uint32_t>(target);
  } else if (::lseek(f->fd, static_cast<off_t>(target), SEEK_SET) < 0) {
    return fail(*s_, kInvalidFunction);
  }
  position = static_cast<uint32_t>(target);
  return DosResult{false, static_cast<uint16_t>(position & 0xFFFF)};
}

DosResult Dos::ioctl_device_info(uint16_t handle) {
  m_.hw.activity.work();
  const OpenFile* f = handle_of(*s_, handle);
  if (!f) return fail(*s_, kInvalidHandle);
  uint16_t info = 0;
  switch (f->device) {
    case kNoDevice:
      info = static_cast<uint16_t>((f->drive & 0x3F) | (f->written ? 0 : 0x40));
      break;
    case kConsoleIn:
    case kConsoleOut:
      info = 0x80D3;  // console input and output, special, binary off
      break;
    case kNul:
      info = 0x8084;
      break;
    default:
      info = 0x80C0;  // a character device, nothing of it set
      break;
  }
  return DosResult{false, info};
}

// ---- Attributes ----

DosResult Dos::get_attributes(std::string_view path) {
  m_.hw.activity.work();
  uint16_t err = 0;
  begin_call(m_, *s_, 0x4300, 0, 0, 0, path);
  auto r = resolve(m_, *s_, path, 0x4300, err);
  if (!r) return fail(*s_, err);
  if (r->path.parts.empty() || !r->entry) return fail(*s_, kFileNotFound);
  return DosResult{false, r->entry->attributes};
}

DosResult Dos::set_attributes(std::string_view path, uint16_t attributes) {
  m_.hw.activity.work();
  uint16_t err = 0;
  begin_call(m_, *s_, 0x4301, 0, attributes, 0, path);
  auto r = resolve(m_, *s_, path, 0x4301, err);
  if (!r) return fail(*s_, err);
  if (r->path.parts.empty() || !r->entry) return fail(*s_, kFileNotFound);
  if ((attributes & 0x08) || ((attributes & 0x10) && !r->entry->directory) || r->entry->builtin)
    return fail(*s_, kAccessDenied);
  if (uint16_t e = ensure_writable(m_, *s_, r->path.drive, 2, 0x4301)) return fail(*s_, e);
  const std::string host = r->host_path();
  if (!r->entry->directory) {
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) return fail(*s_, kFileNotFound);
    const mode_t mode = (attributes & 0x01) ? (st.st_mode & ~mode_t{0222}) : (st.st_mode | S_IWUSR);
    if ((mode & 07777) != (st.st_mode & 07777) && ::chmod(host.c_str(), mode & 07777) != 0)
      return fail(*s_, kAccessDenied);
  }
  s_->attribute_bits[host] = static_cast<uint8_t>(attributes & 0x26);
  forget_listing_of(*s_, host);
  return {};
}

// ---- DTA and find ----

void Dos::set_dta(uint16_t segment, uint16_t offset) {
  m_.hw.activity.work();
  s_->dta = linear(segment, offset);
}

uint32_t Dos::dta() {
  m_.hw.activity.work();
  return s_->dta;
}

DosResult Dos::find_first(std::string_view pattern, uint16_t attributes) {
  m_.hw.activity.work();
  uint16_t err = 0;
  begin_call(m_, *s_, 0x4E00, 0, attributes, 0, pattern);
  auto p = parse_path(m_, *s_, pattern, true, err);
  if (!p) return fail(*s_, err == kFileNotFound ? kFileNotFound : kPathNotFound);
  if (p->parts.empty()) return fail(*s_, kNoMoreFiles);
  if (uint16_t e = ensure_ready(m_, *s_, p->drive, 2, false, 0x4E00)) return fail(*s_, e);
  // "\" after a file's name: no folder of that name to search in.
  if (p->last_is_folder && !resolve_directory(m_, *s_, *p, err)) return fail(*s_, kPathNotFound);
  const std::string fcb = dosname::fcb_pattern(p->parts.back());
  // A device's name is found in any directory that exists (how "IF EXIST DIR\NUL" tells
  // a directory is there), as the device itself: attribute 40h, no extension.
  if (p->parts.back().find_first_of("*?") == std::string::npos)
    if (auto d = device_named(p->parts.back())) {
      DosPath dir = *p;
      dir.parts.pop_back();
      if (!resolve_directory(m_, *s_, dir, err)) return fail(*s_, kPathNotFound);
      DirEntry e;
      e.dos_name = d->name;
      e.attributes = 0x40;
      e.date = (1 << 5) | 1;  // 1 January 1980
      const uint32_t dta = s_->dta;
      m_.mem.write8(dta, p->drive + 1);
      for (uint32_t i = 0; i < 11; ++i) m_.mem.write8(dta + 1 + i, static_cast<uint8_t>(fcb[i]));
      m_.mem.write8(dta + 0x0C, static_cast<uint8_t>(attributes));
      m_.mem.write16(dta + 0x0D, 0);
      m_.mem.write32(dta + 0x0F, 0);  // nothing follows: find next ends at once
      write_found(m_.mem, dta, found_entry(e));
      return {};
    }
  DosPath dir = *p;
  dir.parts.pop_back();
  auto host = resolve_directory(m_, *s_, dir, err);
  if (!host) return fail(*s_, kPathNotFound);

  std::vector<DirEntry> all;
  const std::string& last = p->parts.back();
  const bool one_name = last.find_first_of("*?") == std::string::npos && last[0] != '.';
  if (one_name) {
    // A name without wildcards matches the one entry of that DOS name, if any: parse_path
    // gave it the form listed names have, so it is looked up alone instead of reading
    // every entry of the folder (and "." and "..", whose FCB names it cannot match, are
    // left out).
    if (auto e = lookup_entry(m_, *s_, *host, dir.text(), last)) all.push_back(std::move(*e));
  } else if (!dir.parts.empty()) {
    // Every directory but a root begins with "." and "..".
    DirEntry dot;
    dot.directory = true;
    dot.attributes = 0x10;
    DosPath parent = dir;
    parent.parts.pop_back();
    uint16_t e2 = 0;
    if (auto ph = resolve_directory(m_, *s_, parent, e2))
      if (auto self = lookup_entry(m_, *s_, *ph, parent.text(), dir.parts.back())) {
        dot.date = self->date;
        dot.time = self->time;
      }
    // Filled rather than assigned from a literal: GCC 12 at -O3 sees a bogus overlap in
    // the short literal's copy (-Wrestrict) and fails a warnings-as-errors build.
    dot.dos_name.assign(1, '.');
    all.push_back(dot);
    dot.dos_name.assign(2, '.');
    all.push_back(dot);
  }
  Search search;
  // Attribute 08h alone asks for the volume label, which these disks do not have.
  const bool labels_only = attributes == 0x08;
  // `matched`: the name is known to match the pattern already.
  auto take = [&](std::string_view dos_name, bool directory, uint8_t attr, uint16_t time,
                  uint16_t date, uint32_t size, bool matched) {
    if (labels_only) return;
    if ((attr & 0x02) && !(attributes & 0x02)) return;
    if ((attr & 0x04) && !(attributes & 0x04)) return;
    if (directory && !(attributes & 0x10)) return;
    if (!matched && !dosname::fcb_match_name(fcb, dos_name)) return;
    search.entries.push_back(found_entry(dos_name, attr, time, date, size));
  };
  for (const DirEntry& e : all)
    take(e.dos_name, e.directory, e.attributes, e.time, e.date, e.size, false);
  // The folder's entries go straight into the search, one compact record each: a folder of
  // many long names is never held as a list of entries with their host names.
  if (!one_name && !labels_only)
    visit_directory(m_, *s_, *host, dir.text(), fcb, [&](const EntryRef& r) {
      take(r.dos_name, r.directory, r.attributes, r.time, r.date, r.size, true);
    });
  search.entries.shrink_to_fit();
  const uint32_t id = s_->next_search_id++;
  const uint32_t dta = s_->dta;
  Memory& mem = m_.mem;
  mem.write8(dta, p->drive + 1);
  for (uint32_t i = 0; i < 11; ++i) mem.write8(dta + 1 + i, static_cast<uint8_t>(fcb[i]));
  mem.write8(dta + 0x0C, static_cast<uint8_t>(attributes));
  mem.write16(dta + 0x0D, 0);
  mem.write32(dta + 0x0F, id);
  if (search.entries.empty()) return fail(*s_, kNoMoreFiles);
  write_found(mem, dta, search.entries[0]);
  search.next = 1;
  s_->searches[id] = std::move(search);
  // Searches never closed (DOS has no call for that) are forgotten oldest first.
  while (s_->searches.size() > 128) s_->searches.erase(s_->searches.begin());
  return {};
}

DosResult Dos::find_next() {
  m_.hw.activity.work();
  const uint32_t dta = s_->dta;
  const uint32_t id = m_.mem.read32(dta + 0x0F);
  auto it = s_->searches.find(id);
  if (it == s_->searches.end() || it->second.next >= it->second.entries.size()) {
    if (it != s_->searches.end()) s_->searches.erase(it);
    return fail(*s_, kNoMoreFiles);
  }
  write_found(m_.mem, dta, it->second.entries[it->second.next]);
  ++it->second.next;
  m_.mem.write16(dta + 0x0D, static_cast<uint16_t>(it->second.next - 1));
  return {};
}

}  // namespace pc
