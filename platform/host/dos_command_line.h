#pragma once
// The DOS command line of a host command line: words that name host paths (the rule is
// Dos::host_path_rule(); switches may be glued on, pic.gif/u) are turned into DOS paths on a
// mounted drive; when several of them name host files (shell globbing) the program runs
// once per file in the same machine, the other words kept as they stand.
#include <string>
#include <vector>

#include "platform/dos/dos.h"

namespace pc {

// The DOS command tails of the runs: one, or one per host file named on the command line.
// Words that are host paths become DOS paths (Dos::dos_path_for_host); returns an error line
// when a host path cannot be reached or a tail is too long for DOS.
std::string dos_tails(Dos& dos, const std::vector<std::string>& words,
                      std::vector<std::string>& tails);

// The words joined by single blanks.
std::string join_words(const std::vector<std::string>& words);

}  // namespace pc
