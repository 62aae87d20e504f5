#pragma once
// What a headless run leaves behind: screenshots of the scanout as PNG, text screens as
// UTF-8 with their attributes, and the speaker's tones as text.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/hardware/frame.h"
#include "platform/hardware/pit.h"

namespace pc {

// The Unicode text of one code page 437 character, as UTF-8. 00h shows as a blank, as on
// the screen; 01h-1Fh and 7Fh are the graphic characters the adapter's font draws there.
std::string cp437_to_utf8(uint8_t ch);
// The code page 437 character for a Unicode code point; empty when the code page has none.
std::optional<uint8_t> unicode_to_cp437(char32_t code_point);

// A text screen as text. The format:
//   ROWS lines of exactly COLUMNS characters each (UTF-8, trailing blanks kept);
//   the line "attributes:";
//   ROWS lines of COLUMNS two-digit upper-case hex attributes, no separators;
//   the line "cursor: ROW COLUMN shown" (or "hidden"), rows and columns from 0.
// A graphics mode gives the single line "graphics mode: no text cells".
std::string text_dump(const TextScreen& screen);
// Only the characters part of text_dump (the first ROWS lines).
std::string text_rows(const TextScreen& screen);

// Writes the frame as a PNG: 8-bit palette when it has at most 256 colours, 8-bit RGB
// otherwise. False (and nothing left behind) when it cannot.
bool write_png(const Frame& frame, const std::string& path);
// The PNG file of a frame, in memory. Empty when the frame is empty.
std::string png_bytes(const Frame& frame);
// Saves the frame as DIR/PREFIX-N.png with N the first number from `next` on that no file
// has (earlier screenshots are never replaced), and moves `next` past it. Returns the path,
// or empty when it cannot be written.
std::string save_numbered_png(const Frame& frame, const std::string& dir,
                              const std::string& prefix, int& next);

// Where a picture of a 4:3 monitor goes in an area of w x h: the largest 4:3 rectangle,
// centred.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};
Rect fit_4_3(int w, int h);
// The frame stretched to w x h with sharp pixels (each target pixel takes the source pixel
// under its centre), as the window shows it.
Frame scale_frame(const Frame& frame, int w, int h);

// Reads an 8-bit RGB or RGBA PNG back into a frame (alpha dropped). Empty on failure.
std::optional<Frame> read_png(const std::string& path);

// The tone log: one line per tone, "FREQUENCY Hz DIVISOR TICKS ticks" with the frequency
// to one decimal and the divisor in hex ("1193.2 Hz 03E8h 3 ticks").
std::string tone_log(const std::vector<Tone>& tones);

}  // namespace pc
