#pragma once
// Floppy drives A: (0) and B: (1): present or absent, empty or with a disk whose contents
// are a host directory, write-protected or not. DOS reads this to decide "not ready" and
// "write protected"; the disk BIOS to answer sector reads. Tests insert and eject disks
// while a program runs (between two Retry presses).
#include <array>
#include <cstdint>
#include <string>

namespace pc {

class Hardware;

// Geometry of a drive type (the CMOS type nibble).
struct FloppyGeometry {
  uint16_t cylinders = 80;
  uint8_t heads = 2;
  uint8_t sectors = 18;
  uint8_t media = 0xF0;          // media descriptor byte
  uint8_t sectors_per_cluster = 1;
  uint16_t root_entries = 224;
  uint16_t sectors_per_fat = 9;
  uint32_t total_sectors() const { return uint32_t{cylinders} * heads * sectors; }
  static FloppyGeometry for_type(uint8_t cmos_type);
};

class FloppyDrives {
 public:
  explicit FloppyDrives(Hardware& hw);

  // d: 0 = A:, 1 = B:; other numbers are absent drives.
  bool present(int d) const;
  bool disk_in(int d) const;
  const std::string& host_dir(int d) const;
  bool write_protected(int d) const;
  uint8_t cmos_type(int d) const;
  FloppyGeometry geometry(int d) const;
  int count_present() const;

  // Puts a disk into a present drive (no effect on an absent one).
  void insert(int d, const std::string& host_dir, bool write_protected = false);
  void eject(int d);
  void set_write_protected(int d, bool on);
  // Bumped on every insert or eject, so DOS can notice a changed disk.
  uint32_t changes(int d) const;

 private:
  struct Drive {
    bool present = false;
    bool disk_in = false;
    std::string host_dir;
    bool write_protected = false;
    uint8_t cmos_type = 4;
    uint32_t changes = 0;
  };
  const Drive* drive(int d) const;

  Hardware& hw_;
  std::array<Drive, 2> drives_;
  std::string empty_;
};

}  // namespace pc
