#pragma once
// The I/O port space: routes IN and OUT to the device that decodes the port.
// A 16-bit OUT writes the low byte to the port and the high byte to port + 1, as the bus
// does (so OUT DX,AX to 3C4h sets an index and its data in one go).
#include <cstdint>

namespace pc {

class Hardware;

class IoBus {
 public:
  explicit IoBus(Hardware& hw) : hw_(hw) {}
  uint8_t in8(uint16_t port);
  void out8(uint16_t port, uint8_t value);
  uint16_t in16(uint16_t port);
  void out16(uint16_t port, uint16_t value);

 private:
  Hardware& hw_;
};

}  // namespace pc
