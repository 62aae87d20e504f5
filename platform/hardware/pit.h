#pragma once
// Programmable interval timer channel 2 and the speaker gate (ports 42h, 43h, 61h).
// Every tone is logged with its frequency and length, so tests can hear what a program
// played; a frontend with audio also plays it.
#include <cstdint>
#include <vector>

namespace pc {

class Hardware;

struct Tone {
  uint16_t divisor = 0;
  double frequency_hz = 0;
  int64_t start_ns = 0;
  int64_t duration_ns = 0;
  // Length in whole BIOS ticks (rounded), the unit the programs count in.
  uint32_t ticks = 0;
};

class Pit {
 public:
  explicit Pit(Hardware& hw);
  uint8_t port_in(uint16_t port);
  void port_out(uint16_t port, uint8_t value);
  const std::vector<Tone>& tones() const { return tones_; }
  void clear_tones() { tones_.clear(); }

 private:
  Hardware& hw_;
  std::vector<Tone> tones_;
};

}  // namespace pc
