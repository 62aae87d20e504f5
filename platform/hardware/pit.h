#pragma once
// Programmable interval timer and the speaker gate (ports 40h-43h, 61h).
//
// Channel 2 drives the speaker: a program writes a control word to 43h, the divisor to 42h
// (low byte, then high byte) and sets bits 0 (timer gate) and 1 (speaker data) of port 61h.
// While both bits are set the speaker sounds 1193182 / divisor Hz. Every tone is logged when
// it ends, so tests can hear what a program played; a frontend with audio asks speaker() for
// the current state and plays it.
//
// Channel 0 is the BIOS clock: it is not programmable here (a program that reprograms it
// gets its writes ignored); its ticks advance the BIOS tick count in the data area, which
// update_tick_count() brings up to date from the machine's clock.
#include <cstdint>
#include <vector>

namespace pc {

class Hardware;

struct Tone {
  uint16_t divisor = 0;  // as programmed; 0 stands for 65536
  double frequency_hz = 0;
  int64_t start_ns = 0;
  int64_t duration_ns = 0;
  // Length in BIOS ticks: how many times the tick count changed while the tone sounded,
  // the unit the programs wait in (a beep "until the next tick" is 1).
  uint32_t ticks = 0;
};

struct SpeakerState {
  bool on = false;
  double frequency_hz = 0;
  // Bumped on every change, so a frontend can tell a new tone from the same one.
  uint64_t generation = 0;
};

class Pit {
 public:
  // The BIOS day: ticks from midnight to midnight.
  static constexpr uint32_t kTicksPerDay = 0x1800B0;

  explicit Pit(Hardware& hw);
  uint8_t port_in(uint16_t port);
  void port_out(uint16_t port, uint8_t value);

  // Tones that have ended, oldest first.
  const std::vector<Tone>& tones() const { return tones_; }
  void clear_tones() { tones_.clear(); }
  // What the speaker does now.
  SpeakerState speaker() const;

  // Brings the BIOS tick count (0040:006Ch) and the midnight flag (0040:0070h) up to the
  // machine's clock, as the timer interrupt would have kept them. Does not read the clock
  // as a program would (no waiting, no read notification).
  void update_tick_count();

 private:
  bool sounding() const { return (port61_ & 0x03) == 0x03 && loaded_; }
  void speaker_changed(bool was_on, uint16_t old_divisor);
  static double frequency(uint16_t divisor);

  Hardware& hw_;
  std::vector<Tone> tones_;
  // Channel 2.
  uint16_t divisor_ = 0;
  bool loaded_ = false;        // a full divisor has been written since the control word
  uint8_t access_ = 3;         // 1 low byte, 2 high byte, 3 low then high
  bool write_high_next_ = false;
  uint8_t pending_low_ = 0;
  bool read_high_next_ = false;
  uint16_t latched_ = 0;
  bool latch_valid_ = false;
  uint8_t port61_ = 0;
  uint8_t refresh_toggle_ = 0;
  int64_t tone_start_ = 0;
  uint64_t generation_ = 0;
  // Tick count bookkeeping: clock ticks already added to the data area's count.
  uint64_t ticks_synced_ = 0;
};

}  // namespace pc
