#pragma once
// INT 13h: reset (00h), status (01h) and read sectors (02h) on the floppy drives.
//
// A drive with a disk reads any sector of its geometry (the CMOS type): sector 1 of
// cylinder 0, head 0 is a boot sector with the BIOS parameter block of that format, the
// first sector of each FAT starts with the media byte, the rest reads as zeros; the disk's
// files themselves are served by DOS from the host directory. Answers (AH, with carry):
//   00h ok; 01h bad command (no such drive number, buffer too small); 04h sector not found
//   (outside the geometry); 40h seek failure (no drive there); 80h time-out (empty drive).
// The status of the last operation is kept at 0040:0041h, as the BIOS does.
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
  static constexpr uint16_t kSectorSize = 512;

  explicit DiskBios(Hardware& hw);
  DiskResult reset(uint8_t drive);                                        // 00h
  DiskResult last_status(uint8_t drive);                                  // 01h
  DiskResult read_sectors(uint8_t drive, uint8_t head, uint16_t cylinder, uint8_t sector,
                          uint8_t count, std::span<uint8_t> buffer);      // 02h

 private:
  DiskResult finish(uint8_t status, uint8_t count);

  Hardware& hw_;
};

}  // namespace pc
