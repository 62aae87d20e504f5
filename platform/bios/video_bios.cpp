#include "platform/bios/video_bios.h"

#include "platform/hardware/hardware.h"

namespace pc {
VideoBios::VideoBios(Hardware& hw) : hw_(hw) {}
}  // namespace pc
