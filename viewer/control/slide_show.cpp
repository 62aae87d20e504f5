#include "viewer/control/slide_show.h"

#include <array>

#include "shared/formats/picture_types.h"
#include "shared/ui/input.h"
#include "viewer/core/exit.h"
#include "viewer/core/fatal_error.h"
#include "viewer/core/viewer.h"
#include "viewer/display/display.h"

namespace viewer {

namespace {

constexpr uint16_t kFindNameOffset = 0x1E;  // in the DOS find record
constexpr std::size_t kFindNameSize = 13;   // 8.3 name and its zero

bool is_wildcard(const std::string& spec) {
  for (auto it = spec.rbegin(); it != spec.rend(); ++it) {
    if (*it == '*') return true;
    if (*it == '\\') return false;
  }
  return false;
}

// The found name from the find record in the disk transfer area.
std::string found_name(Viewer& v) {
  const uint32_t dta = v.m.dos.dta();
  std::string name;
  for (uint32_t i = 0; i < kFindNameSize; ++i) {
    const uint8_t c = v.m.mem.read8(dta + kFindNameOffset + i);
    if (c == 0) break;
    name.push_back(static_cast<char>(c));
  }
  return name;
}

// The specification's directory part: up to and including its last backslash or colon.
std::string directory_part(const std::string& spec) {
  const auto cut = spec.find_last_of("\\:");
  return cut == std::string::npos ? std::string() : spec.substr(0, cut + 1);
}

}  // namespace

bool has_picture_extension(const std::string& name) {
  return formats::picture_type_of_name(name) != nullptr;
}

void advance_slide_show(Viewer& v) {
  ShowState& show = v.control.show;
  ViewerSwitches& sw = v.control.switches;

  // The key that ended the last picture goes; a Ctrl-C stays for DOS and stops the show.
  while (auto key = v.m.bios.peek_key()) {
    if (*key == ui::key::kCtrlC) {
      show.state = 0;
      return;
    }
    v.m.bios.read_key();
  }

  if (show.spec.empty() || !is_wildcard(show.spec)) return;
  sw.palette_adjust = 0;

  // Find the next file with a picture's extension. A file of another kind moves on to the
  // next match, never back to the first, so a directory that starts with one still ends.
  bool first = show.state == 0;
  for (;;) {
    if (first) {
      if (!v.m.dos.find_first(show.spec, 0).ok()) show_fatal_message(v, FatalError::NoWildcardMatch);
      first = false;
    } else if (!v.m.dos.find_next().ok()) {
      show.state = 0;
      show_fatal_message(v, v.control.picture_shown ? FatalError::NoMoreFiles : FatalError::NoWildcardMatch);
    }
    sw.hide_prompt = 0;  // a show always ends in text mode
    sw.file_name = directory_part(show.spec) + found_name(v);
    if (has_picture_extension(sw.file_name)) break;
  }

  reset_picture_state(v);
  show.state = 1;
  if (!show.entered) {
    show.entered = true;
    return;  // start-up goes on with the first picture
  }
  throw NextPicture{};
}

void reset_picture_state(Viewer& v) {
  ShowState& show = v.control.show;
  ViewerSwitches& sw = v.control.switches;
  if (!show.recorded) {
    show.recorded = true;
    show.mode_request = sw.mode_request;
    show.reduce = sw.reduce;
    show.show_header = sw.show_header;
    show.delay_seconds = sw.delay_seconds;
    show.fade_up = sw.fade_up;
    show.position_y = sw.position_y;
    show.position_x = sw.position_x;
  }
  sw.mode_request = show.mode_request;
  sw.reduce = show.reduce;
  sw.show_header = show.show_header;
  sw.delay_seconds = show.delay_seconds;
  sw.fade_up = show.fade_up;
  sw.position_y = show.position_y;
  sw.position_x = show.position_x;

  reset_display_for_picture(v);
  v.decoders = DecoderState{};
  v.palette = PaletteState{};
  v.info = InfoState{};
}

}  // namespace viewer
