#pragma once
// What the header pages and their printout share: the number formats, the two writers
// behind every text of the pages, and the printer operations.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "shared/ui/text_page.h"

namespace viewer {

struct Viewer;

// ---- number formats (hexadecimal digits: ui::hex) ----
std::string decimal(uint32_t value);                // leading zeros dropped, "0" for zero
std::string hex_byte(uint8_t value);                 // two digits and "h"
std::string hex32(uint32_t value);                   // eight digits and "h"
std::string binary32(uint32_t value);                // 32 digits and "b"

// ---- page colours ----
namespace attr {
constexpr uint8_t kBackground = 0x17;  // page blanks (character FFh)
constexpr uint8_t kTitle = 0x1F;
constexpr uint8_t kRule = 0x14;
constexpr uint8_t kLabel = 0x13;
constexpr uint8_t kValue = 0x17;
constexpr uint8_t kFooter = 0x12;
}  // namespace attr

constexpr uint16_t kTextPageBytes = 0x1000;
constexpr uint8_t kTextPages = 8;

// ---- the screen writer: acts only while the output switch is on the screen ----
// Writes on the text page v.info.build_page.
ui::TextPage text_page(Viewer& v, uint8_t page);  // text page 0-7 of the colour screen
void screen_text(Viewer& v, uint8_t row, uint8_t column, uint8_t attribute, std::string_view text);
void screen_fill_page(Viewer& v);  // FFh blanks in 17h over the whole page
void screen_rule(Viewer& v, uint8_t row);

// ---- both writers ----
// A label and its value: on the screen at their columns in the label and value colours;
// on paper the label with its colon aligned, then the value and the line end.
void field(Viewer& v, uint8_t row, uint8_t label_column, std::string_view label,
           uint8_t value_column, std::string_view value);
// The hexadecimal listing of palette bytes: on the screen two digits a byte, a blank
// column after each group of three and a new row at column 76, starting at (row, 0); on
// paper 24 bytes a line.
void hex_listing(Viewer& v, uint8_t row, std::span<const uint8_t> bytes);

// ---- the printer writer (only while the output switch is on the printer) ----
// Thrown once the user has aborted a printout: the page-building steps stop where they are
// and the printout's caller takes it. Nothing else may catch it.
struct PrintoutAborted {};

void print_string(Viewer& v, std::string_view text);  // uses and clears the two flags
void print_line(Viewer& v, std::string_view text);    // print_string with the line end
void print_char(Viewer& v, uint8_t ch);
void print_newline(Viewer& v);  // CR, LF
void print_line_end(Viewer& v);  // LF, CR: what the end-of-line flag sends

// Shows the port box and waits for 1, 2 or 3; sets v.info.print.port.
void choose_printer_port(Viewer& v);
// Handles a printer status that is not the one expected. after_char: the status came back
// from printing a character (10h is good), else from the status call (90h is good).
// Returns true when a box was shown and the printer is ready again (the character is to be
// sent again), false when the status reports nothing worth stopping for. Throws
// PrintoutAborted when the user aborts.
bool printer_trouble(Viewer& v, uint8_t status, bool after_char);

// P on a header page: the port box, the " Printing..." box, the page-building steps run
// with the output switch on the printer, and back to the same screen. `build` runs the
// steps.
void run_printout(Viewer& v, void (*build)(Viewer&));

}  // namespace viewer

namespace ui {
class Toolkit;
}

namespace viewer {
// The text toolkit the boxes are drawn with: the run's own, or one made for the pages.
ui::Toolkit& info_toolkit(Viewer& v);
}  // namespace viewer
