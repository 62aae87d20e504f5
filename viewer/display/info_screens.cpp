// The two screens that check the display instead of showing a picture: the test pattern
// in the requested mode (/v) and the adapter and VESA BIOS report in text mode (/m).
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "shared/ui/text_page.h"
#include "viewer/core/exit.h"
#include "viewer/core/timing.h"
#include "viewer/display/display_internal.h"

namespace viewer {

using namespace display_detail;

namespace {

// Each of the two entry points takes over the screen, waits for a key or button and leaves the
// viewer. show_mode_test_page picks a mode table row, describes a picture of exactly that size,
// sets the mode and hands over to one of four drawers by colour depth and addressing. The drawers
// look for a key before each line and stop early; the key is only peeked at, so it is left for the
// final wait. show_vesa_info writes text through put, with values read from the 256-byte blocks
// the VESA BIOS fills in.
bool key_waiting(Viewer& v) { return v.m.bios.peek_key().has_value(); }

// The buffer holds the four planes one after another, bpl bytes each. plane_length keeps that
// stride only because n equals bytes_per_line and the test page set plane_stride to 0; otherwise
// it would count one byte more per plane.
void draw_planar_bands(Viewer& v) {
  const ScreenGeometry& g = v.display.geometry;
  const uint16_t bpl = g.bytes_per_line;
  std::vector<uint8_t> line(bpl * 4u);
  for (uint16_t y = 0; y < g.height; ++y) {
    if (key_waiting(v)) return;
    const uint8_t colour = static_cast<uint8_t>((y / 10) % 16);
    for (int k = 0; k < 4; ++k)
      std::fill_n(line.begin() + k * bpl, bpl, (colour & (1 << k)) ? 0xFF : 0x00);
    write_scan_line(v, line.data(), bpl, y);
  }
}

void draw_tweaked_lines(Viewer& v) {
  const ScreenGeometry& g = v.display.geometry;
  std::vector<uint8_t> line(g.bytes_per_line);
  // Every pixel of line y has colour y mod 255, so all four planes take the same bytes.
  v.m.io.out16(0x3C4, 0x0F02);
  for (uint16_t y = 0; y < g.height; ++y) {
    if (key_waiting(v)) return;
    std::fill(line.begin(), line.end(), static_cast<uint8_t>(y % 255));
    // Goes straight to video memory, without the placement of write_scan_line. The offset fits 16
    // bits in the tweaked rows of the table: the largest, 360x480, ends at 480 * 90 = 43200.
    video_write(v, 0xA000, static_cast<uint16_t>(y * g.bytes_per_line), line.data(),
                static_cast<uint32_t>(line.size()));
  }
}

void draw_vesa_bands(Viewer& v) {
  const ScreenGeometry& g = v.display.geometry;
  std::vector<uint8_t> line(g.width);
  for (uint16_t y = 0; y < g.height; ++y) {
    if (key_waiting(v)) return;
    std::fill(line.begin(), line.end(), static_cast<uint8_t>((y / 10) % 255));
    // The 256-colour path takes its length from the picture width, so n is not used and 0 will do.
    write_scan_line(v, line.data(), 0, y);
  }
}

// Blue counts up to N - 1, carrying into green and then red, so the screen shows a run of
// colour ramps that tells at a glance whether the masks are right.
void draw_direct_ramps(Viewer& v) {
  const ScreenGeometry& g = v.display.geometry;
  // Steps per component: 160 for a 640-pixel mode, 128 for 1024. The largest in the table is 200,
  // at 800 pixels, so a count fits its byte.
  const uint16_t n = g.width >= 1024 ? g.width / 8 : g.width / 4;
  const uint16_t per_line = g.bytes_per_line;
  std::vector<uint8_t> line(per_line * 3u);
  uint16_t blue = 0, green = 0, red = 0;
  for (uint16_t y = 0; y < g.height; ++y) {
    // Counts over bytes_per_line pixels, more than the width shown, so the ramps move on between
    // lines. With 1920 bytes and n = 160 a line runs through 12 blue ramps, and green rises by 12
    // per line.
    for (uint16_t i = 0; i < per_line; ++i) {
      line[i * 3u] = static_cast<uint8_t>(blue);
      line[i * 3u + 1] = static_cast<uint8_t>(green);
      line[i * 3u + 2] = static_cast<uint8_t>(red);
      if (++blue >= n) {
        blue = 0;
        if (++green >= n) {
          green = 0;
          if (++red >= n) red = 0;
        }
      }
    }
    write_scan_line(v, line.data(), 0, y);
  }
}

// ---- text screen -----------------------------------------------------------------------

constexpr uint8_t kLabel = 0x13;
constexpr uint8_t kValue = 0x17;

// A text cut at the right edge of the screen.
void put(Viewer& v, int row, int column, std::string_view text, uint8_t attr) {
  // Past the edge the length below would be negative, turn into a huge size_t and cut nothing.
  if (column >= 80) return;
  const ui::TextPage page(v.m);
  const std::string_view shown = text.substr(0, static_cast<size_t>(80 - column));
  // Every character is written, a NUL too, as the screen shows what the BIOS handed over.
  for (size_t i = 0; i < shown.size(); ++i)
    page.cell(row, column + static_cast<int>(i), attr, static_cast<uint8_t>(shown[i]));
}

using ui::hex;

std::string dec(uint32_t value) { return std::to_string(value); }

uint16_t word_at(const std::array<uint8_t, 256>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// The offset word comes first, then the segment: bytes 34 12 00 C0 give C000:1234, linear C1234h.
// Four bytes are read, so `at` may be 252 at most.
uint32_t far_pointer(const std::array<uint8_t, 256>& b, size_t at) {
  return pc::linear(word_at(b, at + 2), word_at(b, at));
}

// The value starts in the cell after the label, so the label's own padding lines the values up.
void labelled(Viewer& v, int row, int column, std::string_view label, const std::string& value) {
  put(v, row, column, label, kLabel);
  put(v, row, column + static_cast<int>(label.size()), value, kValue);
}

void show_video_type(Viewer& v) {
  const pc::DisplayCombination dc = v.m.video.display_combination();
  uint16_t bx = dc.bx;
  std::string_view type = "Unknown";
  // AL comes back as 1Ah when the BIOS knows the display combination call; otherwise the older EGA
  // call is tried.
  if (dc.al == 0x1A) {
    if (bx == 0x0008) type = "VGA Colour";
    else if (bx == 0x0007) type = "VGA Monochrome";
    else if (bx == 0x0004) type = "EGA Colour";
    else if (bx == 0x0005) type = "EGA MonoChrome";
  } else {
    bx = v.m.video.ega_info(0x0010).bx;
    // BX still at the 0010h passed in means no EGA BIOS answered, and the type stays Unknown.
    // Otherwise BH tells colour (0) from monochrome (1).
    if (bx != 0x0010) {
      if ((bx >> 8) == 0) type = "EGA Colour";
      else if ((bx >> 8) == 1) type = "EGA MonoChrome";
    }
  }
  put(v, 2, 37, "Bios return code : ", kLabel);
  put(v, 2, 56, hex(dc.al, 2), kValue);
  put(v, 2, 61, hex(bx, 4), kValue);
  put(v, 2, 0, "Video type     :", kLabel);
  put(v, 2, 17, type, kValue);
}

void show_controller(Viewer& v, const std::array<uint8_t, 256>& info) {
  // The fixed count of 4 keeps NULs in the string instead of ending it there; they become blanks
  // below.
  std::string signature(reinterpret_cast<const char*>(info.data()), 4);
  for (char& c : signature)
    if (c == 0) c = ' ';
  const uint8_t minor = info[4];
  const uint8_t major = info[5];
  put(v, 4, 0, "VESA Signature : ", kLabel);
  // The minor number is the lower byte, so version bytes 02 01 print as V1.2.
  put(v, 4, 17, signature + " V" + dec(major % 10) + "." + dec(minor), kValue);
  put(v, 4, 37, "OEM : ", kLabel);
  std::string oem;
  const uint32_t oem_at = far_pointer(info, 0x06);
  // 37 characters fit from column 43 to the edge; the limit also ends a name that has no NUL.
  for (uint32_t i = 0; i < 80 - 43; ++i) {
    const uint8_t c = v.m.mem.read8(oem_at + i);
    if (c == 0) break;
    oem.push_back(static_cast<char>(c));
  }
  put(v, 4, 43, oem, kValue);
  put(v, 6, 0, "VESA supported modes : ", kLabel);
  const uint32_t list = far_pointer(info, 0x0E);
  int row = 8, column = 5;
  // The list ends with FFFFh; a list that never ends stops where the modes' rows end.
  for (uint32_t i = 0; i < 256 && row < 11; ++i) {
    const uint16_t mode = v.m.mem.read16(list + i * 2);
    if (mode == 0xFFFF) break;
    // Columns 5 to 70 in steps of 5 hold 14 modes, so rows 8 to 10 take 42 at most and the rule on
    // row 11 stays whole.
    if (column > 70) {
      ++row;
      column = 5;
      if (row >= 11) break;
    }
    put(v, row, column, hex(mode, 4) + " ", kValue);
    column += 5;
  }
}

// Attributes 07h show all three words on rows 14 to 16; 00h shows only "Not supported".
void window_attributes(Viewer& v, int column, uint8_t attributes) {
  put(v, 14, column, (attributes & 1) ? "Supported" : "Not supported", kValue);
  if (attributes & 2) put(v, 15, column, "Readable", kValue);
  if (attributes & 4) put(v, 16, column, "Writable", kValue);
}

void show_mode_information(Viewer& v) {
  const uint16_t request = switches(v).mode_request;
  if (request == 0) {
    put(v, 18, 29, "No mode selected", kValue);
    return;
  }
  // Table rows 1 to 7 are BIOS and tweaked modes, with no VESA number to ask about.
  if (request <= 7) {
    put(v, 18, 25, "Mode set is not VESA mode", kValue);
    return;
  }
  uint16_t mode = 0;
  if (request == 14) mode = 0x102;
  else if (const ModeEntry* row = mode_table_row(static_cast<uint8_t>(request))) mode = row->hardware_mode;
  std::array<uint8_t, 256> m{};
  // 004Fh is VBE success: 4Fh in AL says the call is known, 0 in AH that it worked.
  if (v.m.video.vbe_mode_info(mode, m) != 0x004F) {
    put(v, 18, 29, "Mode not supported", kValue);
    return;
  }
  put(v, 12, 31, "Mode information :", kLabel);
  put(v, 14, 0, "Window A : ", kLabel);
  window_attributes(v, 11, m[0x02]);
  put(v, 14, 26, "Window B : ", kLabel);
  window_attributes(v, 37, m[0x03]);
  labelled(v, 14, 53, "Window size in KB : ", dec(word_at(m, 0x06)));
  labelled(v, 15, 53, "Granularity in KB : ", dec(word_at(m, 0x04)));
  labelled(v, 18, 0, "Window A segment : ", hex(word_at(m, 0x08), 4));
  labelled(v, 19, 0, "Window B segment : ", hex(word_at(m, 0x0A), 4));
  labelled(v, 18, 26, "Horizontal pixels : ", dec(word_at(m, 0x12)));
  labelled(v, 19, 26, "Vertical pixels   : ", dec(word_at(m, 0x14)));
  labelled(v, 18, 53, "Character width   : ", dec(m[0x16]));
  labelled(v, 19, 53, "Character height  : ", dec(m[0x17]));
  labelled(v, 20, 53, "Number of planes  : ", dec(m[0x18]));
  labelled(v, 20, 26, "Bits per pixel    : ", dec(m[0x19]));
  labelled(v, 20, 0, "Number of banks  : ", dec(m[0x1A]));
  labelled(v, 21, 0, "Memory model     : ", dec(m[0x1B]));
  labelled(v, 21, 26, "Bank size         : ", dec(m[0x1C]));
  labelled(v, 21, 53, "Bytes per line    : ", dec(word_at(m, 0x10)));
  labelled(v, 24, 0, "No of image Pages:", dec(m[0x1D]));
  labelled(v, 22, 0, "Red mask size    :", dec(m[0x1F]));
  labelled(v, 23, 0, "Red field pos    :", dec(m[0x20]));
  labelled(v, 22, 26, "Green mask size   :", dec(m[0x21]));
  labelled(v, 23, 26, "Green field pos   :", dec(m[0x22]));
  labelled(v, 22, 53, "Blue mask size    :", dec(m[0x23]));
  labelled(v, 23, 53, "Blue field pos    :", dec(m[0x24]));
  labelled(v, 24, 26, "Direct colour Info:", dec(m[0x27]));
}

}  // namespace

void show_mode_test_page(Viewer& v) {
  DisplayState& d = v.display;
  uint16_t request = switches(v).mode_request;
  if (request == 0) request = 3;
  if (request > 31) request = 17;
  // The two limits above keep the number within 1 to 31, so the lookup cannot return null.
  const ModeEntry& row = *mode_table_row(static_cast<uint8_t>(request));
  begin_placement(v);
  // Must follow begin_placement, which has just copied the user's position and reduction switches
  // in.
  d.placement.position_y = 0;
  d.reduction.reduce = false;
  take_row(v, row);
  // Must follow take_row, which stores the table's 102h for this row.
  if (row.number == 14) d.geometry.mode = 0x6A;
  d.display_class = row.display_class;
  d.picture.width = row.width;
  d.picture.height = row.height;
  d.picture.line_pixels = row.width;
  d.picture.plane_stride = 0;
  d.hold_palette = true;
  set_video_mode(v);
  d.hold_palette = false;
  // The order matters: some 16-colour rows are VESA modes too, and the tweaked rows also count as
  // C256, so each is picked out before the wider test.
  if (row.colours == ModeColours::C16) draw_planar_bands(v);
  else if (row.kind == ModeKind::Tweaked) draw_tweaked_lines(v);
  else if (row.colours == ModeColours::C256) draw_vesa_bands(v);
  else draw_direct_ramps(v);
  wait_key_or_button(v);
  exit_viewer(v);
}

void show_vesa_info(Viewer& v) {
  v.m.video.set_mode(0x03);
  ui::TextPage(v.m).fill(0, 0, 0x17, 0xFF, 80 * 25);
  put(v, 0, 32, " PIXORAM V2.22 ", 0x1F);
  const std::string rule(80, static_cast<char>(0xC4));
  put(v, 1, 0, rule, 0x14);
  put(v, 11, 0, rule, 0x14);
  show_video_type(v);
  std::array<uint8_t, 256> info{};
  if (v.m.video.vbe_controller_info(info) != 0x004F) {
    put(v, 12, 29, "No VESA driver found", kValue);
  } else {
    show_controller(v, info);
    show_mode_information(v);
  }
  wait_key_or_button(v);
  exit_viewer(v);
}

}  // namespace viewer
