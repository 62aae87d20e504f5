#pragma once
// The text of a window's or a terminal's title. Host file names in it are the user's bytes:
// a control character would be a terminal command (an escape that ends the title and types
// into the shell), and SDL wants UTF-8; so each control character, C1 control included, is
// shown as "?", and so is each byte that is not part of well-formed UTF-8.
#include <string>
#include <string_view>

namespace pc {

std::string printable_title(std::string_view text);

// "NAME - SUBJECT", or NAME alone when there is no subject.
std::string program_title(std::string_view name, std::string_view subject);

}  // namespace pc
