#pragma once
// The display adapter: VGA registers, the four planes of video memory (extended to the
// SVGA's memory for the VESA modes), the VESA bank windows, and the scanout that turns all
// of it into a picture. (Filled in by the video hardware work; the interface below is what
// the rest of the machine calls.)
#include <cstdint>
#include <span>

#include "platform/hardware/frame.h"

namespace pc {

class Hardware;

class VideoAdapter {
 public:
  explicit VideoAdapter(Hardware& hw);
  ~VideoAdapter();
  VideoAdapter(const VideoAdapter&) = delete;
  VideoAdapter& operator=(const VideoAdapter&) = delete;

  // Ports 3B0h-3DFh.
  uint8_t port_in(uint16_t port);
  void port_out(uint16_t port, uint8_t value);
  // CPU access to A0000h-BFFFFh; addr is the offset from A0000h.
  uint8_t mem_read(uint32_t addr);
  void mem_write(uint32_t addr, uint8_t value);
  void mem_write_block(uint32_t addr, std::span<const uint8_t> bytes);
  void mem_read_block(uint32_t addr, std::span<uint8_t> out);

  // The picture the monitor shows now.
  Frame scanout();
  // The text cells of the displayed page when in a text mode.
  TextScreen text_screen();
  // Vertical refresh of the current timing, Hz.
  double refresh_hz();

 private:
  Hardware& hw_;
};

}  // namespace pc
