#pragma once
// The manager's stock warnings and messages: fixed text blocks at fixed places. Each is
// drawn, then ends as its entry says (a new notice is a table entry, not a new branch).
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

// How a notice ends once drawn.
enum class NoticeEnding : uint8_t {
  AnyInput,             // a key or a click of the select button closes it
  AnyInputThenRelease,  // the same, then every mouse button must be let go
  TimedWithTone,        // the attention tone, 10 ticks, then it closes by itself
};

struct NoticeBox {
  uint8_t column = 0;
  uint8_t row = 0;
  BoxKind kind = BoxKind::Warning;
  MessageText text;
  NoticeEnding ending = NoticeEnding::AnyInput;
  bool sets_memory_warning = false;  // Toolkit::memory_warning_given, read by the start-up
};

const NoticeBox& notice_box(Notice n);

// Draws the notice (hiding the pointer around the drawing) and runs its ending.
void show_notice(Toolkit& tk, Notice n);
// The same for a box of the caller's own table.
void show_notice(Toolkit& tk, const NoticeBox& box);

}  // namespace ui
