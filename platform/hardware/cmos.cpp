#include "platform/hardware/cmos.h"

#include "platform/hardware/hardware.h"

namespace pc {
Cmos::Cmos(Hardware& hw) : hw_(hw) {}
}  // namespace pc
namespace pc {
uint8_t Cmos::port_in(uint16_t) { return 0; }
void Cmos::port_out(uint16_t, uint8_t) {}
}  // namespace pc
