#include "platform/hardware/parallel.h"

#include "platform/hardware/hardware.h"

namespace pc {
ParallelPorts::ParallelPorts(Hardware& hw) : hw_(hw) {}
ParallelPorts::~ParallelPorts() = default;
uint8_t ParallelPorts::port_in(uint16_t) { return 0xFF; }
void ParallelPorts::port_out(uint16_t, uint8_t) {}
}  // namespace pc
