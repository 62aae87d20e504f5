#pragma once
// The main screen's command buttons, all in one table (kButtons): what each shows, where it
// stands, what it needs before it runs, what it runs and which help page explains it. The
// screen's drawing, the keyboard's and the mouse's moves over the buttons, the colour
// editor's sample and the help index all read the table, so a button is added by adding its
// row (and the operation it runs); docs/architecture.md says how.
//
// Buttons are named by their place in the table counted from 1 (FocusState::button); 0 is
// "none". The buttons stand in columns: every button of one column has the same `column`,
// and the moves go up and down a column and across between columns at the same row.
#include <array>
#include <cstdint>
#include <string_view>

#include "manager/core/state.h"

namespace manager {

struct CommandButton {
  std::string_view label;  // 12 characters, between the two end cells
  uint8_t row = 0;         // screen row
  uint8_t column = 0;      // the left end cell; the right end cell is 13 columns on
  // What the button needs (a selection, room in the right box): tells the user what is
  // missing and answers false. Null when the button needs nothing.
  bool (*ready)(ManagerState&) = nullptr;
  void (*run)(ManagerState&) = nullptr;
  // The title of the help page about the button; the help index lists the button there
  // under its label.
  std::string_view help_page;

  // The label without the blanks that centre it ("Add to").
  std::string_view name() const;
};

inline constexpr int kButtonCount = 16;
extern const std::array<CommandButton, kButtonCount> kButtons;

// Button `index` (1 to kButtonCount).
const CommandButton& button(int index);
// The button whose end cells or label cover a screen cell; 0 when none does.
int button_at(uint8_t row, uint8_t column);
// The button that runs `run`; 0 when none does.
int button_running(void (*run)(ManagerState&));

// ---- the moves over the buttons (0 in and out: no button yet, taken as the top of the
// first column) ----
// The column's button at `row`, or the nearest one above it (the top one when none is above).
int button_in_column(uint8_t column, uint8_t row);
// Up (-1) or Down (+1) in the column; the same button at its end.
int button_above_below(int index, int step);
// The top (-1) or bottom (+1) button of the column.
int button_column_end(int index, int end);
// The button at the same row in the column to the left (-1) or right (+1); 0 when the
// button stands in the outermost column on that side.
int button_beside(int index, int side);
// The column of a button's left end cell (the first column for 0).
uint8_t button_column(int index);
// The outermost column on a side (-1 left, +1 right).
uint8_t outer_button_column(int side);

// ---- drawing ----
void draw_button(ManagerState& s, int index);
void draw_all_buttons(ManagerState& s);
// The end cells of the button at (row, column) in the highlight colour; the one lit before
// goes back to its own colour.
void highlight_button(ManagerState& s, uint8_t row, uint8_t column);
void highlight_button(ManagerState& s, int index);
void unhighlight_button(ManagerState& s);
// The focus to button `index` (1 to kButtonCount) with its highlight.
void focus_button(ManagerState& s, int index);

}  // namespace manager
