#pragma once
// The system BIOS services other than video, disk and printer: INT 11h (equipment),
// INT 15h C0h (configuration table), INT 16h (keyboard), INT 1Ah (clock).
//
// The keyboard and clock services are the machine's input and time polls: they tell the
// hardware when a program looks (so virtual time and idle points work, see
// platform/hardware/activity.h). Every other call counts as work.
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
  // Where INT 15h C0h's table lives in the ROM: F000:E6F5, as on the AT.
  static constexpr uint16_t kConfigSegment = 0xF000;
  static constexpr uint16_t kConfigOffset = 0xE6F5;
  static constexpr uint8_t kModel = 0xFC;  // AT class

  // Writes the power-on state it owns into memory: the equipment word at 0040:0010h, the
  // memory size at 0040:0013h and the configuration table in the ROM.
  explicit Bios(Hardware& hw);

  // INT 11h. config.equipment_word when the profile gives one; otherwise derived: bit 0
  // floppies present, bits 6-7 their count minus one, bit 2 pointing device (mouse),
  // bits 4-5 initial video mode (10b colour 80x25, 11b monochrome), bits 14-15 printers.
  uint16_t equipment();
  static uint16_t derived_equipment(const Hardware& hw);
  SystemConfig system_config();            // INT 15h, AH=C0h
  uint16_t read_key();                     // INT 16h 00h: waits for a key word
  std::optional<uint16_t> peek_key();      // INT 16h 01h: the waiting key, not removed
  uint8_t shift_flags();                   // INT 16h 02h
  TickCount read_ticks();                  // INT 1Ah 00h

 private:
  void write_config_table();

  Hardware& hw_;
};

}  // namespace pc
