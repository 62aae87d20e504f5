#include "manager/fileops/paths.h"

#include <algorithm>

namespace manager::fileops {

std::string entry_file_name(const FileEntry& e) {
  // The name is left-aligned and the extension right-aligned in the 12-character column,
  // with blanks between: the first run of characters is the name, the next the extension.
  const std::string_view col = e.name_column();
  std::string name, ext;
  std::size_t i = 0;
  while (i < col.size() && col[i] == ' ') ++i;
  while (i < col.size() && col[i] != ' ' && col[i] != '\0') name.push_back(col[i++]);
  while (i < col.size() && col[i] == ' ') ++i;
  while (i < col.size() && col[i] != ' ' && col[i] != '\0') ext.push_back(col[i++]);
  if (ext.empty()) return name;
  return name + "." + ext;
}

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
  if (!p.empty() && p.back() != '\\' && p.back() != ':') p.push_back('\\');
  p += name;
  return p;
}

std::string_view file_part(std::string_view path) {
  const auto cut = path.find_last_of(":\\");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string short_name(std::string_view file_name) {
  const auto dot = file_name.find('.');
  std::string_view name = file_name.substr(0, dot);
  std::string out(name.substr(0, 8));
  if (dot != std::string_view::npos) {
    out.push_back('.');
    out += file_name.substr(dot + 1, 3);
  }
  return out;
}

std::string name_line(std::string_view name, std::size_t width, std::size_t centre) {
  std::string line(width, ' ');
  const std::size_t n = std::min<std::size_t>(name.size(), 12);
  const std::size_t at = centre >= n / 2 ? centre - n / 2 : 0;
  for (std::size_t i = 0; i < n && at + i < width; ++i) line[at + i] = name[i];
  return line;
}

std::optional<std::string> resolved_path(pc::Machine& m, std::string_view path) {
  if (path.empty()) return std::nullopt;
  std::string out;
  if (!m.dos.truename(path, out).ok()) return std::nullopt;
  return out;
}

bool same_file(pc::Machine& m, std::string_view a, std::string_view b) {
  const auto ra = resolved_path(m, a);
  const auto rb = resolved_path(m, b);
  return ra && rb && *ra == *rb;
}

}  // namespace manager::fileops

namespace manager::fileops {

std::optional<FoundFile> find_first_file(pc::Machine& m, std::string_view pattern,
                                         uint16_t attributes, uint16_t& error) {
  const pc::DosResult r = m.dos.find_first(pattern, attributes);
  if (!r.ok()) {
    error = r.ax;
    return std::nullopt;
  }
  error = 0;
  const uint32_t dta = m.dos.dta();
  FoundFile f;
  f.attributes = m.mem.read8(dta + 0x15);
  f.size = m.mem.read32(dta + 0x1A);
  for (uint32_t i = 0; i < 13; ++i) {
    const uint8_t c = m.mem.read8(dta + 0x1E + i);
    if (c == 0) break;
    f.name.push_back(static_cast<char>(c));
  }
  return f;
}

}  // namespace manager::fileops
