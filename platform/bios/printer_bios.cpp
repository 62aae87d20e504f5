#include "platform/bios/printer_bios.h"

#include "platform/hardware/hardware.h"

namespace pc {
PrinterBios::PrinterBios(Hardware& hw) : hw_(hw) {}
}  // namespace pc
