#pragma once
// One PC: the hardware, its firmware and DOS. Programs reach everything through this
// object's members, grouped by service:
//   m.hw      devices: memory map, ports, video adapter, timer, keyboard, mouse, clock ...
//   m.io      port I/O (IN/OUT)               m.mem   the real-mode megabyte
//   m.video   INT 10h and VBE                 m.bios  INT 11h, 15h, 16h, 1Ah
//   m.disk    INT 13h                         m.printer INT 17h
//   m.mouse   INT 33h                         m.dos   INT 21h, 20h, 24h dispatch
#include "platform/bios/bios.h"
#include "platform/bios/disk_bios.h"
#include "platform/bios/mouse_driver.h"
#include "platform/bios/printer_bios.h"
#include "platform/bios/video_bios.h"
#include "platform/dos/dos.h"
#include "platform/hardware/hardware.h"

namespace pc {

class Machine {
 public:
  explicit Machine(MachineConfig cfg = {});
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Hardware hw;
  IoBus& io;
  Memory& mem;
  VideoBios video;
  Bios bios;
  DiskBios disk;
  PrinterBios printer;
  MouseDriver mouse;
  Dos dos;

  const MachineConfig& config() const { return hw.config; }
};

}  // namespace pc
