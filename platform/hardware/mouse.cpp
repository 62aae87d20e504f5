#include "platform/hardware/mouse.h"

#include "platform/hardware/hardware.h"

namespace pc {
Mouse::Mouse(Hardware& hw) : hw_(hw) {}
}  // namespace pc
