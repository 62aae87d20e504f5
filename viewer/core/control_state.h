#pragma once
// Records of the viewer's control subsystem for one run: the switches of the command line,
// what start-up found, the slide show, and the run-wide flags.
#include <cstdint>
#include <memory>
#include <string>

#include "shared/doserror/critical.h"
#include "viewer/core/fatal_error.h"
#include "shared/ui/toolkit.h"

namespace viewer {

// Every switch of the command line. All values are 0 at program start, which is every
// switch's default; the parser clamps numbers to the ranges noted here.
struct ViewerSwitches {
  // Picture path and name, or a wildcard: at most kMaxFileName characters (the DOS-era
  // buffer was 100 bytes with its terminating zero).
  static constexpr std::size_t kMaxFileName = 99;
  std::string file_name;
  uint8_t centre = 0;            // /c
  uint8_t scroll_on = 0;         // /s: palette on before decoding, no fade-in
  uint8_t hide_prompt = 0;       // /d: leave the picture on the screen at the end
  uint16_t position_x = 0;       // /pX:Y, 0-1024
  uint16_t position_y = 0;       //        0-768
  uint8_t reduce = 0;            // /a, /aX:Y
  uint16_t reduce_x = 0;         // 0-1300
  uint16_t reduce_y = 0;         // 0-1300
  uint8_t fade_up = 0;           // /u, /uN
  uint16_t fade_up_count = 0;    // 0-40 (shutters; 1-6 also the 24-bit component order)
  uint8_t no_beep = 0;           // /x
  uint8_t palette_adjust = 0;    // /b
  uint8_t fade_down = 0;         // /f, /fN
  uint16_t fade_down_count = 0;  // 0-40
  uint8_t show_header = 0;       // /h: 1; the decoders use 2 and 3 for their own progress
  uint8_t mode_test = 0;         // /v
  uint8_t vesa_info = 0;         // /m
  uint16_t mode_request = 0;     // /rN, 0-38 (0: choose automatically)
  uint8_t timed = 0;             // /t, /tN
  uint16_t delay_seconds = 0;    // 0-999 as parsed; start-up makes 0 into 1

  bool operator==(const ViewerSwitches&) const = default;
};

// The text screen as the viewer found it, put back when it leaves.
struct StartupState {
  uint8_t dos_major = 0;
  uint8_t initial_mode = 0;
  uint16_t cursor_shape = 0;        // 0: no shape recorded
  uint8_t rows_minus_one = 24;
  uint8_t char_height = 16;
  uint8_t current_drive = 0;        // 0 = A:
  uint8_t ega_only = 0;             // an EGA, not a VGA: VGA-only modes are refused
  uint8_t forty_column = 0;         // started on a 40x25 colour screen: leave through DOS
};

// The four bytes at 0040:00FBh that outlive a run, so that a batch of runs with /d still
// gets the text screen of before the first run back at the end.
struct ViewerStash {
  static constexpr uint16_t kOffset = 0x00FB;  // in segment 0040h
  static constexpr uint8_t kValid = 0x5A;
  uint8_t marker = 0;
  uint8_t rows_minus_one = 0;
  uint8_t char_height = 0;
  uint8_t initial_mode = 0;
};

// The wildcard slide show.
struct ShowState {
  uint16_t state = 0;       // 0 no show running, 1 running
  std::string spec;         // the copy of file_name made at start-up
  bool entered = false;     // the first picture has been found: later advances re-enter
  // The command-line values put back before every picture.
  bool recorded = false;
  uint16_t mode_request = 0;
  uint8_t reduce = 0;
  uint8_t show_header = 0;
  uint16_t delay_seconds = 0;
  uint8_t fade_up = 0;
  uint16_t position_y = 0;
  uint16_t position_x = 0;
};

struct ControlState {
  ViewerSwitches switches;
  StartupState startup;
  ShowState show;
  FatalError error = FatalError::NoMoreFiles;  // the error being shown
  bool picture_shown = false;   // a picture has been decoded and shown in this run
  uint8_t help_page = 1;
  // Set by beep's callers before the tone (kept as the run's last tone).
  uint16_t beep_divisor = 0;
  uint8_t beep_ticks = 0;
  // The text-box toolkit (viewer copy) and the critical-error window built on it; made at
  // start-up, before the first DOS call that can meet a disk error. The picture reader sets
  // the window's context flags around its file accesses.
  std::unique_ptr<ui::Toolkit> toolkit;
  std::unique_ptr<doserror::CriticalErrorWindow> critical;
};

}  // namespace viewer
