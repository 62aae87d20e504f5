#pragma once
// INT 17h: print a character (00h) and read the status (02h) on LPT1-LPT3 (DX = 0-2).
// The status byte: bit 7 not busy, 6 acknowledge, 5 out of paper, 4 selected,
// 3 I/O error, 0 time-out. The BIOS finds the port in its table at 0040:0008h and works
// the port's registers (see platform/hardware/parallel.h for the values each printer
// state gives). A printer number without a port answers 08h (I/O error) and prints nothing.
#include <cstdint>

namespace pc {

class Hardware;

class PrinterBios {
 public:
  explicit PrinterBios(Hardware& hw);
  uint8_t print(uint16_t port, uint8_t ch);  // 00h: AH status after the character
  uint8_t status(uint16_t port);             // 02h: AH status
  uint8_t initialize(uint16_t port);         // 01h: AH status

 private:
  uint16_t base(uint16_t port) const;
  uint8_t read_status(uint16_t base);

  Hardware& hw_;
};

}  // namespace pc
