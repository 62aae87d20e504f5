#include "viewer/control/command_line.h"

#include <algorithm>

#include "platform/dos/dos_names.h"
#include "viewer/core/exit.h"
#include "viewer/core/fatal_error.h"
#include "viewer/core/viewer.h"

namespace viewer {

namespace {

constexpr char kCr = '\r';

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A cursor over the tail. The end of the text reads as the carriage return that DOS puts
// after the tail, so every rule that stops at CR also stops at the end.
class Tail {
 public:
  explicit Tail(std::string_view t) : t_(t) {}
  char peek() const { return pos_ < t_.size() ? t_[pos_] : kCr; }
  char next() {
    const char c = peek();
    if (c != kCr) ++pos_;
    return c;
  }
  bool at_end() const { return peek() == kCr; }
  // Skips to just after the next slash; false when the line ends first.
  bool skip_past_slash() {
    for (;;) {
      const char c = next();
      if (c == kCr) return false;
      if (c == '/') return true;
    }
  }

 private:
  std::string_view t_;
  std::size_t pos_ = 0;
};

// One digit into a value, which stays at its maximum once it has reached past it.
void add_digit(uint16_t& value, char digit, uint16_t max) {
  const uint32_t v = static_cast<uint32_t>(value) * 10 + static_cast<uint32_t>(digit - '0');
  value = static_cast<uint16_t>(std::min<uint32_t>(v, max));
}

// Reads the digits that follow a numeric switch letter into value.
void read_digits(Tail& t, uint16_t& value, uint16_t max) {
  while (is_digit(t.peek())) add_digit(value, t.next(), max);
}

// After a number: CR ends the line, a slash starts the next switch, anything else makes
// the rest up to the next slash ignored. Returns false when the line has ended.
bool after_number(Tail& t) {
  const char c = t.next();
  if (c == kCr) return false;
  if (c == '/') return true;
  return t.skip_past_slash();
}

}  // namespace

ParseEnd parse_command_tail(std::string_view tail, ViewerSwitches& s) {
  Tail t(tail);

  // The name: everything before the first slash, spaces dropped wherever they stand.
  std::string name;
  while (!t.at_end() && t.peek() != '/') {
    const char c = t.next();
    if (c != ' ') name.push_back(c);
  }
  if (name.size() > ViewerSwitches::kMaxFileName) return ParseEnd::NameTooLong;
  s.file_name = name;
  if (t.next() != '/') return ParseEnd::Done;

  // Switches. `more` says whether the parse goes on; after a slash the next character is
  // examined as a switch letter, and so is the character after anything unrecognised.
  bool more = true;
  while (more) {
    const char c = t.next();
    if (c == kCr) break;
    switch (pc::dosname::to_lower(c)) {
      case 'c': s.centre = 1; more = t.skip_past_slash(); break;
      case 's': s.scroll_on = 1; more = t.skip_past_slash(); break;
      case 'd': s.hide_prompt = 1; more = t.skip_past_slash(); break;
      case 'x': s.no_beep = 1; more = t.skip_past_slash(); break;
      case 'h': s.show_header = 1; more = t.skip_past_slash(); break;
      case 'b': s.palette_adjust = 1; more = t.skip_past_slash(); break;
      case 'v': s.mode_test = 1; more = t.skip_past_slash(); break;
      case '?': return ParseEnd::Help;
      case 'i': return ParseEnd::About;
      case 'm': s.vesa_info = 1; break;  // the next character is a switch letter in turn
      case 'f':
        s.fade_down = 1;
        read_digits(t, s.fade_down_count, 40);
        more = after_number(t);
        break;
      case 'u':
        s.fade_up = 1;
        read_digits(t, s.fade_up_count, 40);
        more = after_number(t);
        break;
      case 'r':
        s.mode_request = 0;
        read_digits(t, s.mode_request, 38);
        more = after_number(t);
        break;
      case 't': {
        s.timed = 1;
        s.delay_seconds = 0;
        int taken = 0;
        while (is_digit(t.peek())) {
          const char d = t.next();
          if (taken++ < 3) add_digit(s.delay_seconds, d, 999);
        }
        more = after_number(t);
        break;
      }
      case 'p':
        s.position_x = 0;
        read_digits(t, s.position_x, 1024);
        if (t.peek() == ':') {
          t.next();
          s.position_y = 0;
          bool over = false;
          while (!over && is_digit(t.peek())) {
            const uint32_t y = s.position_y * 10u + static_cast<uint32_t>(t.next() - '0');
            over = y > 768;
            s.position_y = static_cast<uint16_t>(over ? 768 : y);
          }
          if (over) {  // the rest of the switch is ignored
            more = t.skip_past_slash();
            break;
          }
        }
        more = after_number(t);
        break;
      case 'a':
        s.reduce = 1;
        s.reduce_x = 0;
        read_digits(t, s.reduce_x, 1300);
        if (t.peek() == ':') {
          t.next();
          s.reduce_y = 0;
          read_digits(t, s.reduce_y, 1300);
        }
        more = after_number(t);
        break;
      default:
        break;  // unrecognised: the character after it is examined as a letter
    }
  }
  return ParseEnd::Done;
}

void parse_command_line(Viewer& v) {
  switch (parse_command_tail(v.process.command_tail, v.control.switches)) {
    case ParseEnd::Done: return;
    case ParseEnd::Help: show_fatal_message(v, FatalError::Help);
    case ParseEnd::About: show_fatal_message(v, FatalError::About);
    case ParseEnd::NameTooLong: show_fatal_message(v, FatalError::PathTooLong);
  }
}

}  // namespace viewer
