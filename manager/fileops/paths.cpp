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
  // Two hard links of one file resolve to two names; the host still calls them one file.
  return ra && rb && (*ra == *rb || m.dos.same_host_file(a, b));
}

}  // namespace manager::fileops
