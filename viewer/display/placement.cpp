// Where the picture lands: centring and the fit-to-screen reduction set-up. The position
// clamps and the decimation themselves run inside the line output.
#include <algorithm>

#include "viewer/display/display_internal.h"

namespace viewer {

using namespace display_detail;

namespace {

// How many of `count` source pixels the horizontal decimation keeps (the same rule as the
// line output: keep when the accumulator has reached the ratio).
uint32_t kept_pixels(uint32_t count, uint32_t ratio) {
  uint32_t kept = 0, accumulator = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (accumulator >= ratio) {
      accumulator -= ratio;
      ++kept;
    }
    accumulator += 100;
  }
  return kept;
}

// How many of `count` lines the vertical decimation keeps (keep when above the ratio).
uint32_t kept_lines(uint32_t count, uint32_t ratio) {
  uint32_t kept = 0, accumulator = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (accumulator > ratio) {
      accumulator -= ratio;
      ++kept;
    }
    accumulator += 100;
  }
  return kept;
}

void centre_shown(Viewer& v) {
  DisplayState& d = v.display;
  const uint32_t w = shown_width(v);
  const uint32_t h = shown_height(v);
  const uint32_t screen_h = placement_height(v);
  if (w < d.geometry.width) d.placement.position_x = static_cast<uint16_t>((d.geometry.width - w) / 2);
  if (h < screen_h) d.placement.position_y = static_cast<uint16_t>((screen_h - h) / 2);
}

}  // namespace

void centre_picture(Viewer& v) {
  if (switches(v).centre) centre_shown(v);
}

void setup_reduction(Viewer& v) {
  DisplayState& d = v.display;
  Reduction& r = d.reduction;
  if (!r.reduce) return;
  const uint32_t reduce_x = switches(v).reduce_x;
  const uint32_t reduce_y = switches(v).reduce_y;
  const uint32_t screen_w = d.geometry.width;
  // The real screen lines: the height below is replaced by the picture's, and a second
  // set-up must not fit the picture into that.
  const uint32_t screen_h = d.geometry.lines;
  const uint32_t w = d.picture.width;
  const uint32_t h = d.picture.height;
  // Without a screen of at least 20 x 20 pixels there is nothing to fit into (and the
  // ratios below would divide by 0).
  if ((w + reduce_x <= screen_w && h + reduce_y <= screen_h) || (w <= 20 && h <= 20) ||
      screen_w < 20 || screen_h < 20) {
    r.reduce = false;
    return;
  }
  const uint32_t margin_x = std::min(reduce_x, screen_w - 20);
  const uint32_t margin_y = std::max<uint32_t>(std::min(reduce_y, screen_h - 20), 3);
  r.ratio_x = w * 100 / (screen_w - margin_x);
  r.ratio_y = h * 100 / (screen_h - margin_y);
  r.vertical_accumulator = 0;
  r.kept_lines = 0;
  r.set_up = true;
  r.width = kept_pixels(w, r.ratio_x);
  r.height = kept_lines(h, r.ratio_y);
  d.geometry.height = d.picture.height;
  // Centring was worked out for the whole picture: do it again for what is shown.
  if (switches(v).centre) {
    d.placement.position_x = switches(v).position_x;
    d.placement.position_y = switches(v).position_y;
    centre_shown(v);
  }
}

}  // namespace viewer
