#include "viewer/decoders/open_failure.h"

#include "viewer/control/exit.h"
#include "viewer/control/viewer.h"

namespace viewer {

OpenFailureReport open_failure_report(std::string_view path, uint16_t dos_error,
                                      uint8_t current_drive) {
  OpenFailureReport r;
  r.ah = dos_error == 3 ? 0x00 : 0x06;
  r.di = 0x0B;
  // A letter names a drive only with its colon ("A:PIC.GIF"); "PIC.GIF", "\PICS\PIC.GIF"
  // and "..\PIC.GIF" are all on the current drive.
  if (path.size() >= 2 && path[1] == ':') {
    char c = path[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    r.al = (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c - 'A') : 0xFF;
  } else {
    r.al = current_drive;
  }
  return r;
}

void report_open_failure(Viewer& v, uint16_t dos_error) {
  OpenFailureReport r =
      open_failure_report(v.control.switches.file_name, dos_error, v.control.startup.current_drive);
  (void)r;
  // The critical-error window's direct report takes r once the shared handler offers it;
  // it offers Terminate only, which stops a running show and ends the viewer.
  v.control.show.state = 0;
  v.decoders.error_context = FileErrorContext::None;
  exit_viewer(v);
}

}  // namespace viewer
