// The ways out of the viewer: the end of a run (or of one picture of a slide show) and the
// fatal messages that lead there.
#include "viewer/core/exit.h"

#include "shared/ui/input.h"
#include "viewer/core/fatal_error.h"
#include "viewer/control/screens.h"
#include "viewer/control/slide_show.h"
#include "viewer/core/timing.h"
#include "viewer/core/viewer.h"
#include "viewer/core/picture_file.h"

namespace viewer {

namespace {

constexpr uint16_t kBiosData = 0x0040;

// The stash of an earlier run with /d holds the text screen of before that run: it wins
// over what this run found, and is used up.
void take_stash(Viewer& v) {
  StartupState& st = v.control.startup;
  if (v.m.mem.read8(kBiosData, ViewerStash::kOffset) != ViewerStash::kValid) return;
  st.rows_minus_one = v.m.mem.read8(kBiosData, ViewerStash::kOffset + 1);
  st.char_height = v.m.mem.read8(kBiosData, ViewerStash::kOffset + 2);
  st.initial_mode = v.m.mem.read8(kBiosData, ViewerStash::kOffset + 3);
  for (uint16_t i = 0; i < 4; ++i) v.m.mem.write8(kBiosData, ViewerStash::kOffset + i, 0);
}

// A 43- or 50-line screen: the 8-line ROM font on mode 3, and the BIOS data area told.
void rebuild_tall_text_screen(Viewer& v) {
  const StartupState& st = v.control.startup;
  const uint16_t crtc = v.m.mem.read16(kBiosData, pc::bda::kCrtcPort);
  v.m.io.out8(crtc, 0x14);  // underline location
  v.m.io.out8(static_cast<uint16_t>(crtc + 1), st.char_height);
  v.m.io.out8(crtc, 0x09);  // maximum scan line
  v.m.io.out8(static_cast<uint16_t>(crtc + 1), static_cast<uint8_t>(st.char_height - 1));
  v.m.video.load_rom_8x8_font(0);
  v.m.mem.write8(kBiosData, pc::bda::kRows, st.rows_minus_one);
  v.m.mem.write16(kBiosData, pc::bda::kColumns, 80);
  v.m.mem.write16(kBiosData, pc::bda::kCharHeight, st.char_height);
}

}  // namespace

void exit_viewer(Viewer& v) {
  close_picture_file(v);
  if (v.control.show.state != 0) advance_slide_show(v);  // returns only after Ctrl-C

  take_stash(v);
  StartupState& st = v.control.startup;
  v.m.video.set_mode(0x0D);
  v.m.video.set_mode(st.initial_mode);
  if (st.rows_minus_one != 24 && st.initial_mode == 3) rebuild_tall_text_screen(v);
  if (st.cursor_shape != 0) v.m.video.set_cursor_shape(st.cursor_shape);
  if (!key_is_ctrl_c_pending(v)) flush_keyboard(v);
  v.m.dos.exit(0);
}

void show_fatal_message(Viewer& v, FatalError error) {
  if (v.seams.on_fatal) v.seams.on_fatal(error);
  v.control.error = error;
  v.control.help_page = 1;
  if (!key_is_ctrl_c_pending(v)) flush_keyboard(v);
  close_picture_file(v);

  // Bits 4-5 of the equipment word 01b: the display was 40x25 colour at start.
  if (((v.m.bios.equipment() >> 4) & 0x03) == 0x01) {
    v.m.video.set_mode(0x00);
    v.control.startup.forty_column = 1;
  } else {
    v.m.video.set_mode(0x03);
  }

  const FatalMessage* message = find_fatal_message(error);
  if (message == nullptr) {
    if (error == FatalError::About)
      show_about_screen(v);
    else
      show_help_screens(v);
    if (!key_is_ctrl_c_pending(v)) flush_keyboard(v);
  } else {
    if (message->name_first) {
      // A destination the palette saver walks is the file at fault, not the shown picture.
      const std::string& name =
          v.decoders.tiff.parse_only ? v.palette.save.destination : v.control.switches.file_name;
      for (char c : name) v.m.dos.direct_console(static_cast<uint8_t>(c));
    }
    for (std::string_view text : message->texts)
      if (!text.empty()) v.m.dos.print_string(text);
    // The message stays readable for four seconds, less when a key or a button comes.
    v.control.switches.delay_seconds = 4;
    if (timed_wait(v) != ui::key::kCtrlC) flush_keyboard(v);
  }

  if (v.control.startup.forty_column) v.m.dos.exit(0);
  exit_viewer(v);
}

}  // namespace viewer
