#include "platform/host/web/web_bridge.h"

#include <emscripten.h>

#include <cerrno>
#include <cstring>
#include <ctime>

// The other ends of these calls are in page/pre.js (Module.pt).

EM_JS(int, pt_js_next_event, (int32_t * out, char* code, int cap), {
  const e = Module.pt.events.shift();
  if (!e) return 0;
  HEAP32[(out >> 2) + 0] = e.kind;
  HEAP32[(out >> 2) + 1] = e.mods | 0;
  HEAP32[(out >> 2) + 2] = e.x | 0;
  HEAP32[(out >> 2) + 3] = e.y | 0;
  HEAP32[(out >> 2) + 4] = e.buttons | 0;
  stringToUTF8(e.code || "", code, cap);
  return 1;
});

EM_JS(void, pt_js_present, (const uint32_t* rgba, int width, int height, int at_once), {
  Module.pt.present(rgba, width, height, !!at_once);
});

EM_JS(void, pt_js_draw_frame, (), { Module.pt.drawFrame(); });

EM_JS(int, pt_js_frame_shown, (), { return Module.pt.frameShown() ? 1 : 0; });

EM_JS(void, pt_js_tone, (int on, double hz), { Module.pt.tone(on, hz); });

EM_JS(void, pt_js_subject, (const char* text), { Module.pt.subject(UTF8ToString(text)); });

EM_JS(void, pt_js_output, (const char* text, int length), {
  Module.pt.output(HEAPU8.slice(text, text + length));
});

EM_ASYNC_JS(void, pt_js_wait_for_event, (int ms), { await Module.pt.waitForEvent(ms); });

EM_ASYNC_JS(void, pt_js_yield, (), { await Module.pt.yieldToPage(); });

EM_ASYNC_JS(void, pt_js_sleep_ms, (double ms), {
  await new Promise(resolve => setTimeout(resolve, ms));
});

// The time the clock spent waiting, for the benchmark (the headless run it is held against
// waits in virtual time, which costs nothing).
EM_JS(void, pt_js_slept, (double from, double to), {
  if (Module.pt.sleeps) Module.pt.sleeps.push([from, to]);
});

EM_JS(int, pt_js_files_changed, (), { return Module.pt.filesChanged() ? 1 : 0; });

EM_ASYNC_JS(int, pt_js_keep_files, (), { return await Module.pt.keepFiles(); });

EM_JS(double, pt_js_storage_free_kb, (), { return Module.pt.storageFreeKb || 0; });

EM_JS(void, pt_js_time_waited, (), {
  if (Module.pt.waits) Module.pt.waits.push(performance.now());
});

EM_JS(void, pt_js_ended, (int exit_code, const char* message), {
  Module.pt.ended(exit_code, UTF8ToString(message));
});

namespace pc::web {

bool next_event(Event& e) {
  int32_t v[5] = {};
  if (!pt_js_next_event(v, e.code, sizeof e.code)) return false;
  e.kind = static_cast<EventKind>(v[0]);
  e.mods = v[1];
  e.x = v[2];
  e.y = v[3];
  e.buttons = v[4];
  return true;
}

void present(const uint32_t* rgba, int width, int height, bool at_once) {
  pt_js_present(rgba, width, height, at_once ? 1 : 0);
}
void draw_frame() { pt_js_draw_frame(); }
bool frame_shown() { return pt_js_frame_shown() != 0; }
void tone(bool on, double hz) { pt_js_tone(on ? 1 : 0, hz); }
void subject(const char* text) { pt_js_subject(text); }
void output(const char* text, int length) { pt_js_output(text, length); }
void wait_for_event(int ms) { pt_js_wait_for_event(ms); }
void yield() { pt_js_yield(); }
bool keep_files() {
  // Most idle points find nothing changed: they cost no trip through the page.
  if (!pt_js_files_changed()) return true;
  return pt_js_keep_files() != 0;
}
uint32_t storage_free_kb() {
  const double kb = pt_js_storage_free_kb();
  return kb <= 0 ? 0 : kb >= 4e9 ? 4'000'000'000u : static_cast<uint32_t>(kb);
}
void time_waited() { pt_js_time_waited(); }
void ended(int exit_code, const char* message) { pt_js_ended(exit_code, message); }

}  // namespace pc::web

// The machine's clock sleeps in real time until its next edge (std::this_thread::sleep_for,
// which comes here). The C library's own sleep would spin the page's only thread; this one
// hands the thread to the browser with a timer and keeps only the last moment to itself. A
// timer that fires late costs nothing but that lateness: a read of the clock that waited
// sees the edge it waited for (clock.h).
extern "C" int nanosleep(const struct timespec* req, struct timespec* rem) {
  if (!req || req->tv_nsec < 0 || req->tv_nsec >= 1'000'000'000 || req->tv_sec < 0) {
    errno = EINVAL;
    return -1;
  }
  constexpr double kSpinMs = 1.0;
  const double start = emscripten_get_now();
  const double until = start + static_cast<double>(req->tv_sec) * 1e3 + static_cast<double>(req->tv_nsec) / 1e6;
  if (until - start > 2 * kSpinMs) pt_js_sleep_ms(until - start - kSpinMs);
  while (emscripten_get_now() < until) {
  }
  pt_js_slept(start, emscripten_get_now());
  if (rem) *rem = timespec{};
  return 0;
}
