#pragma once
// The File Find window on the screen (inside find/ only): the box with its texts, the
// ticks, the drive letters, the search field, the controls' focus, the counts and the
// search path. It draws what the dialog state says; it decides nothing.
#include <cstdint>
#include <string>
#include <string_view>

#include "manager/core/state.h"
#include "manager/find/find.h"
#include "manager/find/find_controls.h"

namespace manager::find {

class FindWindow {
 public:
  FindWindow(ManagerState& s, const DialogState& d, const std::string& drives, const Controls& controls)
      : s_(s), tk_(s.tk), d_(d), drives_(drives), controls_(controls) {}

  // The whole window. The sample (the colour editor's) is drawn without saving the screen
  // under it, with a sample search path, " Start " focused and no counts.
  void draw(bool sample);
  void draw_ticks();
  void draw_drives();
  void draw_field();
  // One control's focus mark: a check box's brackets, a button's label (Start blank
  // while it is hidden).
  void draw_control(int control, bool focused);
  // The focus mark from one control to another.
  void move_focus(int from, int to);
  void draw_start();
  // "Total in box:" and "Found:" (blank while nothing was found).
  void draw_counts(uint32_t found);
  void draw_path(std::string_view path);

 private:
  uint8_t a(uint8_t slot) const { return tk_.slot(slot); }

  ManagerState& s_;
  ui::Toolkit& tk_;
  const DialogState& d_;
  const std::string& drives_;
  const Controls& controls_;
};

// Runs `f` (which shows a box) with the box above the window, on the second save level.
template <class F>
void above_window(ui::Toolkit& tk, F&& f) {
  const bool level = tk.second_level;
  tk.second_level = true;
  f();
  tk.second_level = level;
}

}  // namespace manager::find
