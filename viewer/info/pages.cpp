// The header pages of a GIF or PCX file and what every format's pages share: the head with
// the picture's path and length, the waits and the way out.
//
// Each page is built by one routine that writes every text through field() and its
// relatives, so the printout is the same routine run again with the output switch on the
// printer.
#include <algorithm>
#include <array>

#include "shared/ui/input.h"
#include "viewer/core/exit.h"
#include "viewer/core/timing.h"
#include "viewer/core/viewer.h"
#include "viewer/core/picture_file.h"
#include "viewer/info/info.h"
#include "viewer/info/info_internal.h"
#include "viewer/info/pages.h"

namespace viewer {

namespace {

constexpr const char* kTitle = " PIXORAM V2.22 ";

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The picture file's length as its directory entry gives it: the PCX decoder knows it; a
// running slide show has the entry in the DTA; otherwise find-first on the path.
uint32_t picture_file_length(Viewer& v) {
  const DecoderState& d = v.decoders;
  if (v.info.header_kind == formats::Decoder::Pcx) return d.pcx.file_size;
  if (v.seams.picture_bytes) return static_cast<uint32_t>(v.seams.picture_bytes->size());
  if (v.control.show.state == 0) {
    // Hidden and system pictures open too, so they are found as well.
    if (!v.m.dos.find_first(v.control.switches.file_name, 0x06).ok()) return 0;
  }
  return v.m.mem.read32(v.m.dos.dta() + 26);
}

}  // namespace

void build_common_head(Viewer& v) {
  v.info.build_page = 0;
  screen_fill_page(v);
  if (v.info.printing) {
    print_line(v, kTitle);
    print_char(v, '\n');
  } else {
    screen_text(v, 0, 32, attr::kTitle, kTitle);
    screen_rule(v, 1);
  }
  const std::string& path = v.control.switches.file_name;
  if (v.info.printing) {
    print_string(v, "Path + Filename : ");
    // The path holds a colon of its own.
    v.info.print.raw = true;
    print_line(v, path);
  } else {
    field(v, 2, 5, "Path + Filename : ", 23, path);
  }
  field(v, 4, 5, "Filelength : ", 18, decimal(picture_file_length(v)) + " Bytes");
}

void palette_heading(Viewer& v, uint8_t row) {
  if (v.info.printing)
    print_line(v, "Palette Information :");
  else
    screen_text(v, row, 0, attr::kLabel, "Palette Information :");
}

void show_prompts(Viewer& v, uint8_t column_19, uint8_t column_21, std::string_view line_21) {
  screen_text(v, 19, column_19, attr::kLabel, "Press 'P' to print header");
  screen_text(v, 21, column_21, attr::kLabel, line_21);
}

WaitChoice wait_for_choice(Viewer& v) {
  wait_key_or_button(v);
  const auto key = v.m.bios.peek_key();
  if (!key) return WaitChoice::Other;  // a mouse button
  // Ctrl-C stays in the keyboard buffer: DOS offers to stop a batch file that runs us.
  if (*key == ui::key::kCtrlC) return WaitChoice::Leave;
  const uint16_t word = v.m.bios.read_key();
  const char c = static_cast<char>(word & 0xFF);
  return (c == 'P' || c == 'p') ? WaitChoice::Print : WaitChoice::Other;
}

void leave_header_screens(Viewer& v) {
  close_picture_file(v);
  while (mouse_buttons(v) != 0) {
  }
  exit_viewer(v);
}

void final_wait(Viewer& v, void (*build)(Viewer&)) {
  for (;;) {
    if (wait_for_choice(v) != WaitChoice::Print) leave_header_screens(v);
    run_printout(v, build);
  }
}

// Waits at a page that offers the next page; returns when the user asks for it.
void wait_for_next(Viewer& v, void (*build)(Viewer&)) {
  for (;;) {
    switch (wait_for_choice(v)) {
      case WaitChoice::Leave: leave_header_screens(v);
      case WaitChoice::Print: run_printout(v, build); break;
      case WaitChoice::Other: return;
    }
  }
}

// ---- GIF ----

namespace {

struct GifFacts {
  bool global_table = false;
  uint16_t colours = 0;
  bool separator_found = false;
  size_t separator = 0;
};

// The bytes of the first block the GIF decoder read (fewer for a short file).
size_t gif_bytes_valid(const Viewer& v) {
  const DecoderState& d = v.decoders;
  return std::min<size_t>(size_t{d.gif.position} + d.gif.bytes_left, DecoderState::kGifBlockSize);
}

uint8_t gif_byte(const Viewer& v, size_t i) {
  return i < gif_bytes_valid(v) ? v.decoders.input[i] : 0;
}

uint16_t gif_word(const Viewer& v, size_t i) {
  return static_cast<uint16_t>(gif_byte(v, i) | gif_byte(v, i + 1) << 8);
}

GifFacts gif_facts(const Viewer& v) {
  GifFacts f;
  const uint8_t flags = gif_byte(v, 10);
  f.global_table = (flags & 0x80) != 0;
  f.colours = static_cast<uint16_t>(1u << ((flags & 7) + 1));
  // The image separator follows the colour table directly unless extension blocks come
  // first; those are stepped over by looking for the separator in the next 3,000 bytes.
  const size_t first = 13 + (f.global_table ? 3u * f.colours : 0u);
  const size_t valid = gif_bytes_valid(v);
  for (size_t i = first; i <= first + 3000 && i < valid; ++i) {
    if (v.decoders.input[i] == 0x2C) {
      f.separator_found = true;
      f.separator = i;
      break;
    }
  }
  return f;
}

void build_gif_page(Viewer& v) {
  build_common_head(v);
  const GifFacts f = gif_facts(v);
  std::string signature;
  for (size_t i = 0; i < 6; ++i) {
    const uint8_t c = gif_byte(v, i);
    signature.push_back(c == 0 ? ' ' : static_cast<char>(c));
  }
  const size_t s = f.separator;
  auto image_word = [&](size_t at) -> uint16_t { return f.separator_found ? gif_word(v, s + at) : 0; };
  const bool interlaced = f.separator_found && (gif_byte(v, s + 9) & 0x40) != 0;
  const auto pixels = [](uint16_t n) { return decimal(n) + " Pixels"; };

  field(v, 6, 5, "GIF Signature         : ", 29, signature);
  field(v, 6, 44, "BackGround Colour     : ", 68, hex_byte(gif_byte(v, 11)));
  field(v, 7, 5, "Horizontal Resolution : ", 29, pixels(gif_word(v, 6)));
  field(v, 7, 44, "Header Delimiter      : ", 68, hex_byte(gif_byte(v, 12)));
  field(v, 8, 5, "Vertical Resolution   : ", 29, pixels(gif_word(v, 8)));
  field(v, 8, 44, "Local Header Start    : ", 68, f.separator_found ? "," : "?");
  field(v, 9, 5, "Global Flag           : ", 29, hex_byte(gif_byte(v, 10)));
  field(v, 9, 44, "Minimum X Coordinate  : ", 68, pixels(image_word(1)));
  field(v, 10, 5, "Number of Colours     : ", 29, decimal(f.colours));
  field(v, 10, 44, "Minimum Y Coordinate  : ", 68, pixels(image_word(3)));
  field(v, 11, 5, "Colour Map            : ", 29, f.global_table ? "Global" : "Local");
  field(v, 11, 44, "Maximum X Coordinate  : ", 68, pixels(image_word(5)));
  field(v, 12, 5, "Interlaced Image      : ", 29, interlaced ? "Yes" : "No");
  field(v, 12, 44, "Maximum Y Coordinate  : ", 68, pixels(image_word(7)));
}

void build_gif_palette(Viewer& v) {
  const GifFacts f = gif_facts(v);
  v.info.build_page = 0;
  screen_fill_page(v);
  palette_heading(v, 0);
  const size_t size = 3u * f.colours;
  std::vector<uint8_t> table(size);
  for (size_t i = 0; i < size; ++i) table[i] = gif_byte(v, 13 + i);
  hex_listing(v, 1, table);
}

void build_gif_printout(Viewer& v) {
  build_gif_page(v);
  if (gif_facts(v).global_table) build_gif_palette(v);
}

[[noreturn]] void gif_screens(Viewer& v) {
  build_gif_page(v);
  const GifFacts f = gif_facts(v);
  if (f.global_table) {
    show_prompts(v, 26, 21, "Press any other key to view palette");
    wait_for_next(v, build_gif_printout);
    build_gif_palette(v);
    // A palette of up to 128 colours leaves the prompt rows free.
    if (f.colours <= 128) show_prompts(v, 28, 25, "Press any other key to continue");
  } else {
    show_prompts(v, 28, 25, "Press any other key to continue");
  }
  final_wait(v, build_gif_printout);
  leave_header_screens(v);
}

// ---- PCX ----

// Every 8-bit, one-plane file has its 256-entry page, with or without the palette mark
// (without it the page lists the table as the viewer holds it).
bool pcx_has_256_palette(const Viewer& v) {
  const auto& h = v.decoders.pcx.header;
  return h[3] == 8 && h[65] == 1;
}

void build_pcx_page(Viewer& v) {
  build_common_head(v);
  const uint8_t* h = v.decoders.pcx.header.data();
  const auto pixels = [](uint16_t n) { return decimal(n) + " Pixels"; };
  field(v, 6, 5, "Manufacturers Code : ", 26, decimal(h[0]));
  field(v, 6, 41, "BitsPerPixel          : ", 65, decimal(h[3]));
  field(v, 7, 5, "Version            : ", 26, decimal(h[1]));
  field(v, 7, 41, "Minimum X Coordinate  : ", 65, pixels(le16(h + 4)));
  field(v, 8, 5, "Encoding           : ", 26, decimal(h[2]));
  field(v, 8, 41, "Minimum Y Coordinate  : ", 65, pixels(le16(h + 6)));
  field(v, 9, 5, "Reserved           : ", 26, decimal(h[64]));
  field(v, 9, 41, "Maximum X Coordinate  : ", 65, pixels(le16(h + 8)));
  field(v, 10, 5, "Planes             : ", 26, decimal(h[65]));
  field(v, 10, 41, "Maximum Y Coordinate  : ", 65, pixels(le16(h + 10)));
  field(v, 11, 5, "BytesPerLine       : ", 26, decimal(le16(h + 66)));
  field(v, 11, 41, "Horizontal Resolution : ", 65, pixels(le16(h + 12)));
  field(v, 12, 5, "Palette Type       : ", 26, decimal(le16(h + 68)));
  field(v, 12, 41, "Vertical Resolution   : ", 65, pixels(le16(h + 14)));
}

void build_pcx_palette(Viewer& v) {
  if (pcx_has_256_palette(v)) {
    v.info.build_page = 0;
    screen_fill_page(v);
    palette_heading(v, 0);
    hex_listing(v, 1, v.decoders.picture_palette);
  } else {
    palette_heading(v, 14);
    hex_listing(v, 15, std::span(v.decoders.pcx.header).subspan(16, 48));
  }
}

void build_pcx_printout(Viewer& v) {
  build_pcx_page(v);
  build_pcx_palette(v);
}

[[noreturn]] void pcx_screens(Viewer& v) {
  build_pcx_page(v);
  if (pcx_has_256_palette(v)) {
    show_prompts(v, 28, 21, "Press any other key to view 256 palette");
    wait_for_next(v, build_pcx_printout);
  }
  build_pcx_palette(v);
  // The 256-entry listing runs to the last row: like a GIF's full palette page, it leaves
  // no room for the prompts.
  if (!pcx_has_256_palette(v)) show_prompts(v, 28, 25, "Press any other key to continue");
  final_wait(v, build_pcx_printout);
  leave_header_screens(v);
}

}  // namespace

void show_header_screens(Viewer& v) {
  InfoState& info = v.info;
  info.printing = false;
  info.build_page = 0;
  info.shown_page = 0;
  info.pages_built = 1;
  // The pages stand for the picture: a slide show of them ends with "no more files", as one
  // of pictures does.
  v.control.picture_shown = true;
  v.m.video.set_mode(0x03);
  // Each decoder's pages, keyed like the picture types' decoders; an EPS file's header is
  // its TIFF preview's.
  using Pages = void (*)(Viewer&);
  static constexpr std::array<Pages, formats::kDecoderCount> kHeaderPages = {gif_screens, pcx_screens,
                                                                             tiff_screens, tiff_screens};
  if (info.header_kind) kHeaderPages[static_cast<std::size_t>(*info.header_kind)](v);
  leave_header_screens(v);
}

}  // namespace viewer
