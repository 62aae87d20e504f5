#include "platform/hardware/keyboard.h"

#include "platform/hardware/hardware.h"

namespace pc {
Keyboard::Keyboard(Hardware& hw) : hw_(hw) {}
bool Keyboard::push(uint16_t) { return false; }
bool Keyboard::empty() const { return true; }
uint16_t Keyboard::peek() const { return 0; }
uint16_t Keyboard::pop() { return 0; }
void Keyboard::clear() {}
}  // namespace pc
