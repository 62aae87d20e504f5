/*
 * Routes bus accesses to the real-mode megabyte: addresses wrap at 1 MB, A0000h-BFFFFh goes to the
 * video adapter, everything else to one RAM block, and stores from F0000h up are dropped. Wider
 * accesses are built from narrower ones, while block transfers are cut where the target changes.
 * Both count as program activity; the BIOS data area accessors go straight to RAM and do not.
 */
#include "platform/hardware/memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/hardware/hardware.h"

namespace pc {

// Hardware declares video after mem, so the adapter is not constructed yet: its reference may be
// bound here but not used.
Memory::Memory(Hardware& hw)
    : hw_(hw), activity_(hw.activity), video_(hw.video), ram_(static_cast<uint8_t*>(std::calloc(kSize, 1))) {
  if (!ram_) throw std::bad_alloc();
}

void Memory::Free::operator()(uint8_t* p) const { std::free(p); }

namespace {
inline bool is_video(uint32_t a) { return a >= Memory::kVideoStart && a < Memory::kVideoEnd; }
}  // namespace

uint8_t Memory::read8(uint32_t addr) {
  addr &= kSize - 1;
  hw_.activity.work();
  if (is_video(addr)) return hw_.video.mem_read(addr - kVideoStart);
  return ram_[addr];
}

void Memory::write8(uint32_t addr, uint8_t value) {
  addr &= kSize - 1;
  hw_.activity.work();
  if (is_video(addr)) {
    hw_.video.mem_write(addr - kVideoStart, value);
    return;
  }
  // The BIOS ROM area is read-only.
  if (addr >= 0xF0000) return;
  ram_[addr] = value;
}

uint16_t Memory::read16(uint32_t addr) {
  return static_cast<uint16_t>(read8(addr) | (read8(addr + 1) << 8));
}
void Memory::write16(uint32_t addr, uint16_t value) {
  // Text screens are written a cell (a word) at a time: both bytes in video memory go to
  // the adapter as one word.
  const uint32_t a = addr & (kSize - 1);
  if (a >= kVideoStart && a + 1 < kVideoEnd) {
    hw_.activity.work();
    hw_.video.mem_write16(a - kVideoStart, value);
    return;
  }
  // A word straddling an edge of the window is split so each byte finds its own target: at BFFFFh
  // the low byte goes to the adapter and the high byte to RAM at C0000h.
  write8(addr, static_cast<uint8_t>(value));
  write8(addr + 1, static_cast<uint8_t>(value >> 8));
}
uint32_t Memory::read32(uint32_t addr) {
  return read16(addr) | (static_cast<uint32_t>(read16(addr + 2)) << 16);
}
void Memory::write32(uint32_t addr, uint32_t value) {
  write16(addr, static_cast<uint16_t>(value));
  write16(addr + 2, static_cast<uint16_t>(value >> 16));
}

void Memory::read(uint32_t addr, std::span<uint8_t> out) {
  hw_.activity.work();
  size_t i = 0;
  while (i < out.size()) {
    // Wrapping is redone for each piece, so a block running past FFFFFh continues at 0. Reading
    // 20h bytes from 9FFF0h takes 10h from RAM, then 10h from the adapter.
    uint32_t a = (addr + static_cast<uint32_t>(i)) & (kSize - 1);
    if (is_video(a)) {
      size_t n = std::min<size_t>(out.size() - i, kVideoEnd - a);
      hw_.video.mem_read_block(a - kVideoStart, out.subspan(i, n));
      i += n;
    } else {
      size_t limit = a < kVideoStart ? kVideoStart : kSize;
      size_t n = std::min<size_t>(out.size() - i, limit - a);
      std::memcpy(out.data() + i, ram_.get() + a, n);
      i += n;
    }
  }
}

void Memory::write(uint32_t addr, std::span<const uint8_t> bytes) {
  hw_.activity.work();
  size_t i = 0;
  while (i < bytes.size()) {
    uint32_t a = (addr + static_cast<uint32_t>(i)) & (kSize - 1);
    if (is_video(a)) {
      size_t n = std::min<size_t>(bytes.size() - i, kVideoEnd - a);
      hw_.video.mem_write_block(a - kVideoStart, bytes.subspan(i, n));
      i += n;
    } else {
      // F0000h is a further cut: 20h bytes written at EFFF0h store the first 10h, and the rest is
      // skipped while i still advances, so the loop ends.
      size_t limit = a < kVideoStart ? kVideoStart : (a < 0xF0000 ? 0xF0000 : kSize);
      size_t n = std::min<size_t>(bytes.size() - i, limit - a);
      if (a < 0xF0000) std::memcpy(ram_.get() + a, bytes.data() + i, n);
      i += n;
    }
  }
}

uint8_t* Memory::video_run(uint32_t addr, uint32_t& run) {
  addr &= kSize - 1;
  run = 0;
  if (!is_video(addr)) return nullptr;
  activity_.work();
  uint8_t* p = video_.packed_run(addr - kVideoStart, run);
  // The caller may write through the pointer for run bytes, so the length is clipped to the
  // window: from B8000h, at most 8000h.
  if (p == nullptr) run = 0;
  else run = std::min(run, kVideoEnd - addr);
  return p;
}

void Memory::fill(uint32_t addr, uint8_t value, uint32_t count) {
  // One buffer of at most 64 KB is reused: a count of 18000h writes 10000h, then 8000h. A count of
  // zero writes nothing.
  std::vector<uint8_t> block(std::min<uint32_t>(count, 0x10000), value);
  while (count > 0) {
    uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(block.size()));
    write(addr, std::span<const uint8_t>(block.data(), n));
    addr += n;
    count -= n;
  }
}

void Memory::write_plane_rows_one_by_one(uint32_t addr, const uint8_t* rows, uint32_t stride,
                                         uint32_t count) {
  constexpr uint16_t kSequencer = 0x3C4, kMapMask = 0x02;
  for (int k = 0; k < 4; ++k) {
    // The low byte selects the register and the high byte is its data: plane 2 gives 0402h, so 02h
    // goes to 3C4h and 04h to 3C5h.
    hw_.io.out16(kSequencer, static_cast<uint16_t>((1 << k) << 8 | kMapMask));
    write(addr, std::span<const uint8_t>(rows + static_cast<size_t>(k) * stride, count));
  }
  hw_.io.out16(kSequencer, static_cast<uint16_t>(0x0F << 8 | kMapMask));
}

uint16_t Memory::bda16(uint16_t off) const {
  return static_cast<uint16_t>(ram_[0x400 + off] | (ram_[0x401 + off] << 8));
}
uint32_t Memory::bda32(uint16_t off) const {
  return bda16(off) | (static_cast<uint32_t>(bda16(off + 2)) << 16);
}
void Memory::set_bda16(uint16_t off, uint16_t v) {
  ram_[0x400 + off] = static_cast<uint8_t>(v);
  ram_[0x401 + off] = static_cast<uint8_t>(v >> 8);
}
void Memory::set_bda32(uint16_t off, uint32_t v) {
  set_bda16(off, static_cast<uint16_t>(v));
  set_bda16(off + 2, static_cast<uint16_t>(v >> 16));
}

}  // namespace pc
