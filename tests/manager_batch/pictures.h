#pragma once
// Small pictures the batch tests write to their drives.
#include <cstdint>
#include <string>

namespace batchtest {

// An 8x8 PCX picture of 256 colours, every pixel colour 1 (of the given red).
inline std::string small_pcx(uint8_t red) {
  std::string b(128, '\0');
  b[0] = 0x0A, b[1] = 5, b[2] = 1, b[3] = 8;
  b[8] = 7, b[10] = 7, b[65] = 1, b[66] = 8, b[68] = 1;
  for (int i = 0; i < 64; ++i) b.push_back('\x01');
  b.push_back('\x0C');
  std::string palette(768, '\0');
  palette[3] = static_cast<char>(red);
  return b + palette;
}

}  // namespace batchtest
