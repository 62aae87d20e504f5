// The adapter's registers as the CPU reaches them through the I/O ports.
#include "platform/hardware/video_adapter.h"

#include <cstring>

#include "platform/hardware/hardware.h"

namespace pc {

uint8_t VideoAdapter::port_in(uint16_t port) {
  bool colour = misc_ & 1;
  switch (port) {
    case 0x3C0: return ac_index_;
    case 0x3C1: return ac_[ac_index_ & 0x1F];
    case 0x3C2: return 0x10;  // input status 0: switch sense
    case 0x3C4: return seq_index_;
    case 0x3C5: return seq_[seq_index_];
    case 0x3C6: return pel_mask_;
    case 0x3C7:
    case 0x3C8:
    case 0x3C9: return dac_in(port);
    case 0x3CA: return feature_;
    case 0x3CC: return misc_;
    case 0x3CE: return gc_index_;
    case 0x3CF: return gc_[gc_index_];
    default: break;
  }
  if ((port == 0x3D4 && colour) || (port == 0x3B4 && !colour)) return crtc_index_;
  if ((port == 0x3D5 && colour) || (port == 0x3B5 && !colour)) return crtc_[crtc_index_];
  if ((port == 0x3DA && colour) || (port == 0x3BA && !colour)) {
    // Input status 1: the retrace follows the machine's clock. A second read at the same
    // instant is a program waiting for the bit to change, which the clock turns into a wait.
    int64_t t = hw_.clock.read_retrace(refresh_hz());
    hw_.after_time_read(hw_.clock.last_read_waited());
    ac_flip_ = false;
    return Clock::in_retrace(t, refresh_hz()) ? 0x09 : 0x00;
  }
  return 0xFF;
}

void VideoAdapter::port_out(uint16_t port, uint8_t value) {
  bool colour = misc_ & 1;
  switch (port) {
    case 0x3C0:
      if (!ac_flip_) {
        ac_index_ = value & 0x3F;
      } else {
        uint8_t i = ac_index_ & 0x1F;
        if (i < 0x15) ac_[i] = value;
      }
      ac_flip_ = !ac_flip_;
      return;
    case 0x3C2: misc_ = value; return;
    case 0x3C4: seq_index_ = value & 7; return;
    case 0x3C5: seq_[seq_index_] = value; return;
    case 0x3C6:
    case 0x3C7:
    case 0x3C8:
    case 0x3C9: dac_out(port, value); return;
    case 0x3CE: gc_index_ = value & 15; return;
    case 0x3CF: gc_[gc_index_] = value; return;
    default: break;
  }
  if ((port == 0x3D4 && colour) || (port == 0x3B4 && !colour)) {
    crtc_index_ = value & 0x1F;
    return;
  }
  if ((port == 0x3D5 && colour) || (port == 0x3B5 && !colour)) {
    uint8_t i = crtc_index_;
    if (i > 0x18) return;
    // Bit 7 of register 11h protects the horizontal and vertical timing registers 00h-07h;
    // only the line compare bit of the overflow register stays writable.
    if ((crtc_[0x11] & 0x80) && i <= 7) {
      if (i == 7) crtc_[7] = static_cast<uint8_t>((crtc_[7] & ~0x10) | (value & 0x10));
      return;
    }
    crtc_[i] = value;
    return;
  }
  if ((port == 0x3DA && colour) || (port == 0x3BA && !colour)) feature_ = value;
}

void VideoAdapter::dac_out(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x3C6: pel_mask_ = value; break;
    case 0x3C7:
      dac_read_index_ = value;
      dac_read_comp_ = 0;
      dac_state_ = 3;
      break;
    case 0x3C8:
      dac_write_index_ = value;
      dac_write_comp_ = 0;
      dac_state_ = 0;
      break;
    case 0x3C9:
      dac_latch_[dac_write_comp_++] = value & 0x3F;
      if (dac_write_comp_ == 3) {
        std::memcpy(&dac_[dac_write_index_ * 3], dac_latch_.data(), 3);
        ++dac_write_index_;
        dac_write_comp_ = 0;
      }
      break;
    default: break;
  }
}

uint8_t VideoAdapter::dac_in(uint16_t port) {
  switch (port) {
    case 0x3C7: return dac_state_;
    case 0x3C8: return dac_write_index_;
    default: {
      uint8_t v = dac_[dac_read_index_ * 3 + dac_read_comp_];
      if (++dac_read_comp_ == 3) {
        dac_read_comp_ = 0;
        ++dac_read_index_;
      }
      return v;
    }
  }
}

}  // namespace pc
