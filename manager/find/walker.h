#pragma once
// The drive walk of File Find: depth-first, in the order DOS lists the entries: a
// directory's matching files, then each subdirectory in turn with all its contents. The
// walk keeps no DOS find state across directories: each level counts the subdirectories
// it has entered, and a directory listed again after a child has been searched passes
// over that many. So a stopped walk resumes where it stopped, without finding any file
// twice, and one directory that cannot be listed only ends that directory.
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace manager::find {

inline constexpr std::size_t kSearchPathMax = 89;  // drive, directories, pattern
inline constexpr int kLevels = 40;

enum class Phase : uint8_t { NextDrive, Files, Subdirectories, Done };

struct SearchState {
  std::string directory;  // "C:\" then each directory and a "\"
  std::array<uint16_t, kLevels> levels{};  // subdirectories entered so far, per depth
  int depth = 0;
  uint16_t skip = 0;  // subdirectories to pass over when a directory is listed again
  int drive = -1;     // letter index (0 = A) of the drive being searched
  Phase phase = Phase::NextDrive;
  bool stopped = false;
  // The resolved paths of the directories searched so far: a directory reached a second way
  // (a host link, a drive mounted inside another drive's folder) is passed over, so each
  // file is found once.
  std::set<std::string> searched;

  void reset() { *this = SearchState{}; }
};

// One file the pattern matched, as the find record gives it.
struct Hit {
  std::string directory;  // as SearchState::directory
  std::string name;       // "PICTURE.GIF"
  uint32_t size = 0;
  uint8_t attributes = 0;
};

enum class HitAnswer : uint8_t { Go, End };  // End: the limit dialog said stop
enum class WalkEnd : uint8_t { Complete, Stopped, Ended };

struct WalkHooks {
  std::function<void(const std::string& path)> show_path;  // directory + pattern
  std::function<HitAnswer(const Hit&)> hit;
  // Asked each time a directory has been finished; true stops the walk (resumable).
  std::function<bool()> stop_requested;
};

// Walks the drives whose flag is set (letter order) from where `state` stands. The DOS
// find record (the disk transfer area) is saved around every hit, so the hook may use
// DOS find itself.
WalkEnd walk(pc::Machine& m, SearchState& state, const std::array<uint8_t, 26>& drives,
             std::string_view pattern, const WalkHooks& hooks);

}  // namespace manager::find
