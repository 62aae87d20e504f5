#include "platform/hardware/pit.h"

#include "platform/hardware/hardware.h"

namespace pc {
Pit::Pit(Hardware& hw) : hw_(hw) {}
uint8_t Pit::port_in(uint16_t) { return 0; }
void Pit::port_out(uint16_t, uint8_t) {}
}  // namespace pc
