#pragma once
// The direct report of a picture file that cannot be opened: the critical-error screen as
// a read fault (files area for "file not found", DOS area for "path not found") on the
// drive the path names, offering Terminate only; then the viewer ends.
#include <cstdint>
#include <string_view>

#include "shared/doserror/critical.h"

namespace viewer {

struct Viewer;

// What the report hands the critical-error screen, prepared the way DOS prepares INT 24h.
struct OpenFailureReport {
  uint8_t ah = 0;    // 06h: read, files area; 00h: read, DOS area
  uint8_t al = 0;    // drive (0 = A:), FFh when the path names none
  uint16_t di = 0x0B;  // read fault
};

OpenFailureReport open_failure_report(std::string_view path, uint16_t dos_error,
                                      uint8_t current_drive);

// The registers shown on the window's register page for a failed open.
doserror::RegisterSnapshot open_failure_registers(const Viewer& v, uint16_t dos_error);

[[noreturn]] void report_open_failure(Viewer& v, uint16_t dos_error);

}  // namespace viewer
