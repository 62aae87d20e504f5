#include "platform/host/headless.h"

#include <fstream>

#include "platform/host/device_access.h"

namespace pc {

namespace {
constexpr uint16_t kEsc = 0x011B;
// Idle points in a row with a key still unread before a run is given up: the program waits
// for something other than the keyboard that no script event will bring.
constexpr int kUnreadKeyLimit = 64;

bool ends_with_txt(const std::string& p) {
  if (p.size() < 4) return false;
  std::string e = p.substr(p.size() - 4);
  for (auto& c : e) c = static_cast<char>(c | 0x20);
  return e == ".txt";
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
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text_dump(m_.hw.video.text_screen());
    ok = static_cast<bool>(out.flush());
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
  hw.mouse.move_to(x, y);
  hw.mouse.set_buttons(ev.buttons);
  mouse_polls_since_press_ = 0;
  return true;
}

void HeadlessFrontend::before_poll(Hardware& hw, PollKind kind) {
  if (next_ >= events_.size()) return;
  const ScriptEvent& ev = events_[next_];
  if (kind == PollKind::Keyboard) {
    if (ev.kind == ScriptEvent::Kind::Key && ev.now && hw.keyboard.push(ev.key_word)) ++next_;
    return;
  }
  // A held button keeps every mouse poll busy, so a program that waits for the release would
  // never be idle: the next mouse event follows as soon as the program has seen the press.
  if (hw.mouse.buttons() == 0 || ev.kind != ScriptEvent::Kind::Mouse) return;
  if (mouse_polls_since_press_++ >= 1) {
    apply_input(hw, ev);
    ++next_;
  }
}

void HeadlessFrontend::on_idle(Hardware& hw, bool clock_was_read) {
  ++idle_points_;
  // A key still waits although the program went idle: it is not reading the keyboard.
  if (!hw.keyboard.empty()) {
    if (!clock_was_read && ++unread_keys_ > kUnreadKeyLimit)
      throw HostStop{3, "the program waits for input that the script does not give"};
    return;
  }
  unread_keys_ = 0;

  if (!have_script_ && !screenshot_path_.empty()) {
    if (!screenshot_done_) {
      screenshot_done_ = true;
      save_screen(screenshot_path_);
    }
    hw.keyboard.push(kEsc);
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
        if (apply_input(hw, ev)) ++next_;
        return;
    }
  }

  // The script is used up.
  if (clock_was_read) return;  // a timed wait runs its course
  if (!screenshot_path_.empty() && !screenshot_done_) {
    screenshot_done_ = true;
    save_screen(screenshot_path_);
  }
  throw HostStop{3, "the script is used up and the program is waiting for input"};
}

}  // namespace pc
