#pragma once
// Records of the viewer's display subsystem for one run: the chosen mode's geometry, the
// VESA bank window, what the decoder says about the picture, the palette in hardware
// form, and the placement and reduction worked out for the current picture.
//
// A fresh DisplayState is the state before the first picture; the per-picture reset of a
// slide show puts it back with reset_display_for_picture (display.h), which keeps only
// the hardware palette buffer (the fades own it between pictures).
#include <array>
#include <cstdint>
#include <vector>

#include "viewer/core/display_types.h"

namespace viewer {

struct Viewer;

struct ScreenGeometry {
  static constexpr uint16_t kMaxLines = 1024;
  // Before selection: mode_request (0-38); afterwards the mode table's hardware mode number.
  uint16_t mode = 0;
  uint16_t width = 0;
  // Screen height used by the output and the fades. The reduction set-up replaces it with
  // the picture height; `lines` keeps the real number of screen lines.
  uint16_t height = 0;
  uint16_t lines = 0;
  uint16_t bytes_per_line = 0;
  // Entry y = y x bytes_per_line (low 16 bits), for the BIOS and tweaked paths.
  std::array<uint16_t, kMaxLines> line_offset{};
  // Set when mode_request was not 0: no VESA availability step-down.
  bool user_override = false;
  // Mode table row (1-31) of the chosen mode, 0 before selection.
  uint8_t row = 0;
};

struct BankWindow {
  uint8_t window = 0;           // 0 = window A, 1 = window B
  uint16_t segment = 0xA000;
  uint16_t window_bytes = 0;    // WinSize x 1024 in 16 bits: 0 stands for 64 KB
  uint16_t granules = 1;        // granularity units per window
  // What the window covers in whole granules: where a window position starts a new stretch
  // of the screen. A 48 KB window of 32 KB granules moves on by 32 KB, not 48.
  uint32_t step_bytes = 0x10000;
  uint16_t position = 0;        // last value given to 4F05h
  std::array<uint16_t, 4> plane_position{};  // 16-colour VESA: one copy per bit plane
  bool whole_screen_in_window = false;       // no window moves needed at all
  uint8_t red_mask_size = 0, red_field_position = 0;
  uint8_t green_mask_size = 0, green_field_position = 0;
  uint8_t blue_mask_size = 0, blue_field_position = 0;
};

struct PictureInfo {
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t colour_count = 0;
  uint16_t plane_stride = 0;  // decoder's own 16-colour plane length, 0 when none
  uint16_t line_pixels = 0;   // pixel count of the last line pixels_to_planes converted
};

struct Placement {
  uint16_t position_x = 0;  // pixels; bytes in the direct-colour paths once placed
  uint16_t position_y = 0;
  uint16_t horizontal_start = 0;
  uint16_t vertical_offset = 0;
  bool placed = false;      // the first line has worked the placement out
  bool moved = false;       // a clamp moved the picture horizontally (tweaked plane 0 rule)
};

// Ratios are source pixels per screen pixel x 100. They are kept in 32 bits (with 32-bit
// accumulators) so that a picture hundreds of times wider than the space left after the
// margins is still reduced correctly instead of overflowing.
struct Reduction {
  bool reduce = false;
  uint32_t ratio_x = 0;
  uint32_t ratio_y = 0;
  uint32_t vertical_accumulator = 0;
  uint16_t kept_lines = 0;
  // The size the picture has on the screen once reduced (set_up): what centring and the
  // position clamps place.
  bool set_up = false;
  uint32_t width = 0;
  uint32_t height = 0;
};

struct ComponentOrder {
  bool on = false;
  std::array<uint8_t, 3> order{0, 1, 2};
};

// The 15/16-bit packing in the form the vector paths run it (scan_line_simd.cpp): which
// source bytes each 16-bit lane gathers, then one shift and one mask per component.
struct WordVectors {
  // 8 pixels (24 bytes) as two 16-byte pieces at bytes 0 and 8: blue and green, red.
  std::array<uint8_t, 16> pair_low{}, pair_high{}, single_low{}, single_high{};
  // 32 pixels (96 bytes) as two 64-byte pieces at bytes 0 and 32.
  std::array<uint8_t, 64> pair_wide{}, single_wide{};
  std::array<uint8_t, 3> count{};   // shift of blue, green, red
  std::array<uint16_t, 3> mask{};   // bits each keeps after it
  uint8_t left = 0;                 // bit c: component c shifts left
  // When the fields land on disjoint bits, the word is a sum of the kept source bits
  // times powers of two, done with multiply-adds over one pixel per 32-bit lane.
  bool sums = false;
  std::array<uint8_t, 16> spread{};  // 4 pixels from 12 bytes: one per 32-bit lane
  std::array<uint8_t, 16> spread_late{};  // the same from bytes 4-15
  uint32_t spread_keep = 0;          // bits kept of each spread byte
  uint32_t byte_factor = 0;          // powers of two for the bytes, as signed bytes
  uint32_t pair_factor = 0;          // and for the two 16-bit sums, as signed words
  uint8_t sum_shift = 0;             // then the 32-bit sum comes down this far
};

// How source pixels (blue, green, red) become screen pixels in a direct-colour mode,
// worked out on the first line of a picture from the masks and the component order.
struct DirectPacking {
  bool ready = false;
  bool pass_through = false;               // 24-bit, full masks, bytes in place
  std::array<uint8_t, 3> dest{};           // 24-bit: pixel byte of source byte k
  std::array<uint8_t, 3> mask{};           // 24-bit: bits kept of source byte k
  std::array<uint8_t, 3> source{0, 1, 2};  // 15/16-bit: source byte of blue, green, red
  std::array<std::array<uint16_t, 256>, 3> word{};  // 15/16-bit: bits of each component
  WordVectors vectors;                              // 15/16-bit: the same for the vector paths
};

struct DisplayState {
  ScreenGeometry geometry;
  BankWindow bank;
  PictureInfo picture;
  DisplayClass display_class = DisplayClass::None;
  // The palette in hardware form: 48 bytes (16 DAC entries), 768 (256 DAC entries) or 17
  // (16 EGA palette registers and the border).
  std::array<uint8_t, 768> hardware_palette{};
  // Where convert_palette may put its result when the caller has no buffer of its own.
  std::array<uint8_t, 768> scratch_palette{};
  // Run by select_mode_16 once it has chosen the mode and before it sets it, for a decoder
  // whose palette depends on the mode (TIFF); GIF and PCX prepare theirs themselves.
  void (*palette_prep_16)(Viewer&) = nullptr;
  // Set by the mode test page: the 360x480 set-up keeps the BIOS palette.
  bool hold_palette = false;
  Placement placement;
  Reduction reduction;
  ComponentOrder component_order;
  DirectPacking packing;
  // Per-line work buffers, grown to the longest line seen.
  std::vector<uint8_t> line_work;
  std::vector<uint8_t> plane_work;
};

}  // namespace viewer
