#pragma once
// Putting a finished temporary file in place of the file it replaces, so that the old file
// is never gone before the new one has its name.
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace manager::fileops {

// Gives `temporary` (a complete file in the destination's directory) the name
// `destination`. An existing destination is first renamed aside to a free name beside
// it, then the temporary file takes its name, then the old file is deleted. When the
// temporary file cannot take the name the old file is renamed back, so on failure the
// destination is as it was; the temporary file is left for the caller to remove. The DOS
// error of the step that failed, or success. A directory named `destination` is never
// moved: that is access denied (5).
pc::DosResult put_file_in_place(pc::Machine& m, std::string_view temporary, std::string_view destination);

}  // namespace manager::fileops
