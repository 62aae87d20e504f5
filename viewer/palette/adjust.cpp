// The interactive adjustment of a 256-colour palette: brightness, contrast and each
// component, one 6-bit unit per key, every step taken back exactly by its opposite.
//
// The levels remember how far the adjustment has gone in each direction. A step that
// undoes an earlier one touches only the values that step moved: a brightening moved
// every value below 63, so its undo lowers those whose target is at most the level it has
// reached, and so on. Values that were already at a limit stay where they were.
#include <algorithm>

#include "platform/dos/dos_names.h"
#include "shared/ui/input.h"
#include "viewer/core/timing.h"
#include "viewer/core/viewer.h"
#include "viewer/display/display.h"
#include "viewer/display/hardware_palette.h"
#include "viewer/palette/palette.h"
#include "viewer/palette/save.h"

namespace viewer {

namespace {

constexpr uint16_t kNotApplied = 0xF2FF;
constexpr uint8_t kTop = AdjustLevels::kTop;
constexpr std::size_t kValues = 768;

struct Adjuster {
  Viewer& v;
  std::array<uint8_t, 768>& w;
  const std::array<uint8_t, 768>& t;
  AdjustLevels& l;

  void component_down(int c) {
    uint8_t& d = l.down[c];
    uint8_t& u = l.up[c];
    if (d < kTop) {
      for (std::size_t i = c; i < kValues; i += 3)
        if (t[i] <= d && w[i] > 0) --w[i];
      ++d;
    } else {
      for (std::size_t i = c; i < kValues; i += 3)
        if (w[i] > 0) --w[i];
      if (u != kTop) ++u;
    }
  }

  void component_up(int c) {
    uint8_t& d = l.down[c];
    uint8_t& u = l.up[c];
    if (u > 0) {
      for (std::size_t i = c; i < kValues; i += 3)
        if (t[i] >= u && w[i] < kTop) ++w[i];
      --u;
    } else {
      for (std::size_t i = c; i < kValues; i += 3)
        if (w[i] < kTop) ++w[i];
      if (d != 0) --d;
    }
  }

  void component_reset(int c) {
    for (std::size_t i = c; i < kValues; i += 3) w[i] = t[i];
    l.up[c] = 0;
    l.down[c] = kTop;
  }

  void brightness_down() {
    if (l.bright < kTop) {
      for (std::size_t i = 0; i < kValues; ++i)
        if (t[i] <= l.bright && w[i] > 0) --w[i];
      ++l.bright;
      for (uint8_t& d : l.down)
        if (d != kTop) ++d;
    } else {
      for (uint8_t& x : w)
        if (x > 0) --x;
      if (l.dark != kTop) {
        for (int c = 0; c < 3; ++c)
          if (l.up[c] != l.down[c]) ++l.up[c];
        ++l.dark;
      }
    }
  }

  void brightness_up() {
    if (l.dark > 0) {
      for (std::size_t i = 0; i < kValues; ++i)
        if (t[i] >= l.dark && w[i] < kTop) ++w[i];
      --l.dark;
      for (uint8_t& u : l.up)
        if (u != 0) --u;
    } else {
      for (uint8_t& x : w)
        if (x < kTop) ++x;
      if (l.bright != 0) {
        --l.bright;
        for (int c = 0; c < 3; ++c)
          if (l.down[c] != l.up[c]) --l.down[c];
      }
    }
  }

  void contrast_down() {
    const uint8_t mid = l.mid;
    for (std::size_t i = 0; i < kValues; ++i) {
      if (w[i] > mid) {
        if (l.hi == mid || t[i] >= l.hi) --w[i];
      } else if (w[i] < mid) {
        if (l.lo == mid || t[i] <= l.lo) ++w[i];
      }
    }
    if (l.lo != mid) ++l.lo;
    if (l.hi > mid) --l.hi;
  }

  void contrast_up() {
    const uint8_t mid = l.mid;
    for (std::size_t i = 0; i < kValues; ++i) {
      if (w[i] >= mid) {
        if (w[i] < kTop && (l.hi == kTop || t[i] >= l.hi)) ++w[i];
      } else {
        if (w[i] > 0 && (l.lo == 0 || t[i] <= l.lo)) --w[i];
      }
    }
    if (l.lo != 0) --l.lo;
    if (l.hi != kTop) ++l.hi;
  }

  void reset_all() {
    w = t;
    const uint8_t mid = l.mid;
    l = AdjustLevels{};
    l.mid = mid;
  }

  // The middle of the values the picture uses, rounded up.
  void compute_mid() {
    const std::size_t n = std::min<std::size_t>(std::size_t{3} * v.display.picture.colour_count, kValues);
    if (n == 0) {
      l.mid = 0;
      return;
    }
    const auto [lo, hi] = std::minmax_element(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(n));
    l.mid = static_cast<uint8_t>((*lo + *hi + 1) / 2);
  }

  // One step per key; false when the key is not one of the table's.
  bool step(uint16_t key) {
    const uint8_t ch = ui::key::character(key);
    const uint8_t scan = ui::key::scan(key);
    const char c = pc::dosname::to_lower(static_cast<char>(ch));
    if (c == '4' || key == ui::key::kLeft) brightness_down();
    else if (c == '6' || key == ui::key::kRight) brightness_up();
    else if (c == '7' || key == ui::key::kHome) contrast_down();
    else if (c == '8' || key == ui::key::kUp) contrast_up();
    else if (c == '5' || (scan == 0x4C && ch == 0)) reset_all();
    else if (c == 'e') component_down(0);
    else if (c == 't') component_up(0);
    else if (c == 'r') component_reset(0);
    else if (c == 'f') component_down(1);
    else if (c == 'h') component_up(1);
    else if (c == 'g') component_reset(1);
    else if (c == 'v') component_down(2);
    else if (c == 'n') component_up(2);
    else if (c == 'b') component_reset(2);
    else return false;
    return true;
  }
};

// The 256-colour modes (tweaked and VESA); direct colour has no palette to adjust.
bool adjustable_mode(const Viewer& v) {
  const ModeEntry* row = chosen_row(v);
  return row != nullptr && row->colours == ModeColours::C256;
}

}  // namespace

uint16_t adjust_palette(Viewer& v) {
  if (key_is_ctrl_c_pending(v)) return ui::key::kCtrlC;
  flush_keyboard(v);
  if (!adjustable_mode(v) || v.display.picture.colour_count <= 16)
    return kNotApplied;

  PaletteState& p = v.palette;
  p.adjusted = true;
  p.working = v.display.hardware_palette;
  Adjuster a{v, p.working, v.display.hardware_palette, p.levels};
  for (;;) {
    a.compute_mid();
    const auto waiting = v.m.bios.peek_key();
    if (!waiting) continue;
    const uint16_t key = *waiting;
    if (key == ui::key::kCtrlC || ui::key::character(key) == 0x03) return ui::key::kCtrlC;
    v.m.bios.read_key();
    if (key == ui::key::kEsc) return ui::key::kEsc;
    if (key == ui::key::kAltS) {
      ViewerSwitches& sw = v.control.switches;
      sw.hide_prompt = 0;
      sw.fade_down = 0;
      sw.fade_up = 0;
      return save_palette_dialog(v);
    }
    if (a.step(key)) write_dac256(v, p.working);
    flush_keyboard(v);
  }
}

}  // namespace viewer
