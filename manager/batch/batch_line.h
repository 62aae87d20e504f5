#pragma once
// The one format both programs share: a batch line runs the viewer on one picture with its
// switches,
//
//   PIXORAM <directory>\<name>.<ext> <switch text>CR LF
//
// and the same text after "PIXORAM " is the command tail the manager starts the viewer
// with. These are pure functions on rows and records; reading and writing the files is in
// load_batch.cpp and save_batch.cpp.
//
// The switch text is a run of items without blanks: "/" and an upper-case letter of
// "CVSBHMDXPUFTRA", the valued ones with a fixed-width zero-padded number
// (P 4:3 digits, A 4:4, T 3, F 2, U 2, R 2), at most 42 characters.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "manager/core/state.h"

namespace manager::batch {

inline constexpr std::string_view kViewerWord = "PIXORAM";
inline constexpr std::string_view kSwitchAlphabet = "CVSBHMDXPUFTRA";
// Loader limits: a line is read from a buffer of this size; a directory part of a line
// (with its closing "\") of at most 68 characters; path components shorter than 30.
inline constexpr std::size_t kLineBuffer = 2048;
inline constexpr std::size_t kDirectoryPartMax = 68;
inline constexpr std::size_t kComponentMax = 29;

// The file name of a right-box row's 12-character name column: the non-blank characters,
// the first blank turned into ".", later blanks dropped ("picture  gif" -> "picture.gif").
std::string row_file_name(std::string_view name_column);

// A directory and a file name with one "\" between them: none when the directory is empty
// or already ends in "\" or ":" (a bare drive "C:" names that drive's current directory,
// so "C:" + "a.gif" stays "C:a.gif").
std::string join_directory(std::string_view directory, std::string_view file_name);

// The entry's switch text up to its first NUL or its 42nd character.
std::string_view stored_switches(const BatchItem& item);

// The command tail of an entry: its path, a space, its switch text (no leading space).
std::string command_tail(const FileEntry& row, const BatchItem& item);
// The batch line of an entry: "PIXORAM ", the command tail, CR LF.
std::string batch_line(const FileEntry& row, const BatchItem& item);

// One batch line understood by the loader.
struct ParsedLine {
  std::string visible;    // the 14-character right-box row text
  std::string directory;  // the record's directory (upper case; "X:\" root, "X:" drive)
  std::string path;       // the picture's path as written, for looking it up
  std::string switches;   // the stored switch text
};

// Parses one line (without its LF; a CR and anything after it are ignored). Empty when
// the line is not a picture line the manager understands.
std::optional<ParsedLine> parse_batch_line(std::string_view line);

// The switch text of a line (the characters after the picture's extension) in stored
// form: duplicates removed (the last value wins), exclusions applied, values brought into
// range, each item written with its fixed-width field.
std::string normalise_switches(std::string_view text);

// Splits a chunk of a batch file into the part that holds whole lines. `full` is true when
// the read filled the buffer: then the chunk is cut after its last LF and the rest is read
// again with the next chunk. A full chunk without any LF holds no line end at all: its
// bytes belong to one over-long line, and reading goes on after the next LF.
struct ChunkCut {
  std::size_t keep = 0;      // bytes of whole lines at the chunk's start
  bool skip_to_lf = false;   // a full chunk without a line end
};
ChunkCut cut_chunk(std::string_view chunk, bool full);

}  // namespace manager::batch
