#pragma once
// The manager's stock warnings and messages: fixed text blocks at fixed places. Each is
// drawn, then waits for a key or a click and closes, unless its entry says otherwise.
#include <cstdint>

#include "shared/ui/toolkit.h"

namespace ui {

enum class Notice : uint8_t {
  ViewerMissing,         // the viewer program is not in the current directory
  TooManyDirectories,    // the left box cannot take more directories
  LeftBoxFull,
  RightBoxFull,
  LowMemory,             // not enough memory to run the viewer; sets memory_warning_given
  NothingSelectedLeft,   // message box; waits for all buttons up afterwards
  NothingSelectedRight,  // message box; waits for all buttons up afterwards
  OptionsApplied,        // attention tone, shown 10 ticks, closes by itself
};

struct NoticeBox {
  uint8_t column = 0;
  uint8_t row = 0;
  BoxKind kind = BoxKind::Warning;
  MessageText text;
};

const NoticeBox& notice_box(Notice n);

// Draws the notice (hiding the pointer around the drawing) and runs its ending.
void show_notice(Toolkit& tk, Notice n);

}  // namespace ui
