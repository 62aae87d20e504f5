#include "manager/fileops/replace.h"

#include <array>
#include <cstdio>

#include "manager/core/dos_files.h"

namespace manager::fileops {

namespace {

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
    return error.ok() ? candidate : std::string();
  }
  return {};
}

}  // namespace

pc::DosResult put_file_in_place(pc::Machine& m, std::string_view temporary, std::string_view destination) {
  const std::string folder = folder_of(destination);
  std::string aside;
  const pc::DosResult present = m.dos.get_attributes(destination);
  // Only a file is replaced: a directory of that name stays where it is, and the caller
  // hears "access denied", as a create on its name would say.
  if (present.ok() && (present.ax & kDirectory)) return {true, pc::doserr::kAccessDenied};
  if (present.ok()) {
    pc::DosResult err;
    aside = move_aside(m, destination, folder, err);
    if (aside.empty()) return err;
  } else if (present.ax != pc::doserr::kFileNotFound) {
    return present;
  }
  const pc::DosResult placed = m.dos.rename(temporary, destination);
  if (!placed.ok()) {
    if (!aside.empty()) m.dos.rename(aside, destination);
    return placed;
  }
  if (!aside.empty() && !m.dos.remove(aside).ok()) {
    // A read-only old file moves aside with its attribute; the new file is in place
    // already, so only the leftover is at stake.
    m.dos.set_attributes(aside, 0);
    m.dos.remove(aside);
  }
  return placed;
}

}  // namespace manager::fileops
