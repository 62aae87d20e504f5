#pragma once
// What the pages of every format share.
#include <cstdint>
#include <string_view>

namespace viewer {

struct Viewer;

// Page 0: the title, the rule, the picture's path and its length.
void build_common_head(Viewer& v);
// "Palette Information :" at (row, 0), or its line on paper.
void palette_heading(Viewer& v, uint8_t row);
// "Press 'P' to print header" at row 19 and another prompt at row 21.
void show_prompts(Viewer& v, uint8_t column_19, uint8_t column_21, std::string_view line_21);

enum class WaitChoice : uint8_t { Print, Other, Leave };
// Waits for all buttons up, then for a key or a button: P or p asks for a printout,
// Ctrl-C (left in the buffer) leaves, every other key or a button is Other.
WaitChoice wait_for_choice(Viewer& v);
// A page that leads on: P prints and waits again, Ctrl-C leaves, anything else returns.
void wait_for_next(Viewer& v, void (*build)(Viewer&));
// The last page: P prints and waits again, anything else leaves.
[[noreturn]] void final_wait(Viewer& v, void (*build)(Viewer&));
// Closes the picture file, waits until no button is down and ends through exit_viewer.
[[noreturn]] void leave_header_screens(Viewer& v);

// The TIFF and EPS pages on text pages 0-7 with their page keys.
[[noreturn]] void tiff_screens(Viewer& v);

}  // namespace viewer
