#pragma once
// Input scripts: what a headless run types, clicks and photographs, one event per line.
//
//   key NAME          a key (Esc, Enter, F1, Alt-X, Ctrl-C, Shift-Tab, Keypad5, a, A, 7 ...)
//   now key NAME      the same, but put in at the next keyboard poll even while busy (a
//                     keyboard flush that takes it does not count; see headless.h)
//   type TEXT         every character of TEXT as a key, one per idle point
//   mouse X Y [B]     move to X,Y (text cells in text modes, pixels in graphics modes) with
//                     buttons B: left, right, both or none (the default)
//   ticks N           let N clock ticks pass before the next event
//   shot FILE         save the screen: FILE.png the scanout, FILE.txt the text cells
//
// Blank lines and lines starting with '#' are ignored. Every event but "now key" waits for
// the program's next idle point (it polls input, finds nothing, and polls again).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct ScriptEvent {
  enum class Kind : uint8_t { Key, Mouse, Ticks, Shot };
  Kind kind = Kind::Key;
  int line = 0;       // 1-based line of the script, for messages
  bool now = false;   // Key only: applied at the next keyboard poll, idle or not
  uint16_t key_word = 0;
  int x = 0;
  int y = 0;
  uint8_t buttons = 0;  // bit 0 left, bit 1 right
  uint32_t ticks = 0;
  std::string path;
};

// Parses a whole script. Throws std::invalid_argument("line N: ...") on the first bad line.
std::vector<ScriptEvent> parse_script(std::string_view text);

}  // namespace pc
