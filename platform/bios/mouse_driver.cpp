#include "platform/bios/mouse_driver.h"

#include "platform/hardware/hardware.h"

namespace pc {
MouseDriver::MouseDriver(Hardware& hw) : hw_(hw) {}
}  // namespace pc
