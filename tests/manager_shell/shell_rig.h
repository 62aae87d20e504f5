#pragma once
// What the manager's machine tests share: the colours they compare against and a few
// readings of the main screen.
#include <string>
#include <vector>

#include "shared/ui/scheme.h"
#include "shared/ui/toolkit.h"
#include "tests/common/program_rig.h"

namespace shell_test {

using program_rig::Rig;
using RunResult = program_rig::Run;
using program_rig::Screen;
namespace slot = ui::slot;

inline uint8_t colour(uint8_t s) { return ui::kDefaultScheme[s]; }

// Lines joined into a script.
inline std::string script(const std::vector<std::string>& lines) {
  std::string t;
  for (const auto& l : lines) t += l + "\n";
  return t;
}

// The 14 visible characters of a box's line (0-12).
inline std::string left_line(const Screen& s, int line) { return s.row(6 + line, 3, 14); }
inline std::string right_line(const Screen& s, int line) { return s.row(6 + line, 59, 14); }

// The button whose ends are drawn highlighted, as "row,column", or "" for none.
inline std::string highlighted(const Screen& s) {
  std::string found;
  for (int r = 5; r <= 19; r += 2)
    for (int c : {23, 41})
      if (s.attr(r, c) == colour(slot::kButtonHiEnds) && s.attr(r, c + 13) == colour(slot::kButtonHiEnds))
        found += (found.empty() ? "" : " ") + std::to_string(r) + "," + std::to_string(c);
  return found;
}

// The status rows of a box (22 and 23) from its column, up to the first desktop cell.
inline std::string status(const Screen& s, int row, int column) {
  std::string t;
  for (int c = column; c < 80 && s.ch(row, c) != 0xB0; ++c) t.push_back(static_cast<char>(s.ch(row, c)));
  return t;
}

// Keyboard only: no mouse driver.
inline Rig::Settings no_mouse() { return {{"mouse", "no"}}; }

}  // namespace shell_test
