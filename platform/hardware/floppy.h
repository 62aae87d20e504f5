#pragma once
// Floppy drives A: and B:, present or absent, with or without a disk.
#include <cstdint>

namespace pc {

class Hardware;

class FloppyDrives {
 public:
  explicit FloppyDrives(Hardware& hw);

 private:
  Hardware& hw_;
};

}  // namespace pc
