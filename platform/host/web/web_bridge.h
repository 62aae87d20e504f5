#pragma once
// The calls between the web frontend and the page's script (page/pre.js keeps their other
// ends in Module.pt). The only header with emscripten's APIs in it; web code alone
// includes it.
#include <emscripten.h>

#include <cstdint>

namespace pc::web {

// An event from the page's queue (Module.pt.events), as next_event() hands it over.
enum class EventKind : int32_t { None = 0, KeyDown = 1, KeyUp = 2, Mouse = 3, Stop = 4 };
struct Event {
  EventKind kind = EventKind::None;
  int32_t mods = 0;     // web_mod bits
  int32_t x = 0, y = 0; // the pointer on the canvas, 0-65535 across and down
  int32_t buttons = 0;  // mouse_button bits (the DOM's are the same)
  char code[32] = {};   // KeyboardEvent.code
};

// Takes the next event from the page's queue; false when there is none.
bool next_event(Event& e);
// Shows a frame on the canvas: width x height pixels of four bytes, red, green, blue and
// 255, in the canvas's own order, so the page hands the memory to it as it is. The page
// draws it at its next animation frame, or now when at_once; the pixels must stay as they
// are until the next present or draw_frame().
void present(const uint32_t* rgba, int width, int height, bool at_once);
// Draws a frame the page has not drawn yet now (before its pixels go away).
void draw_frame();
// Whether the browser has come to paint since the last present: a frame sent before then
// would replace the last one unseen, so only a frame that must show now is.
bool frame_shown();
// Sets the speaker's tone (off, or a square wave of hz).
void tone(bool on, double hz);
// What the page's title names after the program.
void subject(const char* text);
// A piece of the programs' standard output, for the page's output box.
void output(const char* text, int length);
// Hands the browser its thread back until an event comes or ms have gone by.
void wait_for_event(int ms);
// Hands the browser its thread back for as short as it takes to look at its queue.
void yield();
// Writes what changed under C:\ to the browser's storage when anything did; the page says
// so when it cannot. False on failure.
bool keep_files();
// The free room the browser's storage allows the page, in KB (0: it does not say).
uint32_t storage_free_kb();
// The clock has waited for an edge (the page notes when, for the tests that time fades).
void time_waited();
// The run is over: the program's exit code and the frontend's lines.
void ended(int exit_code, const char* message);

}  // namespace pc::web
