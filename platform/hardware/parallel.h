#pragma once
// Parallel printer ports LPT1-LPT3, each attached to a host file, a host command or
// nothing, with a status that can be set to paper out, busy or not ready.
#include <cstdint>

namespace pc {

class Hardware;

class ParallelPorts {
 public:
  explicit ParallelPorts(Hardware& hw);
  ~ParallelPorts();
  ParallelPorts(const ParallelPorts&) = delete;
  ParallelPorts& operator=(const ParallelPorts&) = delete;
  uint8_t port_in(uint16_t port);
  void port_out(uint16_t port, uint8_t value);

 private:
  Hardware& hw_;
};

}  // namespace pc
