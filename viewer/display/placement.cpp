// Where the picture lands: centring and the fit-to-screen reduction set-up. The position
// clamps and the decimation themselves run inside the line output.
#include <algorithm>

#include "viewer/display/display_internal.h"

namespace viewer {

using namespace display_detail;

void centre_picture(Viewer& v) {
  if (!switches(v).centre) return;
  DisplayState& d = v.display;
  const uint16_t w = d.picture.width;
  const uint16_t h = d.picture.height;
  if (w < d.geometry.width) d.placement.position_x = static_cast<uint16_t>((d.geometry.width - w) / 2);
  if (h < d.geometry.height) d.placement.position_y = static_cast<uint16_t>((d.geometry.height - h) / 2);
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
  d.geometry.height = d.picture.height;
}

}  // namespace viewer
