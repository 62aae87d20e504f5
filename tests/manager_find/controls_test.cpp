// The File Find window's controls without a screen: which take the focus with few drives
// and with Start hidden, the moves of the keys, and the control under a cell.
#include <gtest/gtest.h>

#include "manager/find/find_controls.h"

namespace {

using namespace manager::find;

// Each row builds its own Controls from a drive count and the hidden flag, makes one move and
// compares the control reached, so no row depends on an earlier one.
TEST(FindControls, MovesSkipWhatIsNotThere) {
  struct Case {
    const char* name;
    std::size_t drives;
    bool start_hidden;
    int from;
    char move;  // n next, p previous, d down, u up
    int to;
  };
  // Drive boxes sit nine to a row, so Down adds nine to the index: with 12 drives, 1 goes to 10,
  // but with 9 drives there is no 10 and the move falls through to the field.
  const Case cases[] = {
      {"Tab past the last drive", 3, false, kFirstDrive + 2, 'n', kField},
      {"Tab from the field to Start", 3, false, kField, 'n', kStart},
      {"Tab past a hidden Start", 3, true, kField, 'n', kStop},
      {"Shift-Tab past a hidden Start", 3, true, kStop, 'p', kField},
      {"Shift-Tab round to Cancel", 3, false, kAllDrives, 'p', kCancel},
      {"Tab round to All drives", 3, false, kCancel, 'n', kAllDrives},
      {"Shift-Tab from the field to the last drive", 3, false, kField, 'p', kFirstDrive + 2},
      {"Down from Append to the last drive of the first four", 3, false, kAppend, 'd', kFirstDrive + 2},
      {"Down from Overwrite without drives", 0, false, kOverwrite, 'd', kField},
      {"Down from a drive with none below", 9, false, kFirstDrive + 1, 'd', kField},
      {"Down a drive row", 12, false, kFirstDrive + 1, 'd', kFirstDrive + 10},
      {"Up from a right-hand first-row drive", 9, false, kFirstDrive + 6, 'u', kAppend},
      {"Up from a left-hand first-row drive", 9, false, kFirstDrive + 2, 'u', kOverwrite},
      {"Up from a button", 3, false, kCancel, 'u', kField},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Controls controls(c.drives, c.start_hidden);
    // No control has the number -1, so a row whose move letter matches no case fails instead of
    // passing by chance.
    int got = -1;
    switch (c.move) {
      case 'n': got = controls.next(c.from); break;
      case 'p': got = controls.previous(c.from); break;
      case 'd': got = controls.down(c.from); break;
      case 'u': got = controls.up(c.from); break;
    }
    EXPECT_EQ(got, c.to);
  }
}

TEST(FindControls, CellsNameTheirControl) {
  bool start_hidden = false;
  // The flag is held by reference, not copied: changing the local below alters the answers of this
  // const object, so the flag must outlive it.
  const Controls controls(3, start_hidden);
  EXPECT_EQ(controls.at(6, 18, false), kAllDrives);
  EXPECT_EQ(controls.at(6, 21, false), kAllDrives) << "the cell after the box counts";
  EXPECT_EQ(controls.at(6, 22, false), -1);
  // Drive boxes are four cells apart from column 18, so the third starts at 18 + 2 * 4 = 26 and a
  // fourth would start at 30.
  EXPECT_EQ(controls.at(9, 26, false), kFirstDrive + 2);
  EXPECT_EQ(controls.at(9, 30, false), -1) << "a drive box beyond the listed drives";
  EXPECT_EQ(controls.at(kFieldRow, kFieldColumn, false), -1) << "the field's clicks are the dialog's";
  EXPECT_EQ(controls.at(kButtonRow, 24, false), kStart);
  EXPECT_EQ(controls.at(kButtonRow, 25, false), -1);
  EXPECT_EQ(controls.at(kButtonRow, 50, false), kCancel);
  start_hidden = true;  // the controls follow the search's flag
  EXPECT_EQ(controls.at(kButtonRow, 18, true), -1) << "hovering does not focus a hidden Start";
  // Without hovering, the cell still names the hidden Start, so a result from at() does not prove
  // that the control can take the focus.
  EXPECT_EQ(controls.at(kButtonRow, 18, false), kStart);
  EXPECT_FALSE(controls.focusable(kStart));
}

}  // namespace
