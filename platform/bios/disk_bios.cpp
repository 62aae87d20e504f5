#include "platform/bios/disk_bios.h"

#include "platform/hardware/hardware.h"

namespace pc {
DiskBios::DiskBios(Hardware& hw) : hw_(hw) {}
}  // namespace pc
