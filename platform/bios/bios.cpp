#include "platform/bios/bios.h"

#include <array>

#include "platform/hardware/hardware.h"

namespace pc {

Bios::Bios(Hardware& hw) : hw_(hw) {
  hw_.mem.set_bda16(bda::kEquipment, equipment());
  hw_.mem.set_bda16(0x13, 640);  // conventional memory in KB
  write_config_table();
}

void Bios::write_config_table() {
  // Length 8, model FCh, submodel 01h, BIOS revision 0, feature byte 1: second interrupt
  // controller, real-time clock, keyboard intercept; no other features.
  static constexpr std::array<uint8_t, 10> kTable{0x08, 0x00, kModel, 0x01, 0x00,
                                                  0x70, 0x00, 0x00, 0x00, 0x00};
  uint8_t* p = hw_.mem.raw(linear(kConfigSegment, kConfigOffset));
  for (size_t i = 0; i < kTable.size(); ++i) p[i] = kTable[i];
}

uint16_t Bios::derived_equipment(const Hardware& hw) {
  const MachineConfig& c = hw.config;
  uint16_t w = 0;
  int floppies = hw.floppy.count_present();
  if (floppies > 0) w |= static_cast<uint16_t>(0x0001 | ((floppies - 1) << 6));
  if (c.mouse_present) w |= 0x0004;
  bool mono = c.adapter == AdapterKind::VgaMono || c.adapter == AdapterKind::EgaMono;
  w |= mono ? 0x0030 : 0x0020;
  w |= static_cast<uint16_t>((hw.lpt.count_present() & 3) << 14);
  return w;
}

uint16_t Bios::equipment() {
  hw_.activity.work();
  return hw_.config.equipment_word ? *hw_.config.equipment_word : derived_equipment(hw_);
}

SystemConfig Bios::system_config() {
  hw_.activity.work();
  write_config_table();
  return SystemConfig{false, 0x00, linear(kConfigSegment, kConfigOffset)};
}

uint16_t Bios::read_key() {
  // The BIOS waits in a loop of keyboard polls. When nothing can bring a key (no frontend,
  // or one that let the poll pass without moving time), virtual time moves on a tick per
  // empty look, so the wait takes time and the time cap ends a wait nobody answers.
  bool looked_before = false;
  for (;;) {
    int64_t before = hw_.clock.now();
    hw_.before_input_poll(PollKind::Keyboard);
    bool found = !hw_.keyboard.empty();
    hw_.after_input_poll(found);
    if (found || !hw_.keyboard.empty()) return hw_.keyboard.pop();
    if (looked_before && hw_.clock.mode() == TimeMode::Virtual && hw_.clock.now() == before)
      hw_.clock.advance_to(Clock::tick_start(hw_.clock.ticks_elapsed() + 1));
    else if (looked_before && hw_.clock.mode() == TimeMode::Real && !hw_.host)
      hw_.clock.advance_by(1'000'000);  // nobody to wait on events for us: do not spin
    looked_before = true;
  }
}

std::optional<uint16_t> Bios::peek_key() {
  hw_.before_input_poll(PollKind::Keyboard);
  bool found = !hw_.keyboard.empty();
  hw_.after_input_poll(found);
  if (!found) return std::nullopt;
  return hw_.keyboard.peek();
}

uint8_t Bios::shift_flags() {
  hw_.activity.work();
  return hw_.keyboard.shift_flags();
}

TickCount Bios::read_ticks() {
  hw_.clock.read_ticks();
  hw_.pit.update_tick_count();
  TickCount t;
  t.ticks = hw_.mem.bda32(bda::kTickCount);
  t.midnight = hw_.mem.bda8(bda::kMidnight);
  hw_.mem.set_bda8(bda::kMidnight, 0);
  hw_.after_time_read(hw_.clock.last_read_waited());
  return t;
}

}  // namespace pc
