#pragma once
// INT 17h: print a character (00h) and read the status (02h) on LPT1-LPT3 (DX = 0-2).
// The status byte: bit 7 not busy, 6 acknowledge, 5 out of paper, 4 selected,
// 3 I/O error, 0 time-out.
#include <cstdint>

namespace pc {

class Hardware;

class PrinterBios {
 public:
  explicit PrinterBios(Hardware& hw);
  uint8_t print(uint16_t port, uint8_t ch);  // 00h: AH status after the character
  uint8_t status(uint16_t port);             // 02h: AH status

 private:
  Hardware& hw_;
};

}  // namespace pc
