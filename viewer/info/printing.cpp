// Printing the header pages through the BIOS printer service: the port box, the printer
// writer with its colon alignment, and the boxes for a printer in trouble.
//
// Which status shows which box: paper out (20h) the "no paper" box, I/O error (08h) the
// "not ready" box, and a printer that stays busy the "busy" box: a time-out (01h) after a
// character, or the busy bit (80h clear) in the status call. On a ready printer a
// character comes back as 10h and the status call as 90h; anything else without those bits
// lets the printout go on without a message.
//
// A character the printer refused is sent again after Retry: the BIOS only hands a byte
// over to a printer that is not busy, so each of the three troubles means the byte never
// reached the paper.
#include "shared/ui/input.h"
#include "shared/ui/toolkit.h"
#include "viewer/core/exit.h"
#include "viewer/core/fatal_error.h"
#include "viewer/core/timing.h"
#include "viewer/core/viewer.h"
#include "viewer/info/info_internal.h"

namespace viewer {

namespace {

constexpr uint8_t kCharacterTaken = 0x10;  // INT 17h 00h on a ready printer
constexpr uint8_t kPrinterReady = 0x90;    // INT 17h 02h: not busy, selected
constexpr uint8_t kPaperOut = 0x20;
constexpr uint8_t kIoError = 0x08;
constexpr uint8_t kTimeOut = 0x01;
constexpr uint8_t kNotBusy = 0x80;


enum class Trouble : uint8_t { None, NoPaper, NotReady, Busy };

Trouble classify(uint8_t status, bool after_char) {
  if (status & kPaperOut) return Trouble::NoPaper;
  if (status & kIoError) return Trouble::NotReady;
  if (after_char ? (status & kTimeOut) != 0 : (status & kNotBusy) == 0) return Trouble::Busy;
  return Trouble::None;
}

// Black on grey: the port, printing and aborted boxes.
constexpr ui::FixedColours kGreyBox{0, 7, 0, 7, 7};
// White on red: the printer error boxes.
constexpr ui::FixedColours kRedBox{7, 4, 7, 4, 4};

constexpr uint8_t kFixedWidth = 27;
// The error boxes are as wide as their longest line; the viewer's toolkit checks every
// line against this limit.
constexpr uint8_t kFreeWidthLimit = 40;

void show_info_box(Viewer& v, uint8_t top, uint8_t left, bool fixed, const ui::FixedColours& c,
                   const ui::MessageText& text) {
  ui::Toolkit& t = info_toolkit(v);
  // A box is drawn on the page on show: the TIFF pages may be any of the eight.
  t.settings.page_offset = static_cast<uint16_t>(v.info.shown_page * kTextPageBytes);
  t.colours = c;
  ui::BoxParams p;
  p.top = top;
  p.left = left;
  p.kind = fixed ? ui::BoxKind::Message : ui::BoxKind::Error;
  p.fixed_width = fixed;
  p.width = fixed ? kFixedWidth : kFreeWidthLimit;
  t.show_box(p, text);
}

void close_info_box(Viewer& v) { info_toolkit(v).close_box(); }

void show_printing_box(Viewer& v) {
  show_info_box(v, 10, 29, true, kGreyBox, {" Printing..."});
}

void show_trouble_box(Viewer& v, Trouble kind) {
  switch (kind) {
    case Trouble::NoPaper:
      show_info_box(v, 7, 23, false, kRedBox,
                    {"         Error!", " ", " Printer reports no paper", " ", "    'A'bort  'R'etry"});
      break;
    case Trouble::NotReady:
      show_info_box(v, 8, 26, false, kRedBox,
                    {"      Error!", " ", " Printer not ready", " ", " 'A'bort  'R'etry"});
      break;
    case Trouble::Busy:
      show_info_box(v, 8, 26, false, kRedBox,
                    {"      Error!", " ", "   Printer busy", " ", " 'A'bort  'R'etry "});
      break;
    case Trouble::None:
      break;
  }
}

[[noreturn]] void abort_printout(Viewer& v) {
  v.info.print.aborted = true;
  v.info.printing = false;
  close_info_box(v);
  show_info_box(v, 10, 29, true, kGreyBox, {" Print Aborted!", " ", " Press any key"});
  v.m.bios.read_key();
  close_info_box(v);
  throw PrintoutAborted{};
}

}  // namespace

ui::Toolkit& info_toolkit(Viewer& v) {
  if (v.control.toolkit) return *v.control.toolkit;
  if (!v.info.own_toolkit) {
    v.info.own_toolkit = std::make_unique<ui::Toolkit>(
        v.m, ui::ToolkitSettings::viewer([&v] { show_fatal_message(v, FatalError::PathTooLong); }));
  }
  return *v.info.own_toolkit;
}

void choose_printer_port(Viewer& v) {
  show_info_box(v, 7, 27, true, kGreyBox,
                {" Please enter number", "   of printer port ", " ", "      1 = LPT1",
                 "      2 = LPT2", "      3 = LPT3", " ", "   (normally 1)"});
  for (;;) {
    const uint16_t key = v.m.bios.read_key();
    // The digits of the main keyboard only (scan codes 02h-04h), not the keypad's.
    if (key == 0x0231 || key == 0x0332 || key == 0x0433) {
      v.info.print.port = static_cast<uint16_t>((key >> 8) - 2);
      break;
    }
  }
  close_info_box(v);
}

bool printer_trouble(Viewer& v, uint8_t status, bool after_char) {
  Trouble kind = classify(status, after_char);
  if (kind == Trouble::None) return false;
  for (;;) {
    close_info_box(v);  // the " Printing..." box
    beep(v, 0x4E2A, 1);
    beep(v, 0x8CAA, 2);
    show_trouble_box(v, kind);
    for (;;) {
      const uint16_t key = v.m.bios.read_key();
      const char c = static_cast<char>(key & 0xFF);
      if (c == 'A' || c == 'a' || key == ui::key::kEsc) abort_printout(v);
      if (c == 'R' || c == 'r') break;
    }
    close_info_box(v);
    show_printing_box(v);
    const uint8_t now = v.m.printer.status(v.info.print.port);
    if (now == kPrinterReady) return true;
    kind = classify(now, false);
    if (kind == Trouble::None) return true;
  }
}

void print_char(Viewer& v, uint8_t ch) {
  PrintState& p = v.info.print;
  if (p.aborted) throw PrintoutAborted{};
  for (;;) {
    const uint8_t status = v.m.printer.print(p.port, ch);
    if (status == kCharacterTaken) break;
    if (!printer_trouble(v, status, true)) break;
  }
  ++p.chars_sent;
  if (v.seams.on_printed) v.seams.on_printed(p.chars_sent);
}

void print_line_end(Viewer& v) {
  print_char(v, '\n');
  print_char(v, '\r');
}

void print_newline(Viewer& v) {
  print_char(v, '\r');
  print_char(v, '\n');
}

void print_string(Viewer& v, std::string_view text) {
  PrintState& p = v.info.print;
  const bool raw = p.raw;
  const bool end_of_line = p.end_of_line;
  p.raw = false;
  p.end_of_line = false;
  // Every label's colon stands in column 23 of the paper line.
  unsigned sent = 0;
  for (char c : text) {
    if (c == '\0') break;
    if (c == ':' && !raw) {
      for (; sent < 22; ++sent) print_char(v, ' ');
    }
    print_char(v, static_cast<uint8_t>(c));
    ++sent;
  }
  if (end_of_line) print_line_end(v);
}

void print_line(Viewer& v, std::string_view text) {
  v.info.print.end_of_line = true;
  print_string(v, text);
}

void run_printout(Viewer& v, void (*build)(Viewer&)) {
  InfoState& info = v.info;
  choose_printer_port(v);
  show_printing_box(v);
  const uint8_t build_page = info.build_page;
  const uint8_t pages_built = info.pages_built;
  info.print.aborted = false;
  info.print.end_of_line = false;
  info.print.raw = false;
  info.print.chars_sent = 0;
  info.printing = true;
  try {
    const uint8_t status = v.m.printer.status(info.print.port);
    if (status != kPrinterReady) printer_trouble(v, status, false);
    build(v);
  } catch (const PrintoutAborted&) {
    // The abort box has been shown and closed; the pages are as they were.
  }
  info.printing = false;
  close_info_box(v);
  info.build_page = build_page;
  info.pages_built = pages_built;
  info_toolkit(v).settings.page_offset = 0;
}

}  // namespace viewer
