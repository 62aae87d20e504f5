/*
 * Holds the state of the two floppy drives, copied from the configuration at start and then
 * changed by inserting and ejecting disks. Queries go through drive(), which gives null for
 * numbers other than 0 and 1, so a bad number reads as an absent drive. Inserting or ejecting
 * raises a counter by which a caller can notice a swap.
 */
#include "platform/hardware/floppy.h"

#include "platform/hardware/hardware.h"

namespace pc {

FloppyGeometry FloppyGeometry::for_type(uint8_t cmos_type) {
  // Types without a case, 0 among them, keep these defaults, so geometry() of an absent drive
  // answers 1.44 MB.
  FloppyGeometry g;  // 1.44 MB
  switch (cmos_type) {
    case 1: g = {40, 2, 9, 0xFD, 2, 112, 2}; break;    // 360 KB
    case 2: g = {80, 2, 15, 0xF9, 1, 224, 7}; break;   // 1.2 MB
    case 3: g = {80, 2, 9, 0xF9, 2, 112, 3}; break;    // 720 KB
    case 5:
    case 6: g = {80, 2, 36, 0xF0, 2, 240, 9}; break;   // 2.88 MB
    default: break;
  }
  return g;
}

FloppyDrives::FloppyDrives(Hardware& hw) : hw_(hw) {
  for (size_t i = 0; i < 2; ++i) {
    const FloppyConfig& c = hw_.config.floppies[i];
    drives_[i].present = c.present;
    drives_[i].disk_in = c.present && c.disk_in;
    drives_[i].host_dir = c.host_dir;
    drives_[i].write_protected = c.write_protected;
    drives_[i].cmos_type = c.cmos_type;
  }
}

const FloppyDrives::Drive* FloppyDrives::drive(int d) const {
  return d == 0 || d == 1 ? &drives_[static_cast<size_t>(d)] : nullptr;
}

bool FloppyDrives::present(int d) const {
  const Drive* x = drive(d);
  return x && x->present;
}

bool FloppyDrives::disk_in(int d) const {
  const Drive* x = drive(d);
  return x && x->present && x->disk_in;
}

// The reference is to the drive's own string, so a later insert or eject changes what the caller
// sees; copy it to keep it.
const std::string& FloppyDrives::host_dir(int d) const {
  return disk_in(d) ? drive(d)->host_dir : empty_;
}

bool FloppyDrives::write_protected(int d) const {
  return disk_in(d) && drive(d)->write_protected;
}

uint8_t FloppyDrives::cmos_type(int d) const { return present(d) ? drive(d)->cmos_type : 0; }

FloppyGeometry FloppyDrives::geometry(int d) const {
  return FloppyGeometry::for_type(cmos_type(d));
}

int FloppyDrives::count_present() const { return present(0) + present(1); }

void FloppyDrives::insert(int d, const std::string& host_dir, bool write_protected) {
  if (!present(d)) return;
  Drive& x = drives_[static_cast<size_t>(d)];
  x.disk_in = true;
  x.host_dir = host_dir;
  x.write_protected = write_protected;
  ++x.changes;
}

// The write_protected flag stays behind, but its query answers false without a disk and insert()
// overwrites it.
void FloppyDrives::eject(int d) {
  if (!present(d)) return;
  Drive& x = drives_[static_cast<size_t>(d)];
  x.disk_in = false;
  x.host_dir.clear();
  ++x.changes;
}

void FloppyDrives::set_write_protected(int d, bool on) {
  if (!present(d)) return;
  drives_[static_cast<size_t>(d)].write_protected = on;
}

uint32_t FloppyDrives::changes(int d) const {
  const Drive* x = drive(d);
  return x ? x->changes : 0;
}

}  // namespace pc
