#pragma once
// The keyboard as the BIOS sees it: key words (scan code high, character low) in the ring
// buffer of the BIOS data area, and the shift flags.
//
// The ring lives where the BIOS keeps it: head pointer at 0040:001Ah, tail at 001Ch, both
// offsets in segment 0040h between the buffer start (word at 0080h, normally 001Eh) and
// end (word at 0082h, normally 003Eh). One slot stays free, so the usual 32-byte buffer
// holds 15 key words, as on a real PC. A program that reads or rewrites the pointers
// directly sees the same state.
//
// push/pop/peek are the keyboard hardware and the frontends' side: they are not program
// activity (the BIOS services in platform/bios do the activity bookkeeping).
#include <cstdint>

namespace pc {

class Hardware;

// Bits of the shift flags byte at 0040:0017h.
namespace shift {
inline constexpr uint8_t kRightShift = 0x01;
inline constexpr uint8_t kLeftShift = 0x02;
inline constexpr uint8_t kCtrl = 0x04;
inline constexpr uint8_t kAlt = 0x08;
inline constexpr uint8_t kScrollLock = 0x10;
inline constexpr uint8_t kNumLock = 0x20;
inline constexpr uint8_t kCapsLock = 0x40;
inline constexpr uint8_t kInsert = 0x80;
}  // namespace shift

class Keyboard {
 public:
  static constexpr uint16_t kDefaultStart = 0x001E;
  static constexpr uint16_t kDefaultEnd = 0x003E;

  // Sets up an empty buffer; NumLock starts on, as AT BIOSes of the time left it.
  explicit Keyboard(Hardware& hw);
  // Puts a key word into the BIOS buffer; false when the buffer is full (the key is lost,
  // as a real BIOS beeps and drops it).
  bool push(uint16_t key_word);
  bool empty() const;
  bool full() const;
  // Number of key words waiting.
  int count() const;
  // The next key word, 0 when the buffer is empty.
  uint16_t peek() const;
  // Removes and returns the next key word, 0 when the buffer is empty.
  uint16_t pop();
  void clear();

  uint8_t shift_flags() const;
  void set_shift_flags(uint8_t flags);
  bool num_lock() const { return (shift_flags() & shift::kNumLock) != 0; }
  void set_num_lock(bool on);

 private:
  struct Ring {
    uint16_t start, end, head, tail;
  };
  // The pointers as stored, repaired when a program left them outside the buffer.
  Ring ring() const;
  uint16_t next(const Ring& r, uint16_t p) const;

  Hardware& hw_;
};

}  // namespace pc
