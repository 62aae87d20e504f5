#include "platform/hardware/io_bus.h"

#include "platform/hardware/hardware.h"

namespace pc {

namespace {
// LPT3 at 3BCh-3BEh sits inside the monochrome adapter's range, so printers are decoded first.
bool is_printer(uint16_t port) {
  return (port >= 0x378 && port <= 0x37A) || (port >= 0x278 && port <= 0x27A) ||
         (port >= 0x3BC && port <= 0x3BE);
}
}  // namespace

uint8_t IoBus::in8(uint16_t port) {
  if (is_printer(port)) {
    hw_.activity.work();
    return hw_.lpt.port_in(port);
  }
  if (port >= 0x3B0 && port <= 0x3DF) {
    // The input status registers report retrace; reading them is a look at time, not work.
    if (port != 0x3DA && port != 0x3BA) hw_.activity.work();
    return hw_.video.port_in(port);
  }
  hw_.activity.work();
  if ((port >= 0x40 && port <= 0x43) || port == 0x61) return hw_.pit.port_in(port);
  if (port == 0x70 || port == 0x71) return hw_.cmos.port_in(port);
  return 0xFF;  // nothing decodes the port: the bus floats high
}

void IoBus::out8(uint16_t port, uint8_t value) {
  hw_.activity.work();
  if (is_printer(port)) return hw_.lpt.port_out(port, value);
  if (port >= 0x3B0 && port <= 0x3DF) return hw_.video.port_out(port, value);
  if ((port >= 0x40 && port <= 0x43) || port == 0x61) return hw_.pit.port_out(port, value);
  if (port == 0x70 || port == 0x71) return hw_.cmos.port_out(port, value);
}

uint16_t IoBus::in16(uint16_t port) {
  uint8_t lo = in8(port);
  uint8_t hi = in8(static_cast<uint16_t>(port + 1));
  return static_cast<uint16_t>(lo | (hi << 8));
}

void IoBus::out16(uint16_t port, uint16_t value) {
  out8(port, static_cast<uint8_t>(value));
  out8(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

}  // namespace pc
