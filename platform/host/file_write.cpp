#include "platform/host/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace pc {

namespace {
bool write_beside(const std::string& path, std::string_view bytes, bool replace) {
  namespace fs = std::filesystem;
  // Beside the target, so that the rename stays on one file system.
  fs::path target(path);
  std::string tmp = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  if (target.parent_path().empty()) tmp = "." + target.filename().string() + ".XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return false;
  bool ok = true;
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (ok && left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else p += n, left -= static_cast<size_t>(n);
  }
  // mkstemp makes the file for its owner alone; a screenshot is as readable as any file the
  // user makes.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ok = ok && ::fchmod(fd, 0666 & ~mask) == 0;
  // On the disk before it takes the old file's place: a crash then leaves one or the other.
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  int err = 0;
  if (ok && replace) {
    ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  } else if (ok) {
    // link() puts the complete file in place only where no file is.
    ok = ::link(tmp.c_str(), path.c_str()) == 0;
    if (!ok) err = errno;
    ::unlink(tmp.c_str());
  }
  if (!ok) std::remove(tmp.c_str());
  if (err) errno = err;
  return ok;
}
}  // namespace

bool write_file_whole(const std::string& path, std::string_view bytes) {
  return write_beside(path, bytes, true);
}

bool write_file_new(const std::string& path, std::string_view bytes) {
  return write_beside(path, bytes, false);
}

}  // namespace pc
