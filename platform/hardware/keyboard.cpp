/*
 * Keeps the keyboard's ring buffer and shift flags entirely in the BIOS data area, with no copy in
 * the object. Each operation starts from ring(), which reads the pointers afresh and repairs them
 * in its result only; push, pop and clear then store both pointers, so a repair lasts.
 */
#include "platform/hardware/keyboard.h"

#include "platform/hardware/hardware.h"

namespace pc {

Keyboard::Keyboard(Hardware& hw) : hw_(hw) {
  hw_.mem.set_bda16(bda::kKbdStart, kDefaultStart);
  hw_.mem.set_bda16(bda::kKbdEnd, kDefaultEnd);
  hw_.mem.set_bda16(bda::kKbdHead, kDefaultStart);
  hw_.mem.set_bda16(bda::kKbdTail, kDefaultStart);
  hw_.mem.set_bda8(bda::kShiftFlags, shift::kNumLock);
}

Keyboard::Ring Keyboard::ring() const {
  const Memory& m = hw_.mem;
  Ring r{m.bda16(bda::kKbdStart), m.bda16(bda::kKbdEnd), m.bda16(bda::kKbdHead),
         m.bda16(bda::kKbdTail)};
  // A buffer needs room for at least one key word besides the free slot, and must lie in
  // the BIOS data segment's first 64 KB without wrapping; otherwise the standard one is used.
  if (r.end <= r.start || r.end - r.start < 4 || ((r.end - r.start) & 1) != 0) {
    r.start = kDefaultStart;
    r.end = kDefaultEnd;
  }
  auto inside = [&](uint16_t p) { return p >= r.start && p < r.end && ((p - r.start) & 1) == 0; };
  // One bad pointer resets both, which leaves the buffer empty.
  if (!inside(r.head) || !inside(r.tail)) r.head = r.tail = r.start;
  return r;
}

uint16_t Keyboard::next(const Ring& r, uint16_t p) const {
  p = static_cast<uint16_t>(p + 2);
  return p >= r.end ? r.start : p;
}

bool Keyboard::push(uint16_t key_word) {
  Ring r = ring();
  uint16_t n = next(r, r.tail);
  // Equal pointers mean empty, so the tail may not catch up with the head. With head 1Eh and tail
  // 3Ch, next wraps to 1Eh and the key is refused after 15 words.
  if (n == r.head) return false;
  hw_.mem.set_bda16(r.tail, key_word);
  hw_.mem.set_bda16(bda::kKbdHead, r.head);
  hw_.mem.set_bda16(bda::kKbdTail, n);
  hw_.activity.input_arrived();
  return true;
}

bool Keyboard::empty() const {
  Ring r = ring();
  return r.head == r.tail;
}

bool Keyboard::full() const {
  Ring r = ring();
  return next(r, r.tail) == r.head;
}

int Keyboard::count() const {
  Ring r = ring();
  int n = (r.tail - r.head) / 2;
  // The tail has wrapped behind the head: head 3Ah and tail 20h give -13, plus 16 slots makes 3.
  if (n < 0) n += (r.end - r.start) / 2;
  return n;
}

uint16_t Keyboard::peek() const {
  Ring r = ring();
  if (r.head == r.tail) return 0;
  return hw_.mem.bda16(r.head);
}

uint16_t Keyboard::pop() {
  Ring r = ring();
  if (r.head == r.tail) return 0;
  uint16_t w = hw_.mem.bda16(r.head);
  hw_.mem.set_bda16(bda::kKbdHead, next(r, r.head));
  hw_.mem.set_bda16(bda::kKbdTail, r.tail);
  return w;
}

// Moves the head up to the tail; the old key words stay in memory.
void Keyboard::clear() {
  Ring r = ring();
  hw_.mem.set_bda16(bda::kKbdHead, r.tail);
  hw_.mem.set_bda16(bda::kKbdTail, r.tail);
}

uint8_t Keyboard::shift_flags() const { return hw_.mem.bda8(bda::kShiftFlags); }

void Keyboard::set_shift_flags(uint8_t flags) { hw_.mem.set_bda8(bda::kShiftFlags, flags); }

void Keyboard::set_num_lock(bool on) {
  uint8_t f = shift_flags();
  set_shift_flags(static_cast<uint8_t>(on ? (f | shift::kNumLock) : (f & ~shift::kNumLock)));
}

}  // namespace pc
