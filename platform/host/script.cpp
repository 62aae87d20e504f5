/*
 * Turns script text into a flat list of events, in script order. The parser cuts one line at a
 * time off the front of the text, splits off its first word as the verb and lets that verb's
 * branch check the rest and fill an event. The helpers work on views into the caller's text, and
 * only a shot's path is copied into an event. A bad line ends the parse with an exception, so no
 * partial list is returned.
 */
#include "platform/host/script.h"

#include <charconv>
#include <stdexcept>

#include "platform/dos/dos_names.h"
#include "platform/host/key_words.h"

namespace pc {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Splits off the first word; rest keeps everything after the blanks that follow it.
std::string_view first_word(std::string_view s, std::string_view& rest) {
  // Expects s without leading blanks: with one, the word would come out empty. "10 20 left" gives
  // "10" and leaves "20 left"; a lone word leaves rest empty.
  size_t end = s.find_first_of(" \t");
  std::string_view w = s.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : trim(s.substr(end));
  return w;
}

// The whole word must be digits: "12a" stops short of the end, "-1" does not parse, and a number
// too big for 32 bits sets ec. out may be changed even when the result is false, as with 4096
// against a max of 4095.
bool parse_uint(std::string_view s, uint32_t max, uint32_t& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out <= max;
}

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && dosname::same_folded(s.substr(s.size() - suffix.size()), suffix);
}

}  // namespace

std::vector<ScriptEvent> parse_script(std::string_view text) {
  std::vector<ScriptEvent> events;
  int line_no = 0;
  // The line_no test lets an empty script in once; it then leaves through the blank-line break
  // with no events.
  while (!text.empty() || line_no == 0) {
    ++line_no;
    size_t nl = text.find('\n');
    std::string_view line = trim(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    if (line.empty() || line.front() == '#') {
      if (text.empty()) break;
      continue;
    }
    // Throws, so the branches below can use their values straight after a failed check has called
    // it.
    auto fail = [&](const std::string& what) {
      throw std::invalid_argument("line " + std::to_string(line_no) + ": " + what);
    };
    std::string_view rest;
    std::string_view verb = first_word(line, rest);
    ScriptEvent ev;
    ev.line = line_no;
    if (verb == "now") {
      std::string_view after;
      std::string_view inner = first_word(rest, after);
      if (inner != "key") fail("\"now\" goes only with \"key\"");
      ev.now = true;
      verb = inner;
      rest = after;
    }
    if (verb == "key") {
      if (rest.empty()) fail("key needs a key name");
      auto w = key_word_for_script_name(rest);
      if (!w) fail("unknown key \"" + std::string(rest) + "\"");
      ev.key_word = *w;
      events.push_back(ev);
    } else if (verb == "type") {
      // The text is what follows "type " exactly; inner blanks are typed.
      std::string_view raw = trim(line).substr(4);
      // Drops only the one separator after the verb: "type", two blanks and "ab" gives a blank, a
      // and b. Blanks at the line's end are already trimmed.
      if (!raw.empty()) raw.remove_prefix(1);
      if (raw.empty()) fail("type needs some text");
      for (char c : raw) {
        auto w = key_word_for_char(c);
        if (!w) fail(std::string("no key types the character \"") + c + "\"");
        ev.key_word = *w;
        events.push_back(ev);
      }
    } else if (verb == "mouse") {
      std::string_view r2, r3, tail;
      std::string_view xs = first_word(rest, r2);
      std::string_view ys = first_word(r2, r3);
      std::string_view bs = first_word(r3, tail);
      uint32_t x = 0, y = 0;
      if (!parse_uint(xs, 4095, x) || !parse_uint(ys, 4095, y))
        fail("mouse needs X and Y as whole numbers from 0 to 4095");
      ev.kind = ScriptEvent::Kind::Mouse;
      ev.x = static_cast<int>(x);
      ev.y = static_cast<int>(y);
      if (bs.empty() || bs == "none") ev.buttons = 0;
      else if (bs == "left") ev.buttons = 1;
      else if (bs == "right") ev.buttons = 2;
      else if (bs == "both") ev.buttons = 3;
      else fail("unknown mouse button \"" + std::string(bs) + "\" (left, right, both or none)");
      if (!tail.empty()) fail("too many words after mouse");
      events.push_back(ev);
    } else if (verb == "ticks") {
      uint32_t n = 0;
      if (!parse_uint(rest, 0x1800B0, n)) fail("ticks needs a whole number of ticks");
      ev.kind = ScriptEvent::Kind::Ticks;
      ev.ticks = n;
      events.push_back(ev);
    } else if (verb == "shot") {
      if (rest.empty()) fail("shot needs a file name");
      if (!ends_with(rest, ".png") && !ends_with(rest, ".txt"))
        fail("shot file must end in .png (the picture) or .txt (the text cells)");
      ev.kind = ScriptEvent::Kind::Shot;
      // Takes all the rest of the line, so a file name may contain blanks.
      ev.path = std::string(rest);
      events.push_back(ev);
    } else {
      fail("unknown event \"" + std::string(verb) + "\" (key, now key, type, mouse, ticks, shot)");
    }
    if (text.empty()) break;
  }
  return events;
}

}  // namespace pc
