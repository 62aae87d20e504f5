#pragma once
// The about screen (/i) and the two help pages (/?, or no picture name), drawn straight
// into the colour text page at B800h, 80 columns.
#include <array>
#include <string>
#include <string_view>

namespace viewer {

struct Viewer;

// Each returns when the user has finished with the screen; the caller flushes and leaves.
void show_about_screen(Viewer& v);
void show_help_screens(Viewer& v);

// The texts, for the screens and for tests that compare them cell by cell.
namespace screen_text {
extern const std::array<std::string_view, 23> kAbout;
extern const std::array<std::string_view, 25> kHelpIntro;
// The text of row 0-24 of help page 1 or 2 as drawn (code page 437 bytes; rows 5-21 of
// page 1 are the two columns joined by the separator).
std::string help_line(int page, int row);
}  // namespace screen_text

}  // namespace viewer
