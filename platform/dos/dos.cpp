#include "platform/dos/dos.h"

#include "platform/machine.h"

namespace pc {
Dos::Dos(Machine& m) : m_(m) {}
Dos::~Dos() = default;
}  // namespace pc
