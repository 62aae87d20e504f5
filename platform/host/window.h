#pragma once
// The window frontend, for people: real time, the screen scaled to a 4:3 picture with
// sharp pixels in a resizable window, the keyboard as BIOS key words (US layout, shift
// states, NumLock keypad digits, Alt and Ctrl combinations), the mouse as the driver's
// mouse (640x200 virtual pixels in text modes), the speaker through SDL audio.
//
// Keys of the window itself (never passed to the program): F11 or Alt-Enter toggles full
// screen; F12 saves the screen as NAME-N.png in the current host directory, N the first
// number no file has yet, at the 4:3 size the window shows it, and says where in one line
// on standard error and for a few seconds in the title. The title names the program and
// what it shows: the command line ("pixoram - pic.gif /u"), then the host file the viewer
// opened, by its own long name ("pixoram - Holiday Photo 1993.tif").
//
// While the program shows its mouse pointer, the host's arrow hides over the picture; a
// step of the mouse wheel over the picture is an Up or Down key.
//
// The window is a module of its own (libpt_window.so, built from platform/host/window/),
// the only part of the host that links SDL2. SDL brings some fifty display, sound and codec
// libraries with it, and loading them costs every run several milliseconds at start; so
// they are loaded only when a window is used, and a headless or terminal run never maps
// them. The module takes the machine's code from the executable that loads it (the
// executables export their symbols for it), so both share one copy of the machine.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/frontend.h"

namespace pc {

class Machine;

struct WindowOptions {
  std::string title = "PC";            // the program's name; the subject follows it
  std::string shot_prefix = "screen";  // F12 files: PREFIX-N.png, N the next free number
  std::string shot_dir = ".";          // where F12 files go
  bool audio = true;
  bool fullscreen = false;
  int width = 960;  // initial window size
  int height = 720;
};

// What host_main needs of a window frontend; the module's class implements it.
class WindowHost : public Frontend {};

// True when a display server is named in the environment ($DISPLAY or $WAYLAND_DISPLAY).
bool display_available();

// The module's file name and its entry point, looked up by name after loading:
//   extern "C" WindowHost* pt_make_window_frontend(Machine&, const WindowOptions&);
// It returns a new frontend that the caller owns.
inline constexpr const char* kWindowModuleFile = "libpt_window.so";
inline constexpr const char* kWindowModuleEntry = "pt_make_window_frontend";
using MakeWindowFrontend = WindowHost* (*)(Machine&, const WindowOptions&);

// Where the module is looked for, in order: next to the executable, in ../lib from there
// (the build tree's layout), then in ../lib/pixoram (where `make install` puts it, out of
// the way of the shared libraries).
std::vector<std::string> window_module_paths();

// Loads the module from the first of paths that loads and makes a frontend. On failure
// returns null and sets error to one line, "cannot load the window frontend: REASON". The
// module stays loaded for the rest of the process: SDL leaves threads and exit handlers
// behind that must not lose their code.
std::unique_ptr<WindowHost> load_window_frontend(const std::vector<std::string>& paths,
                                                 Machine& m, const WindowOptions& options,
                                                 std::string& error);

}  // namespace pc
