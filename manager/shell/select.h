#pragma once
// Picture types, adding the left box's pictures to the batch, and selecting or deselecting
// rows by type, all at once or by a wildcard pattern.
#include <cstdint>
#include <string_view>

#include "manager/core/state.h"

namespace manager {

enum class SelectMode : uint8_t { Select, Deselect };

// The wildcard test of a pattern (up to its NUL) against a row's 12-character name column.
bool pattern_matches(std::string_view pattern, std::string_view name_column);
// A row's extension columns against type 2-6, in either case.
bool matches_type(const FileEntry& row, int type);
// The extension test of Add to: exactly one of the picture types', in lower case.
bool is_picture_row(const FileEntry& row);

void select_by_type(ManagerState& s, FileBox& box, SelectMode mode, int type);
void select_all(ManagerState& s, FileBox& box, SelectMode mode);
void select_by_pattern(ManagerState& s, FileBox& box, SelectMode mode, std::string_view pattern);

// The dialogs: the mode (0 select, 1 deselect), the type (1 All, 2-6 a type, 7 Set) and
// the pattern; each answers -1 when cancelled.
int choose_select_mode(ManagerState& s, BoxSide side);
int choose_type(ManagerState& s, BoxSide side, SelectMode mode);
// The accepted pattern, or false when cancelled.
bool edit_pattern(ManagerState& s, BoxSide side, SelectMode mode, std::string& pattern);

}  // namespace manager
