// Line output: a decoded picture line into video memory for every kind of mode, with the
// placement clamps and the reduction applied on the way.
#include <algorithm>
#include <array>
#include <cstring>

#include "viewer/display/display_internal.h"
#include "viewer/display/scan_line_simd.h"

namespace viewer {

using namespace display_detail;

namespace {

constexpr uint16_t kSequencer = 0x3C4;

void map_mask(Viewer& v, uint8_t planes) { v.m.io.out16(kSequencer, static_cast<uint16_t>(planes << 8 | 0x02)); }

uint8_t* work(std::vector<uint8_t>& buffer, size_t bytes) {
  if (buffer.size() < bytes) buffer.resize(bytes);
  return buffer.data();
}

// Keeps one source pixel in ratio_x / 100 (ratio 0: every pixel).
class HorizontalDecimation {
 public:
  HorizontalDecimation(bool on, uint32_t ratio) : on_(on && ratio != 0), ratio_(ratio) {}
  bool keep() {
    if (!on_) return true;
    const bool kept = accumulator_ >= ratio_;
    if (kept) accumulator_ -= ratio_;
    accumulator_ += 100;
    return kept;
  }
  bool active() const { return on_; }

 private:
  bool on_;
  uint32_t ratio_;
  uint32_t accumulator_ = 0;
};

// The screen line a delivered picture line goes to, or false when reduction drops it.
bool target_line(Viewer& v, uint16_t y, uint16_t& line) {
  Reduction& r = v.display.reduction;
  if (!r.reduce) {
    line = y;
    return true;
  }
  const bool keep = r.vertical_accumulator > r.ratio_y;
  if (keep) r.vertical_accumulator -= r.ratio_y;
  r.vertical_accumulator += 100;
  if (!keep) return false;
  line = r.kept_lines++;
  return true;
}


// Writes `count` bytes at window offset `offset` with the window position in `position`,
// moving the window on whenever the offset reaches the end of what one position covers.
void window_write(Viewer& v, uint16_t& position, uint32_t offset, const uint8_t* bytes,
                  uint32_t count) {
  BankWindow& b = v.display.bank;
  const uint32_t window = b.step_bytes;
  while (count > 0) {
    if (offset >= window) {
      offset = 0;
      position = static_cast<uint16_t>(position + b.granules);
      set_window(v, position);
    }
    const uint32_t part = std::min(count, window - offset);
    video_write(v, b.segment, static_cast<uint16_t>(offset), bytes, part);
    bytes += part;
    count -= part;
    offset += part;
  }
}

// ---- 16 colours -------------------------------------------------------------------------

// Shrinks each plane of a 16-colour line by the horizontal ratio, kept bits packed to the
// left and the rest of the plane cleared.
void decimate_planes(Viewer& v, uint8_t* planes, uint16_t length) {
  const uint32_t limit = std::min<uint32_t>(v.display.picture.width, length * 8u);
  for (int k = 0; k < 4; ++k) {
    uint8_t* plane = planes + k * length;
    HorizontalDecimation h(true, v.display.reduction.ratio_x);
    uint32_t out = 0;
    for (uint32_t x = 0; x < limit; ++x) {
      if (!h.keep()) continue;
      const bool bit = plane[x / 8] & (0x80 >> (x % 8));
      // out never passes x, so the bit read above is never one already rewritten.
      if (bit) plane[out / 8] |= static_cast<uint8_t>(0x80 >> (out % 8));
      else plane[out / 8] &= static_cast<uint8_t>(~(0x80 >> (out % 8)));
      ++out;
    }
    if (out % 8) plane[out / 8] &= static_cast<uint8_t>(0xFF00 >> (out % 8));
    for (uint32_t i = (out + 7) / 8; i < length; ++i) plane[i] = 0;
  }
}

// The bytes of one plane that go to the screen: at most `room` of them, and with a shift
// one more holding the last source byte's low bits when `extra` asks for it. Without a
// shift these are the source bytes themselves and nothing is copied; otherwise they are
// built in `out`, eight bytes at a time as one big-endian word.
struct PlaneBytes {
  const uint8_t* bytes;
  uint32_t count;
};

PlaneBytes shift_plane(const uint8_t* src, uint16_t length, unsigned s, bool extra,
                       uint32_t room, uint8_t* out) {
  const uint32_t count = std::min<uint32_t>(length, room);
  if (s == 0) return {src, count};
  uint32_t i = 0;
  uint64_t previous = 0;  // source byte i - 1, 0 before the first
  for (; i + 8 <= count; i += 8) {
    uint64_t word = 0;
    for (int k = 0; k < 8; ++k) word = word << 8 | src[i + k];
    // The low s bits of the byte before end up in the top s bits; the rest falls off.
    word = word >> s | previous << (64 - s);
    for (int k = 7; k >= 0; --k, word >>= 8) out[i + k] = static_cast<uint8_t>(word);
    previous = src[i + 7];
  }
  for (; i < count; ++i) {
    out[i] = static_cast<uint8_t>(previous << (8 - s) | src[i] >> s);
    previous = src[i];
  }
  uint32_t written = count;
  if (extra && count == length && count < room)
    out[written++] = static_cast<uint8_t>(previous << (8 - s));
  return {out, written};
}

// The placement of a 16-colour picture, worked out at its first line.
[[gnu::noinline]] void place_planar(Viewer& v, bool vesa) {
  DisplayState& d = v.display;
  ScreenGeometry& g = d.geometry;
  Placement& p = d.placement;
  const uint32_t w = shown_width(v);
  const uint32_t h = shown_height(v);
  const uint32_t height = placement_height(v);
  uint32_t x = p.position_x;
  if (w + x > g.width) x = w < g.width ? g.width - w - 1 : 0;
  p.position_x = static_cast<uint16_t>(x);
  p.horizontal_start = p.position_x;
  uint32_t top = p.position_y;
  if (!vesa) {
    if (h + top > height) top = h < height ? height - h - 1 : 0;
  } else {
    if (h + top > height) top = h + 2 <= height ? height - h - 2 : 0;
    p.position_y = static_cast<uint16_t>(top);
  }
  p.vertical_offset = static_cast<uint16_t>(top);
  p.placed = true;
}

// A line's four planes as they go to the screen: plane k's `count` bytes at
// bytes + k * stride.
struct PlaneRows {
  const uint8_t* bytes;
  uint32_t stride;
  uint32_t count;
};

// The rows of a reduced line, or of a picture that starts inside a byte, built in the work
// buffers (the plain line goes as it is).
[[gnu::noinline]] PlaneRows build_rows(Viewer& v, const uint8_t* line, uint16_t length, uint32_t room) {
  DisplayState& d = v.display;
  const uint8_t* planes = line;
  if (d.reduction.reduce) {
    uint8_t* copy = work(d.plane_work, length * 4u);
    std::memcpy(copy, line, length * 4u);
    decimate_planes(v, copy, length);
    planes = copy;
  }
  const unsigned shift = d.placement.horizontal_start % 8u;
  if (shift == 0) return {planes, length, std::min<uint32_t>(length, room)};
  const bool extra = (d.picture.line_pixels % 8u) + shift > 8;
  const uint32_t row_bytes = length + 1u;
  uint8_t* out = work(d.line_work, row_bytes * 4u);
  uint32_t count = 0;
  for (uint32_t k = 0; k < 4; ++k)
    count = shift_plane(planes + k * length, length, shift, extra, room, out + k * row_bytes)
                .count;  // the same for every plane
  return {out, row_bytes, count};
}

// A line that crosses a window or wraps the segment, plane by plane: each plane's bytes
// move the window on by themselves.
[[gnu::noinline]] void write_planes_apart(Viewer& v, bool vesa, uint32_t dest, PlaneRows r) {
  if (!vesa) {
    for (uint32_t k = 0; k < 4; ++k) {
      map_mask(v, static_cast<uint8_t>(1 << k));
      video_write(v, 0xA000, static_cast<uint16_t>(dest), r.bytes + k * r.stride, r.count);
    }
  } else {
    BankWindow& b = v.display.bank;
    b.plane_position.fill(b.position);
    for (uint32_t k = 0; k < 4; ++k) {
      map_mask(v, static_cast<uint8_t>(1 << k));
      if (b.whole_screen_in_window) {
        video_write(v, b.segment, static_cast<uint16_t>(dest), r.bytes + k * r.stride, r.count);
        continue;
      }
      if (b.position != b.plane_position[k]) set_window(v, b.plane_position[k]);
      window_write(v, b.plane_position[k], dest, r.bytes + k * r.stride, r.count);
    }
  }
  map_mask(v, 0x0F);
}

// Where a 16-colour line's bytes go: segment and offset, and the end the run must not
// pass to be one write (a window's step, or the segment). False when the bank window must
// move first.
struct LineSpot {
  uint16_t segment = 0xA000;
  uint32_t dest = 0;
  uint32_t end = 0x10000u;
};
inline bool line_spot(const Viewer& v, bool vesa, uint16_t target, uint32_t screen_line,
                      uint32_t first_byte, LineSpot& s) {
  const ScreenGeometry& g = v.display.geometry;
  if (!vesa) {
    s.dest = g.line_offset[std::min<uint32_t>(target, ScreenGeometry::kMaxLines - 1)] +
             static_cast<uint32_t>(v.display.placement.vertical_offset) * g.bytes_per_line +
             first_byte;
    return true;
  }
  const BankWindow& b = v.display.bank;
  s.segment = b.segment;
  if (b.whole_screen_in_window) {
    s.dest = screen_line * g.bytes_per_line + first_byte;
    return true;
  }
  const WindowPlace place = window_place(v, static_cast<uint16_t>(screen_line), first_byte);
  s.dest = place.offset;
  s.end = b.step_bytes;
  return place.position == b.position;
}

// Any line: placed on the first, reduced, shifted, moving the window as it needs.
[[gnu::noinline]] void write_planar_any(Viewer& v, bool vesa, const uint8_t* line, uint16_t n,
                                        uint16_t y) {
  DisplayState& d = v.display;
  ScreenGeometry& g = d.geometry;
  Placement& p = d.placement;
  if (!p.placed) place_planar(v, vesa);
  uint16_t target = 0;
  if (!target_line(v, y, target)) return;
  const uint32_t screen_line = static_cast<uint32_t>(target) + p.vertical_offset;
  if (screen_line >= g.lines) return;

  const uint16_t length = plane_length(v, n);
  const uint32_t first_byte = p.horizontal_start / 8u;
  // Bytes past the end of the screen line would land at the start of the next one.
  const uint32_t room = g.bytes_per_line > first_byte ? g.bytes_per_line - first_byte : 0;
  const PlaneRows r = d.reduction.reduce || p.horizontal_start % 8u != 0
                          ? build_rows(v, line, length, room)
                          : PlaneRows{line, length, std::min<uint32_t>(length, room)};
  if (vesa) window_spot(v, static_cast<uint16_t>(screen_line), first_byte);
  LineSpot s;
  line_spot(v, vesa, target, screen_line, first_byte, s);
  // A line that needs no window move and no wrap of the segment goes to the adapter as
  // one call with its four planes.
  if ((s.dest & 0xFFFF) + r.count <= s.end)
    v.m.mem.write_plane_rows(pc::linear(s.segment, static_cast<uint16_t>(s.dest)), r.bytes,
                             r.stride, r.count);
  else
    write_planes_apart(v, vesa, s.dest, r);
}

// The common line (placed, not reduced, on a byte boundary, in the window as it stands, no
// wrap) with no call but the one that writes it, so that it saves no registers: a line
// then costs little more than its bytes. Every other line goes to write_planar_any.
[[gnu::noinline]] void write_planar(Viewer& v, const ModeEntry& row, const uint8_t* line,
                                    uint16_t n, uint16_t y) {
  const DisplayState& d = v.display;
  const Placement& p = d.placement;
  const bool vesa = row.kind == ModeKind::Vesa;
  if (p.placed && !d.reduction.reduce && p.horizontal_start % 8u == 0) {
    const ScreenGeometry& g = d.geometry;
    const uint32_t screen_line = static_cast<uint32_t>(y) + p.vertical_offset;
    if (screen_line >= g.lines) return;
    const uint16_t length = plane_length(v, n);
    const uint32_t first_byte = p.horizontal_start / 8u;
    const uint32_t room = g.bytes_per_line > first_byte ? g.bytes_per_line - first_byte : 0;
    const uint32_t count = std::min<uint32_t>(length, room);
    LineSpot s;
    if (line_spot(v, vesa, y, screen_line, first_byte, s) && (s.dest & 0xFFFF) + count <= s.end)
      return v.m.mem.write_plane_rows(pc::linear(s.segment, static_cast<uint16_t>(s.dest)), line,
                                      length, count);
  }
  write_planar_any(v, vesa, line, n, y);
}

// ---- 256 colours, unchained -------------------------------------------------------------

[[gnu::noinline]] void write_tweaked(Viewer& v, const uint8_t* line, uint16_t y) {
  DisplayState& d = v.display;
  ScreenGeometry& g = d.geometry;
  Placement& p = d.placement;
  const uint32_t source_width = d.picture.width;
  const uint32_t w = shown_width(v);
  const uint32_t h = shown_height(v);
  const uint32_t height = placement_height(v);
  // Worked out on every line; once moved, the picture starts in plane 0 for all its lines.
  uint32_t x = p.position_x;
  if (w + x > g.width) {
    x = w <= g.width ? g.width - w : 0;
    p.moved = true;
  }
  p.position_x = static_cast<uint16_t>(x);
  uint32_t top = p.position_y;
  if (h + top > height) top = h <= height ? height - h : 0;
  p.position_y = static_cast<uint16_t>(top);
  p.horizontal_start = p.position_x;
  p.vertical_offset = p.position_y;
  p.placed = true;

  uint16_t target = 0;
  if (!target_line(v, y, target)) return;
  const uint32_t screen_line = static_cast<uint32_t>(target) + top;
  if (screen_line >= g.lines) return;

  const uint32_t positions = g.bytes_per_line * 4u;
  uint32_t start = (x / 4) * 4;
  if (!p.moved && w != g.width) start += x % 4;
  // Pixels in screen order, then gathered plane by plane.
  const uint32_t room = positions > start ? positions - start : 0;
  uint8_t* row = work(d.line_work, positions);
  uint32_t count = 0;
  HorizontalDecimation hd(d.reduction.reduce, d.reduction.ratio_x);
  for (uint32_t i = 0; i < source_width && count < room; ++i)
    if (hd.keep()) row[count++] = line[i];
  if (count == 0) return;
  uint8_t* plane_bytes = work(d.plane_work, g.bytes_per_line + 1u);
  const uint32_t line_start = screen_line * g.bytes_per_line;
  for (uint32_t plane = 0; plane < 4; ++plane) {
    // The first kept pixel that lands in this plane.
    const uint32_t first = (plane + 4 - start % 4) % 4;
    if (first >= count) continue;
    uint32_t bytes = 0;
    for (uint32_t i = first; i < count; i += 4) plane_bytes[bytes++] = row[i];
    map_mask(v, static_cast<uint8_t>(1 << plane));
    video_write(v, 0xA000, static_cast<uint16_t>(line_start + (start + first) / 4), plane_bytes,
                bytes);
  }
  map_mask(v, 0x0F);
}

// ---- packed VESA: 256 colours and direct colour ---------------------------------------

void place_packed(Viewer& v, uint32_t limit, uint32_t bytes_per_pixel) {
  DisplayState& d = v.display;
  Placement& p = d.placement;
  if (p.placed) return;
  const uint32_t w = shown_width(v);
  const uint32_t h = shown_height(v);
  const uint32_t height = placement_height(v);
  uint32_t x = p.position_x;
  if (w + x >= limit) x = w < limit ? limit - w : 0;
  x *= bytes_per_pixel;
  p.position_x = static_cast<uint16_t>(x);
  p.horizontal_start = p.position_x;
  uint32_t top = p.position_y;
  if (!(top == 0 || h + top < height)) top = h < height ? height - h - 1 : 0;
  p.position_y = static_cast<uint16_t>(top);
  p.vertical_offset = p.position_y;
  p.placed = true;
}

void write_vesa_bytes(Viewer& v, uint16_t target, const uint8_t* bytes, uint32_t count) {
  DisplayState& d = v.display;
  const uint32_t screen_line = static_cast<uint32_t>(target) + d.placement.vertical_offset;
  if (screen_line >= d.geometry.lines || count == 0) return;
  const WindowSpot spot = locate(v, static_cast<uint16_t>(screen_line), d.placement.horizontal_start);
  uint16_t position = d.bank.position;
  window_write(v, position, spot.offset, bytes, count);
}

[[gnu::noinline]] void write_vesa_256(Viewer& v, const uint8_t* line, uint16_t y) {
  DisplayState& d = v.display;
  const uint32_t bpl = d.geometry.bytes_per_line;
  // Placed against the visible width: a BIOS may pad its lines beyond it.
  place_packed(v, d.geometry.width, 1);
  uint16_t target = 0;
  if (!target_line(v, y, target)) return;
  const uint32_t w = d.picture.width;
  const uint32_t limit = std::min(bpl, w);
  if (!d.reduction.reduce) {
    write_vesa_bytes(v, target, line, limit);
    return;
  }
  uint8_t* out = work(d.line_work, limit);
  uint32_t count = 0;
  HorizontalDecimation hd(true, d.reduction.ratio_x);
  for (uint32_t i = 0; i < w && count < limit; ++i)
    if (hd.keep()) out[count++] = line[i];
  write_vesa_bytes(v, target, out, count);
}

// Puts `count` pixels of `bpp` bytes on a screen line, made by `make(first, n, into)` (pixels
// first .. first + n - 1 into `into`) straight in video memory, a window at a time, so that
// a packed line is written once instead of being built and then copied. A pixel cut by a
// window's end, and everything where the memory cannot be reached that way, is made in
// `scratch` and goes through the ordinary writes, which move the window themselves.
template <class Make>
void write_vesa_made(Viewer& v, uint16_t target, uint32_t count, uint32_t bpp, uint8_t* scratch,
                     const Make& make) {
  DisplayState& d = v.display;
  const uint32_t screen_line = static_cast<uint32_t>(target) + d.placement.vertical_offset;
  if (screen_line >= d.geometry.lines || count == 0) return;
  BankWindow& b = d.bank;
  const WindowSpot spot = locate(v, static_cast<uint16_t>(screen_line), d.placement.horizontal_start);
  uint16_t position = b.position;
  uint32_t offset = spot.offset;
  uint32_t done = 0;
  while (done < count) {
    if (offset >= b.step_bytes) {
      offset = 0;
      position = static_cast<uint16_t>(position + b.granules);
      set_window(v, position);
    }
    uint32_t run = 0;
    uint8_t* into = v.m.mem.video_run(pc::linear(b.segment, static_cast<uint16_t>(offset)), run);
    const uint32_t n = into == nullptr ? 0 : std::min(count - done, std::min(run, b.step_bytes - offset) / bpp);
    if (n == 0) {
      make(done, count - done, scratch);
      window_write(v, position, offset, scratch, (count - done) * bpp);
      return;
    }
    make(done, n, into);
    done += n;
    offset += n * bpp;
  }
}

uint8_t top_bits_mask(uint8_t size) { return static_cast<uint8_t>((0xFF00u >> std::min<uint8_t>(size, 8)) & 0xFF); }

void prepare_packing(Viewer& v, bool deep) {
  DisplayState& d = v.display;
  const BankWindow& b = d.bank;
  DirectPacking& pk = d.packing;
  const std::array<uint8_t, 3> sizes{b.blue_mask_size, b.green_mask_size, b.red_mask_size};
  const std::array<uint8_t, 3> positions{b.blue_field_position, b.green_field_position,
                                         b.red_field_position};
  const ComponentOrder& co = d.component_order;
  if (deep) {
    // Where each source byte (blue, green, red) goes in the pixel, and what it keeps.
    pk.pass_through = true;
    for (int k = 0; k < 3; ++k) {
      pk.dest[k] = co.on ? co.order[k] : static_cast<uint8_t>(std::min(positions[k] / 8, 2));
      pk.mask[k] = top_bits_mask(sizes[k]);
      if (pk.dest[k] != k || pk.mask[k] != 0xFF) pk.pass_through = false;
    }
  } else {
    build_word_tables(word_fields(b, co), pk);
  }
  pk.ready = true;
}

[[gnu::noinline]] void write_direct(Viewer& v, const uint8_t* line, uint16_t y, bool deep) {
  DisplayState& d = v.display;
  const uint32_t bpp = deep ? 3 : 2;
  place_packed(v, d.geometry.width, bpp);
  if (!d.packing.ready) prepare_packing(v, deep);
  uint16_t target = 0;
  if (!target_line(v, y, target)) return;

  const DirectPacking& pk = d.packing;
  const uint32_t w = d.picture.width;
  const uint32_t pixels = std::min<uint32_t>(d.geometry.width, w);
  if (deep && pk.pass_through && !d.reduction.reduce) {
    write_vesa_bytes(v, target, line, pixels * 3);
    return;
  }
  uint8_t* out = work(d.line_work, pixels * bpp);
  HorizontalDecimation hd(d.reduction.reduce, d.reduction.ratio_x);
  uint32_t count = 0;
  if (deep) {
    for (uint32_t i = 0; i < w && count < pixels; ++i) {
      if (!hd.keep()) continue;
      const uint8_t* s = line + i * 3;
      uint8_t* px = out + count * 3;
      px[0] = px[1] = px[2] = 0;
      for (int k = 0; k < 3; ++k) px[pk.dest[k]] = static_cast<uint8_t>(s[k] & pk.mask[k]);
      ++count;
    }
  } else {
    // The kept pixels side by side first when reducing, then packed in one run by the
    // fastest path this processor has.
    const uint8_t* kept = line;
    if (d.reduction.reduce) {
      uint8_t* gathered = work(d.plane_work, pixels * 3u);
      for (uint32_t i = 0; i < w && count < pixels; ++i)
        if (hd.keep()) std::memcpy(gathered + 3 * count++, line + i * 3, 3);
      kept = gathered;
    } else {
      count = pixels;
    }
    const PackPath path = fastest_pack_path();
    write_vesa_made(v, target, count, bpp, out, [&](uint32_t first, uint32_t n, uint8_t* into) {
      pack_words(pk, path, kept + first * 3u, n, into);
    });
    return;
  }
  write_vesa_bytes(v, target, out, count * bpp);
}

}  // namespace

uint16_t plane_length(const Viewer& v, uint16_t n) {
  const DisplayState& d = v.display;
  if (n == d.geometry.bytes_per_line && (d.picture.plane_stride == 0 || d.picture.plane_stride == n))
    return n;
  return static_cast<uint16_t>(n + 1);
}

void pixels_to_planes(Viewer& v, const uint8_t* pixels, uint16_t count, uint8_t* dest) {
  DisplayState& d = v.display;
  const ModeEntry* row = chosen_row(v);
  const bool tweaked = row != nullptr && row->kind == ModeKind::Tweaked;
  const uint16_t n = tweaked ? count : static_cast<uint16_t>(count / 8);
  const uint16_t length = plane_length(v, n);
  // The whole line format, so that no bit of an earlier line survives in a short one.
  std::memset(dest, 0, length * 4u);
  const uint32_t converted = n >= d.geometry.bytes_per_line ? std::min<uint32_t>(count, n * 8u) : count;
  for (uint32_t x = 0; x < converted && x / 8 < length; ++x) {
    const uint8_t pixel = pixels[x];
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
    for (int k = 0; k < 4; ++k)
      if (pixel & (1 << k)) dest[k * length + x / 8] |= bit;
  }
  d.picture.line_pixels = count;
}

void write_scan_line(Viewer& v, const uint8_t* line, uint16_t n, uint16_t y) {
  // The path goes by the chosen row: its colour class, then how it is addressed.
  const ModeEntry* row = chosen_row(v);
  if (row == nullptr || y >= v.display.geometry.height) return;
  if (row->display_class == DisplayClass::Planar16) write_planar(v, *row, line, n, y);
  else if (row->kind == ModeKind::Tweaked) write_tweaked(v, line, y);
  else if (row->colours == ModeColours::C256) write_vesa_256(v, line, y);
  else write_direct(v, line, y, row->colours == ModeColours::C16M);
}

}  // namespace viewer
