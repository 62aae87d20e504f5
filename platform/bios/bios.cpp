#include "platform/bios/bios.h"

#include "platform/hardware/hardware.h"

namespace pc {
Bios::Bios(Hardware& hw) : hw_(hw) {}
}  // namespace pc
