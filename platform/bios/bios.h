#pragma once
// The system BIOS services other than video, disk and printer: INT 11h (equipment),
// INT 15h C0h (configuration table), INT 16h (keyboard), INT 1Ah (clock).
#include <cstdint>
#include <optional>

namespace pc {

class Hardware;

struct SystemConfig {
  bool carry = true;   // set: not supported
  uint8_t ah = 0x86;
  uint32_t table = 0;  // ES:BX as a linear address
};

struct TickCount {
  uint32_t ticks = 0;     // CX:DX
  uint8_t midnight = 0;   // AL: non-zero when midnight passed since the last read
};

class Bios {
 public:
  explicit Bios(Hardware& hw);

  uint16_t equipment();                    // INT 11h
  SystemConfig system_config();            // INT 15h, AH=C0h
  uint16_t read_key();                     // INT 16h 00h: waits for a key word
  std::optional<uint16_t> peek_key();      // INT 16h 01h: the waiting key, not removed
  uint8_t shift_flags();                   // INT 16h 02h
  TickCount read_ticks();                  // INT 1Ah 00h

 private:
  Hardware& hw_;
};

}  // namespace pc
