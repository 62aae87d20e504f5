#include "platform/host/headless.h"

#include <fstream>

#include "platform/dos/dos_names.h"
#include "platform/host/device_access.h"
#include "platform/host/file_write.h"
#include "platform/host/key_words.h"

namespace pc {

namespace {
// Idle points in a row with a key still unread before a run is given up: the program waits
// for something other than the keyboard that no script event will bring.
constexpr int kUnreadKeyLimit = 64;
// Looks at a held button, with the mouse unchanged, that make a wait for its release.
constexpr int kHeldLooksBeforeIdle = 16;

bool ends_with_txt(const std::string& p) {
  return p.size() >= 4 && dosname::same_folded(std::string_view(p).substr(p.size() - 4), ".txt");
}

// FNV-1a over what the monitor shows. Text modes are taken by their cells, cursor and
// colours rather than the scanout, whose blinking would make a still screen look changed.
class ScreenHash {
 public:
  void add(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 0x100000001B3ull;
  }
  template <class T> void add(const T& v) { add(&v, sizeof v); }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 0xCBF29CE484222325ull;
};

uint64_t screen_hash(Hardware& hw) {
  ScreenHash h;
  TextScreen t = hw.video.text_screen();
  h.add(t.text_mode);
  if (t.text_mode) {
    h.add(t.columns);
    h.add(t.rows);
    for (const TextCell& c : t.cells) {
      h.add(c.ch);
      h.add(c.attr);
    }
    h.add(t.cursor_visible);
    h.add(t.cursor_row);
    h.add(t.cursor_column);
    h.add(t.colours);
  } else {
    Frame f = hw.video.scanout();
    h.add(f.width);
    h.add(f.height);
    if (!f.pixels.empty()) h.add(f.pixels.data(), f.pixels.size() * sizeof f.pixels[0]);
  }
  return h.value();
}

// Where the program waits, for the message that ends the run: the first line of text on the
// screen, or the graphics screen's size.
std::string screen_place(Hardware& hw) {
  TextScreen t = hw.video.text_screen();
  if (!t.text_mode) {
    Frame f = hw.video.scanout();
    return "a " + std::to_string(f.width) + "x" + std::to_string(f.height) + " graphics screen";
  }
  for (int r = 0; r < t.rows; ++r) {
    int first = -1, last = -1;
    for (int c = 0; c < t.columns; ++c) {
      uint8_t ch = t.cells[static_cast<size_t>(r * t.columns + c)].ch;
      // Blanks, and the box and shading characters that frame a screen, are no text.
      bool text = ch > 0x20 && ch != 0xFF && (ch < 0xB0 || ch > 0xDF);
      if (!text) continue;
      if (first < 0) first = c;
      last = c;
    }
    if (first < 0) continue;
    std::string line;
    for (int c = first; c <= last && c < first + 60; ++c)
      line += cp437_to_utf8(t.cells[static_cast<size_t>(r * t.columns + c)].ch);
    return "the text screen whose row " + std::to_string(r) + " reads \"" + line + "\"";
  }
  return "a blank text screen";
}
}  // namespace

HeadlessFrontend::HeadlessFrontend(Machine& m, std::string script_text,
                                   std::string screenshot_path)
    : m_(m),
      events_(parse_script(script_text)),
      have_script_(!script_text.empty()),
      screenshot_path_(std::move(screenshot_path)) {}

HeadlessFrontend::~HeadlessFrontend() {
  if (m_.hw.host == this) m_.hw.host = nullptr;
}

int HeadlessFrontend::run(const std::function<void()>& fn) {
  ScopedHost attach(m_.hw, this);
  try {
    fn();
  } catch (const HostStop& stop) {
    if (!stop.message.empty()) stderr_text_ += stop.message + "\n";
    return stop.exit_status;
  }
  return 0;
}

void HeadlessFrontend::save_screen(const std::string& path) {
  bool ok = false;
  if (ends_with_txt(path)) {
    ok = write_file_whole(path, text_dump(m_.hw.video.text_screen()));
  } else {
    ok = write_png(m_.hw.video.scanout(), path);
  }
  if (!ok) throw HostStop{2, "cannot write the screenshot " + path};
  shots_.push_back(path);
}

bool HeadlessFrontend::apply_input(Hardware& hw, const ScriptEvent& ev) {
  if (ev.kind == ScriptEvent::Kind::Key) return hw.keyboard.push(ev.key_word);
  // Mouse: script coordinates are cells in text modes and pixels in graphics modes.
  int x = ev.x, y = ev.y;
  host_access::screen_to_driver(hw.mouse, x, y);
  // The script's pointer is where a person's would be: a press where the driver's limits
  // do not let the pointer go is no press (see host_pointer.h), whatever cell the pointer
  // is kept on.
  pointer_.event(hw.mouse, x, y, ev.buttons);
  // Scripts pace their own events (the one after a press waits until the program has seen
  // it), so nothing is held back here.
  pointer_.before_read(hw.mouse);
  mouse_polls_since_press_ = 0;
  held_polls_ = 0;
  held_clock_reads_ = hw.clock.clock_reads();
  return true;
}

void HeadlessFrontend::answered(Hardware& hw, int script_line) {
  last_script_line_ = script_line;
  answer_time_ns_ += kAnswerTimeNs;
  if (hw.clock.mode() == TimeMode::Virtual &&
      hw.clock.now() + answer_time_ns_ >
          static_cast<int64_t>(hw.config.virtual_time_cap_s) * Clock::kNsPerS) {
    if (screenshot_only_done())
      throw HostStop{0, "screenshot saved as " + screenshot_path_ +
                            "; the program did not end on Esc before the virtual time limit, "
                            "so the run ends there"};
    throw HostStop{4, "virtual time limit reached"};
  }
}

void HeadlessFrontend::stop_waiting(Hardware& hw, const std::string& why) {
  std::string where = " at " + screen_place(hw);
  if (last_script_line_ > 0) where += " (script line " + std::to_string(last_script_line_) + ")";
  throw HostStop{3, why + where};
}

void HeadlessFrontend::on_time_wait(Hardware&) { throw_if_stop_requested(); }

void HeadlessFrontend::before_poll(Hardware& hw, PollKind kind) {
  throw_if_stop_requested();
  if (kind == PollKind::Keyboard) {
    if (next_ >= events_.size()) return;
    const ScriptEvent& ev = events_[next_];
    if (ev.kind == ScriptEvent::Kind::Key && ev.now) now_key_look(hw, ev);
    return;
  }
  // A held button keeps every mouse poll busy, so a program that waits for the release would
  // never be idle: the next mouse event follows as soon as the program has seen the press.
  if (hw.mouse.buttons() == 0) return;
  if (next_ < events_.size() && events_[next_].kind == ScriptEvent::Kind::Mouse) {
    if (mouse_polls_since_press_++ >= 1) {
      const ScriptEvent& ev = events_[next_];
      apply_input(hw, ev);
      ++next_;
      answered(hw, ev.line);
    }
    return;
  }
  // Anything else (a shot, a key, ticks, or the end of the script) waits for an idle point
  // that the held button keeps from coming: once the program has looked at the held button
  // many times in a row with the mouse as it was, it is waiting, and this is one. (A few
  // looks are one piece of work reading the state, the counts and the position.)
  const int x = hw.mouse.x(), y = hw.mouse.y();
  const uint8_t buttons = hw.mouse.buttons();
  if (x != held_x_ || y != held_y_ || buttons != held_buttons_) {
    held_x_ = x;
    held_y_ = y;
    held_buttons_ = buttons;
    held_polls_ = 0;
    held_clock_reads_ = hw.clock.clock_reads();
  }
  if (++held_polls_ <= kHeldLooksBeforeIdle) return;
  const bool clock_read = hw.clock.clock_reads() != held_clock_reads_;
  held_clock_reads_ = hw.clock.clock_reads();
  const size_t before = next_;
  const bool key_was_waiting = !hw.keyboard.empty();
  on_idle(hw, clock_read);
  // Something went in: the program is given a fresh run of looks to answer it.
  if (next_ != before || key_was_waiting != !hw.keyboard.empty()) held_polls_ = 0;
}

void HeadlessFrontend::now_key_look(Hardware& hw, const ScriptEvent& ev) {
  switch (now_state_) {
    case NowKey::Ready:
    case NowKey::Drained:
      // After a drain the key waits for the program to move on (the screen changes): the
      // looks in between are the same drain, or the way to the next one.
      if (now_state_ == NowKey::Drained && screen_hash(hw) == now_screen_) return;
      // Behind a key not yet read it would be read by whatever reads that one.
      if (!hw.keyboard.empty() || !hw.keyboard.push(ev.key_word)) return;
      if (now_state_ == NowKey::Ready) answered(hw, ev.line);
      now_state_ = NowKey::Offered;
      now_screen_ = screen_hash(hw);
      now_clock_reads_ = hw.clock.clock_reads();
      ++now_offers_;
      return;
    case NowKey::Offered:
      if (!hw.keyboard.empty()) return;  // not read yet
      // Taken. A key read and gone with nothing shown and no clock looked at went into a
      // keyboard flush (a drain of 0Bh/07h and 01h/00h reads before a busy loop): it is
      // offered again once the program has moved on.
      if (now_offers_ <= kNowKeyOffers && screen_hash(hw) == now_screen_ &&
          hw.clock.clock_reads() == now_clock_reads_) {
        now_state_ = NowKey::Drained;
        now_screen_ = screen_hash(hw);
        return;
      }
      finish_now_key();
      return;
  }
}

void HeadlessFrontend::finish_now_key() {
  now_state_ = NowKey::Ready;
  now_offers_ = 0;
  ++next_;
}

void HeadlessFrontend::on_idle(Hardware& hw, bool clock_was_read) {
  throw_if_stop_requested();
  // A "now" key that the program has taken, or that a flush took before the program went
  // idle: it is done, or goes in now as a key at an idle point does.
  if (next_ < events_.size() && now_state_ != NowKey::Ready && hw.keyboard.empty()) {
    const bool drained = now_state_ == NowKey::Drained;
    if (drained && !hw.keyboard.push(events_[next_].key_word)) return;
    finish_now_key();
    if (drained) return;
  }
  // A key still waits although the program went idle: it is not reading the keyboard.
  if (!hw.keyboard.empty()) {
    if (!clock_was_read && ++unread_keys_ > kUnreadKeyLimit)
      stop_waiting(hw, "the program waits for input that the script does not give");
    return;
  }
  unread_keys_ = 0;

  if (!have_script_ && !screenshot_path_.empty()) {
    if (!screenshot_done_) {
      screenshot_done_ = true;
      save_screen(screenshot_path_);
    } else if (answer_pending_ && screen_hash(hw) == screen_before_answer_) {
      // The program took the Esc and waits again at the same screen: it ignores Esc, and
      // answering it again would go on for ever. The shot was the job, and it is done.
      throw HostStop{0, "screenshot saved as " + screenshot_path_ +
                            "; the program does not end on Esc, so the run ends there"};
    }
    answer_pending_ = true;
    screen_before_answer_ = screen_hash(hw);
    static const uint16_t esc = *key_word_for_name("Esc");
    hw.keyboard.push(esc);
    answered(hw, 0);
    return;
  }

  while (next_ < events_.size()) {
    const ScriptEvent& ev = events_[next_];
    switch (ev.kind) {
      case ScriptEvent::Kind::Shot:
        save_screen(ev.path);
        ++next_;
        continue;
      case ScriptEvent::Kind::Ticks: {
        uint64_t now = hw.clock.ticks_elapsed();
        if (!ticks_started_) {
          ticks_started_ = true;
          ticks_target_ = now + ev.ticks;
        }
        if (now < ticks_target_) {
          // A program that watches the clock sees every tick go by; one that only waits
          // for input has nothing to miss, so time jumps to the end.
          if (clock_was_read) return;
          hw.clock.advance_to(Clock::tick_start(ticks_target_));
        }
        ticks_started_ = false;
        ++next_;
        continue;
      }
      case ScriptEvent::Kind::Key:
      case ScriptEvent::Kind::Mouse:
        if (apply_input(hw, ev)) {
          ++next_;
          answered(hw, ev.line);
        }
        return;
    }
  }

  // The script is used up.
  if (clock_was_read) return;  // a timed wait runs its course
  if (!screenshot_path_.empty() && !screenshot_done_) {
    screenshot_done_ = true;
    save_screen(screenshot_path_);
  }
  stop_waiting(hw, have_script_ ? "the script is used up and the program is waiting for input"
                                : "the program waits for input and this run gives none (see "
                                  "--script and --screenshot)");
}

}  // namespace pc
