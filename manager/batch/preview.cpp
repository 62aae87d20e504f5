// Preview: the selected pictures shown by the real viewer, one run per entry with the
// command tail its batch line would give, the manager's screen saved before and put back
// after. The viewer is always the one in the directory the manager was started from.
#include <vector>

#include "manager/batch/batch.h"
#include "manager/batch/batch_line.h"
#include "manager/core/commands.h"
#include "shared/ui/input.h"
#include "shared/ui/notices.h"

namespace manager {

namespace batch {

namespace {
constexpr uint16_t kHiddenCursor = 0x2000;

// The manager's own memory block, cut back to the end of its stack so that everything
// above it is free for the viewer. The answer of the resize is not looked at: a failed one
// only means less room, which the EXEC then reports.
void release_memory(ManagerState& s) {
  if (s.start.psp_segment == 0 || s.start.image_paragraphs == 0) return;
  s.m.dos.resize(s.start.psp_segment, s.start.image_paragraphs);
}
constexpr uint16_t kNotEnoughMemory = 8;
constexpr std::size_t kTailMax = 126;
constexpr std::string_view kViewerFile = "pixoram.exe";
}  // namespace

std::string viewer_path(const ManagerState& s) {
  std::string p = start_directory_path(s);
  if (p.back() != '\\') p.push_back('\\');
  p += kViewerFile;
  return p;
}

pc::DosResult run_viewer(ManagerState& s, std::string_view tail, bool& suppress_echo) {
  std::string echo(kViewerFile);
  echo.push_back(' ');
  echo += tail;
  int hide_marks = 0;
  for (std::size_t i = 0; i + 1 < tail.size(); ++i)
    if (tail[i] == '/' && tail[i + 1] == 'D') ++hide_marks;
  if (!suppress_echo) {
    s.m.dos.print_string(echo + "$");
    ui::wait_ticks(s.m, 16);
  }
  // A run that leaves its picture up (/D) is followed by one without the echo, so that the
  // next picture replaces it without the text screen showing in between.
  suppress_echo = hide_marks == 1;
  release_memory(s);
  // What the viewer finds wrong it reports itself; its exit code is not looked at.
  return s.m.dos.exec(viewer_path(s), tail.substr(0, kTailMax));
}

void preview_batch(ManagerState& s) {
  pc::Machine& m = s.m;
  ui::Input& in = s.tk.input;
  m.video.set_cursor_position(0, 0, 0);
  if (!m.dos.find_first(viewer_path(s), 0).ok()) {
    ui::show_notice(s.tk, ui::Notice::ViewerMissing);
    return;
  }
  in.hide_pointer();
  std::vector<uint16_t> screen;
  screen.reserve(2000);
  for (uint8_t r = 0; r < 25; ++r)
    for (uint8_t c = 0; c < 80; ++c) screen.push_back(s.tk.read_cell(r, c));
  m.video.scroll_up(0, 0x00, 0, 0, 24, 79);

  bool suppress_echo = false;
  bool no_room = false;
  const std::vector<uint16_t> order = s.right_box.selection;
  for (uint16_t row : order) {
    if (row == 0 || row >= s.right_box.rows.size()) continue;
    const pc::DosResult r = run_viewer(s, command_tail(s.right_box.rows[row], s.batch[row]), suppress_echo);
    m.video.set_mode(3);
    // A viewer that cannot be loaded for want of memory would not load for the next entry
    // either: the run stops and says why instead of showing nothing.
    if (!r.ok() && r.ax == kNotEnoughMemory) {
      no_room = true;
      break;
    }
    if (in.key_waiting()) {
      in.read_key();
      break;
    }
  }

  m.video.set_cursor_shape(kHiddenCursor);
  if (in.mouse.present) in.set_pointer_rows(40, 152);
  std::size_t i = 0;
  for (uint8_t r = 0; r < 25; ++r)
    for (uint8_t c = 0; c < 80; ++c) s.tk.write_word(r, c, screen[i++]);
  rescan_after_viewer(s);
  in.show_pointer();
  in.wait_buttons_released();
  if (no_room) ui::show_notice(s.tk, ui::Notice::LowMemory);
}

}  // namespace batch

void preview(ManagerState& s) { batch::preview_batch(s); }

}  // namespace manager
