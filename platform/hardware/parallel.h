#pragma once
// Parallel printer ports LPT1-LPT3 at 378h, 278h and 3BCh, each attached to a host file
// (appended), a host command (its standard input, started when the first byte is printed
// and closed when the machine ends) or nothing, with a printer that can be ready, out of
// paper, busy, not ready (off line or switched off) or absent (no port at all).
//
// The registers are those of a standard port: data (base), status (base+1) and control
// (base+2). A byte is printed when the program raises STROBE (control bit 0) while the
// printer is ready. What the status register reads in each state:
//
//   state      status   BIOS status (INT 17h 02h)   INT 17h 00h after a character
//   ready       D8h      90h  not busy, selected      10h  selected, busy taking the byte
//   paper out   70h      38h  paper out, error        39h  the same and time-out
//   busy        58h      10h  selected, busy          11h  selected, time-out
//   not ready   40h      08h  I/O error               09h  I/O error, time-out
//   absent      FFh      (no port in the BIOS table: 08h I/O error, nothing printed)
//
// Right after a byte is taken the printer reads busy once, so the BIOS's status after a
// character is 10h on a ready printer. When the host file cannot be opened or written, or
// the command ends early, the port goes not ready (and error() says why) until its state
// or attachment is set again: the program sees a printer fault, never lost output reported
// as printed. A byte sent to a command counts as taken only once the command has read it
// from the pipe, so a command that stops reading (head -c N) faults on the first byte it
// leaves unread; one that reads nothing for two seconds of real time faults as well.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/hardware/config.h"

namespace pc {

class Hardware;

class ParallelPorts {
 public:
  static constexpr std::array<uint16_t, 3> kBase{0x378, 0x278, 0x3BC};

  explicit ParallelPorts(Hardware& hw);
  ~ParallelPorts();
  ParallelPorts(const ParallelPorts&) = delete;
  ParallelPorts& operator=(const ParallelPorts&) = delete;
  uint8_t port_in(uint16_t port);
  void port_out(uint16_t port, uint8_t value);

  // lpt is 0-2 for LPT1-LPT3; out-of-range numbers read as absent and ignore setters.
  PrinterState state(int lpt) const;
  // Changes what the printer reports, at any time (a test switches a printer back on
  // between two Retry presses). Clears a host fault.
  void set_state(int lpt, PrinterState s);
  void attach_file(int lpt, const std::string& path);
  void attach_command(int lpt, const std::string& command);
  void detach(int lpt);
  bool present(int lpt) const { return state(lpt) != PrinterState::Absent; }
  int count_present() const;
  // Every byte the printer took, whatever it is attached to.
  const std::string& output(int lpt) const;
  // Why the host side failed, empty when it did not.
  const std::string& error(int lpt) const;
  // The status register as the port reads it (no side effect).
  uint8_t status_register(int lpt) const;

 private:
  struct Port {
    PrinterState state = PrinterState::Ready;
    std::string file, command;
    int fd = -1;
    FILE* pipe = nullptr;
    bool fault = false;
    std::string error;
    std::string output;
    uint8_t data = 0;
    uint8_t control = 0x0C;  // INIT# high, SELECT IN
    bool just_took_byte = false;
  };
  void close_sink(Port& p);
  void take_byte(Port& p);
  bool write_host(Port& p, uint8_t byte);
  void update_bios_table();

  Hardware& hw_;
  std::array<Port, 3> ports_;
  std::string empty_;
};

}  // namespace pc
