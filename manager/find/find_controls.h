#pragma once
// The File Find window's 35 controls (inside find/ only): their numbers, places and kinds,
// which of them may take the focus, the focus moves of the keys and the control under a
// screen cell. No drawing and no machine: the dialog asks, the window draws.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "manager/chooser/chooser.h"

namespace manager::find {

// The controls in Tab order: four check boxes, 26 drive boxes (as many as the left box
// lists drives are there), the search field and four buttons.
inline constexpr int kAllDrives = 0, kDefaultDrive = 1, kOverwrite = 2, kAppend = 3;
inline constexpr int kFirstDrive = 4, kLastDrive = 29, kField = 30, kStart = 31, kStop = 32,
                     kResume = 33, kCancel = 34, kControls = 35;

inline constexpr uint8_t kWindowLeft = 15, kWindowTop = 3;
inline constexpr uint8_t kFieldRow = 13, kFieldColumn = 18, kFieldWidth = 12;
inline constexpr uint8_t kButtonRow = 18;
inline constexpr std::array<std::string_view, 4> kButtonLabels = {" Start ", " Stop ", " Resume ",
                                                                  " Cancel "};

struct Place {
  uint8_t column, row;
};
Place place_of(int control);
bool is_check_box(int control);  // the four and the drive boxes
bool is_button(int control);

class Controls {
 public:
  // `start_hidden` is the search's stopped flag: Start is hidden (and skipped) while a
  // stopped search waits for Resume.
  Controls(std::size_t drive_count, const bool& start_hidden);

  // A drive box beyond the listed drives is not there; every other control is.
  bool exists(int control) const;
  bool focusable(int control) const;
  // Tab and Shift-Tab: the next or previous control that may take the focus, going round.
  int next(int control) const;
  int previous(int control) const;
  // Down and Up: over the rows of check and drive boxes, then the field.
  int down(int control) const;
  int up(int control) const;
  // The control under a cell: a check box's three cells and the one after, a button's first
  // seven cells, never the field (its clicks are the dialog's); with `hover` only what
  // hovering may focus. -1 when none.
  int at(uint8_t row, uint8_t column, bool hover) const;

 private:
  std::size_t drive_count_;
  const bool& start_hidden_;
  std::vector<chooser::ChooserItem> cells_;  // the places a click or hover hits, by control
};

}  // namespace manager::find
