#pragma once
// INT 13h: reset (00h) and read sectors (02h) on the floppy drives.
#include <cstdint>
#include <span>

namespace pc {

class Hardware;

struct DiskResult {
  bool carry = false;
  uint8_t status = 0;  // AH: 0 ok, 80h time-out (no disk) ...
  uint8_t count = 0;   // AL: sectors read
};

class DiskBios {
 public:
  explicit DiskBios(Hardware& hw);
  DiskResult reset(uint8_t drive);                                        // 00h
  DiskResult read_sectors(uint8_t drive, uint8_t head, uint16_t cylinder, uint8_t sector,
                          uint8_t count, std::span<uint8_t> buffer);      // 02h

 private:
  Hardware& hw_;
};

}  // namespace pc
