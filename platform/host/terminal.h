#pragma once
// The terminal frontend (ncursesw): text modes drawn into the terminal, code page 437 as
// Unicode, 16 colours (8 and bold where the terminal has only 8), the mouse as text cells.
//
// Graphics modes are drawn as terminal picture viewers draw pictures: each character cell
// is two pixels one above the other, an upper half block in the top pixel's colour on the
// bottom pixel's colour, 24-bit colour when the terminal says it has it ($COLORTERM
// truecolor or 24bit), else the 256-colour palette (the nearest of 16 colours on a
// terminal that has no more). The screen is scaled to fit the
// terminal at the monitor's 4:3 shape (a cell counted twice as tall as wide), each pixel
// the average of the screen pixels it covers, and redrawn as the screen changes (fades
// included), at most every kGraphicsInterval and only the cells that changed, so a slow
// terminal or an ssh link sets the pace. These cells are written straight to the
// terminal, outside curses, which takes over again when a text mode comes back.
//
// Keys come through the same name table as the window's (platform/host/key_words.h): a curses
// key is named ("Up", "F5", "Ctrl-A", "Alt-X") and the name gives the BIOS key word.
// They go to the BIOS buffer one at a time, as the program reads them (key_feed.h).
// Real time; an idle program sleeps in the terminal's input wait instead of spinning a core.
//
// A terminal smaller than a text screen shows its top left part; a line on the terminal's
// last row says so for a few seconds (at the start and after each resize that leaves it
// too small), and one on standard error after the run.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/frontend.h"
#include "platform/host/key_feed.h"
#include "platform/host/host_pointer.h"
#include "platform/machine.h"

namespace pc {

// The picture of a graphics screen in half-block cells: cells x rows of them, each a top
// and a bottom colour (0x00RRGGBB), placed at column left, row top of the terminal.
struct HalfBlockPicture {
  int left = 0, top = 0;
  int columns = 0, rows = 0;
  std::vector<uint32_t> upper, lower;  // columns x rows
};
// Fits the frame into a terminal of term_columns x term_rows at 4:3.
HalfBlockPicture half_block_picture(const Frame& frame, int term_columns, int term_rows);
// The xterm 256-colour index nearest to an RGB colour (the 6x6x6 cube or the grey ramp).
uint8_t xterm_256_index(uint32_t rgb);
// The nearest of the sixteen terminal colours, in ANSI order (1 red, 4 blue, 8-15 bright).
uint8_t ansi_16_index(uint32_t rgb);
// What to say when a terminal of term_columns x term_rows cannot show a text screen of
// screen_columns x screen_rows whole (empty when it can).
std::string terminal_size_note(int screen_columns, int screen_rows, int term_columns, int term_rows);
// How the terminal draws a text cell with attribute attr: colours by the PC's numbers
// (0-15: 1 blue, 4 red, 8-15 bright), an underline and blinking where the terminal has them,
// and blank when nothing of the glyph shows. Colour attributes on a colour monitor keep
// their own colours. Monochrome attributes follow the monochrome display's looks
// (text_cell_look: blank, normal, intense, reverse, underline), and a monochrome monitor
// shows grey levels only, each drawn as the nearest of the terminal's four greys (black,
// dark grey, light grey, white) from the level the monitor shows for that colour.
struct TerminalCellStyle {
  uint8_t fg = 7, bg = 0;
  bool underline = false;
  bool blink = false;
  bool blank = false;
};
TerminalCellStyle terminal_cell_style(const TextScreen& s, uint8_t attr);
// The name of a curses key, for the key-name table (empty when it has none): is_key tells
// a KEY_ code from a character.
std::string curses_key_name(uint32_t ch, bool is_key);

class TerminalFrontend : public Frontend {
 public:
  explicit TerminalFrontend(Machine& m);
  ~TerminalFrontend() override;
  TerminalFrontend(const TerminalFrontend&) = delete;
  TerminalFrontend& operator=(const TerminalFrontend&) = delete;

  // Takes over the terminal. Returns an error line (empty on success).
  std::string open() override;
  // Attaches itself, runs fn, gives the terminal back; 0 or the status of a HostStop.
  int run(const std::function<void()>& fn) override;
  const std::string& stderr_text() const override { return stderr_text_; }
  // The terminal's title names the program and what it shows, as the window's does (the
  // terminal's own title is saved at open and given back at the end, where it can be).
  void set_subject(const std::string& subject) override;
  void set_program_name(std::string name) { program_name_ = std::move(name); }

  // One mouse event as curses gives it: the cell under the pointer (terminal columns and
  // rows) and the event's button bits (BUTTONn_PRESSED, BUTTONn_RELEASED). Goes to the
  // driver through the HostPointer rules: no press outside the driver's limits, a quick
  // click seen once.
  void curses_mouse(int column, int row, unsigned long bstate);
  // The keys of one read of the terminal, as get_wch gave them (is_key: KEY_CODE_YES). They
  // reach the BIOS buffer one at a time, as the program reads them (key_feed.h), so a
  // paste or an ssh packet of keys arrives whole.
  struct CursesInput {
    bool is_key = false;
    uint32_t ch = 0;
  };
  void curses_keys(const std::vector<CursesInput>& read);
  // Keys read from the terminal and not yet in the BIOS buffer.
  std::size_t keys_waiting() const { return keys_.waiting(); }
  // Whether a graphics screen was drawn in half blocks during the run.
  bool drew_graphics() const { return drew_graphics_; }

  void before_poll(Hardware& hw, PollKind kind) override;
  void on_idle(Hardware& hw, bool clock_was_read) override;
  void on_time_wait(Hardware& hw) override;

  static constexpr auto kGraphicsInterval = std::chrono::milliseconds(40);

 private:
  void draw();
  void draw_text(const TextScreen& s);
  void draw_graphics();
  void read_input(int wait_ms);
  void redraw_after_resize();
  void write_title();
  void push_named(const std::string& name);
  void mouse_report(int column, int row, uint8_t buttons);
  void close();

  Machine& m_;
  bool open_ = false;
  uint8_t host_buttons_ = 0;  // the terminal's mouse buttons down (mouse_button bits)
  HostPointer pointer_;
  KeyFeed keys_;
  bool truecolor_ = false;
  bool graphics_shown_ = false;  // the terminal holds our half blocks, not curses' picture
  bool drew_graphics_ = false;
  std::string program_name_ = "PC";
  std::string subject_;
  bool titles_ = false;  // the terminal takes title strings
  HalfBlockPicture last_picture_;
  std::string stderr_text_;
  std::chrono::steady_clock::time_point last_draw_{};
  std::string size_note_;  // the terminal is too small for the text screen: what to say
  std::chrono::steady_clock::time_point size_note_until_{};
  bool size_noted_ = false;  // said on standard error already
};

}  // namespace pc
