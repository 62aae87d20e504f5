#include "platform/hardware/video_adapter.h"

#include "platform/hardware/hardware.h"

namespace pc {

// Placeholder until the adapter model lands: a blank screen.
VideoAdapter::VideoAdapter(Hardware& hw) : hw_(hw) {}
VideoAdapter::~VideoAdapter() = default;
uint8_t VideoAdapter::port_in(uint16_t) { return 0xFF; }
void VideoAdapter::port_out(uint16_t, uint8_t) {}
uint8_t VideoAdapter::mem_read(uint32_t) { return 0xFF; }
void VideoAdapter::mem_write(uint32_t, uint8_t) {}
void VideoAdapter::mem_write_block(uint32_t, std::span<const uint8_t>) {}
void VideoAdapter::mem_read_block(uint32_t, std::span<uint8_t> out) {
  for (auto& b : out) b = 0xFF;
}
Frame VideoAdapter::scanout() { return Frame{640, 400, std::vector<uint32_t>(640 * 400), 70.0}; }
TextScreen VideoAdapter::text_screen() { return {}; }
double VideoAdapter::refresh_hz() { return 70.0; }

}  // namespace pc
