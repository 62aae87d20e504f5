#pragma once
// CMOS RAM behind ports 70h (index; bit 7 masks NMI) and 71h (data): 64 bytes as an AT
// BIOS leaves them. Register 10h holds the floppy drive types, drive A: in the high nibble
// and B: in the low one (0 for no drive, 1 360 KB, 2 1.2 MB, 3 720 KB, 4 1.44 MB ...).
// The clock registers 00h-09h read the time of day of the BIOS tick count, in BCD.
#include <array>
#include <cstdint>

namespace pc {

class Hardware;

class Cmos {
 public:
  explicit Cmos(Hardware& hw);
  uint8_t port_in(uint16_t port);
  void port_out(uint16_t port, uint8_t value);
  // Direct access for the BIOS and tests (no port traffic).
  uint8_t read(uint8_t reg);
  void write(uint8_t reg, uint8_t value);

 private:
  void update_checksum();

  Hardware& hw_;
  std::array<uint8_t, 64> ram_{};
  uint8_t index_ = 0;
};

}  // namespace pc
