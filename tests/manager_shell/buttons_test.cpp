// The command buttons' table and the moves over it: the places the screen shows, the
// keyboard's moves up, down and across the two columns, and the names other screens use.
#include <gtest/gtest.h>

#include "manager/core/buttons.h"
#include "manager/core/commands.h"

namespace {

using namespace manager;

TEST(Buttons, CellsNameTheirButton) {
  struct Case {
    uint8_t row, column;
    int button;
  };
  const Case cases[] = {
      {5, 23, 1},  {5, 36, 1}, {5, 37, 0},  {5, 22, 0},  {5, 41, 9},  {5, 54, 9}, {5, 55, 0},
      {6, 30, 0},  {7, 30, 2}, {19, 23, 8}, {19, 54, 16}, {21, 30, 0}, {4, 30, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(button_at(c.row, c.column), c.button) << int(c.row) << "," << int(c.column);
  for (int i = 1; i <= kButtonCount; ++i) {
    EXPECT_EQ(button(i).label.size(), 12u) << i;
    EXPECT_EQ(button_at(button(i).row, button(i).column), i);
  }
}

TEST(Buttons, MovesStayInTheirColumnAndCrossAtTheSameRow) {
  enum Move { Up, Down, Top, Bottom, Left, Right };
  struct Case {
    int from;
    Move move;
    int to;  // 0: out of the buttons (into the box on that side)
  };
  const Case cases[] = {
      {0, Up, 1},     {0, Down, 1},    {0, Top, 1},    {0, Bottom, 8},  {0, Left, 0},
      {0, Right, 9},  {1, Up, 1},      {1, Down, 2},   {8, Down, 8},    {7, Up, 6},
      {12, Top, 9},   {12, Bottom, 16}, {3, Right, 11}, {11, Left, 3},  {3, Left, 0},
      {11, Right, 0}, {16, Up, 15},    {16, Down, 16},
  };
  for (const Case& c : cases) {
    int got = -1;
    switch (c.move) {
      case Up: got = button_above_below(c.from, -1); break;
      case Down: got = button_above_below(c.from, +1); break;
      case Top: got = button_column_end(c.from, -1); break;
      case Bottom: got = button_column_end(c.from, +1); break;
      case Left: got = button_beside(c.from, -1); break;
      case Right: got = button_beside(c.from, +1); break;
    }
    EXPECT_EQ(got, c.to) << "from " << c.from << " move " << c.move;
  }
  // Leaving a box: the button at the cursor's row, or the one above between two buttons.
  EXPECT_EQ(button_in_column(23, 6), 1);
  EXPECT_EQ(button_in_column(23, 8), 2);
  EXPECT_EQ(button_in_column(41, 18), 15);
  EXPECT_EQ(button_in_column(41, 19), 16);
}

TEST(Buttons, OperationsNameTheirButton) {
  EXPECT_EQ(button_running(open_options_panel), 7);
  EXPECT_EQ(button_running(colour_scheme_editor), 8);
  EXPECT_EQ(button_running(exit_program), 16);
  EXPECT_EQ(button(1).name(), "Add to");
  EXPECT_EQ(button(16).name(), "Exit Program");
}

}  // namespace
