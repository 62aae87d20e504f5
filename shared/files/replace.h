#pragma once
// Writing a file whole or not at all, in both programs: a temporary file made with "create
// new" under a free name beside the destination, then put in place of the file it replaces,
// so that the old file is never gone before the new one has its name and is on the disk.
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace files {

// Gives `temporary` (a complete, closed file in the destination's directory) the name
// `destination`. The temporary file is committed to the disk first (DOS 68h). An existing
// destination is then renamed aside to a free "TAM$nnnn.OLD" beside it, the temporary file
// takes its name (and with it the old file's host name, letter case included), the new
// file and its folder are committed, and only then is the old file deleted. When the
// temporary file cannot take the name the old file is renamed back, so on failure the
// destination is as it was; the temporary file is left for the caller to remove.
//
// A read-only destination is replaced only when the caller's dialog asked "File marked
// READ ONLY / Overwrite ?" and the user said OK (read_only_confirmed); otherwise it is
// access denied (5), as DOS's create says for it, and nothing changes. A directory named
// `destination` is never moved: access denied too.
//
// When the old file could not be put back (it should not happen: the name it left is its
// own), `kept_as` receives the DOS path it is left under, so the caller can say where it
// is. Returns the DOS error of the step that failed, or success.
pc::DosResult put_file_in_place(pc::Machine& m, std::string_view temporary, std::string_view destination,
                                bool read_only_confirmed = false, std::string* kept_as = nullptr);

// Commits a closed file to the disk (opens it, DOS 68h, closes it).
pc::DosResult commit_file(pc::Machine& m, std::string_view path);

// The folder part of a DOS path, with its "\" or drive colon ("" for a bare name).
std::string folder_of(std::string_view path);

// Creates a new file beside `destination` (in the folder its path names, or the current
// one) under the first free name that `name_for(n)` gives for n = 0, 1, ... tries - 1
// (DOS 5Bh, "create new", so no file of the user's is ever truncated or taken over). The
// handle in AX, with `path` set; the DOS error otherwise (access denied when every name is
// taken).
pc::DosResult create_temporary(pc::Machine& m, std::string_view destination,
                               std::string (*name_for)(unsigned n), unsigned tries, std::string& path);

}  // namespace files
