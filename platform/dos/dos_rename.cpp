// Renaming and the resolved form of a path.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_internal.h"
#include "platform/dos/dos_names.h"
#include "platform/machine.h"

namespace pc {

using namespace dosk;

namespace {

// Moves a host entry to a name that must not exist yet. The listing shows no entry of that
// name, but something hidden may still be there (a link out of the mount, a device), and
// it must neither be replaced nor followed.
int rename_no_replace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
  // A file system without the flag: a hard link cannot replace anything either.
  struct stat st;
  if (::lstat(from.c_str(), &st) != 0) return -1;
  auto checked_rename = [&] {
    struct stat there;
    if (::lstat(to.c_str(), &there) == 0) {
      errno = EEXIST;
      return -1;
    }
    return ::rename(from.c_str(), to.c_str());
  };
  if (S_ISDIR(st.st_mode)) return checked_rename();
  if (::link(from.c_str(), to.c_str()) != 0) {
    // Nor links (the browser's file system, where this process is the only writer).
    if (errno == ENOSYS || errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK)
      return checked_rename();
    return -1;
  }
  return ::unlink(from.c_str());
}

}  // namespace

DosResult Dos::rename(std::string_view from, std::string_view to) {
  m_.hw.activity.work();
  constexpr uint16_t kAx = 0x5600;
  begin_call(m_, *s_, kAx, 0, 0, 0, from, to);
  uint16_t err = 0;
  auto src = resolve(m_, *s_, from, kAx, err);
  if (!src) return fail(*s_, err);
  // The new name is checked on its own before the drives are compared, as DOS parses both.
  auto dst_path = parse_path(m_, *s_, to, false, err);
  if (!dst_path) return fail(*s_, err);
  if (dst_path->drive != src->path.drive) return fail(*s_, kNotSameDevice);
  if (src->path.parts.empty() || !src->entry) return fail(*s_, kFileNotFound);
  auto dst = resolve(m_, *s_, to, kAx, err);
  if (!dst) return fail(*s_, err);
  if (dst->path.parts.empty() || dst->entry) return fail(*s_, kAccessDenied);
  // A device is no file to rename, nor a name a file can take.
  if (device_named(src->path.parts.back()) || device_named(dst->path.parts.back()))
    return fail(*s_, kAccessDenied);
  if (src->entry->builtin) return fail(*s_, kAccessDenied);
  // A directory keeps its place: only its name changes.
  if (src->entry->directory && dst->host_dir != src->host_dir) return fail(*s_, kAccessDenied);
  // As for a new file: a typed byte of 80h and up would make a host name that no listing
  // shows under the same DOS name.
  for (char ch : dst->path.parts.back())
    if (static_cast<unsigned char>(ch) >= 0x80) return fail(*s_, kAccessDenied);
  if (media_read_only(m_, *s_, src->path.drive)) return fail(*s_, kAccessDenied);
  const std::string old_host = src->host_path();
  const std::string new_host = dst->host_path();
  if (rename_no_replace(old_host, new_host) != 0) {
    if (errno == ENOENT) return fail(*s_, kFileNotFound);
    if (errno == EXDEV) return fail(*s_, kNotSameDevice);
    return fail(*s_, kAccessDenied);
  }
  forget_listing(*s_, src->host_dir);
  forget_listing(*s_, dst->host_dir);
  // The old name remembers whose it was: a file put back onto it (a replacement, or the
  // old file rolled back) gets that host name again, its letter case included.
  if (auto folder = s_->vacated.find(dst->host_dir); folder != s_->vacated.end())
    folder->second.erase(dst->path.parts.back());
  if (!src->entry->directory) s_->vacated[src->host_dir][src->path.parts.back()] = src->entry->host_name;
  // Attribute bits kept for the session and open files follow the file to its new name.
  if (auto it = s_->attribute_bits.find(old_host); it != s_->attribute_bits.end()) {
    const uint8_t bits = it->second;
    s_->attribute_bits.erase(it);
    s_->attribute_bits[new_host] = bits;
  }
  for (auto& f : s_->files)
    if (f.used && f.host_path == old_host) f.host_path = new_host;
  return {};
}

namespace {

// The lowest letter whose root is the same host folder as this drive's (device and inode),
// for a path whose folders do not all exist yet.
uint8_t canonical_drive(Machine& m, const Dos::State& s, uint8_t drive) {
  const std::string root = drive_root(m, s, drive);
  struct stat mine;
  if (root.empty() || ::stat(root.c_str(), &mine) != 0) return drive;
  for (uint8_t d = 0; d < drive; ++d) {
    if (!drive_exists(m, s, d)) continue;
    const std::string other = drive_root(m, s, d);
    struct stat theirs;
    if (other.empty() || ::stat(other.c_str(), &theirs) != 0) continue;
    if (theirs.st_dev == mine.st_dev && theirs.st_ino == mine.st_ino) return d;
  }
  return drive;
}

}  // namespace

namespace {

// The host status of the existing file or folder a DOS path reaches; false for a device,
// a built-in program, a missing name or a drive without its medium.
bool host_status(Machine& m, Dos::State& s, std::string_view path, struct stat& st) {
  uint16_t err = 0;
  const auto p = parse_path(m, s, path, false, err);
  if (!p || p->parts.empty() || device_named(p->parts.back())) return false;
  if (!drive_exists(m, s, p->drive) || drive_root(m, s, p->drive).empty()) return false;
  const auto r = resolve(m, s, path, 0x6000, err);
  if (!r || !r->entry || r->entry->builtin) return false;
  return ::stat(r->host_path().c_str(), &st) == 0;
}

}  // namespace

bool Dos::same_host_file(std::string_view a, std::string_view b) {
  struct stat sa, sb;
  return host_status(m_, *s_, a, sa) && host_status(m_, *s_, b, sb) && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

DosResult Dos::truename(std::string_view path, std::string& out) {
  m_.hw.activity.work();
  uint16_t err = 0;
  auto p = parse_path(m_, *s_, path, true, err);
  if (!p) return fail(*s_, err);
  // A device has no directory: DOS gives it as the drive, "/" and its name ("C:/NUL").
  if (!p->parts.empty())
    if (auto d = device_named(p->parts.back())) {
      out = std::string(1, static_cast<char>('A' + p->drive)) + ":/" + d->name;
      return DosResult{false, 0};
    }
  if (!p->parts.empty() && p->parts.back().find_first_of("*?") != std::string::npos) {
    // A pattern comes back in the form DOS matches it in: '*' fills its part with '?'.
    const std::string fcb = dosname::fcb_pattern(p->parts.back());
    std::string name = fcb.substr(0, fcb.find_last_not_of(' ', 7) + 1);
    const size_t ext_end = fcb.find_last_not_of(' ');
    if (ext_end != std::string::npos && ext_end >= 8) name += "." + fcb.substr(8, ext_end - 7);
    p->parts.back() = name;
  }
  // Two DOS paths that reach one host file resolve alike, as a substituted or joined drive
  // resolves to its real place: the lowest letter whose folder holds the file names it (a
  // folder mounted twice, a drive on a subfolder of another), and links inside a mount (a
  // folder "latest" pointing at "2026-12") are followed. Callers that compare resolved
  // paths (a copy onto its own source) then see one file.
  p->drive = canonical_drive(m_, *s_, p->drive);
  if (p->parts.empty() || p->parts.back().find_first_of("*?") == std::string::npos)
    if (auto real = physical_path(m_, *s_, *p)) *p = *real;
  out = p->text();
  return DosResult{false, 0};
}

}  // namespace pc
