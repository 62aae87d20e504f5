#pragma once
// Names and paths of the file operations: the file name behind a left-box row, joining a
// directory and a name, the 8.3 name shown in boxes, and deciding whether two paths name
// the same file (on DOS's fully resolved form, never on the text as typed).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "manager/core/state.h"
#include "platform/machine.h"

namespace manager::fileops {

// The file name of a left-box row: the name column's blanks removed and a dot before the
// extension ("picture  gif" -> "picture.gif"; a name without extension has no dot).
std::string entry_file_name(const FileEntry& e);

// The current drive and directory as DOS reports them: "C:\PICS", or "C:\" for a root.
// The left box always shows this directory.
std::string current_directory_path(pc::Machine& m);

// dir + "\" + name, without a second separator when dir already ends in "\" or ":" (so
// "D:\" and "C:\PICS\" name directories as well as "C:\PICS" does).
std::string join_path(std::string_view dir, std::string_view name);

// The part after the last ":" or "\".
std::string_view file_part(std::string_view path);

// The name as the boxes show it: at most 8 name characters, the dot and at most 3
// extension characters.
std::string short_name(std::string_view file_name);

// A line of `width` blanks with `name` written from offset centre - n/2 (n capped at 12),
// as the boxes that name a file centre it.
std::string name_line(std::string_view name, std::size_t width, std::size_t centre);

// DOS's fully resolved form of a path (function 60h); empty when DOS refuses the path.
std::optional<std::string> resolved_path(pc::Machine& m, std::string_view path);

// True when both paths resolve and their resolved forms are equal: drive, current
// directory, "/" as "\", "." and "..", letter case and 8.3 cutting all taken into account.
bool same_file(pc::Machine& m, std::string_view a, std::string_view b);

}  // namespace manager::fileops

namespace manager::fileops {

// One result of DOS find-first, read from the disk transfer area.
struct FoundFile {
  uint8_t attributes = 0;
  uint32_t size = 0;
  std::string name;
};

// DOS find-first (4Eh) on `pattern`; the result, or the DOS error in `error`.
std::optional<FoundFile> find_first_file(pc::Machine& m, std::string_view pattern,
                                         uint16_t attributes, uint16_t& error);

}  // namespace manager::fileops
