// Start-up, the main screen, the exit and the fatal stops.
#include "manager/shell/shell.h"

#include <array>
#include <span>
#include <string>

#include "manager/boxes/boxes.h"
#include "manager/core/commands.h"
#include "manager/core/colour_scheme.h"
#include "manager/settings/mouse_hand.h"
#include "shared/ui/input.h"
#include "shared/ui/notices.h"

namespace manager {

namespace {
constexpr uint8_t kDesktop = 0xB0;
constexpr std::string_view kTitle = "PIXORAM Vellomark V1.11";
constexpr std::string_view kNoticeLine = "Picture batch manager for PIXORAM";
// 2D50h is 11600 paragraphs, 185600 bytes: a largest free block of that size or less brings a
// warning. Below 80h paragraphs, 2048 bytes, start-up stops.
constexpr uint16_t kLowMemoryParagraphs = 0x2D50;
constexpr uint16_t kLeastParagraphs = 0x80;

// Looks at the next key without removing it. The callers skip their flush when it is Ctrl-C, so
// that key stays in the buffer.
bool ctrl_c_waiting(pc::Machine& m) {
  const auto k = m.bios.peek_key();
  return k && *k == ui::key::kCtrlC;
}

// Zero means no open file. Clearing the handle lets fatal_stop and then exit_manager both call
// this without closing it twice.
void close_open_file(ManagerState& s) {
  if (s.open_handle) {
    s.m.dos.close(s.open_handle);
    s.open_handle = 0;
  }
}
}  // namespace

void exit_manager(ManagerState& s, uint8_t code, bool keep_screen) {
  pc::Machine& m = s.m;
  // A stop for the display comes before the drive and directory are recorded, and then there is
  // nothing to go back to.
  if (s.start.recorded) {
    m.dos.select_drive(s.start.drive);
    m.dos.change_directory("\\" + s.start.directory);
  }
  close_open_file(s);
  // Bit 7 of the mode number tells the BIOS not to clear the screen. The mode set must come before
  // the row repair below, because it brings back 25 rows and their font.
  m.video.set_mode(static_cast<uint8_t>(s.start.video_mode | (keep_screen ? 0x80 : 0x00)));
  if (s.start.video_mode == 3 && s.start.rows_minus_one != 24) {
    // Back to the 43- or 50-row screen the user had: the character height into the
    // controller, the ROM's 8x8 font, and the BIOS's own record of rows and height.
    const uint16_t crtc = m.mem.read16(0x0463);
    m.io.out8(crtc, 0x14);
    m.io.out8(static_cast<uint16_t>(crtc + 1), s.start.character_height);
    m.io.out8(crtc, 0x09);
    // This register holds the number of the last scan line, counted from 0, so a height of 8 is
    // written as 7.
    m.io.out8(static_cast<uint16_t>(crtc + 1), static_cast<uint8_t>(s.start.character_height - 1));
    m.video.load_rom_8x8_font(0);
    m.mem.write8(0x0484, s.start.rows_minus_one);
    m.mem.write16(0x044A, 80);
    m.mem.write8(0x0485, s.start.character_height);
  }
  if (s.start.cursor_shape != 0) m.video.set_cursor_shape(s.start.cursor_shape);
  if (!ctrl_c_waiting(m)) ui::flush_keyboard(m);
  m.dos.exit(code);
}

void fatal_stop(ManagerState& s, FatalReason why) {
  pc::Machine& m = s.m;
  if (!ctrl_c_waiting(m)) ui::flush_keyboard(m);
  close_open_file(s);
  const bool mono_only = ((m.bios.equipment() >> 4) & 0x3) == 0x1;
  m.video.set_mode(mono_only ? 0 : 3);
  if (why == FatalReason::Display) {
    m.dos.print_string("TAM will only run on a VGA\r\n$");
    m.dos.print_string("or EGA monitor\r\n$");
  } else {
    m.dos.print_string("Insufficient memory to run TAM\r\n$");
    m.dos.print_string("We suggest you remove any unnecessary\r\n$");
    m.dos.print_string("TSR's or drivers, and then try again.\r\n$");
  }
  // Twenty ticks are about 1.1 seconds, time to see the message before the screen is handed back.
  ui::wait_ticks(m, 20);
  ui::flush_keyboard(m);
  // This way out restores nothing: the drive, directory and mode stay as they are.
  if (mono_only) m.dos.exit(1);
  // The message stays on the screen the user is given back.
  exit_manager(s, 1, true);
}

// The order matters: the screen state is read before set_mode(3) replaces it, and the drive and
// directory are recorded before the memory check, so a stop there can give them back.
void start_up(ManagerState& s) {
  pc::Machine& m = s.m;
  s.patterns = {"*.*"};

  const pc::VersionInfo v = m.dos.version();
  // Major version 0 means DOS 1.x, which has no exit call with a return code, so this ends through
  // terminate.
  if (v.major == 0) {
    m.dos.print_string("Dos Version not supported\r\n$");
    m.dos.terminate();
  }
  if (v.major < 3) {
    m.dos.print_string("Dos Version not supported\r\n$");
    ui::flush_keyboard(m);
    m.dos.exit(1);
  }

  s.start.cursor_shape = m.video.get_cursor(0).shape;
  s.start.video_mode = m.video.get_mode().mode;
  s.start.character_height = static_cast<uint8_t>(m.video.font_info(0).height);
  s.start.rows_minus_one = m.mem.read8(0x0484);

  const ui::DisplayProbe probe = ui::probe_display(m);
  if (probe.combination) {
    s.start.vga_present = true;
    const uint16_t w = probe.bx;
    // The whole word is compared, so a non-zero high byte is refused too: 0108h stops the run
    // where 0008h passes.
    if (w != 0x0008 && w != 0x0007 && w != 0x0004 && w != 0x0005)
      fatal_stop(s, FatalReason::Display);
  } else {
    const uint8_t bh = static_cast<uint8_t>(probe.bx >> 8);
    if (probe.bx == 0x0010 || bh > 1) fatal_stop(s, FatalReason::Display);
  }

  // The options editor offers the VESA switches only when the BIOS answers 4F00h.
  {
    std::array<uint8_t, 256> block{};
    s.start.vesa_present = m.video.vbe_controller_info(std::span<uint8_t, 256>(block)) == 0x004F;
  }

  m.video.set_mode(3);
  // A monochrome EGA knows no mode 3: it stays in mode 7, whose text lives at B000h. The
  // screen is drawn there, or nothing of it would show.
  if (m.video.get_mode().mode == 7) {
    m.video.set_mode(7);
    s.tk.settings.video_segment = 0xB000;
  }
  load_colour_scheme(m, s.scheme);

  s.start.drive = m.dos.current_drive();
  m.dos.current_directory(0, s.start.directory);
  s.start.recorded = true;

  // No real-mode machine has FFFFh paragraphs free, so the request is meant to fail; DOS then
  // reports the largest free block. A success, or error 7 for damaged memory blocks, is treated as
  // a memory failure.
  const pc::AllocResult mem = m.dos.allocate(0xFFFF);
  if (!mem.carry || mem.ax == 7 || mem.largest < kLeastParagraphs)
    fatal_stop(s, FatalReason::Memory);
  if (mem.largest <= kLowMemoryParagraphs) {
    ui::show_notice(s.tk, ui::Notice::LowMemory);
    s.start.memory_warning_given = true;
    s.tk.memory_warning_given = true;
  }

  // Looks in the current directory only, and a missing viewer brings a notice but does not stop
  // the manager.
  s.start.viewer_found = m.dos.find_first("pixoram.exe", 0).ok();
  if (!s.start.viewer_found) ui::show_notice(s.tk, ui::Notice::ViewerMissing);

  doserror::CriticalErrorSettings ces;
  ces.viewer = false;
  // Ended from the critical-error window: a code of its own, apart from the fatal stops' 1
  // and from the host's own statuses (2 to 4), so a script can tell what happened.
  ces.terminate = [&s] { exit_manager(s, kExitTerminated); };
  s.critical = std::make_unique<doserror::CriticalErrorWindow>(s.tk, ces);
  s.critical->install();

  // The empty batch starts with the same rules add_to_batch keeps: row_count is at least a full
  // window, and current_row is top + cursor_line + 1.
  FileBox& right = s.right_box;
  right.top = 0;
  right.current_row = 1;
  right.cursor_line = 0;
  right.row_count = kVisibleRows;

  apply_mouse_hand(m, s.input());

  if (s.input().reset_mouse()) s.input().move_pointer(25, 55);

  read_directory(s);
}

void draw_main_screen(ManagerState& s) {
  {
    const PointerHidden ph(s);
    const uint8_t desk = s.scheme[ui::slot::kMainScreen];
    for (uint8_t r = 0; r < 25; ++r)
      for (uint8_t c = 0; c < 80; ++c) s.tk.write_cell(r, c, desk, kDesktop);
    s.m.video.set_cursor_shape(0x2000);
    // The batch is empty and the right box has not been entered: frame, shadow and a
    // cleared interior, without a cursor bar on its first row.
    draw_box_frame(s, s.right_box, true);
    s.tk.write_text(0, 0, s.scheme[ui::slot::kTitleBar], kTitle);
    s.tk.write_text(0, 42, s.scheme[ui::slot::kTitleBar], kNoticeLine);
    draw_path_line(s);
    draw_box_frame(s, s.left_box, true);
    draw_rows(s, s.left_box);
    draw_all_buttons(s);
  }
  set_main_pointer_limits(s);
  s.screen_drawn = true;
}

void run_manager(ManagerState& s) {
  start_up(s);
  draw_main_screen(s);
  // Set before main_loop, which does not return, so the keys start in the left box.
  s.focus.zone = FocusZone::LeftBox;
  main_loop(s);
}

}  // namespace manager
