#pragma once
// Names and paths of the file operations: the file name behind a left-box row, joining a
// directory and a name, the 8.3 name shown in boxes, and deciding whether two paths name
// the same file (on DOS's fully resolved form, never on the text as typed).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "manager/core/dos_files.h"
#include "manager/core/state.h"
#include "platform/machine.h"

namespace manager::fileops {

// The manager's common name helpers (manager/core/dos_files.h), by their short names here.
using manager::current_directory_path;
using manager::file_part;
using manager::find_first_file;
using manager::FoundFile;
using manager::join_path;
using manager::short_name;

// The file name of a left-box row: the name column's blanks removed and a dot before the
// extension ("picture  gif" -> "picture.gif"; a name without extension has no dot).
std::string entry_file_name(const FileEntry& e);

// A line of `width` blanks with `name` written from offset centre - n/2 (n capped at 12),
// as the boxes that name a file centre it.
std::string name_line(std::string_view name, std::size_t width, std::size_t centre);

// DOS's fully resolved form of a path (function 60h); empty when DOS refuses the path.
std::optional<std::string> resolved_path(pc::Machine& m, std::string_view path);

// True when both paths resolve and their resolved forms are equal: drive, current
// directory, "/" as "\", "." and "..", letter case and 8.3 cutting all taken into account;
// or when both name one existing host file (device and inode: two hard links of it).
bool same_file(pc::Machine& m, std::string_view a, std::string_view b);

}  // namespace manager::fileops

