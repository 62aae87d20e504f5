// Choosing the mode for a picture: the automatic rules by picture size, the user's /r
// request, the EGA replacements and the step-down through VESA modes the BIOS lacks.
#include <array>
#include <span>

#include "viewer/core/exit.h"
#include "viewer/display/display_internal.h"

namespace viewer {

namespace display_detail {

// Turns picture size, the user's request and the adapter's abilities into one mode table row. Each
// selector sets the display class, calls begin_placement, settles on a row number, copies that row
// into the geometry with take_row and then sets the mode. Only automatic choices are checked
// against the BIOS and stepped down; a requested row is used without asking. A request that does
// not suit goes to raise, except in select_mode_direct, which returns FFFFh so that its caller can
// turn to 256 colours.
void raise(Viewer& v, FatalError error) { show_fatal_message(v, error); }

// height and lines start out equal, but setup_reduction later replaces height with the picture's,
// while lines keeps the real screen. The row number is what chosen_row looks the mode up by.
void take_row(Viewer& v, const ModeEntry& row) {
  ScreenGeometry& g = v.display.geometry;
  g.mode = row.hardware_mode;
  g.width = row.width;
  g.height = row.height;
  g.lines = row.height;
  g.bytes_per_line = row.bytes_per_line;
  g.row = row.number;
}

// Clears what the last mode left behind; with packing.ready false, write_direct builds its packing
// again for the new mode. Callers set user_override after this call, as it is reset here.
void begin_placement(Viewer& v) {
  DisplayState& d = v.display;
  const ViewerSwitches& sw = switches(v);
  d.placement = Placement{};
  d.placement.position_x = sw.position_x;
  d.placement.position_y = sw.position_y;
  d.reduction = Reduction{};
  d.reduction.reduce = sw.reduce != 0;
  d.bank.plane_position = {};
  d.packing.ready = false;
  d.geometry.user_override = false;
}

bool vesa_mode_available(Viewer& v, uint16_t mode) {
  // One block serves both calls, since only the return codes matter.
  std::array<uint8_t, 256> block{};
  if (v.m.video.vbe_controller_info(block) != 0x004F) return false;
  return v.m.video.vbe_mode_info(mode, block) == 0x004F;
}

}  // namespace display_detail

using namespace display_detail;

namespace {

// The number must be 1 to 31: the lookup returns null for others and is dereferenced unchecked.
const ModeEntry& row(uint8_t number) { return *mode_table_row(number); }

bool available(Viewer& v, uint8_t number) {
  return vesa_mode_available(v, row(number).hardware_mode);
}

// 640x200 for pictures of up to 200 lines, else 640x350: what an EGA can show.
uint8_t ega_rule(uint16_t h) { return h < 201 ? 2 : 3; }

void use_row(Viewer& v, uint8_t number) { take_row(v, row(number)); }

}  // namespace

void select_mode_16(Viewer& v) {
  DisplayState& d = v.display;
  d.display_class = DisplayClass::Planar16;
  begin_placement(v);
  const uint16_t w = d.picture.width;
  const uint16_t h = d.picture.height;
  const bool ega = v.control.startup.ega_only != 0;
  const uint16_t request = switches(v).mode_request;
  uint8_t chosen = 0;
  if (request != 0) {
    d.geometry.user_override = true;
    switch (request) {
      case 15: case 14: case 12: case 10: case 4:
        chosen = ega ? ega_rule(h) : static_cast<uint8_t>(request);
        break;
      case 3: case 2: case 1:
        chosen = static_cast<uint8_t>(request);
        break;
      default:
        // chosen is still 0 here, which has no row, so the code below depends on raise not
        // returning.
        raise(v, FatalError::Mode16Incompatible);
    }
  } else {
    // 640x350 gets row 3 and 640x351 row 4; 320x201 already needs row 3.
    if (w >= 1025 || h > 768) chosen = 15;
    else if (w >= 801 || h > 600) chosen = 12;
    else if (w >= 641 || h > 480) chosen = 10;
    else if (w >= 321) chosen = h < 351 ? ega_rule(h) : 4;
    else chosen = h > 200 ? 3 : 1;
    if (ega && (chosen == 15 || chosen == 12 || chosen == 10 || chosen == 4)) {
      chosen = ega_rule(h);
    } else {
      // A BIOS without the mode gets the next smaller one; 640x480 needs no VESA.
      if (chosen == 15 && !available(v, 15)) chosen = 12;
      // Separate ifs, so one choice can fall from 15 through 12 and 10 to 4.
      if (chosen == 12 && !available(v, 12)) chosen = 10;
      if (chosen == 10 && !available(v, 10)) chosen = 4;
    }
  }
  use_row(v, chosen);
  // Runs after use_row, so the hook finds the chosen row in the geometry.
  if (d.palette_prep_16 != nullptr) d.palette_prep_16(v);
  set_video_mode(v);
}

void select_mode_256(Viewer& v) {
  DisplayState& d = v.display;
  d.display_class = DisplayClass::Packed;
  begin_placement(v);
  const uint16_t w = d.picture.width;
  const uint16_t h = d.picture.height;
  const uint16_t request = switches(v).mode_request;
  uint8_t chosen = 0;
  if (request != 0) {
    d.geometry.user_override = true;
    switch (request) {
      case 16: case 13: case 11: case 9: case 8: case 7: case 5:
        chosen = static_cast<uint8_t>(request);
        break;
      case 6:
        // Row 6 has only 400 lines; a taller picture gets the 480 of row 7.
        chosen = h > 400 ? 7 : 6;
        break;
      default:
        raise(v, FatalError::Mode256Incompatible);
    }
  } else {
    if (w >= 1025 || h > 768) chosen = 16;
    else if (w >= 801 || h > 600) chosen = 13;
    else if (w >= 641 || h > 480) chosen = 11;
    else if (w >= 361) chosen = h >= 401 ? 9 : 8;
    else if (w >= 321) chosen = 7;
    else if (h < 201) chosen = 5;
    else chosen = h > 400 ? 7 : 6;
    static constexpr std::array<uint8_t, 5> kStepDown{16, 13, 11, 9, 8};
    // A missing mode moves chosen to the next entry, which the next pass tests: 11 can go to 9, 8
    // and at last 7, which needs no VESA. Rows 5 to 7 match no entry and stay.
    for (size_t i = 0; i < kStepDown.size(); ++i) {
      if (chosen != kStepDown[i]) continue;
      if (available(v, chosen)) break;
      chosen = i + 1 < kStepDown.size() ? kStepDown[i + 1] : 7;
    }
  }
  if (v.control.startup.ega_only) raise(v, FatalError::CannotViewVga);
  use_row(v, chosen);
  set_video_mode(v);
}

Output select_mode_direct_or_256(Viewer& v) {
  // A request outside 17 to 31 also ends up here, and select_mode_256 then judges it: 13 is
  // accepted, 4 is refused.
  if (select_mode_direct(v) != 0xFFFF) return Output::Direct;
  select_mode_256(v);
  return Output::Packed256;
}

uint16_t select_mode_direct(Viewer& v) {
  DisplayState& d = v.display;
  ViewerSwitches& sw = v.control.switches;
  static constexpr std::array<std::array<uint8_t, 3>, 6> kOrders{{
      {0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 1, 0}, {2, 0, 1}}};
  d.component_order = ComponentOrder{};
  // Count 5 picks {2, 1, 0}, which in 24-bit modes puts blue in byte 2 and red in byte 0. Other
  // counts leave the order off.
  if (sw.fade_up_count >= 1 && sw.fade_up_count <= 6) {
    d.component_order.on = true;
    d.component_order.order = kOrders[sw.fade_up_count - 1];
  }
  d.display_class = DisplayClass::Packed;
  begin_placement(v);
  const uint16_t w = d.picture.width;
  const uint16_t h = d.picture.height;
  uint8_t chosen = 0;
  if (sw.mode_request != 0) {
    d.geometry.user_override = true;
    if (sw.mode_request < 17 || sw.mode_request > 31) return 0xFFFF;
    chosen = static_cast<uint8_t>(sw.mode_request);
  } else {
    // Starts at the 16M-colour row of the size: an 800x600 picture tries 25, then 24 and 23 with
    // fewer colours, then 22 at 640x480.
    if (w >= 1025 || h > 768) chosen = 31;
    else if (w >= 801 || h > 600) chosen = 28;
    else if (w >= 641 || h > 480) chosen = 25;
    else if (w >= 321 || h > 200) chosen = 22;
    else chosen = 19;
    // Rows 31 down to 17 run from 11Bh down to 10Dh: every smaller direct-colour mode.
    while (chosen >= 17 && !available(v, chosen)) --chosen;
    if (chosen < 17) {
      sw.mode_request = 0;
      return 0xFFFF;
    }
  }
  if (v.control.startup.ega_only) raise(v, FatalError::CannotViewVga);
  use_row(v, chosen);
  set_video_mode(v);
  return d.geometry.mode;
}

void reset_display_for_picture(Viewer& v) {
  DisplayState& d = v.display;
  std::array<uint8_t, 768> palette = d.hardware_palette;
  // Everything but the palette returns to its default, palette_prep_16 included, so a hook must be
  // set after this call.
  d = DisplayState{};
  d.hardware_palette = palette;
}

}  // namespace viewer
