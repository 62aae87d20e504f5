#pragma once
// Move/Rename, Delete and the File Filter of the main screen. The buttons reach them
// through manager/core/commands.h; these forms take the state they work on explicitly.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "manager/core/state.h"
#include "manager/fileops/copy.h"

namespace manager::fileops {

// ---- File Filter ----

enum FilterType : uint8_t { kGif, kTif, kPcx, kPcc, kBat, kEps, kFilterTypes };

// What the File Filter dialog keeps from one opening to the next during a run.
struct FilterState {
  bool all = true;
  std::array<bool, kFilterTypes> types{true, true, true, true, true, true};
  std::array<std::string, kFilterTypes> names{"*", "*", "*", "*", "*", "*"};
  int focus = 0;  // 0 All, 1/2 GIF box/name, ... 11/12 EPS box/name, 13 OK, 14 Cancel
};

// The left box's file patterns for a filter: "*.*" when All is ticked, else one pattern
// per ticked type (its name part, or "*" when empty, "." and the extension), else a
// pattern that matches no ordinary file.
std::vector<std::string> build_pattern_list(const FilterState& f);

// The filter a pattern list stands for: what the dialog shows at its first opening in a
// run (later openings show the run's own filter state).
FilterState filter_from_patterns(const std::vector<std::string>& patterns);

// Why a name part is refused, or empty when it is a DOS name with wildcards.
enum class NamePartFault : uint8_t { None, FullStop, PathCharacter, OtherCharacter };
NamePartFault check_name_part(std::string_view text, char* offending = nullptr);

// The dialog: on OK the pattern list is rebuilt and the left box read again.
void file_filter(ManagerState& s, FilterState& f);

// ---- Delete ----

enum class DeleteMode : uint8_t { Normal, MoveDelete };

// Deletes the left box's selected files after the confirmation, then rebuilds the left
// box. In move-delete mode `failed` holds row numbers of files that are kept; they are
// renumbered for the rows the deletion removes. False when the confirmation was
// cancelled (then nothing at all has changed).
bool delete_selected_files(ManagerState& s, DeleteMode mode = DeleteMode::Normal,
                           std::vector<uint16_t>* failed = nullptr);

// ---- Move/Rename ----

struct MoveOptions {
  CopyObserver observer;  // a test seam for every copy
};

void move_selected_files(ManagerState& s, const MoveOptions& options = {});


}  // namespace manager::fileops
