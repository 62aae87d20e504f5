#include "platform/hardware/pit.h"

#include "platform/hardware/hardware.h"

namespace pc {

Pit::Pit(Hardware& hw) : hw_(hw) {
  uint32_t start = hw_.config.start_ticks % kTicksPerDay;
  hw_.mem.set_bda32(bda::kTickCount, start);
  hw_.mem.set_bda8(bda::kMidnight, 0);
  ticks_synced_ = hw_.clock.ticks_elapsed();
}

double Pit::frequency(uint16_t divisor) {
  return Clock::kPitHz / (divisor == 0 ? 65536.0 : static_cast<double>(divisor));
}

SpeakerState Pit::speaker() const {
  SpeakerState s;
  s.on = sounding();
  s.frequency_hz = s.on ? frequency(divisor_) : 0.0;
  s.generation = generation_;
  return s;
}

void Pit::speaker_changed(bool was_on, uint16_t old_divisor) {
  bool on = sounding();
  if (was_on == on && (!on || old_divisor == divisor_)) return;
  int64_t now = hw_.clock.now();
  if (was_on) {
    Tone t;
    t.divisor = old_divisor;
    t.frequency_hz = frequency(old_divisor);
    t.start_ns = tone_start_;
    t.duration_ns = now - tone_start_;
    t.ticks = static_cast<uint32_t>(Clock::ticks_at(now) - Clock::ticks_at(tone_start_));
    tones_.push_back(t);
  }
  if (on) tone_start_ = now;
  ++generation_;
}

uint8_t Pit::port_in(uint16_t port) {
  switch (port) {
    case 0x42: {
      // The counter runs down at the PIT rate; mode 3 counts by two, twice per period.
      uint16_t count = latched_;
      if (!latch_valid_) {
        uint32_t d = divisor_ == 0 ? 65536u : divisor_;
        auto pit_counts = static_cast<uint64_t>(static_cast<double>(hw_.clock.now()) *
                                                Clock::kPitHz / 1e9);
        count = static_cast<uint16_t>(d - (pit_counts * 2) % d);
      }
      uint8_t v;
      if (access_ == 1) v = static_cast<uint8_t>(count);
      else if (access_ == 2) v = static_cast<uint8_t>(count >> 8);
      else {
        v = read_high_next_ ? static_cast<uint8_t>(count >> 8) : static_cast<uint8_t>(count);
        read_high_next_ = !read_high_next_;
      }
      if (access_ != 3 || !read_high_next_) latch_valid_ = false;
      return v;
    }
    case 0x61: {
      // Bit 4 is the memory refresh request, which toggles every 15 microseconds; programs
      // watch it for short delays, so it must change between reads. Bit 5 is channel 2's
      // output.
      refresh_toggle_ ^= 0x10;
      bool out = false;
      if (loaded_ && (port61_ & 0x01)) {
        double period = 1e9 / frequency(divisor_);
        double phase = static_cast<double>(hw_.clock.now()) / period;
        out = (phase - static_cast<double>(static_cast<int64_t>(phase))) < 0.5;
      }
      return static_cast<uint8_t>((port61_ & 0x0F) | refresh_toggle_ | (out ? 0x20 : 0));
    }
    default:
      return 0;  // channels 0 and 1 are not readable here; the control port is write-only
  }
}

void Pit::port_out(uint16_t port, uint8_t value) {
  bool was_on = sounding();
  uint16_t old_divisor = divisor_;
  switch (port) {
    case 0x43: {
      if ((value >> 6) != 2) return;  // only channel 2 is programmable
      uint8_t access = (value >> 4) & 0x03;
      if (access == 0) {
        // Counter latch command: freeze the current count for the next reads.
        latched_ = 0;
        latch_valid_ = false;
        uint8_t saved = access_;
        access_ = 3;
        read_high_next_ = false;
        latched_ = static_cast<uint16_t>(port_in(0x42) | (port_in(0x42) << 8));
        access_ = saved;
        latch_valid_ = true;
        read_high_next_ = false;
        return;
      }
      access_ = access;
      write_high_next_ = false;
      read_high_next_ = false;
      // A new control word stops the counter until its divisor has been written.
      loaded_ = false;
      break;
    }
    case 0x42:
      if (access_ == 1) {
        divisor_ = static_cast<uint16_t>((divisor_ & 0xFF00) | value);
        loaded_ = true;
      } else if (access_ == 2) {
        divisor_ = static_cast<uint16_t>((divisor_ & 0x00FF) | (value << 8));
        loaded_ = true;
      } else if (!write_high_next_) {
        // The counter goes on with its old value until the high byte completes the new one.
        pending_low_ = value;
        write_high_next_ = true;
      } else {
        divisor_ = static_cast<uint16_t>(pending_low_ | (value << 8));
        write_high_next_ = false;
        loaded_ = true;
      }
      break;
    case 0x61:
      port61_ = value;
      break;
    default:
      return;  // channels 0 and 1 belong to the clock and memory refresh
  }
  speaker_changed(was_on, old_divisor);
}

void Pit::update_tick_count() {
  uint64_t now = hw_.clock.ticks_elapsed();
  if (now <= ticks_synced_) return;
  uint64_t delta = now - ticks_synced_;
  ticks_synced_ = now;
  uint64_t count = hw_.mem.bda32(bda::kTickCount);
  count += delta;
  if (count >= kTicksPerDay) {
    count %= kTicksPerDay;
    hw_.mem.set_bda8(bda::kMidnight, 1);
  }
  hw_.mem.set_bda32(bda::kTickCount, static_cast<uint32_t>(count));
}

}  // namespace pc
