// The TIFF and EPS header pages: the head on every one of the eight text pages, the EPS and
// TIFF header fields, and the first directory read twice from the file, once for the
// single-valued entries in blocks of four rows and once for the arrays, each on a page of
// its own.
//
// What does not fit ends cleanly: entries past the eighth text page are not shown, arrays
// are read as far as the input buffer holds and listed as far as their page holds, and the
// colour map's listing stops at the bottom of its second page.
#include <algorithm>
#include <array>
#include <vector>

#include "shared/ui/input.h"
#include "viewer/core/timing.h"
#include "viewer/core/viewer.h"
#include "viewer/core/picture_file.h"
#include "viewer/info/info_internal.h"
#include "viewer/info/pages.h"

namespace viewer {

namespace {


constexpr uint16_t kTagNewSubfileType = 254;
constexpr uint16_t kTagSubfileType = 255;
constexpr uint16_t kTagBitsPerSample = 258;
constexpr uint16_t kTagStripOffsets = 273;
constexpr uint16_t kTagStripByteCounts = 279;
constexpr uint16_t kTagColourMap = 320;
constexpr uint16_t kShort = 3;

constexpr uint8_t kScanP = 0x19;

// The last row an array may fill: the page's footer starts at row 21.
constexpr uint8_t kLastListRow = 20;
// The colour map pages have no footer.
constexpr uint8_t kLastMapRow = 24;
constexpr uint16_t kMaxMapValues = 768;

struct TagName {
  uint16_t tag;
  const char* name;
};
constexpr std::array<TagName, 14> kTagNames{{
    {254, "(NewSubFileType)"},
    {255, "(SubFileType)"},
    {256, "(ImageWidth)"},
    {257, "(ImageLength)"},
    {258, "(BitsPerSample)"},
    {259, "(Compression)"},
    {262, "(PhotometricInterpretation)"},
    {273, "(StripOffsets)"},
    {277, "(SamplesPerPixel)"},
    {278, "(RowsPerStrip)"},
    {279, "(StripByteCounts)"},
    {284, "(PlanarConfiguration)"},
    {317, "(Predictor)"},
    {320, "(ColourMap)"},
}};

const char* tag_name(uint16_t tag) {
  for (const TagName& t : kTagNames)
    if (t.tag == tag) return t.name;
  return nullptr;
}

bool is_array_tag(uint16_t tag) {
  return tag == kTagStripOffsets || tag == kTagStripByteCounts || tag == kTagColourMap;
}

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) {
  return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

struct Entry {
  uint16_t tag = 0;
  uint16_t type = 0;
  uint32_t count = 0;
  std::array<uint8_t, 4> value{};
  uint32_t value32() const { return le32(value.data()); }
  uint8_t element_size() const { return type == kShort ? 2 : 4; }
};

void seek_or_fail(Viewer& v, uint32_t file_position) {
  if (!file_seek(v, file_position)) decoder_fatal(v, FatalError::TiffNotIntel);
}

uint32_t ifd_offset(const Viewer& v) { return le32(&v.decoders.tiff.header[4]); }

// The directory's entry count, read from the file at the IFD.
uint16_t read_tag_count(Viewer& v) {
  seek_or_fail(v, tiff_file_offset(v, ifd_offset(v)));
  std::array<uint8_t, 2> raw{};
  ReadResult r = file_read(v, std::span(raw));
  if (!r.ok || r.count < 2) decoder_fatal(v, FatalError::UnableToRead);
  return le16(raw.data());
}

// Entry i of the directory; false when the file ends before it (a cut directory shows
// what it holds).
bool read_entry(Viewer& v, uint16_t i, Entry& e) {
  seek_or_fail(v, tiff_file_offset(v, ifd_offset(v) + 2 + 12u * i));
  std::array<uint8_t, 12> raw{};
  ReadResult r = file_read(v, std::span(raw));
  if (!r.ok) decoder_fatal(v, FatalError::UnableToRead);
  if (r.count < 12) return false;
  e.tag = le16(&raw[0]);
  e.type = le16(&raw[2]);
  e.count = le32(&raw[4]);
  std::copy(raw.begin() + 8, raw.end(), e.value.begin());
  return true;
}

// The entry's values: from the entry itself when they fit in its four bytes, else read from
// the file into the input buffer (as many as the buffer holds).
std::vector<uint32_t> read_values(Viewer& v, const Entry& e, FatalError failed_read_error) {
  const uint8_t size = e.element_size();
  std::vector<uint32_t> values;
  const uint8_t* p = e.value.data();
  size_t available = 4;
  if (uint64_t{e.count} * size > 4) {
    seek_or_fail(v, tiff_file_offset(v, e.value32()));
    const size_t want = static_cast<size_t>(std::min<uint64_t>(uint64_t{e.count} * size, v.decoders.input.size()));
    ReadResult r = file_read(v, std::span(v.decoders.input).first(want));
    if (!r.ok) decoder_fatal(v, failed_read_error);
    p = v.decoders.input.data();
    available = r.count;
  }
  const size_t n = std::min<size_t>(e.count, available / size);
  values.reserve(n);
  for (size_t i = 0; i < n; ++i)
    values.push_back(size == 2 ? le16(p + 2 * i) : le32(p + 4 * i));
  return values;
}

// Where the next block of four rows goes: row 11 and 16 of page 0, then 6, 11 and 16 of
// each following page.
struct Slot {
  uint8_t page = 0;
  uint8_t row = 11;
  void advance() {
    if (row == 16) {
      ++page;
      row = 6;
    } else {
      row = static_cast<uint8_t>(row + 5);
    }
  }
};

// A list of values on the screen from (row, column), each followed by a blank, going on at
// wrap_column of the next row when a value would pass column 79 and stopping after
// last_row. On paper the values follow the label and every screen row is one line.
void value_list(Viewer& v, const std::vector<std::string>& items, uint8_t row, uint8_t column,
                uint8_t wrap_column, uint8_t last_row, bool own_rows) {
  const bool paper = v.info.printing;
  if (paper && own_rows) print_line_end(v);
  bool line_open = false;
  for (const std::string& s : items) {
    if (column + s.size() > 80) {
      ++row;
      column = wrap_column;
      if (paper && line_open) {
        print_line_end(v);
        line_open = false;
      }
    }
    if (row > last_row) break;
    if (paper) {
      if (line_open) print_char(v, ' ');
      print_string(v, s);
      line_open = true;
    } else {
      screen_text(v, row, column, attr::kValue, s);
    }
    column = static_cast<uint8_t>(column + s.size() + 1);
  }
  if (paper && (line_open || !own_rows)) print_line_end(v);
}

void block_head(Viewer& v, uint8_t r, const Entry& e) {
  field(v, r, 5, "Tag Code           : ", 26, decimal(e.tag) + " " + tag_name(e.tag));
  field(v, r + 1, 5, "Type of Data       : ", 26, e.type == kShort ? "Short" : "Long");
  field(v, r + 2, 5, "Length Field       : ", 26, decimal(e.count));
}

void data_label(Viewer& v, uint8_t r) {
  if (v.info.printing)
    print_string(v, "Data               : ");
  else
    screen_text(v, r, 5, attr::kLabel, "Data               : ");
}

// A block of the first pass.
void single_value_block(Viewer& v, uint8_t r, const Entry& e) {
  block_head(v, r, e);
  const uint8_t d = static_cast<uint8_t>(r + 3);
  if (e.tag == kTagNewSubfileType || e.tag == kTagSubfileType) {
    field(v, d, 5, "Data               : ", 26, binary32(e.value32()));
  } else if (e.tag == kTagBitsPerSample) {
    std::vector<std::string> items;
    for (uint32_t x : read_values(v, e, FatalError::UnableToRead)) items.push_back(decimal(x));
    data_label(v, d);
    value_list(v, items, d, 26, 26, d, false);
  } else {
    field(v, d, 5, "Data               : ", 26,
          decimal(e.type == kShort ? (e.value32() & 0xFFFF) : e.value32()));
  }
}

// StripOffsets (hexadecimal) or StripByteCounts (decimal) at row 6 of a page of its own.
void strip_array_block(Viewer& v, const Entry& e) {
  constexpr uint8_t r = 6;
  block_head(v, r, e);
  const uint8_t d = r + 3;
  const bool hex = e.tag == kTagStripOffsets;
  const int digits = e.element_size() * 2;
  std::vector<std::string> items;
  for (uint32_t x : read_values(v, e, FatalError::UnableToRead))
    items.push_back(hex ? ui::hex(x, digits) : decimal(x));
  data_label(v, d);
  if (hex && e.count == 1 && !items.empty()) items[0] += "h";
  const uint32_t inline_limit = hex ? 6 : 8;
  if (e.count <= inline_limit)
    value_list(v, items, d, 26, 26, kLastListRow, false);
  else
    value_list(v, items, 10, hex ? 0 : 3, hex ? 0 : 3, kLastListRow, true);
}

void colour_map_head(Viewer& v, const Entry& e) {
  screen_fill_page(v);
  if (v.info.printing) {
    print_string(v, "Tag Code : ");
    print_line(v, decimal(e.tag) + " " + tag_name(e.tag));
    print_string(v, "Length : ");
    print_line(v, decimal(e.count));
    return;
  }
  screen_text(v, 0, 0, attr::kLabel, "Tag Code : ");
  screen_text(v, 0, 11, attr::kValue, decimal(e.tag) + " " + tag_name(e.tag));
  screen_text(v, 0, 31, attr::kLabel, "Length : ");
  screen_text(v, 0, 40, attr::kValue, decimal(e.count));
  screen_rule(v, 1);
}

// The colour map on a cleared page of its own and, when it needs one, the next page.
// Returns the last page used.
uint8_t colour_map_pages(Viewer& v, uint8_t page, const Entry& e) {
  const uint8_t first_page = page;
  v.info.build_page = page;
  colour_map_head(v, e);
  const uint32_t wanted = std::min<uint32_t>(e.count, kMaxMapValues);
  std::vector<uint16_t> values;
  if (wanted > 0) {
    seek_or_fail(v, tiff_file_offset(v, e.value32()));
    ReadResult r = file_read(v, std::span(v.decoders.input).first(wanted * 2u));
    if (!r.ok) decoder_fatal(v, FatalError::TiffNotIntel);
    for (size_t i = 0; i + 1 < r.count; i += 2) values.push_back(le16(&v.decoders.input[i]));
  }
  const bool paper = v.info.printing;
  uint8_t row = 2, column = 0;
  bool line_open = false;
  for (uint16_t x : values) {
    if (row > kLastMapRow) {
      if (page > first_page || page + 1 >= kTextPages) break;
      // The first page is full: one more, with the same head.
      ++page;
      v.info.build_page = page;
      if (!paper) colour_map_head(v, e);
      row = 2;
    }
    if (paper) {
      if (line_open) print_char(v, ' ');
      print_string(v, ui::hex(x, 4));
      line_open = true;
    } else {
      screen_text(v, row, column, attr::kValue, ui::hex(x, 4));
    }
    column = static_cast<uint8_t>(column + 5);
    if (column >= 79) {
      ++row;
      column = 0;
      if (paper) print_line_end(v);
      line_open = false;
    }
  }
  if (paper && line_open) print_line_end(v);
  return page;
}

void build_tiff_pages(Viewer& v) {
  InfoState& info = v.info;
  const DecoderState& d = v.decoders;
  build_common_head(v);
  screen_text(v, 21, 5, attr::kFooter, "TIFF/EPS Header Screens:");
  screen_text(v, 22, 5, attr::kFooter,
              "    Previous Page : LEFT key/button         Cancel : ESC key");
  screen_text(v, 23, 5, attr::kFooter,
              "    Next Page     : RIGHT key/button             P : Print Header");
  if (!info.printing) {
    // Every page carries the head.
    const ui::TextPage head = text_page(v, 0);
    for (uint8_t p = 1; p < kTextPages; ++p) {
      const ui::TextPage page = text_page(v, p);
      for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) page.word(r, c, head.read(r, c));
    }
  }

  if (info.in_eps) {
    const uint8_t* h = d.eps.header.data();
    field(v, 6, 42, "EPS Preview ID : ", 59,
          ui::hex(h[0], 2) + ui::hex(h[1], 2) + ui::hex(h[2], 2) + ui::hex(h[3], 2) + "h");
    field(v, 7, 42, "TIFF Location  : ", 59, hex32(le32(h + 20)));
    field(v, 8, 42, "TIFF Length    : ", 59, decimal(le32(h + 24)));
  }
  const uint8_t* t = d.tiff.header.data();
  std::string order;
  for (int i = 0; i < 2; ++i) order.push_back(t[i] == 0 ? ' ' : static_cast<char>(t[i]));
  field(v, 6, 5, "Byte Order         : ", 26, order);
  field(v, 7, 5, "Version Number     : ", 26, decimal(t[2]));
  field(v, 8, 5, "First IFD Pointer  : ", 26, hex32(le32(t + 4)));
  const uint16_t count = read_tag_count(v);
  field(v, 9, 5, "Tag Count          : ", 26, decimal(count));

  // First pass: the single-valued entries in blocks of four rows.
  uint8_t last_page = 0;
  Slot slot;
  for (uint16_t i = 0; i < count && slot.page < kTextPages; ++i) {
    Entry e;
    if (!read_entry(v, i, e)) break;
    if (!tag_name(e.tag) || is_array_tag(e.tag)) continue;
    info.build_page = slot.page;
    single_value_block(v, slot.row, e);
    last_page = slot.page;
    slot.advance();
  }
  // Second pass: the arrays, each from a new page.
  for (uint16_t i = 0; i < count; ++i) {
    Entry e;
    if (!read_entry(v, i, e)) break;
    if (!is_array_tag(e.tag)) continue;
    if (last_page + 1 >= kTextPages) break;
    const uint8_t page = static_cast<uint8_t>(last_page + 1);
    info.build_page = page;
    if (e.tag == kTagColourMap) {
      last_page = colour_map_pages(v, page, e);
    } else {
      strip_array_block(v, e);
      last_page = page;
    }
  }
  info.pages_built = static_cast<uint8_t>(last_page + 1);
  info.build_page = 0;
}

void show_page(Viewer& v, uint8_t page) {
  v.info.shown_page = page;
  v.m.video.set_active_page(page);
}

}  // namespace

void tiff_screens(Viewer& v) {
  // The decoder has read the TIFF header and closed the file; the pages read the
  // directory again.
  open_picture_file(v);
  build_tiff_pages(v);
  show_page(v, 0);
  for (;;) {
    const uint8_t buttons = mouse_buttons(v);
    if (buttons & 0x01) {
      if (v.info.shown_page > 0) show_page(v, static_cast<uint8_t>(v.info.shown_page - 1));
      while (mouse_buttons(v) != 0) {
      }
      continue;
    }
    if (buttons & 0x02) {
      if (v.info.shown_page + 1 < v.info.pages_built)
        show_page(v, static_cast<uint8_t>(v.info.shown_page + 1));
      while (mouse_buttons(v) != 0) {
      }
      continue;
    }
    const auto key = v.m.bios.peek_key();
    if (!key) continue;
    // Ctrl-C stays in the buffer for DOS.
    if (*key == ui::key::kCtrlC) leave_header_screens(v);
    const uint8_t scan = static_cast<uint8_t>(v.m.bios.read_key() >> 8);
    if (scan == ui::key::kScanLeft && v.info.shown_page > 0)
      show_page(v, static_cast<uint8_t>(v.info.shown_page - 1));
    else if (scan == ui::key::kScanRight && v.info.shown_page + 1 < v.info.pages_built)
      show_page(v, static_cast<uint8_t>(v.info.shown_page + 1));
    else if (scan == ui::key::kScanEsc)
      leave_header_screens(v);
    else if (scan == kScanP)
      run_printout(v, build_tiff_pages);
  }
}

}  // namespace viewer
