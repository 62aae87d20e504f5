#include "shared/files/replace.h"

#include <array>
#include <cstdio>

namespace files {

namespace {

constexpr uint16_t kReadOnly = 0x01;
constexpr uint16_t kDirectory = 0x10;

bool exists(pc::Machine& m, std::string_view path) { return m.dos.get_attributes(path).ok(); }

// Renames `from` to a free "TAM$nnnn.OLD" in `folder`; the new name, or empty with the DOS
// error in `error`.
std::string move_aside(pc::Machine& m, std::string_view from, const std::string& folder, pc::DosResult& error) {
  error = {true, pc::doserr::kAccessDenied};  // no free name: as DOS says for a name in use
  for (unsigned n = 0; n < 0x1000; ++n) {
    std::array<char, 16> name{};
    std::snprintf(name.data(), name.size(), "TAM$%04X.OLD", n);
    const std::string candidate = folder + name.data();
    if (exists(m, candidate)) continue;
    error = m.dos.rename(from, candidate);
    if (error.ok()) return candidate;
    if (error.ax != pc::doserr::kAccessDenied) return {};  // not a name taken meanwhile
  }
  return {};
}

}  // namespace

std::string folder_of(std::string_view path) {
  const std::size_t cut = path.find_last_of(":\\");
  return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

pc::DosResult commit_file(pc::Machine& m, std::string_view path) {
  const pc::DosResult opened = m.dos.open(path, 0);
  if (!opened.ok()) return opened;
  const pc::DosResult committed = m.dos.commit(opened.ax);
  m.dos.close(opened.ax);
  return committed;
}

pc::DosResult create_temporary(pc::Machine& m, std::string_view destination,
                               std::string (*name_for)(unsigned n), unsigned tries, std::string& path) {
  const std::string folder = folder_of(destination);
  pc::DosResult r{true, pc::doserr::kAccessDenied};
  for (unsigned n = 0; n < tries; ++n) {
    const std::string candidate = folder + name_for(n);
    r = m.dos.create_new(candidate, 0);
    if (r.ok()) {
      path = candidate;
      return r;
    }
    if (r.ax != pc::doserr::kFileExists) return r;
  }
  return r;
}

pc::DosResult put_file_in_place(pc::Machine& m, std::string_view temporary, std::string_view destination,
                                bool read_only_confirmed, std::string* kept_as) {
  const std::string folder = folder_of(destination);
  std::string aside;
  const pc::DosResult present = m.dos.get_attributes(destination);
  // Only a file is replaced: a directory of that name stays where it is, and the caller
  // hears "access denied", as a create on its name would say.
  if (present.ok() && (present.ax & kDirectory)) return {true, pc::doserr::kAccessDenied};
  if (present.ok() && (present.ax & kReadOnly) && !read_only_confirmed)
    return {true, pc::doserr::kAccessDenied};
  if (!present.ok() && present.ax != pc::doserr::kFileNotFound) return present;
  // The new file is on the disk before anything of the old one moves.
  if (const pc::DosResult c = commit_file(m, temporary); !c.ok()) return c;
  if (present.ok()) {
    pc::DosResult err;
    aside = move_aside(m, destination, folder, err);
    if (aside.empty()) return err;
  }
  const pc::DosResult placed = m.dos.rename(temporary, destination);
  if (!placed.ok()) {
    if (!aside.empty() && !m.dos.rename(aside, destination).ok() && kept_as) *kept_as = aside;
    return placed;
  }
  if (aside.empty()) return commit_file(m, destination);
  // The rename must be on the disk before the old file goes; if it cannot be made so, the
  // old file stays beside it rather than the only complete copy being at risk.
  if (const pc::DosResult c = commit_file(m, destination); !c.ok()) {
    if (kept_as) *kept_as = aside;
    return c;
  }
  // The user confirmed replacing a read-only file: only now, with the new file in place,
  // does the old one lose its bit, to be deleted.
  if (present.ax & kReadOnly) m.dos.set_attributes(aside, 0);
  m.dos.remove(aside);
  return placed;
}

}  // namespace files
