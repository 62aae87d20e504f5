#pragma once
// The keyboard as the BIOS sees it: key words (scan code high, character low) in the
// BIOS data area ring buffer, shift flags and NumLock.
#include <cstdint>

namespace pc {

class Hardware;

class Keyboard {
 public:
  explicit Keyboard(Hardware& hw);
  // Puts a key word into the BIOS buffer; false when the buffer is full.
  bool push(uint16_t key_word);
  bool empty() const;
  uint16_t peek() const;
  uint16_t pop();
  void clear();

 private:
  Hardware& hw_;
};

}  // namespace pc
