/*
 * Shows a fixed warning or message box and holds the caller until it ends. The Notice overload
 * looks up its entry in a static table and passes it to the NoticeBox overload, which draws
 * through the Toolkit and then branches on the entry's ending. Callers with their own boxes start
 * at that second step.
 */
#include "shared/ui/notices.h"

#include <array>

namespace ui {

namespace {
const std::array<NoticeBox, 8>& notices() {
  // The Notice value is the index, so entries must stand in enumerator order: LowMemory is 4 and
  // picks the fifth entry, the one that sets the memory flag.
  static const std::array<NoticeBox, 8> table = {{
      {12, 5, BoxKind::Warning,
       {"                    Warning !", " ",
        " Cannot locate PIXORAM.EXE on current directory! ",
        "  You can use TAM or DOS to copy PIXORAM.EXE to", "              the current directory",
        " ", "                  Press any key"}},
      {22, 8, BoxKind::Warning,
       {"            Warning !", " ", " Too many directories in left box.", " ",
        "         Press any key"}},
      {22, 8, BoxKind::Warning,
       {"          Warning !", " ", " Too many files in left box.", " ", "       Press any key"}},
      {22, 8, BoxKind::Warning,
       {"          Warning !", " ", " Too many files in right box.", " ",
        "       Press any key"}},
      {16, 5, BoxKind::Warning,
       {"                  Warning !", " ", "      TAM has found insufficient memory",
        "    to run PIXORAM. If you wish to view ", " any pictures or use PIXORAM, we suggest you ",
        "    exit this program and remove any TSR's", "    or any other memory resident programs ",
        "                and try again.", " ", "                Press any key"},
       NoticeEnding::AnyInput, true},
      {27, 8, BoxKind::Message, {" No files selected ", "    in left box", " ", "   Press any key"},
       NoticeEnding::AnyInputThenRelease},
      {27, 8, BoxKind::Message, {" No files selected ", "   in right box", " ", "   Press any key"},
       NoticeEnding::AnyInputThenRelease},
      {24, 9, BoxKind::Message, {" All Selected files Set", "  with current options"},
       NoticeEnding::TimedWithTone},
  }};
  return table;
}
}  // namespace

const NoticeBox& notice_box(Notice n) { return notices()[static_cast<std::size_t>(n)]; }

void show_notice(Toolkit& tk, Notice n) { show_notice(tk, notice_box(n)); }

void show_notice(Toolkit& tk, const NoticeBox& nb) {
  tk.input.hide_pointer();
  tk.show_box({.left = nb.column, .top = nb.row, .kind = nb.kind}, nb.text);
  tk.input.show_pointer();
  if (nb.sets_memory_warning) tk.memory_warning_given = true;
  switch (nb.ending) {
    case NoticeEnding::TimedWithTone:
      // The tone itself blocks for 3 ticks before the 10 begin, so the box stands for about 13.
      attention_tone(tk.m);
      wait_ticks(tk.m, 10);
      tk.close_box();
      return;
    case NoticeEnding::AnyInputThenRelease:
      tk.wait_any_input_and_close();
      // The mouse is polled, so a button still down from the closing click could read as a new
      // click to the caller.
      tk.input.wait_buttons_released();
      return;
    case NoticeEnding::AnyInput:
      tk.wait_any_input_and_close();
      return;
  }
}

}  // namespace ui
