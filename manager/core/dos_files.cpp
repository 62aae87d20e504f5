/*
 * Builds and cuts DOS paths and turns the result of a file search into a FoundFile. The path
 * helpers work on text alone, while the others ask the machine's DOS or read its memory. A search
 * leaves its result in the disk transfer area, so it is copied out at once.
 */
#include "manager/core/dos_files.h"

namespace manager {

std::string current_directory_path(pc::Machine& m) {
  std::string dir;
  m.dos.current_directory(0, dir);
  std::string p;
  p.push_back(static_cast<char>('A' + m.dos.current_drive()));
  p += ":\\";
  p += dir;
  return p;
}

std::string join_path(std::string_view dir, std::string_view name) {
  std::string p(dir);
  // An empty dir gets no separator, so the result is the bare name.
  if (!p.empty() && p.back() != '\\' && p.back() != ':') p.push_back('\\');
  p += name;
  return p;
}

std::string_view file_part(std::string_view path) {
  // folder_of cuts at the same place, so its result followed by this one gives the whole path
  // again.
  const auto cut = path.find_last_of(":\\");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string folder_of(std::string_view path) {
  const std::size_t cut = path.find_last_of(":\\");
  return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

std::string short_name(std::string_view file_name) {
  const auto dot = file_name.find('.');
  std::string_view name = file_name.substr(0, dot);
  std::string out(name.substr(0, 8));
  if (dot != std::string_view::npos) {
    out.push_back('.');
    // "archive01.html" becomes "archive0.htm". A dot at the very end is kept with nothing after
    // it.
    out += file_name.substr(dot + 1, 3);
  }
  return out;
}

FoundFile read_found_file(pc::Machine& m) {
  const uint32_t dta = m.dos.dta();
  FoundFile f;
  f.attributes = m.mem.read8(dta + 0x15);
  f.size = m.mem.read32(dta + 0x1A);
  // Stops at the NUL, or after 13 bytes if there is none.
  for (uint32_t i = 0; i < 13; ++i) {
    const uint8_t c = m.mem.read8(dta + 0x1E + i);
    if (c == 0) break;
    f.name.push_back(static_cast<char>(c));
  }
  return f;
}

std::optional<FoundFile> find_first_file(pc::Machine& m, std::string_view pattern,
                                         uint16_t attributes, uint16_t& error) {
  const pc::DosResult r = m.dos.find_first(pattern, attributes);
  if (!r.ok()) {
    error = r.ax;
    return std::nullopt;
  }
  error = 0;
  return read_found_file(m);
}

}  // namespace manager
