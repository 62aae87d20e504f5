#pragma once
// CMOS RAM behind ports 70h and 71h (register 10h: floppy drive types).
#include <cstdint>

namespace pc {

class Hardware;

class Cmos {
 public:
  explicit Cmos(Hardware& hw);
  uint8_t port_in(uint16_t port);
  void port_out(uint16_t port, uint8_t value);

 private:
  Hardware& hw_;
};

}  // namespace pc
