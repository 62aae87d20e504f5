#include "platform/host/window/window_frontend.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "platform/host/device_access.h"
#include "platform/host/key_words.h"
#include "platform/host/window/pointer.h"
#include "platform/host/window/render_path.h"
#include "platform/host/screen_files.h"
#include "platform/host/title.h"
#include "platform/host/window/sdl_keys.h"

namespace pc {

namespace {

using HostClock = std::chrono::steady_clock;
constexpr auto kFrameInterval = std::chrono::milliseconds(16);
constexpr auto kPumpInterval = std::chrono::milliseconds(4);
// While the program waits for input only a blinking cursor or attribute can change the
// picture, so it is looked at less often then.
constexpr auto kIdleFrameInterval = std::chrono::milliseconds(50);
constexpr int kIdleWaitMs = 10;
constexpr int kSampleRate = 44100;
// How long the title says where a screenshot went.
constexpr auto kTitleNoteTime = std::chrono::seconds(4);

// Standard error sent to /dev/null while this lives.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = ::dup(2);
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, 2);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      ::dup2(saved_, 2);
      ::close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

struct WindowFrontend::Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int tex_w = 0, tex_h = 0;
  SDL_AudioDeviceID audio = 0;  // written by the audio thread until it is joined
  std::thread audio_opener;
  std::atomic<bool> audio_ready{false};
  bool video_inited = false;
  // Shared with the audio thread.
  std::atomic<bool> tone_on{false};
  std::atomic<double> tone_hz{0};
  double phase = 0;  // audio thread only
  SDL_Rect dest{};
  int frame_w = 0, frame_h = 0;
  bool text_mode = true;
  int columns = 80, rows = 25;
  Frame last;  // the picture last shown, to skip presenting the same one again
  bool last_pointer = false;
  int last_px = 0, last_py = 0;
  AltCodeEntry alt_code;
  uint8_t buttons = 0;  // mouse buttons down, as the driver counts them
  // The host's pointer, in renderer pixels, and whether it is hidden over the picture.
  bool pointer_in_window = false;
  int pointer_x = 0, pointer_y = 0;
  bool host_pointer_hidden = false;

  static void audio_callback(void* self, Uint8* stream, int len) {
    auto* s = static_cast<Sdl*>(self);
    auto* out = reinterpret_cast<int16_t*>(stream);
    int n = len / 2;
    bool on = s->tone_on.load();
    double hz = s->tone_hz.load();
    for (int i = 0; i < n; ++i) {
      if (!on || hz <= 0 || hz > 20000) {
        out[i] = 0;
        continue;
      }
      s->phase += hz / kSampleRate;
      if (s->phase >= 1) s->phase -= std::floor(s->phase);
      out[i] = s->phase < 0.5 ? 3000 : -3000;
    }
  }
};

WindowFrontend::WindowFrontend(Machine& m, WindowOptions options)
    : m_(m), options_(std::move(options)), sdl_(std::make_unique<Sdl>()) {}

WindowFrontend::~WindowFrontend() {
  if (m_.hw.host == this) m_.hw.host = nullptr;
  if (sdl_->audio_opener.joinable()) sdl_->audio_opener.join();
  if (trace_fd_ >= 0) ::close(trace_fd_);
  if (sdl_->audio) SDL_CloseAudioDevice(sdl_->audio);
  if (sdl_->texture) SDL_DestroyTexture(sdl_->texture);
  if (sdl_->renderer) SDL_DestroyRenderer(sdl_->renderer);
  if (sdl_->window) SDL_DestroyWindow(sdl_->window);
  if (sdl_->video_inited) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_AUDIO);
  // With nothing else of SDL in use, let it close its helpers too (its bus connection).
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

std::string WindowFrontend::open() {
  // Only the display servers the environment names: SDL would otherwise try the others in
  // turn, print their complaints, and at the end settle for an invisible off-screen window.
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  const bool user_chose = chosen && *chosen;
  if (!user_chose) {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    std::string drivers;
    if (x && *x) drivers = "x11";
    if (wl && *wl) drivers += drivers.empty() ? "wayland" : ",wayland";
    if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  auto where = [] {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    if (x && *x) return std::string(" on display ") + x;
    if (wl && *wl) return std::string(" on display ") + wl;
    return std::string();
  };
  int video = 0;
  {
    // The display libraries' own complaints would come before ours; ours says it in one line.
    QuietStderr quiet;
    video = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  if (video != 0) return "cannot open a window" + where() + ": " + SDL_GetError();
  sdl_->video_inited = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string driver_name = driver ? driver : "";
  if (!user_chose && (driver_name == "offscreen" || driver_name == "dummy"))
    return "cannot open a window" + where() + ": no display server answers";
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  choose_render_path();
  // Made hidden and shown once its renderer is there: a renderer that needs another kind of
  // window makes SDL build the window again, and each showing waits for the display
  // server to map it, a cost the first frame would otherwise pay twice.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  sdl_->window = SDL_CreateWindow(title().c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options_.width, options_.height, flags);
  if (!sdl_->window) return std::string("cannot open a window: ") + SDL_GetError();
  SDL_SetWindowMinimumSize(sdl_->window, 320, 240);
  sdl_->renderer = SDL_CreateRenderer(sdl_->window, -1, SDL_RENDERER_ACCELERATED);
  if (!sdl_->renderer) sdl_->renderer = SDL_CreateRenderer(sdl_->window, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl_->renderer) return std::string("cannot draw in the window: ") + SDL_GetError();
  SDL_ShowWindow(sdl_->window);
  if (const char* trace = std::getenv("PT_WINDOW_TRACE"); trace && *trace)
    trace_fd_ = ::open(trace, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (options_.audio) sdl_->audio_opener = std::thread([this] { open_audio(); });
  return {};
}

void WindowFrontend::open_audio() {
  {
    // The sound libraries tell standard error about every device they look for and miss; a
    // machine without sound just runs silent. Their complaints are not heard while the
    // device opens; the window's own lines wait for the end of the opening meanwhile.
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec want{}, have{};
      want.freq = kSampleRate;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = 1024;
      want.callback = &Sdl::audio_callback;
      want.userdata = sdl_.get();
      sdl_->audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
      // No sound device is no reason to stop: the program runs silent.
      if (sdl_->audio) SDL_PauseAudioDevice(sdl_->audio, 0);
    }
  }
  // Set once standard error is back: the frontend writes to it again from here on.
  sdl_->audio_ready.store(true, std::memory_order_release);
}

void WindowFrontend::set_subject(const std::string& subject) {
  subject_ = subject;
  if (!note_shown_) set_title(title());
}

std::string WindowFrontend::title() const { return program_title(options_.title, subject_); }

void WindowFrontend::set_title(const std::string& t) {
  if (sdl_->window) SDL_SetWindowTitle(sdl_->window, printable_title(t).c_str());
}

bool WindowFrontend::host_pointer_hidden() const { return sdl_->host_pointer_hidden; }

void WindowFrontend::update_host_pointer() {
  Sdl& s = *sdl_;
  // The program draws a pointer of its own while it uses the mouse; the host's arrow over
  // it would be a second one. Over the black border around the picture the host's shows.
  const bool over_screen = s.pointer_in_window && s.dest.w > 0 && s.dest.h > 0 &&
                           s.pointer_x >= s.dest.x && s.pointer_x < s.dest.x + s.dest.w &&
                           s.pointer_y >= s.dest.y && s.pointer_y < s.dest.y + s.dest.h;
  const bool hide = over_screen && m_.hw.mouse.pointer_visible();
  if (hide == s.host_pointer_hidden) return;
  s.host_pointer_hidden = hide;
  SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
}

std::string WindowFrontend::save_screenshot() {
  // What the window shows: the picture at its 4:3 size in the window, without the pointer.
  Frame frame = m_.hw.video.scanout();
  Rect shown{sdl_->dest.x, sdl_->dest.y, sdl_->dest.w, sdl_->dest.h};
  if (shown.w <= 0 || shown.h <= 0) shown = fit_4_3(options_.width, options_.height);
  std::string path = save_numbered_png(scale_frame(frame, shown.w, shown.h), options_.shot_dir,
                                       options_.shot_prefix, next_shot_);
  if (path.empty()) {
    stderr_text_ += "cannot write a screenshot " + options_.shot_prefix + "-N.png in " +
                    options_.shot_dir + "\n";
    set_title(title() + " - cannot write a screenshot");
  } else {
    // Said at once: the user is looking for the file now, not when the program ends; but
    // not into the silence kept while the sound device opens, then it waits for the end.
    if (sdl_->audio_opener.joinable() && !sdl_->audio_ready.load())
      stderr_text_ += "screenshot saved as " + path + "\n";
    else
      std::fprintf(stderr, "%s: screenshot saved as %s\n", options_.title.c_str(), path.c_str());
    set_title(title() + " - saved " + path);
  }
  note_shown_ = true;
  note_until_ = HostClock::now() + kTitleNoteTime;
  return path;
}

void WindowFrontend::trace_frame(const Frame& f) {
  if (trace_fd_ < 0) return;
  size_t lit = 0;
  for (uint32_t p : f.pixels) lit += (p & 0xFFFFFF) != 0;
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  char line[96];
  int n = std::snprintf(line, sizeof line, "%lld %dx%d %zu\n",
                        static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec, f.width,
                        f.height, lit);
  if (n > 0) (void)!::write(trace_fd_, line, static_cast<size_t>(n));
}

int WindowFrontend::run(const std::function<void()>& fn) {
  ScopedHost attach(m_.hw, this);
  int status = 0;
  try {
    force_present_ = true;
    present();
    fn();
  } catch (const HostStop& stop) {
    if (!stop.message.empty()) stderr_text_ += stop.message + "\n";
    status = stop.exit_status;
  }
  // Standard error is quiet while the sound device opens; the run's own lines must not be
  // written into that silence.
  if (sdl_->audio_opener.joinable()) sdl_->audio_opener.join();
  return status;
}

void WindowFrontend::render() {
  if (!sdl_->renderer) return;
  Frame frame = m_.hw.video.scanout();
  TextScreen text = m_.hw.video.text_screen();
  if (m_.hw.mouse.pointer_visible()) {
    MouseScreen vs = m_.hw.mouse.virtual_screen();
    int px = m_.hw.mouse.x(), py = m_.hw.mouse.y();
    if (text.text_mode) {
      host_access::driver_to_screen(m_.hw.mouse, px, py);
    } else if (vs.width > 0 && vs.height > 0) {
      px = px * frame.width / vs.width;
      py = py * frame.height / vs.height;
    }
    draw_pointer(frame, text, px, py);
  }
  sdl_->text_mode = text.text_mode;
  sdl_->columns = text.columns;
  sdl_->rows = text.rows;
  render_frame(frame);
}

void WindowFrontend::render_frame(const Frame& frame) {
  Sdl& s = *sdl_;
  if (!s.renderer) return;
  s.frame_w = frame.width;
  s.frame_h = frame.height;
  if (frame.width > 0 && frame.height > 0 &&
      frame.pixels.size() >= static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height)) {
    if (!s.texture || s.tex_w != frame.width || s.tex_h != frame.height) {
      if (s.texture) SDL_DestroyTexture(s.texture);
      s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
      s.tex_w = frame.width;
      s.tex_h = frame.height;
    }
    if (s.texture)
      SDL_UpdateTexture(s.texture, nullptr, frame.pixels.data(),
                        frame.width * static_cast<int>(sizeof(uint32_t)));
  }
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(s.renderer, &w, &h);
  // The monitor's picture is 4:3 whatever the mode's pixel count: fit that into the window.
  Rect r = fit_4_3(w, h);
  s.dest = SDL_Rect{r.x, r.y, r.w, r.h};
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  if (s.texture) SDL_RenderCopy(s.renderer, s.texture, nullptr, &s.dest);
}

void WindowFrontend::present() {
  render();
  if (sdl_->renderer) SDL_RenderPresent(sdl_->renderer);
  last_present_ = HostClock::now();
  if (trace_fd_ >= 0) trace_frame(m_.hw.video.scanout());
  if (note_shown_ && last_present_ >= note_until_) {
    note_shown_ = false;
    set_title(title());
  }
}

Frame WindowFrontend::read_back() {
  Frame f;
  if (!sdl_->renderer) return f;
  SDL_GetRendererOutputSize(sdl_->renderer, &f.width, &f.height);
  f.pixels.resize(static_cast<size_t>(f.width) * static_cast<size_t>(f.height));
  if (SDL_RenderReadPixels(sdl_->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, f.pixels.data(),
                           f.width * static_cast<int>(sizeof(uint32_t))) != 0)
    return Frame{};
  for (auto& p : f.pixels) p &= 0xFFFFFF;
  return f;
}

void WindowFrontend::present_if_due() {
  if (note_shown_ && HostClock::now() >= note_until_) {
    note_shown_ = false;
    set_title(title());
  }
  const bool slow = waiting_ && !force_present_ && !input_seen_;
  if (HostClock::now() - last_present_ < (slow ? kIdleFrameInterval : kFrameInterval)) return;
  input_seen_ = false;
  // An unchanged picture is not drawn again: a program that waits for a key costs nothing.
  Frame frame = m_.hw.video.scanout();
  bool pointer = m_.hw.mouse.pointer_visible();
  int px = m_.hw.mouse.x(), py = m_.hw.mouse.y();
  if (!force_present_ && frame.width == sdl_->last.width && frame.height == sdl_->last.height &&
      frame.pixels == sdl_->last.pixels && pointer == sdl_->last_pointer &&
      (!pointer || (px == sdl_->last_px && py == sdl_->last_py))) {
    last_present_ = HostClock::now();
    return;
  }
  update_host_pointer();
  sdl_->last = std::move(frame);
  sdl_->last_pointer = pointer;
  sdl_->last_px = px;
  sdl_->last_py = py;
  force_present_ = false;
  present();
}

void WindowFrontend::update_audio() {
  if (!sdl_->audio_ready.load(std::memory_order_acquire)) return;
  SpeakerState sp = m_.hw.pit.speaker();
  sdl_->tone_on.store(sp.on);
  sdl_->tone_hz.store(sp.frequency_hz);
}

void WindowFrontend::pump_events() {
  Sdl& s = *sdl_;
  last_pump_ = HostClock::now();
  SDL_Event e;
  bool repaint = false;
  while (SDL_PollEvent(&e)) {
    input_seen_ = true;
    waiting_ = false;
    switch (e.type) {
      case SDL_QUIT:
        throw HostStop{0, ""};
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) throw HostStop{0, ""};
        if (e.window.event == SDL_WINDOWEVENT_LEAVE) s.pointer_in_window = false;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          // Shift keys may have gone down or up, and locks turned, while the window was away.
          Keyboard& kb = m_.hw.keyboard;
          kb.set_shift_flags(window_shift_flags(kb.shift_flags(), SDL_SCANCODE_UNKNOWN, false,
                                                static_cast<uint16_t>(SDL_GetModState())));
        }
        // A new window gets several of these at once (shown, exposed, moved, focus): one
        // frame after the lot answers them all.
        repaint = true;
        break;
      case SDL_KEYDOWN: {
        SDL_Scancode sc = e.key.keysym.scancode;
        uint16_t mod = e.key.keysym.mod;
        bool alt_enter = sc == SDL_SCANCODE_RETURN && (mod & KMOD_ALT);
        if ((sc == SDL_SCANCODE_F11 || alt_enter) && !e.key.repeat) {
          bool full = SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
          SDL_SetWindowFullscreen(s.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          present();
          break;
        }
        if (sc == SDL_SCANCODE_F12 && !e.key.repeat) {
          save_screenshot();
          break;
        }
        Keyboard& kb = m_.hw.keyboard;
        kb.set_shift_flags(window_shift_flags(kb.shift_flags(), sc, true, mod));
        if (s.alt_code.key_down(sc, mod)) break;
        if (auto w = window_key_word(sc, mod)) keys_.key(kb, *w);
        break;
      }
      case SDL_KEYUP: {
        Keyboard& kb = m_.hw.keyboard;
        SDL_Scancode sc = e.key.keysym.scancode;
        uint16_t mod = e.key.keysym.mod;
        kb.set_shift_flags(window_shift_flags(kb.shift_flags(), sc, false, mod));
        if (auto w = s.alt_code.key_up(sc, mod)) keys_.key(kb, *w);
        break;
      }
      case SDL_MOUSEMOTION:
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int wx = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
        int wy = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
        // Window points to renderer pixels (they differ on high-density screens).
        int ww = 1, wh = 1, rw = 1, rh = 1;
        SDL_GetWindowSize(s.window, &ww, &wh);
        SDL_GetRendererOutputSize(s.renderer, &rw, &rh);
        wx = wx * rw / ww;
        wy = wy * rh / wh;
        s.pointer_in_window = true;
        s.pointer_x = wx;
        s.pointer_y = wy;
        if (s.dest.w <= 0 || s.dest.h <= 0 || s.frame_w <= 0 || s.frame_h <= 0) break;
        int fx = std::clamp((wx - s.dest.x) * s.frame_w / s.dest.w, 0, s.frame_w - 1);
        int fy = std::clamp((wy - s.dest.y) * s.frame_h / s.dest.h, 0, s.frame_h - 1);
        // The driver's virtual screen may count other pixels than the scanout shows.
        MouseScreen vs = m_.hw.mouse.virtual_screen();
        if (vs.text && s.columns > 0 && s.rows > 0) {
          fx = fx * s.columns / s.frame_w * vs.cell_width;
          fy = fy * s.rows / s.frame_h * vs.cell_height;
        } else {
          fx = fx * vs.width / s.frame_w;
          fy = fy * vs.height / s.frame_h;
        }
        // The buttons as this event has them (the live state may be ahead of the queue, and
        // a quick click would then be lost).
        if (e.type == SDL_MOUSEMOTION) {
          Uint32 b = e.motion.state;
          s.buttons = static_cast<uint8_t>(((b & SDL_BUTTON_LMASK) ? mouse_button::kLeft : 0) |
                                           ((b & SDL_BUTTON_RMASK) ? mouse_button::kRight : 0) |
                                           ((b & SDL_BUTTON_MMASK) ? mouse_button::kMiddle : 0));
        } else {
          uint8_t bit = e.button.button == SDL_BUTTON_LEFT    ? mouse_button::kLeft
                        : e.button.button == SDL_BUTTON_RIGHT  ? mouse_button::kRight
                        : e.button.button == SDL_BUTTON_MIDDLE ? mouse_button::kMiddle
                                                               : 0;
          s.buttons = static_cast<uint8_t>(e.type == SDL_MOUSEBUTTONDOWN ? (s.buttons | bit)
                                                                         : (s.buttons & ~bit));
        }
        pointer_.event(m_.hw.mouse, fx, fy, s.buttons);
        break;
      }
      case SDL_MOUSEWHEEL: {
        // A wheel step is an Up or Down key, for the list under the pointer (tam's boxes
        // follow the pointer); a wheel over the border around the picture does nothing.
        int steps = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
        update_host_pointer();
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        int ww = 1, wh = 1, rw = 1, rh = 1;
        SDL_GetWindowSize(s.window, &ww, &wh);
        SDL_GetRendererOutputSize(s.renderer, &rw, &rh);
        mx = mx * rw / ww;
        my = my * rh / wh;
        if (mx < s.dest.x || mx >= s.dest.x + s.dest.w || my < s.dest.y || my >= s.dest.y + s.dest.h) break;
        static const uint16_t up = *key_word_for_name("Up"), down = *key_word_for_name("Down");
        for (int i = 0; i < std::min(std::abs(steps), 10); ++i) keys_.key(m_.hw.keyboard, steps > 0 ? up : down);
        break;
      }
      default:
        break;
    }
  }
  update_host_pointer();
  if (repaint) {
    force_present_ = true;
    present();
  }
}

void WindowFrontend::before_poll(Hardware&, PollKind kind) {
  throw_if_stop_requested();
  if (HostClock::now() - last_pump_ >= kPumpInterval) pump_events();
  if (kind == PollKind::Mouse) pointer_.before_read(m_.hw.mouse);
  if (kind == PollKind::Keyboard) keys_.before_keyboard_poll(m_.hw.keyboard);
  present_if_due();
  update_audio();
}

void WindowFrontend::on_idle(Hardware&, bool clock_was_read) {
  throw_if_stop_requested();
  // A program that has just begun to wait has most likely just finished its picture: that
  // is shown at once, not at the next frame time.
  if (!waiting_ && !clock_was_read) last_present_ = {};
  // Only input wakes a program that waits for it without watching the clock.
  waiting_ = !clock_was_read;
  const bool key_handed = keys_.idle(m_.hw.keyboard);
  present_if_due();
  update_audio();
  if (clock_was_read) return;  // the clock itself sleeps until its next edge
  // A key just handed in is the program's to read now: no sleep before it. (A key the
  // program leaves unread is no reason to stay awake.)
  if (key_handed) return;
  // Nothing to do until the user acts: sleep in the event wait, not in a spin. The wait
  // only looks (a null event): taking the event and pushing it back would put it behind
  // whatever SDL queued meanwhile and lose the order of a key's down and up.
  if (SDL_WaitEventTimeout(nullptr, kIdleWaitMs)) {
    ++idle_wakeups_;
    pump_events();
    keys_.idle(m_.hw.keyboard);
  }
}

void WindowFrontend::on_time_wait(Hardware&) {
  throw_if_stop_requested();
  waiting_ = false;
  present_if_due();
  update_audio();
}

void WindowFrontend::on_mode_change(Hardware&) {
  waiting_ = false;
  last_present_ = {};
  force_present_ = true;
}

}  // namespace pc

// The module's entry point: the loader looks it up by this name (kWindowModuleEntry).
extern "C" pc::WindowHost* pt_make_window_frontend(pc::Machine& m, const pc::WindowOptions& options) {
  return new pc::WindowFrontend(m, options);
}
