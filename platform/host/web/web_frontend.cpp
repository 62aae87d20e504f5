#include "platform/host/web/web_frontend.h"

#include <algorithm>

#include "platform/host/device_access.h"
#include "platform/host/web/web_bridge.h"
#include "platform/host/web/web_keys.h"
#include "platform/host/window/pointer.h"

namespace pc {

namespace {
// While the program waits for the clock (a fade, a retrace) a frame once an animation frame
// of the browser, and not again within 10 ms: a fade's step at a 70 Hz retrace (14 ms) still
// gets its frame, a burst of short waits does not cost a scanout each.
constexpr auto kFrameInterval = std::chrono::milliseconds(10);
// While the program works without waiting (a picture being decoded line by line) a frame
// now and then shows the progress; each costs a scanout and the page's drawing, which a
// decoder is better left to.
constexpr auto kBusyFrameInterval = std::chrono::milliseconds(60);
// While the program waits for input only a blinking cursor or attribute can change the
// picture, so it is looked at less often then.
constexpr auto kIdleFrameInterval = std::chrono::milliseconds(50);
constexpr int kIdleWaitMs = 50;

// 0x00RRGGBB words to the canvas's bytes red, green, blue, 255 (a little-endian word
// 0xFFBBGGRR).
void to_canvas(const uint32_t* src, size_t count, uint32_t* dst) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t p = src[i];
    dst[i] = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
  }
}
}  // namespace

WebFrontend::WebFrontend(Machine& m) : m_(m) {}

WebFrontend::~WebFrontend() {
  if (m_.hw.host == this) m_.hw.host = nullptr;
  web::draw_frame();  // its pixels go with this
  web::tone(false, 0);
}

void WebFrontend::set_subject(const std::string& subject) { web::subject(subject.c_str()); }

int WebFrontend::run(const std::function<void()>& fn) {
  ScopedHost attach(m_.hw, this);
  int status = 0;
  try {
    // The screen as the run finds it, unless the browser has yet to paint the last run's
    // end: then the program's first poll shows it.
    force_present_ = true;
    present_if_due();
    fn();
  } catch (const HostStop& stop) {
    if (!stop.message.empty()) stderr_text_ += stop.message + "\n";
    status = stop.exit_status;
  }
  present(/*at_once=*/true);
  web::tone(false, 0);
  keep_files();
  return status;
}

void WebFrontend::present(bool at_once) { show(m_.hw.video.scanout(), at_once); }

void WebFrontend::show(Frame frame, bool at_once) {
  last_pointer_ = m_.hw.mouse.pointer_visible();
  last_px_ = m_.hw.mouse.x();
  last_py_ = m_.hw.mouse.y();
  last_present_ = HostClock::now();
  const size_t count =
      static_cast<size_t>(std::max(frame.width, 0)) * static_cast<size_t>(std::max(frame.height, 0));
  if (count == 0 || frame.pixels.size() < count) return;
  canvas_.resize(count);
  if (last_pointer_) {
    Frame shown = frame;
    TextScreen text = m_.hw.video.text_screen();
    MouseScreen vs = m_.hw.mouse.virtual_screen();
    int px = last_px_, py = last_py_;
    if (text.text_mode) {
      host_access::driver_to_screen(m_.hw.mouse, px, py);
    } else if (vs.width > 0 && vs.height > 0) {
      px = px * frame.width / vs.width;
      py = py * frame.height / vs.height;
    }
    draw_pointer(shown, text, px, py);
    to_canvas(shown.pixels.data(), count, canvas_.data());
  } else {
    to_canvas(frame.pixels.data(), count, canvas_.data());
  }
  web::present(canvas_.data(), frame.width, frame.height, at_once);
  last_ = std::move(frame);
  force_present_ = false;
}

void WebFrontend::present_if_due(bool busy, bool at_once) {
  const bool slow = waiting_ && !force_present_;
  const auto interval = slow ? kIdleFrameInterval : busy && !force_present_ ? kBusyFrameInterval : kFrameInterval;
  if (HostClock::now() - last_present_ < interval) return;
  // The frame stays due: the next look after the browser's paint makes it.
  if (!at_once && !web::frame_shown()) return;
  // An unchanged picture is not sent again: a program that waits for a key costs a scanout.
  Frame frame = m_.hw.video.scanout();
  const bool pointer = m_.hw.mouse.pointer_visible();
  const int px = m_.hw.mouse.x(), py = m_.hw.mouse.y();
  if (!force_present_ && frame.width == last_.width && frame.height == last_.height &&
      frame.pixels == last_.pixels && pointer == last_pointer_ &&
      (!pointer || (px == last_px_ && py == last_py_))) {
    last_present_ = HostClock::now();
    // The page may hold that picture still undrawn, for its next animation frame.
    if (at_once) web::draw_frame();
    return;
  }
  show(std::move(frame), at_once);
}

void WebFrontend::update_audio() {
  SpeakerState sp = m_.hw.pit.speaker();
  const bool on = sp.on && sp.frequency_hz > 0 && sp.frequency_hz <= 20000;
  const double hz = on ? sp.frequency_hz : 0;
  if (on == tone_on_ && hz == tone_hz_) return;
  tone_on_ = on;
  tone_hz_ = hz;
  web::tone(on, hz);
}

void WebFrontend::keep_files() { web::keep_files(); }

void WebFrontend::pump_events() {
  web::Event e;
  Keyboard& kb = m_.hw.keyboard;
  while (web::next_event(e)) {
    waiting_ = false;
    const auto mods = static_cast<uint8_t>(e.mods);
    switch (e.kind) {
      case web::EventKind::Stop:
        throw HostStop{0, ""};
      case web::EventKind::KeyDown:
        kb.set_shift_flags(web_shift_flags(kb.shift_flags(), e.code, true, mods));
        if (auto w = web_key_word(e.code, mods)) keys_.key(kb, *w);
        break;
      case web::EventKind::KeyUp:
        kb.set_shift_flags(web_shift_flags(kb.shift_flags(), e.code, false, mods));
        break;
      case web::EventKind::Mouse: {
        const int fw = last_.width, fh = last_.height;
        if (fw <= 0 || fh <= 0) break;
        int fx = std::clamp(static_cast<int>(static_cast<int64_t>(e.x) * fw / 65536), 0, fw - 1);
        int fy = std::clamp(static_cast<int>(static_cast<int64_t>(e.y) * fh / 65536), 0, fh - 1);
        // The driver's virtual screen may count other pixels than the scanout shows.
        MouseScreen vs = m_.hw.mouse.virtual_screen();
        TextScreen text = m_.hw.video.text_screen();
        if (vs.text && text.columns > 0 && text.rows > 0) {
          fx = fx * text.columns / fw * vs.cell_width;
          fy = fy * text.rows / fh * vs.cell_height;
        } else {
          fx = fx * vs.width / fw;
          fy = fy * vs.height / fh;
        }
        buttons_ = static_cast<uint8_t>(e.buttons & (mouse_button::kLeft | mouse_button::kRight |
                                                     mouse_button::kMiddle));
        pointer_.event(m_.hw.mouse, fx, fy, buttons_);
        break;
      }
      case web::EventKind::None:
        break;
    }
  }
}

void WebFrontend::before_poll(Hardware&, PollKind kind) {
  throw_if_stop_requested();
  pump_events();
  if (kind == PollKind::Mouse) pointer_.before_read(m_.hw.mouse);
  if (kind == PollKind::Keyboard) keys_.before_keyboard_poll(m_.hw.keyboard);
  present_if_due(/*busy=*/true);
  update_audio();
  // A program at work between its looks at the keyboard: the page gets its thread now and
  // then, to paint and to take the user's events.
  if (HostClock::now() - last_yield_ >= kBusyYield) {
    web::yield();
    last_yield_ = HostClock::now();
  }
}

void WebFrontend::on_idle(Hardware&, bool clock_was_read) {
  throw_if_stop_requested();
  // A program that has just begun to wait has most likely just finished its picture: that
  // is shown at once, not at the next frame time nor after the browser's next paint.
  const bool began_waiting = !waiting_ && !clock_was_read;
  if (began_waiting) last_present_ = {};
  waiting_ = !clock_was_read;
  const bool key_handed = keys_.idle(m_.hw.keyboard);
  present_if_due(/*busy=*/false, /*at_once=*/began_waiting);
  update_audio();
  if (clock_was_read) return;  // the clock itself sleeps until its next edge
  if (key_handed) return;      // the program has a key to read now
  // Waiting for the user: what the programs wrote is kept now, then the page has the
  // thread until an event comes.
  keep_files();
  web::wait_for_event(kIdleWaitMs);
  last_yield_ = HostClock::now();
  pump_events();
  keys_.idle(m_.hw.keyboard);
}

void WebFrontend::on_time_wait(Hardware&) {
  web::time_waited();
  throw_if_stop_requested();
  waiting_ = false;
  last_yield_ = HostClock::now();  // the clock's sleep gave the page its thread
  present_if_due();
  update_audio();
}

void WebFrontend::on_mode_change(Hardware&) {
  waiting_ = false;
  last_present_ = {};
  force_present_ = true;
}

}  // namespace pc
