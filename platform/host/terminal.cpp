#include "platform/host/terminal.h"

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/dos/dos_names.h"
#include "platform/host/device_access.h"
#include "platform/host/key_words.h"
#include "platform/host/screen_files.h"
#include "platform/host/title.h"

namespace pc {

namespace {

using HostClock = std::chrono::steady_clock;
constexpr auto kDrawInterval = std::chrono::milliseconds(33);
constexpr int kIdleWaitMs = 20;
constexpr auto kSizeNoteTime = std::chrono::seconds(6);

// The PC's colour numbers (blue = 1, red = 4) in curses order (red = 1, blue = 4).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The terminal as it was before curses took it, for a second signal that ends the process
// before curses can give it back: process-wide, as the terminal is.
struct termios g_saved_termios;
bool g_have_termios = false;

void restore_terminal_now() {
  // Only async-signal-safe calls: the handler of a second signal runs this.
  static const char kReset[] = "\033[0m\033[?1049l\033[?25h\033[?1000l\033[?1002l\033[?1006l\r\n";
  (void)!::write(1, kReset, sizeof kReset - 1);
  if (g_have_termios) ::tcsetattr(0, TCSANOW, &g_saved_termios);
}

void write_all(const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = ::write(1, s.data() + done, s.size() - done);
    if (n <= 0) return;  // a terminal that has gone away: nothing to draw on
    done += static_cast<size_t>(n);
  }
}

}  // namespace

uint8_t xterm_256_index(uint32_t rgb) {
  const int r = static_cast<int>((rgb >> 16) & 0xFF), g = static_cast<int>((rgb >> 8) & 0xFF),
            b = static_cast<int>(rgb & 0xFF);
  // The cube's six steps are 0, 95, 135, 175, 215, 255.
  auto step = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
  auto level = [](int s) { return s == 0 ? 0 : 55 + 40 * s; };
  const int sr = step(r), sg = step(g), sb = step(b);
  const int cr = level(sr), cg = level(sg), cb = level(sb);
  const int cube_error = (cr - r) * (cr - r) + (cg - g) * (cg - g) + (cb - b) * (cb - b);
  // The grey ramp: 24 steps from 8 to 238.
  const int mean = (r + g + b) / 3;
  const int gi = mean < 8 ? 0 : mean > 238 ? 23 : (mean - 8) / 10;
  const int gv = 8 + 10 * gi;
  const int grey_error = (gv - r) * (gv - r) + (gv - g) * (gv - g) + (gv - b) * (gv - b);
  if (grey_error < cube_error) return static_cast<uint8_t>(232 + gi);
  return static_cast<uint8_t>(16 + 36 * sr + 6 * sg + sb);
}

uint8_t ansi_16_index(uint32_t rgb) {
  // The sixteen colours as terminals commonly show them (the VGA text palette).
  static constexpr uint32_t kAnsi[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA,
                                         0x00AAAA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
                                         0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};
  int best = 0;
  long best_error = -1;
  for (int i = 0; i < 16; ++i) {
    const long dr = static_cast<long>((rgb >> 16) & 0xFF) - static_cast<long>((kAnsi[i] >> 16) & 0xFF);
    const long dg = static_cast<long>((rgb >> 8) & 0xFF) - static_cast<long>((kAnsi[i] >> 8) & 0xFF);
    const long db = static_cast<long>(rgb & 0xFF) - static_cast<long>(kAnsi[i] & 0xFF);
    const long e = dr * dr + dg * dg + db * db;
    if (best_error < 0 || e < best_error) {
      best = i;
      best_error = e;
    }
  }
  return static_cast<uint8_t>(best);
}

HalfBlockPicture half_block_picture(const Frame& f, int term_columns, int term_rows) {
  HalfBlockPicture p;
  if (f.width <= 0 || f.height <= 0 || term_columns <= 0 || term_rows <= 0) return p;
  // A cell is about twice as tall as wide, so each half of it is a square pixel: the
  // picture is w x h of them with w:h = 4:3.
  int w = term_columns, h = w * 3 / 4;
  if (h > term_rows * 2) {
    h = term_rows * 2;
    w = h * 4 / 3;
  }
  h += h & 1;
  if (h > term_rows * 2) h -= 2;
  if (w <= 0 || h <= 0) return p;
  p.columns = w;
  p.rows = h / 2;
  p.left = (term_columns - w) / 2;
  p.top = (term_rows - p.rows) / 2;
  p.upper.resize(static_cast<size_t>(p.columns) * static_cast<size_t>(p.rows));
  p.lower.resize(p.upper.size());
  for (int y = 0; y < h; ++y) {
    const int y0 = y * f.height / h, y1 = std::max(y0 + 1, (y + 1) * f.height / h);
    for (int x = 0; x < w; ++x) {
      const int x0 = x * f.width / w, x1 = std::max(x0 + 1, (x + 1) * f.width / w);
      uint32_t r = 0, g = 0, b = 0, n = 0;
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
          const uint32_t c = f.pixels[static_cast<size_t>(sy) * static_cast<size_t>(f.width) + static_cast<size_t>(sx)];
          r += (c >> 16) & 0xFF;
          g += (c >> 8) & 0xFF;
          b += c & 0xFF;
          ++n;
        }
      const uint32_t avg = (r / n) << 16 | (g / n) << 8 | (b / n);
      auto& half = (y & 1) ? p.lower : p.upper;
      half[static_cast<size_t>(y / 2) * static_cast<size_t>(w) + static_cast<size_t>(x)] = avg;
    }
  }
  return p;
}

std::string terminal_size_note(int screen_columns, int screen_rows, int term_columns, int term_rows) {
  if (screen_columns <= term_columns && screen_rows <= term_rows) return {};
  auto size = [](int w, int h) { return std::to_string(w) + "x" + std::to_string(h); };
  return "the " + size(screen_columns, screen_rows) + " screen is cut to " + size(term_columns, term_rows) +
         ": make the terminal at least " + size(screen_columns, screen_rows);
}

TerminalCellStyle terminal_cell_style(const TextScreen& s, uint8_t attr) {
  TerminalCellStyle st;
  st.blink = s.blink_enabled && (attr & 0x80);
  if (!s.mono_attributes && !s.mono_monitor) {
    st.fg = attr & 0x0F;
    st.bg = static_cast<uint8_t>((attr >> 4) & (s.blink_enabled ? 7 : 15));
    return st;
  }
  const TextCellLook look = text_cell_look(attr, s.mono_attributes, s.blink_enabled);
  // The colour numbers through the palette and DAC, as the monitor shows them.
  auto shown = [&](uint8_t n) -> uint8_t {
    const uint32_t rgb = s.colours[n & 15];
    if (s.mono_monitor) {
      // Grey already: its level picks the nearest of black, dark grey, light grey and white.
      const uint32_t level = (rgb >> 8) & 0xFF;
      return level < 0x2B ? 0 : level < 0x80 ? 8 : level < 0xD5 ? 7 : 15;
    }
    // The nearest terminal colour, from ANSI order (1 red, 4 blue) back to the PC's.
    const uint8_t a = ansi_16_index(rgb);
    return static_cast<uint8_t>((a & 0x0A) | ((a & 1) << 2) | ((a >> 2) & 1));
  };
  st.fg = shown(look.fg);
  st.bg = shown(look.bg);
  st.underline = look.underline;
  st.blank = st.fg == st.bg && !st.underline;
  return st;
}

std::string curses_key_name(uint32_t ch, bool is_key) {
  if (is_key) {
    const auto k = static_cast<int>(ch);
    // xterm's function keys: F13-F24 are Shift with F1-F12, F25-F36 Ctrl with them.
    if (k >= KEY_F(1) && k <= KEY_F(12)) return "F" + std::to_string(k - KEY_F(0));
    if (k >= KEY_F(13) && k <= KEY_F(24)) return "Shift-F" + std::to_string(k - KEY_F(12));
    if (k >= KEY_F(25) && k <= KEY_F(36)) return "Ctrl-F" + std::to_string(k - KEY_F(24));
    switch (k) {
      case KEY_UP: return "Up";
      case KEY_DOWN: return "Down";
      case KEY_LEFT: return "Left";
      case KEY_RIGHT: return "Right";
      case KEY_SLEFT: return "Shift-Left";
      case KEY_SRIGHT: return "Shift-Right";
      case KEY_HOME: return "Home";
      case KEY_SHOME: return "Shift-Home";
      case KEY_END: return "End";
      case KEY_SEND: return "Shift-End";
      case KEY_PPAGE: return "PgUp";
      case KEY_NPAGE: return "PgDn";
      case KEY_IC: return "Ins";
      case KEY_DC: return "Del";
      case KEY_BTAB: return "Shift-Tab";
      case KEY_BACKSPACE: return "Backspace";
      case KEY_ENTER: return "KeypadEnter";
      case KEY_B2: return "Keypad5-NoNumLock";
      default: return {};
    }
  }
  switch (ch) {
    case 27: return "Esc";
    case '\r':
    case '\n': return "Enter";
    case '\t': return "Tab";
    case 127:
    case 8: return "Backspace";
    case ' ': return "Space";
    default: break;
  }
  if (ch >= 1 && ch <= 26) return std::string("Ctrl-") + static_cast<char>('a' + ch - 1);
  if (ch > ' ' && ch < 127) return std::string(1, static_cast<char>(ch));
  return {};
}

TerminalFrontend::TerminalFrontend(Machine& m) : m_(m) {}

TerminalFrontend::~TerminalFrontend() {
  if (m_.hw.host == this) m_.hw.host = nullptr;
  close();
}

std::string TerminalFrontend::open() {
  std::setlocale(LC_ALL, "");
  g_have_termios = ::tcgetattr(0, &g_saved_termios) == 0;
  if (!initscr()) return "cannot use the terminal";
  open_ = true;
  on_forced_exit(&restore_terminal_now);
  raw();
  noecho();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(25);
  curs_set(0);
  mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON3_PRESSED | BUTTON3_RELEASED |
                BUTTON4_PRESSED | BUTTON5_PRESSED | REPORT_MOUSE_POSITION,
            nullptr);
  mouseinterval(0);
  // Title strings: xterm's and the terminals that follow it; the Linux console and a dumb
  // terminal would show the text instead.
  const char* term = std::getenv("TERM");
  titles_ = term && *term && std::strncmp(term, "linux", 5) != 0 && std::strcmp(term, "dumb") != 0;
  if (titles_) write_all("\033[22;0t");  // the terminal's own title, kept to give back
  write_title();
  const char* ct = std::getenv("COLORTERM");
  truecolor_ = ct && (std::strcmp(ct, "truecolor") == 0 || std::strcmp(ct, "24bit") == 0);
  if (has_colors()) {
    start_color();
    // Pair 1 + bg * 16 + fg; bright colours are the terminal's bright ones when it has 16
    // (bold for a foreground otherwise, and no bright backgrounds).
    const short backgrounds = COLORS >= 16 ? 16 : 8;
    for (short bg = 0; bg < backgrounds; ++bg)
      for (short fg = 0; fg < 16; ++fg) {
        short f = kCursesColour[fg & 7], b = kCursesColour[bg & 7];
        if (fg >= 8 && COLORS >= 16) f = static_cast<short>(f + 8);
        if (bg >= 8) b = static_cast<short>(b + 8);
        if (1 + bg * 16 + fg < COLOR_PAIRS) init_pair(static_cast<short>(1 + bg * 16 + fg), f, b);
      }
  }
  return {};
}

void TerminalFrontend::set_subject(const std::string& subject) {
  if (subject == subject_) return;
  subject_ = subject;
  write_title();
}

void TerminalFrontend::write_title() {
  if (!open_ || !titles_) return;
  write_all("\033]2;" + program_title(program_name_, subject_) + "\007");
}

void TerminalFrontend::close() {
  if (!open_) return;
  open_ = false;
  if (graphics_shown_) write_all("\033[0m");
  if (titles_) write_all("\033[23;0t");
  endwin();
  on_forced_exit(nullptr);
}

int TerminalFrontend::run(const std::function<void()>& fn) {
  ScopedHost attach(m_.hw, this);
  int status = 0;
  try {
    fn();
  } catch (const HostStop& stop) {
    if (!stop.message.empty()) stderr_text_ += stop.message + "\n";
    status = stop.exit_status;
  }
  close();
  return status;
}

void TerminalFrontend::draw() {
  last_draw_ = HostClock::now();
  TextScreen s = m_.hw.video.text_screen();
  if (!s.text_mode) {
    draw_graphics();
    return;
  }
  if (graphics_shown_) {
    // The half blocks were written behind curses' back, some of them where the text screen
    // does not reach (a terminal wider than 80 columns): the whole terminal is cleared, and
    // curses paints everything again.
    graphics_shown_ = false;
    last_picture_ = {};
    write_all("\033[0m\033[H\033[2J");
    clearok(curscr, TRUE);
  }
  draw_text(s);
}

void TerminalFrontend::draw_text(const TextScreen& s) {
  erase();
  bool pointer = m_.hw.mouse.pointer_visible();
  int px = m_.hw.mouse.x(), py = m_.hw.mouse.y();
  host_access::driver_to_screen(m_.hw.mouse, px, py);
  for (int r = 0; r < s.rows && r < LINES; ++r)
    for (int c = 0; c < s.columns && c < COLS; ++c) {
      const TextCell& cell = s.cells[static_cast<size_t>(r * s.columns + c)];
      uint8_t attr = cell.attr;
      if (pointer && px == c && py == r) attr = static_cast<uint8_t>((attr & 0x88) | ((attr & 0x70) >> 4) | ((attr & 0x07) << 4));
      const TerminalCellStyle st = terminal_cell_style(s, attr);
      int fg = st.fg, bg = st.bg;
      attr_t a = A_NORMAL;
      if (fg >= 8 && COLORS < 16) a |= A_BOLD;
      // A bright background where the terminal has bright colours and the pairs for them.
      if (bg >= 8 && (COLORS < 16 || 1 + bg * 16 + fg >= COLOR_PAIRS)) bg &= 7;
      if (st.blink) a |= A_BLINK;
      if (st.underline) a |= A_UNDERLINE;
      std::string u = cp437_to_utf8(st.blank ? static_cast<uint8_t>(' ') : cell.ch);
      wchar_t wc[2] = {0, 0};
      std::mbstate_t mb{};
      std::mbrtowc(&wc[0], u.data(), u.size(), &mb);
      cchar_t cc;
      setcchar(&cc, wc, a, static_cast<short>(1 + bg * 16 + fg), nullptr);
      mvadd_wch(r, c, &cc);
    }
  // A terminal smaller than the screen cuts it: said on the terminal's last row for a few
  // seconds when the run starts and after every resize that leaves it too small, and once
  // on standard error after the run.
  const std::string note = terminal_size_note(s.columns, s.rows, COLS, LINES);
  if (note != size_note_) {
    size_note_ = note;
    size_note_until_ = HostClock::now() + kSizeNoteTime;
    if (!note.empty() && !size_noted_) {
      stderr_text_ += note + "\n";
      size_noted_ = true;
    }
  }
  if (!size_note_.empty() && HostClock::now() < size_note_until_ && LINES > 0) {
    std::string line = " " + size_note_ + " ";
    line.resize(static_cast<size_t>(std::max(COLS, 0)), ' ');
    attr_t a = A_REVERSE;
    attrset(a);
    mvaddnstr(LINES - 1, 0, line.c_str(), COLS);
    attrset(A_NORMAL);
  }
  if (s.cursor_visible && s.cursor_row < LINES && s.cursor_column < COLS) {
    curs_set(1);
    move(s.cursor_row, s.cursor_column);
  } else {
    curs_set(0);
  }
  refresh();
}

void TerminalFrontend::draw_graphics() {
  HalfBlockPicture p = half_block_picture(m_.hw.video.scanout(), COLS, LINES);
  const bool fresh = !graphics_shown_ || p.columns != last_picture_.columns ||
                     p.rows != last_picture_.rows || p.left != last_picture_.left ||
                     p.top != last_picture_.top;
  std::string out;
  if (fresh) {
    if (!graphics_shown_) {
      curs_set(0);
      refresh();
    }
    out += "\033[0m\033[2J";
  }
  auto colour = [&](bool fg, uint32_t rgb) {
    char buf[32];
    if (truecolor_) {
      std::snprintf(buf, sizeof buf, "\033[%d;2;%u;%u;%um", fg ? 38 : 48, (rgb >> 16) & 0xFF,
                    (rgb >> 8) & 0xFF, rgb & 0xFF);
    } else if (COLORS >= 256) {
      std::snprintf(buf, sizeof buf, "\033[%d;5;%um", fg ? 38 : 48, xterm_256_index(rgb));
    } else {
      // A terminal of sixteen colours: the nearest of them (the bright ones on 90-97, 100-107).
      const int i = ansi_16_index(rgb);
      std::snprintf(buf, sizeof buf, "\033[%dm", (fg ? 30 : 40) + (i & 7) + (i >= 8 ? 60 : 0));
    }
    out += buf;
  };
  // Only the cells that changed, each run of them after one cursor move.
  for (int r = 0; r < p.rows; ++r) {
    int at = -2;  // the column the cursor is at after the last cell written, -2 none
    for (int c = 0; c < p.columns; ++c) {
      const size_t i = static_cast<size_t>(r) * static_cast<size_t>(p.columns) + static_cast<size_t>(c);
      if (!fresh && p.upper[i] == last_picture_.upper[i] && p.lower[i] == last_picture_.lower[i]) continue;
      if (at != c) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "\033[%d;%dH", p.top + r + 1, p.left + c + 1);
        out += buf;
      }
      colour(true, p.upper[i]);
      colour(false, p.lower[i]);
      out += "\u2580";  // upper half block
      at = c + 1;
    }
  }
  if (!out.empty()) {
    out += "\033[0m";
    write_all(out);
  }
  graphics_shown_ = true;
  drew_graphics_ = true;
  last_picture_ = std::move(p);
}

void TerminalFrontend::push_named(const std::string& name) {
  if (name.empty()) return;
  if (auto w = key_word_for_script_name(name)) keys_.key(m_.hw.keyboard, *w);
}

void TerminalFrontend::curses_keys(const std::vector<CursesInput>& read) {
  for (size_t i = 0; i < read.size(); ++i) {
    const CursesInput& in = read[i];
    const bool is_key = in.is_key;
    // Esc followed at once by a key is how terminals send Alt and that key.
    if (!is_key && in.ch == 27) {
      const CursesInput* next = i + 1 < read.size() ? &read[i + 1] : nullptr;
      if (next && !next->is_key && next->ch > ' ' && next->ch < 127) {
        push_named(std::string("Alt-") + dosname::to_lower(static_cast<char>(next->ch)));
        ++i;
        continue;
      }
      push_named("Esc");
      continue;
    }
    if (!is_key && in.ch >= 128) {
      // A character of the code page that no US key makes: typed as Alt and keypad digits
      // would type it, scan code 0.
      if (auto cp = unicode_to_cp437(static_cast<char32_t>(in.ch))) keys_.key(m_.hw.keyboard, *cp);
      continue;
    }
    push_named(curses_key_name(in.ch, is_key));
  }
}

void TerminalFrontend::read_input(int wait_ms) {
  timeout(wait_ms);
  std::vector<CursesInput> keys;
  bool resized = false;
  for (;;) {
    wint_t ch = 0;
    int r = get_wch(&ch);
    timeout(0);
    if (r == ERR) break;
    if (r == KEY_CODE_YES && ch == KEY_MOUSE) {
      MEVENT ev;
      if (getmouse(&ev) != OK) continue;
      curses_mouse(ev.x, ev.y, static_cast<unsigned long>(ev.bstate));
      continue;
    }
    if (r == KEY_CODE_YES && ch == KEY_RESIZE) {
      resized = true;
      continue;
    }
    keys.push_back(CursesInput{r == KEY_CODE_YES, static_cast<uint32_t>(ch)});
  }
  if (resized) redraw_after_resize();
  curses_keys(keys);
}

void TerminalFrontend::redraw_after_resize() {
  // Curses has taken the new size, and the next read of the keyboard repaints its own idea
  // of the terminal (it marks the whole screen changed): blank where a picture is shown,
  // since the half blocks are written behind its back. So curses paints now, while the
  // picture is not there yet, and the picture is fitted to the new size and drawn whole
  // after it; nothing is left for a later read to repaint.
  if (graphics_shown_) {
    erase();
    refresh();
  }
  last_picture_ = {};
  draw();
}

void TerminalFrontend::curses_mouse(int column, int row, unsigned long bstate) {
  struct Button {
    mmask_t pressed, released;
    uint8_t bit;
  };
  static constexpr Button kButtons[] = {{BUTTON1_PRESSED, BUTTON1_RELEASED, mouse_button::kLeft},
                                        {BUTTON3_PRESSED, BUTTON3_RELEASED, mouse_button::kRight}};
  // The wheel: a step up or down is an Up or Down key, where the pointer is (tam's boxes
  // follow the pointer), and no button.
  if (bstate & (BUTTON4_PRESSED | BUTTON5_PRESSED)) {
    mouse_report(column, row, host_buttons_);
    push_named((bstate & BUTTON4_PRESSED) ? "Up" : "Down");
    return;
  }
  uint8_t b = host_buttons_, folded = 0;
  for (const Button& k : kButtons) {
    if (bstate & k.pressed) b |= k.bit;
    if (bstate & k.released) {
      // curses hands on only the last of the reports that came in one read: a release of a
      // button that was never down had its press in the same read, and that click happened.
      if (!(bstate & k.pressed) && !(host_buttons_ & k.bit)) folded |= k.bit;
      b &= static_cast<uint8_t>(~k.bit);
    }
  }
  if (folded) mouse_report(column, row, static_cast<uint8_t>(host_buttons_ | folded));
  mouse_report(column, row, b);
}

void TerminalFrontend::mouse_report(int column, int row, uint8_t buttons) {
  host_buttons_ = buttons;
  int x = column, y = row;
  if (graphics_shown_ && last_picture_.columns > 0 && last_picture_.rows > 0) {
    // A cell of the half-block picture to the screen pixels under it.
    Frame f = m_.hw.video.scanout();
    x = std::clamp(x - last_picture_.left, 0, last_picture_.columns - 1) * f.width / last_picture_.columns;
    y = std::clamp(y - last_picture_.top, 0, last_picture_.rows - 1) * f.height / last_picture_.rows;
  }
  host_access::screen_to_driver(m_.hw.mouse, x, y);
  pointer_.event(m_.hw.mouse, x, y, buttons);
}

void TerminalFrontend::before_poll(Hardware&, PollKind kind) {
  throw_if_stop_requested();
  if (open_ && HostClock::now() - last_draw_ >= kDrawInterval) {
    draw();
    read_input(0);
  }
  if (kind == PollKind::Mouse) pointer_.before_read(m_.hw.mouse);
  if (kind == PollKind::Keyboard) keys_.before_keyboard_poll(m_.hw.keyboard);
}

void TerminalFrontend::on_idle(Hardware&, bool clock_was_read) {
  throw_if_stop_requested();
  const bool key_handed = keys_.idle(m_.hw.keyboard);
  if (!open_) return;
  if (HostClock::now() - last_draw_ >= kDrawInterval) draw();
  // A key just handed in is the program's to read now: no sleep before it. (A key the
  // program leaves unread is no reason to stay awake.)
  read_input(clock_was_read || key_handed ? 0 : kIdleWaitMs);
  keys_.idle(m_.hw.keyboard);
}

void TerminalFrontend::on_time_wait(Hardware&) {
  throw_if_stop_requested();
  if (!open_) return;
  // Fades are drawn as they go, at the pace the terminal takes them.
  if (HostClock::now() - last_draw_ >= (graphics_shown_ ? kGraphicsInterval : kDrawInterval)) draw();
}

}  // namespace pc
