#include "viewer/core/open_failure.h"

#include "platform/dos/dos_names.h"
#include "viewer/core/exit.h"
#include "viewer/core/viewer.h"

namespace viewer {

OpenFailureReport open_failure_report(std::string_view path, uint16_t dos_error,
                                      uint8_t current_drive) {
  OpenFailureReport r;
  r.ah = dos_error == 3 ? 0x00 : 0x06;
  r.di = 0x0B;
  // A letter names a drive only with its colon ("A:PIC.GIF"); "PIC.GIF", "\PICS\PIC.GIF"
  // and "..\PIC.GIF" are all on the current drive, and the window names that one.
  if (path.size() >= 2 && path[1] == ':') {
    const char c = pc::dosname::to_upper(path[0]);
    r.al = (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c - 'A') : 0xFF;
  } else {
    r.al = current_drive;
  }
  return r;
}

doserror::RegisterSnapshot open_failure_registers(const Viewer& v, uint16_t dos_error) {
  // The registers as the failed open (3Dh) left them: the error code in AX and the carry
  // flag set, in the program's own segments. They are what the register page shows.
  doserror::RegisterSnapshot s;
  const uint16_t psp = v.process.psp_segment;
  s.ax = dos_error;
  s.ds = s.es = s.ss = s.cs = psp;
  s.sp = 0xFFFE;
  s.ip = 0x0100;
  s.flags = 0x0203;  // interrupts on, carry set
  return s;
}

void report_open_failure(Viewer& v, uint16_t dos_error) {
  const OpenFailureReport r =
      open_failure_report(v.control.switches.file_name, dos_error, v.control.startup.current_drive);
  v.decoders.error_context = FileErrorContext::None;
  // The window offers Terminate alone; its Terminate stops a running show and leaves
  // through exit_viewer, so it does not come back here.
  if (v.control.critical)
    v.control.critical->report_error_directly(r.ah, r.al, r.di, open_failure_registers(v, dos_error));
  v.control.show.state = 0;
  exit_viewer(v);
}

}  // namespace viewer
