#pragma once
// The small DOS name and search helpers every part of the manager uses: the current
// directory as a path, joining and cutting paths, the 8.3 name a box shows, and the
// record DOS find-first leaves in the disk transfer area.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace manager {

// The current drive and directory as DOS reports them: "C:\PICS", or "C:\" for a root.
std::string current_directory_path(pc::Machine& m);

// dir + "\" + name, without a second separator when dir already ends in "\" or ":" (so
// "D:\" and "C:\PICS\" name directories as well as "C:\PICS" does).
std::string join_path(std::string_view dir, std::string_view name);

// The part after the last ":" or "\".
std::string_view file_part(std::string_view path);
// The part up to and with the last ":" or "\" ("C:\PICS\", "A:", "").
std::string folder_of(std::string_view path);

// The name as the boxes show it: at most 8 name characters, the dot and at most 3
// extension characters.
std::string short_name(std::string_view file_name);

// One result of DOS find-first or find-next, read from the disk transfer area.
struct FoundFile {
  uint8_t attributes = 0;
  uint32_t size = 0;
  std::string name;
};
FoundFile read_found_file(pc::Machine& m);

// DOS find-first (4Eh) on `pattern`; the result, or the DOS error in `error`.
std::optional<FoundFile> find_first_file(pc::Machine& m, std::string_view pattern,
                                         uint16_t attributes, uint16_t& error);

}  // namespace manager
