#pragma once
// Files the host writes (screenshots, text dumps, tone logs) are written whole or not at
// all: the bytes go to a temporary file beside the target, which takes the target's place
// only once it is complete, so an error, a full disk or the process being ended leave an
// earlier file as it was and no half-made one behind.
#include <string>
#include <string_view>

namespace pc {

// Writes bytes as the file path. False when it cannot; the old file, if any, is untouched.
bool write_file_whole(const std::string& path, std::string_view bytes);
// The same, but never in place of an existing file: false with errno EEXIST when path is
// taken (also when another process takes it in the meantime).
bool write_file_new(const std::string& path, std::string_view bytes);

}  // namespace pc
