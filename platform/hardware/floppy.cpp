#include "platform/hardware/floppy.h"

#include "platform/hardware/hardware.h"

namespace pc {
FloppyDrives::FloppyDrives(Hardware& hw) : hw_(hw) {}
}  // namespace pc
