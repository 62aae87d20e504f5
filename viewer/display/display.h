#pragma once
// The viewer's display: the mode table and mode choice, setting BIOS, tweaked and VESA
// modes, the bank window, line output for every colour depth with placement and
// reduction, the palette in hardware form, and the two display information screens.
//
// Decoders use it in this order: fill v.display.picture, select_mode_16 / _256 / _direct,
// centre_picture, setup_reduction, convert_palette + store_palette, then write_scan_line
// for every line, top line first.
#include <cstdint>
#include <optional>

#include "viewer/core/display_state.h"
#include "viewer/core/display_types.h"

namespace viewer {

struct Viewer;

// Mode choice. Errors (13, 14, 15, 19, 20, 40) go through show_fatal_message.
void select_mode_16(Viewer& v);
void select_mode_256(Viewer& v);
// Returns the mode number set, or 0xFFFF when no direct-colour mode is to be used (a
// request outside 17-31, or none available); then nothing has been set.
uint16_t select_mode_direct(Viewer& v);
// Sets the mode held in v.display.geometry (after a selection, or the test page's).
void set_video_mode(Viewer& v);
// A direct-colour mode when select_mode_direct sets one, else a 256-colour mode
// (select_mode_256); returns the line format of the mode set.
Output select_mode_direct_or_256(Viewer& v);
// The mode-table row of the mode chosen for the current picture, nullptr before one is.
const ModeEntry* chosen_row(const Viewer& v);
// The 200-line 16-colour modes, whose palette registers hold intensity and colour.
bool two_hundred_line_registers(const Viewer& v);

// Placement, once per picture after the mode is chosen.
void centre_picture(Viewer& v);
void setup_reduction(Viewer& v);

// Palette: `rgb` is count 8-bit R,G,B triples; `dest` gets the hardware form for the current
// mode (48, 3 x count or 16 bytes). store_palette blanks the hardware palette, copies the
// converted one into v.display.hardware_palette, and with /s shows it at once.
void convert_palette(Viewer& v, const uint8_t* rgb, uint16_t count, uint8_t* dest);
void store_palette(Viewer& v, const uint8_t* converted);
// One 8-bit R, G, B colour as an EGA palette register value for the current mode: rgbRGB
// in the 350-line modes, the nearest intensity-and-colour value in 0Dh and 0Eh.
uint8_t ega_palette_register(const Viewer& v, const uint8_t* rgb);

// One picture line. For 16-colour lines `line` holds four planes of plane_length(v, n)
// bytes and n is width div 8; for 256 colours one byte per pixel; for direct colour three
// bytes (blue, green, red) per pixel. n is not used for the packed formats.
void write_scan_line(Viewer& v, const uint8_t* line, uint16_t n, uint16_t y);
// Builds the 16-colour line format from one byte (0-15) per pixel; sets picture.line_pixels.
void pixels_to_planes(Viewer& v, const uint8_t* pixels, uint16_t count, uint8_t* dest);
// Bytes per plane of a 16-colour line of n whole bytes in the current mode.
uint16_t plane_length(const Viewer& v, uint16_t n);

// The two screens that run instead of a picture; both end through exit_viewer.
[[noreturn]] void show_mode_test_page(Viewer& v);
[[noreturn]] void show_vesa_info(Viewer& v);

// Which palette routines the current mode uses.
PaletteKind palette_kind(const Viewer& v);

// The mode table: row 1-31, or nullptr.
const ModeEntry* mode_table_row(uint8_t number);

// Clears the per-picture display state (mode choice, placement, reduction, window copies)
// for the next picture of a slide show; the hardware palette buffer stays.
void reset_display_for_picture(Viewer& v);

// Bank window (VBE 4F05h) and the address of a screen position in it.
void set_window(Viewer& v, uint16_t position);
struct WindowSpot {
  uint16_t offset = 0;  // within the window
};
// Moves the window to line y (plus the vertical offset already in y) and byte x_bytes of
// it; returns the offset inside the window.
WindowSpot locate(Viewer& v, uint16_t y, uint32_t x_bytes);

}  // namespace viewer
