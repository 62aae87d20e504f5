#pragma once
// The mouse hardware as the driver sees it: position in the driver's virtual pixels,
// button bits, and press counts. The driver (INT 33h) is in platform/bios.
#include <cstdint>

namespace pc {

class Hardware;

class Mouse {
 public:
  explicit Mouse(Hardware& hw);

 private:
  Hardware& hw_;
};

}  // namespace pc
