#pragma once
// A machine's devices and their BIOS services, without DOS.
#include <utility>

#include "platform/bios/bios.h"
#include "platform/bios/disk_bios.h"
#include "platform/bios/mouse_driver.h"
#include "platform/bios/printer_bios.h"
#include "platform/hardware/hardware.h"

namespace devtest {

struct Rig {
  explicit Rig(pc::MachineConfig c = {})
      : hw(std::move(c)), bios(hw), mouse(hw), disk(hw), printer(hw) {}
  pc::Hardware hw;
  pc::Bios bios;
  pc::MouseDriver mouse;
  pc::DiskBios disk;
  pc::PrinterBios printer;

  // The viewer's beep: timer channel 2 programmed through the ports, the speaker on, a
  // wait of more than `ticks` tick changes on the BIOS clock, port 61h put back.
  void beep(uint16_t divisor, uint16_t ticks) {
    uint8_t saved = hw.io.in8(0x61);
    hw.io.out8(0x43, 0xB6);
    hw.io.out8(0x42, static_cast<uint8_t>(divisor));
    hw.io.out8(0x42, static_cast<uint8_t>(divisor >> 8));
    hw.io.out8(0x61, static_cast<uint8_t>(saved | 0x03));
    uint32_t start = bios.read_ticks().ticks;
    while (bios.read_ticks().ticks - start <= ticks) {
    }
    hw.io.out8(0x61, saved);
  }
};

}  // namespace devtest
