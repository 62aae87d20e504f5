#include "viewer/control/main_flow.h"

#include <memory>

#include "viewer/control/command_line.h"
#include "viewer/core/exit.h"
#include "viewer/core/fatal_error.h"
#include "viewer/control/slide_show.h"
#include "viewer/core/timing.h"
#include "viewer/core/viewer.h"
#include "viewer/decoders/decoders.h"
#include "viewer/decoders/reader.h"
#include "viewer/display/display.h"
#include "viewer/display/hardware_palette.h"
#include "viewer/palette/palette.h"

namespace viewer {

namespace {

constexpr uint16_t kBiosData = 0x0040;
constexpr uint16_t kContinueToWait = 0xF2FF;  // adjust_palette: the wait for a key follows

// DOS 1 and 2 lack what the viewer needs from DOS; DOS "0" is a DOS 1 that does not know
// function 30h, and DOS 1 has no function 4Ch, so that one leaves through INT 20h.
void check_dos_version(Viewer& v) {
  static constexpr std::string_view kRefusal = "Dos Version not supported\r\n$";
  const uint8_t major = v.m.dos.version().major;
  v.control.startup.dos_major = major;
  if (major == 0) {
    v.m.dos.print_string(kRefusal);
    v.m.dos.terminate();
  }
  if (major < 3) {
    v.m.dos.print_string(kRefusal);
    flush_keyboard(v);
    v.m.dos.exit(0);
  }
}

void record_text_screen(Viewer& v) {
  StartupState& st = v.control.startup;
  st.cursor_shape = v.m.video.get_cursor(0).shape;
  st.initial_mode = v.m.video.get_mode().mode;
  st.char_height = static_cast<uint8_t>(v.m.video.font_info(0).height & 0xFF);
  st.rows_minus_one = v.m.mem.read8(kBiosData, pc::bda::kRows);
}

// The first run of a batch records the text screen; runs after one that left its picture
// on the screen (/d) keep what that first run recorded.
void write_stash_if_empty(Viewer& v) {
  const StartupState& st = v.control.startup;
  const uint16_t at = ViewerStash::kOffset;
  if (v.m.mem.read8(kBiosData, at) == ViewerStash::kValid) return;
  v.m.mem.write8(kBiosData, at, ViewerStash::kValid);
  v.m.mem.write8(kBiosData, static_cast<uint16_t>(at + 1), st.rows_minus_one);
  v.m.mem.write8(kBiosData, static_cast<uint16_t>(at + 2), st.char_height);
  v.m.mem.write8(kBiosData, static_cast<uint16_t>(at + 3), st.initial_mode);
}

// Asking for all of memory fails and tells the largest free block.
void check_memory(Viewer& v) {
  const pc::AllocResult r = v.m.dos.allocate(0xFFFF);
  const bool blocks_destroyed = r.carry && r.ax == 7;
  if (!r.carry || r.largest < 0x80 || blocks_destroyed) show_fatal_message(v, FatalError::NoMemory);
}

// From here on a disk or device error in a DOS call gets the viewer's error window; its
// Terminate ends the run (and any slide show) through the ordinary exit.
void install_critical_error_handler(Viewer& v) {
  ControlState& c = v.control;
  c.toolkit = std::make_unique<ui::Toolkit>(
      v.m, ui::ToolkitSettings::viewer([&v] { show_fatal_message(v, FatalError::PathTooLong); }));
  doserror::CriticalErrorSettings settings;
  settings.viewer = true;
  settings.startup_video_mode = c.startup.initial_mode;
  settings.terminate = [&v] {
    v.control.show.state = 0;
    exit_viewer(v);
  };
  c.critical = std::make_unique<doserror::CriticalErrorWindow>(*c.toolkit, std::move(settings));
  c.critical->install();  // keeps the vector found at start
  // The picture reader says what it is doing with the picture file; the window offers its
  // answers from that (Retry and Terminate while opening, Terminate alone once the file is
  // open). An answer other than Retry leaves no context behind for the next error.
  v.m.dos.set_vector(0x24, {0, [&v](const pc::CriticalError& e) {
                          doserror::CriticalErrorWindow& w = *v.control.critical;
                          const FileErrorContext context = v.decoders.error_context;
                          w.opening_override = context == FileErrorContext::OpeningPicture;
                          w.picture_open_override = context == FileErrorContext::DecodingPicture;
                          const pc::CriticalAnswer answer = w.handle(e);
                          if (answer != pc::CriticalAnswer::Retry)
                            v.decoders.error_context = FileErrorContext::None;
                          return answer;
                        }});
}

// An EGA on a monochrome monitor has none of the graphics modes of the table (its only
// graphics mode is 0Fh), so it is refused like a display without an EGA rather than left
// to show every picture as a blank screen.
void check_display(Viewer& v) {
  StartupState& st = v.control.startup;
  const pc::DisplayCombination dc = v.m.video.display_combination();
  if (dc.al == 0x1A) {
    if (dc.bx == 0x0008 || dc.bx == 0x0007) return;  // VGA colour or monochrome, alone
    st.ega_only = 1;
    if (dc.bx == 0x0004) return;  // EGA colour
    show_fatal_message(v, FatalError::NoDisplay);
  }
  const pc::EgaInfo ega = v.m.video.ega_info(0x0010);
  if (ega.bx == 0x0010) show_fatal_message(v, FatalError::NoDisplay);
  st.ega_only = 1;
  if ((ega.bx >> 8) != 0) show_fatal_message(v, FatalError::NoDisplay);  // BH 1: monochrome
}

void decode_by_extension(Viewer& v) {
  const formats::PictureType* type = formats::picture_type_of_name(v.control.switches.file_name);
  if (type == nullptr) show_fatal_message(v, FatalError::NotAPicture);
  decoder_entry(type->decoder)(v);
}

bool is_dac_kind(PaletteKind k) { return k == PaletteKind::Dac16 || k == PaletteKind::Dac256; }

void palette_on(Viewer& v) {
  const ViewerSwitches& sw = v.control.switches;
  const PaletteKind kind = palette_kind(v);
  if (kind == PaletteKind::None) return;  // no mode was set for this picture
  if (sw.fade_up) {
    if (is_dac_kind(kind))
      fade_in(v, kind);
    else
      shutter_in(v);
  } else if (!sw.scroll_on) {
    palette_show(v, kind);  // with /s the palette went on before the picture was drawn
  }
}

void palette_off(Viewer& v) {
  const PaletteKind kind = palette_kind(v);
  if (kind == PaletteKind::None) return;
  if (v.control.switches.fade_down) {
    if (is_dac_kind(kind))
      fade_out(v, kind);
    else
      shutter_out(v);
  } else {
    palette_blank(v, kind);
  }
}

// /d: the picture stays on the screen for the batch file's next command. A Ctrl-C typed
// meanwhile is DOS's to see, so it takes the ordinary exit, which leaves it in the buffer.
[[noreturn]] void leave_picture_on_screen(Viewer& v) {
  while (auto key = v.m.bios.peek_key()) {
    if ((*key & 0xFF) == 0x03) exit_viewer(v);
    v.m.bios.read_key();
  }
  close_picture_file(v);
  if (v.control.startup.cursor_shape != 0) v.m.video.set_cursor_shape(v.control.startup.cursor_shape);
  v.m.dos.exit(0);
}

}  // namespace

void start_up(Viewer& v) {
  ViewerSwitches& sw = v.control.switches;
  check_dos_version(v);
  record_text_screen(v);
  write_stash_if_empty(v);
  check_memory(v);
  install_critical_error_handler(v);
  check_display(v);
  v.control.startup.current_drive = v.m.dos.current_drive();
  flush_keyboard(v);

  parse_command_line(v);
  if (sw.vesa_info) show_vesa_info(v);
  v.control.show.spec = sw.file_name;
  if (sw.mode_test) {
    v.control.show.state = 0;
    show_mode_test_page(v);
  }
  if (sw.timed && sw.delay_seconds == 0) sw.delay_seconds = 1;
  advance_slide_show(v);
}

void show_picture(Viewer& v) {
  ViewerSwitches& sw = v.control.switches;
  flush_keyboard(v);
  if (sw.file_name.empty()) show_fatal_message(v, FatalError::Help);
  decode_by_extension(v);

  // After display. Two rising tones say the picture is complete.
  if (!sw.no_beep) {
    beep(v, 0x032A, 0);
    beep(v, 0x01FE, 0);
  }
  v.control.picture_shown = true;
  palette_on(v);
  bool wait = true;
  if (sw.palette_adjust) wait = adjust_palette(v) == kContinueToWait;
  if (wait) {
    if (sw.timed)
      timed_wait(v);
    else
      wait_key_or_button(v);
  }
  palette_off(v);
  if (!sw.hide_prompt) exit_viewer(v);
  leave_picture_on_screen(v);
}

void run_viewer(Viewer& v) {
  start_up(v);
  // Every picture of a slide show starts here afresh: the advance to the next one unwinds
  // whatever the previous picture was doing.
  for (;;) {
    try {
      show_picture(v);
    } catch (const NextPicture&) {
    }
  }
}

namespace {
class PixoramProgram : public pc::Program {
 public:
  void main(pc::Process& process) override {
    // The viewer's records are large (decoder buffers, palettes): keep them off the stack.
    auto v = std::make_unique<Viewer>(process);
    run_viewer(*v);
  }
};
}  // namespace

pc::ProgramFactory pixoram_program() {
  return [] { return std::make_unique<PixoramProgram>(); };
}

}  // namespace viewer
