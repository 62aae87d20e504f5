#include "platform/hardware/cmos.h"

#include "platform/hardware/hardware.h"

namespace pc {

namespace {
uint8_t bcd(uint32_t v) { return static_cast<uint8_t>(((v / 10) % 10) << 4 | (v % 10)); }
}  // namespace

Cmos::Cmos(Hardware& hw) : hw_(hw) {
  auto type = [&](size_t d) -> uint8_t {
    const FloppyConfig& f = hw_.config.floppies[d];
    return f.present ? static_cast<uint8_t>(f.cmos_type & 0x0F) : 0;
  };
  ram_[0x0A] = 0x26;  // 32.768 kHz time base, 1024 Hz periodic rate
  ram_[0x0B] = 0x02;  // 24-hour clock, BCD
  ram_[0x0D] = 0x80;  // battery good
  ram_[0x10] = static_cast<uint8_t>(type(0) << 4 | type(1));
  // Equipment byte: floppies present and their count, display, no coprocessor.
  int floppies = (type(0) != 0) + (type(1) != 0);
  uint8_t display = (hw_.config.adapter == AdapterKind::VgaMono ||
                     hw_.config.adapter == AdapterKind::EgaMono)
                        ? 0x30
                        : 0x00;  // 00b: EGA/VGA with its own BIOS
  ram_[0x14] = static_cast<uint8_t>((floppies ? 0x01 | ((floppies - 1) << 6) : 0) | display);
  ram_[0x15] = 0x80;  // base memory 640 KB
  ram_[0x16] = 0x02;
  ram_[0x07] = 0x01;  // 1 January 1993
  ram_[0x08] = 0x01;
  ram_[0x09] = 0x93;
  ram_[0x32] = 0x19;  // century
  update_checksum();
}

void Cmos::update_checksum() {
  uint16_t sum = 0;
  for (size_t r = 0x10; r <= 0x2D; ++r) sum = static_cast<uint16_t>(sum + ram_[r]);
  ram_[0x2E] = static_cast<uint8_t>(sum >> 8);
  ram_[0x2F] = static_cast<uint8_t>(sum);
}

uint8_t Cmos::read(uint8_t reg) {
  reg &= 0x3F;
  if (reg == 0x00 || reg == 0x02 || reg == 0x04) {
    // Seconds, minutes, hours of the BIOS time of day.
    hw_.pit.update_tick_count();
    uint64_t ticks = hw_.mem.bda32(bda::kTickCount);
    auto seconds = static_cast<uint32_t>(static_cast<double>(ticks) / Clock::kTickHz);
    if (reg == 0x00) return bcd(seconds % 60);
    if (reg == 0x02) return bcd(seconds / 60 % 60);
    return bcd(seconds / 3600 % 24);
  }
  return ram_[reg];
}

void Cmos::write(uint8_t reg, uint8_t value) {
  reg &= 0x3F;
  if (reg == 0x0C || reg == 0x0D) return;  // status registers C and D are read-only
  ram_[reg] = value;
  if (reg >= 0x10 && reg <= 0x2D) update_checksum();
}

uint8_t Cmos::port_in(uint16_t port) {
  if (port == 0x71) return read(index_);
  return 0xFF;  // the index port is write-only
}

void Cmos::port_out(uint16_t port, uint8_t value) {
  if (port == 0x70) index_ = value & 0x3F;
  else if (port == 0x71) write(index_, value);
}

}  // namespace pc
