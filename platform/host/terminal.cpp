#include "platform/host/terminal.h"

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <curses.h>

#include <clocale>
#include <cwchar>
#include <string>

#include "platform/host/device_access.h"
#include "platform/host/keymap.h"
#include "platform/host/keys.h"
#include "platform/host/screen_files.h"

namespace pc {

namespace {

using HostClock = std::chrono::steady_clock;
constexpr auto kDrawInterval = std::chrono::milliseconds(33);
constexpr int kIdleWaitMs = 20;

// The PC's colour numbers (blue = 1, red = 4) in curses order (red = 1, blue = 4).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

uint16_t kw(uint8_t scan, uint8_t ch) { return static_cast<uint16_t>(scan << 8 | ch); }

std::optional<uint16_t> curses_key_word(wint_t ch, bool is_key) {
  if (is_key) {
    if (ch >= static_cast<wint_t>(KEY_F(1)) && ch <= static_cast<wint_t>(KEY_F(10)))
      return kw(static_cast<uint8_t>(0x3B + (ch - KEY_F(1))), 0);
    if (ch == static_cast<wint_t>(KEY_F(11))) return kw(0x85, 0);
    if (ch == static_cast<wint_t>(KEY_F(12))) return kw(0x86, 0);
    switch (ch) {
      case KEY_UP: return kw(0x48, 0);
      case KEY_DOWN: return kw(0x50, 0);
      case KEY_LEFT: return kw(0x4B, 0);
      case KEY_RIGHT: return kw(0x4D, 0);
      case KEY_HOME: return kw(0x47, 0);
      case KEY_END: return kw(0x4F, 0);
      case KEY_PPAGE: return kw(0x49, 0);
      case KEY_NPAGE: return kw(0x51, 0);
      case KEY_IC: return kw(0x52, 0);
      case KEY_DC: return kw(0x53, 0);
      case KEY_BTAB: return kw(0x0F, 0);
      case KEY_BACKSPACE: return kw(0x0E, 0x08);
      case KEY_ENTER: return kw(0x1C, 0x0D);
      case KEY_B2: return kw(0x4C, 0);
      default: return std::nullopt;
    }
  }
  switch (ch) {
    case 27: return kw(0x01, 0x1B);
    case '\r':
    case '\n': return kw(0x1C, 0x0D);
    case '\t': return kw(0x0F, 0x09);
    case 127:
    case 8: return kw(0x0E, 0x08);
    default: break;
  }
  if (ch >= 1 && ch <= 26) {
    auto w = key_word_for_char(static_cast<char>('a' + ch - 1));
    if (w) return kw(static_cast<uint8_t>(*w >> 8), static_cast<uint8_t>(ch));
  }
  if (ch < 128) return key_word_for_char(static_cast<char>(ch));
  return std::nullopt;
}

}  // namespace

TerminalFrontend::TerminalFrontend(Machine& m) : m_(m) {}

TerminalFrontend::~TerminalFrontend() {
  if (m_.hw.host == this) m_.hw.host = nullptr;
  close();
}

std::string TerminalFrontend::open() {
  std::setlocale(LC_ALL, "");
  if (!initscr()) return "cannot use the terminal";
  open_ = true;
  raw();
  noecho();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(25);
  curs_set(0);
  mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON3_PRESSED | BUTTON3_RELEASED |
                REPORT_MOUSE_POSITION,
            nullptr);
  mouseinterval(0);
  if (has_colors()) {
    start_color();
    // Pair 1 + bg * 16 + fg over the eight backgrounds; bright foregrounds use the
    // terminal's bright colours when it has 16, bold otherwise.
    for (short bg = 0; bg < 8; ++bg)
      for (short fg = 0; fg < 16; ++fg) {
        short f = kCursesColour[fg & 7];
        if (fg >= 8 && COLORS >= 16) f = static_cast<short>(f + 8);
        if (1 + bg * 16 + fg < COLOR_PAIRS) init_pair(static_cast<short>(1 + bg * 16 + fg), f, kCursesColour[bg]);
      }
  }
  return {};
}

void TerminalFrontend::close() {
  if (!open_) return;
  open_ = false;
  endwin();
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
  erase();
  if (!s.text_mode) {
    Frame f = m_.hw.video.scanout();
    std::string line = "The screen is in a " + std::to_string(f.width) + "x" +
                       std::to_string(f.height) +
                       " graphics mode, which a terminal cannot show (use --display=window).";
    mvaddnstr(0, 0, line.c_str(), COLS);
    refresh();
    return;
  }
  bool pointer = m_.hw.mouse.pointer_visible();
  int px = m_.hw.mouse.x(), py = m_.hw.mouse.y();
  host_access::driver_to_screen(m_.hw.mouse, px, py);
  for (int r = 0; r < s.rows && r < LINES; ++r)
    for (int c = 0; c < s.columns && c < COLS; ++c) {
      const TextCell& cell = s.cells[static_cast<size_t>(r * s.columns + c)];
      uint8_t attr = cell.attr;
      if (pointer && px == c && py == r) attr = static_cast<uint8_t>((attr & 0x88) | ((attr & 0x70) >> 4) | ((attr & 0x07) << 4));
      int fg = attr & 0x0F, bg = (attr >> 4) & (s.blink_enabled ? 7 : 15);
      attr_t a = A_NORMAL;
      if (fg >= 8 && COLORS < 16) a |= A_BOLD;
      if (bg >= 8) bg &= 7;
      if (s.blink_enabled && (attr & 0x80)) a |= A_BLINK;
      std::string u = cp437_to_utf8(cell.ch);
      wchar_t wc[2] = {0, 0};
      std::mbstate_t st{};
      std::mbrtowc(&wc[0], u.data(), u.size(), &st);
      cchar_t cc;
      setcchar(&cc, wc, a, static_cast<short>(1 + bg * 16 + fg), nullptr);
      mvadd_wch(r, c, &cc);
    }
  if (s.cursor_visible && s.cursor_row < LINES && s.cursor_column < COLS) {
    curs_set(1);
    move(s.cursor_row, s.cursor_column);
  } else {
    curs_set(0);
  }
  refresh();
}

void TerminalFrontend::read_input(int wait_ms) {
  timeout(wait_ms);
  for (;;) {
    wint_t ch = 0;
    int r = get_wch(&ch);
    timeout(0);
    if (r == ERR) return;
    if (r == KEY_CODE_YES && ch == KEY_MOUSE) {
      MEVENT ev;
      if (getmouse(&ev) != OK) continue;
      if (ev.bstate & BUTTON1_PRESSED) mouse_down_[0] = true;
      if (ev.bstate & BUTTON1_RELEASED) mouse_down_[0] = false;
      if (ev.bstate & BUTTON3_PRESSED) mouse_down_[1] = true;
      if (ev.bstate & BUTTON3_RELEASED) mouse_down_[1] = false;
      int x = ev.x, y = ev.y;
      host_access::screen_to_driver(m_.hw.mouse, x, y);
      m_.hw.mouse.move_to(x, y);
      m_.hw.mouse.set_buttons(static_cast<uint8_t>((mouse_down_[0] ? 1 : 0) |
                                                   (mouse_down_[1] ? 2 : 0)));
      continue;
    }
    if (r == KEY_CODE_YES && ch == KEY_RESIZE) {
      draw();
      continue;
    }
    // Esc followed at once by a key is how terminals send Alt and that key.
    if (r == OK && ch == 27) {
      wint_t next = 0;
      int r2 = get_wch(&next);
      if (r2 == OK && next > ' ' && next < 127) {
        // Alt with a letter gives its scan code, with the top row 78h-83h; the BIOS has no
        // word for Alt with the other keys.
        char c = static_cast<char>(next >= 'A' && next <= 'Z' ? next | 0x20 : next);
        if (auto w = key_word_for_name(std::string("Alt-") + c)) m_.hw.keyboard.push(*w);
        continue;
      }
      m_.hw.keyboard.push(kw(0x01, 0x1B));
      if (r2 != ERR) {
        if (auto w = curses_key_word(next, r2 == KEY_CODE_YES)) m_.hw.keyboard.push(*w);
      }
      continue;
    }
    if (auto w = curses_key_word(ch, r == KEY_CODE_YES)) m_.hw.keyboard.push(*w);
  }
}

void TerminalFrontend::before_poll(Hardware&, PollKind) {
  if (HostClock::now() - last_draw_ >= kDrawInterval) {
    draw();
    read_input(0);
  }
}

void TerminalFrontend::on_idle(Hardware&, bool clock_was_read) {
  if (HostClock::now() - last_draw_ >= kDrawInterval) draw();
  read_input(clock_was_read ? 0 : kIdleWaitMs);
}

void TerminalFrontend::on_time_wait(Hardware&) {
  if (HostClock::now() - last_draw_ >= kDrawInterval) draw();
}

}  // namespace pc
