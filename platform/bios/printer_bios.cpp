#include "platform/bios/printer_bios.h"

#include "platform/hardware/hardware.h"

namespace pc {

namespace {
constexpr uint16_t kBdaPrinterBase = 0x08;
constexpr uint8_t kNoPort = 0x08;
}  // namespace

PrinterBios::PrinterBios(Hardware& hw) : hw_(hw) {}

uint16_t PrinterBios::base(uint16_t port) const {
  if (port > 2) return 0;
  return hw_.mem.bda16(static_cast<uint16_t>(kBdaPrinterBase + 2 * port));
}

// The BIOS drives the port's registers itself rather than through the I/O bus: the bus
// decodes 3B0h-3DFh for the video adapter first, which would hide LPT3 at 3BCh.
uint8_t PrinterBios::read_status(uint16_t b) {
  // The port's ACK# and ERROR# lines are active low; the BIOS turns them round.
  return static_cast<uint8_t>((hw_.lpt.port_in(static_cast<uint16_t>(b + 1)) & 0xF8) ^ 0x48);
}

uint8_t PrinterBios::print(uint16_t port, uint8_t ch) {
  hw_.activity.work();
  uint16_t b = base(port);
  if (b == 0) return kNoPort;
  // The BIOS waits for the printer to stop being busy before it sends; one that stays busy
  // times out and gets nothing.
  uint8_t s = read_status(b);
  if (!(s & 0x80)) return static_cast<uint8_t>(s | 0x01);
  hw_.lpt.port_out(b, ch);
  uint8_t control = hw_.lpt.port_in(static_cast<uint16_t>(b + 2));
  hw_.lpt.port_out(static_cast<uint16_t>(b + 2), static_cast<uint8_t>((control & 0x1E) | 0x01));
  hw_.lpt.port_out(static_cast<uint16_t>(b + 2), static_cast<uint8_t>(control & 0x1E));
  return read_status(b);
}

uint8_t PrinterBios::status(uint16_t port) {
  hw_.activity.work();
  uint16_t b = base(port);
  if (b == 0) return kNoPort;
  return read_status(b);
}

uint8_t PrinterBios::initialize(uint16_t port) {
  hw_.activity.work();
  uint16_t b = base(port);
  if (b == 0) return kNoPort;
  // Pulse INIT# low, then leave the printer selected.
  hw_.lpt.port_out(static_cast<uint16_t>(b + 2), 0x08);
  hw_.lpt.port_out(static_cast<uint16_t>(b + 2), 0x0C);
  return read_status(b);
}

}  // namespace pc
