/*
 * Places the controls on screen and works out where keys and the pointer take the focus. The
 * constructor turns the place_of positions into hit cells, one per control in number order, which
 * at() searches. Tab steps ask focusable(), which reads the start flag live; down() and up()
 * follow the drive grid instead.
 */
#include "manager/find/find_controls.h"

namespace manager::find {

namespace {
constexpr std::array<uint8_t, 4> kButtonColumns = {18, 27, 35, 44};
}  // namespace

Place place_of(int c) {
  if (c == kAllDrives) return {18, 6};
  if (c == kDefaultDrive) return {34, 6};
  if (c == kOverwrite) return {18, 7};
  if (c == kAppend) return {34, 7};
  if (c >= kFirstDrive && c <= kLastDrive) {
    const int j = c - kFirstDrive;
    // Nine boxes to a row, four columns apart: j = 10 gives column 22, row 10.
    return {static_cast<uint8_t>(18 + 4 * (j % 9)), static_cast<uint8_t>(9 + j / 9)};
  }
  if (c == kField) return {kFieldColumn, kFieldRow};
  // Only kStart to kCancel may reach this line; another number would index outside the array.
  return {kButtonColumns[static_cast<std::size_t>(c - kStart)], kButtonRow};
}

bool is_check_box(int c) { return c >= kAllDrives && c <= kLastDrive; }
bool is_button(int c) { return c >= kStart && c <= kCancel; }

Controls::Controls(std::size_t drive_count, const bool& start_hidden)
    : drive_count_(drive_count), start_hidden_(start_hidden) {
  for (int c = 0; c < kControls; ++c) {
    const Place p = place_of(c);
    uint8_t width = is_check_box(c) ? 4 : 7;
    // The entry stays, with no width to hit, so that indexes still equal control numbers.
    if (c == kField || !exists(c)) width = 0;
    cells_.push_back({p.row, p.column, width, {}});
  }
}

bool Controls::exists(int c) const {
  return c < kFirstDrive || c > kLastDrive || static_cast<std::size_t>(c - kFirstDrive) < drive_count_;
}

bool Controls::focusable(int c) const {
  if (!exists(c)) return false;
  return !(c == kStart && start_hidden_);
}

int Controls::next(int c) const {
  return chooser::step_focus(kControls, c, +1, [this](int t) { return focusable(t); });
}

int Controls::previous(int c) const {
  return chooser::step_focus(kControls, c, -1, [this](int t) { return focusable(t); });
}

int Controls::down(int c) const {
  if (c == kAllDrives) return kOverwrite;
  if (c == kDefaultDrive) return kAppend;
  if (c == kOverwrite) return exists(kFirstDrive) ? kFirstDrive : kField;
  if (c == kAppend) {
    // Box 4 stands at column 34, right under Append; with fewer drives the last listed one is
    // taken.
    for (int t = kFirstDrive + 4; t >= kFirstDrive; --t)
      if (exists(t)) return t;
    return kField;
  }
  if (c >= kFirstDrive && c <= kLastDrive) {
    const int j = c - kFirstDrive;
    if (j >= 17) return kField;  // the third row and the second row's last box
    for (int t = c + 9; t <= kLastDrive; ++t)
      if (exists(t)) return t;
    return kField;
  }
  return c;  // the field and the buttons
}

int Controls::up(int c) const {
  if (c >= kField) return kField;
  if (c == kOverwrite) return kAllDrives;
  if (c == kAppend) return kDefaultDrive;
  if (c >= kFirstDrive && c <= kLastDrive) {
    const int j = c - kFirstDrive;
    // Boxes 0 to 3 end at column 30; box 4 and later go up to Append.
    if (j < 9) return place_of(c).column <= 30 ? kOverwrite : kAppend;
    for (int t = c - 9; t >= kFirstDrive; --t)
      if (exists(t)) return t;
  }
  return c;
}

int Controls::at(uint8_t row, uint8_t column, bool hover) const {
  const int c = chooser::item_at(cells_, row, column);
  // A click still gets kStart here, so the caller must test the stopped flag itself.
  if (hover && c == kStart && start_hidden_) return -1;
  return c;
}

}  // namespace manager::find
