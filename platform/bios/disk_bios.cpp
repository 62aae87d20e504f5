#include "platform/bios/disk_bios.h"

#include <algorithm>
#include <cstring>

#include "platform/hardware/hardware.h"

namespace pc {

namespace {
constexpr uint16_t kBdaDiskStatus = 0x41;

void put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// A formatted disk's boot sector: jump, OEM name, the parameter block of the format, a
// boot stub that only says it cannot boot, and the 55AAh signature.
void boot_sector(const FloppyGeometry& g, uint8_t* s) {
  std::memset(s, 0, DiskBios::kSectorSize);
  s[0] = 0xEB;
  s[1] = 0x3C;
  s[2] = 0x90;
  std::memcpy(s + 3, "PCMACH  ", 8);
  put16(s + 11, DiskBios::kSectorSize);
  s[13] = g.sectors_per_cluster;
  put16(s + 14, 1);  // reserved sectors
  s[16] = 2;         // FATs
  put16(s + 17, g.root_entries);
  put16(s + 19, static_cast<uint16_t>(g.total_sectors()));
  s[21] = g.media;
  put16(s + 22, g.sectors_per_fat);
  put16(s + 24, g.sectors);
  put16(s + 26, g.heads);
  s[36] = 0x00;  // drive number
  s[38] = 0x29;  // extended boot signature
  put16(s + 39, 0x1993);
  std::memcpy(s + 43, "NO NAME    ", 11);
  std::memcpy(s + 54, "FAT12   ", 8);
  static constexpr char kMessage[] = "Non-System disk\r\n";
  std::memcpy(s + 62, kMessage, sizeof kMessage - 1);
  s[510] = 0x55;
  s[511] = 0xAA;
}
}  // namespace

DiskBios::DiskBios(Hardware& hw) : hw_(hw) {}

DiskResult DiskBios::finish(uint8_t status, uint8_t count) {
  hw_.mem.set_bda8(kBdaDiskStatus, status);
  return DiskResult{status != 0, status, count};
}

DiskResult DiskBios::reset(uint8_t drive) {
  hw_.activity.work();
  if (drive > 1) return finish(0x01, 0);
  // Resetting the controller needs no disk; a drive that is not there does not answer.
  if (!hw_.floppy.present(drive)) return finish(0x80, 0);
  return finish(0x00, 0);
}

DiskResult DiskBios::last_status(uint8_t drive) {
  hw_.activity.work();
  (void)drive;
  uint8_t s = hw_.mem.bda8(kBdaDiskStatus);
  return DiskResult{s != 0, s, 0};
}

DiskResult DiskBios::read_sectors(uint8_t drive, uint8_t head, uint16_t cylinder,
                                  uint8_t sector, uint8_t count, std::span<uint8_t> buffer) {
  hw_.activity.work();
  if (drive > 1 || count == 0 || buffer.size() < size_t{count} * kSectorSize)
    return finish(0x01, 0);
  if (!hw_.floppy.present(drive)) return finish(0x40, 0);
  if (!hw_.floppy.disk_in(drive)) return finish(0x80, 0);
  FloppyGeometry g = hw_.floppy.geometry(drive);
  if (cylinder >= g.cylinders || head >= g.heads || sector == 0 || sector > g.sectors)
    return finish(0x04, 0);
  // Reads go on over the track's sectors; a read past the end of the track stops there.
  uint8_t done = 0;
  for (; done < count; ++done) {
    unsigned s = sector + done;
    if (s > g.sectors) break;
    uint8_t* out = buffer.data() + size_t{done} * kSectorSize;
    uint32_t lba = (uint32_t{cylinder} * g.heads + head) * g.sectors + (s - 1);
    std::memset(out, 0, kSectorSize);
    if (lba == 0) {
      boot_sector(g, out);
    } else if (lba == 1 || lba == 1u + g.sectors_per_fat) {
      out[0] = g.media;
      out[1] = 0xFF;
      out[2] = 0xFF;
    }
  }
  if (done < count) return finish(0x04, done);
  return finish(0x00, done);
}

}  // namespace pc
