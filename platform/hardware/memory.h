#pragma once
// The real-mode megabyte. Conventional memory and the BIOS data area are plain bytes;
// A0000h-BFFFFh is decoded by the video adapter (through the graphics controller's memory
// map select), exactly as the bus would route it.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/hardware/activity.h"
#include "platform/hardware/video_adapter.h"

namespace pc {

class Hardware;

inline constexpr uint32_t linear(uint16_t seg, uint16_t off) {
  return (static_cast<uint32_t>(seg) << 4) + off;
}

// Offsets in the BIOS data area (segment 0040h) that the programs and the BIOS use.
namespace bda {
inline constexpr uint16_t kEquipment = 0x10;
inline constexpr uint16_t kShiftFlags = 0x17;
inline constexpr uint16_t kKbdHead = 0x1A;
inline constexpr uint16_t kKbdTail = 0x1C;
inline constexpr uint16_t kKbdBuffer = 0x1E;      // 16 words, up to 3Dh
inline constexpr uint16_t kVideoMode = 0x49;
inline constexpr uint16_t kColumns = 0x4A;
inline constexpr uint16_t kPageSize = 0x4C;
inline constexpr uint16_t kPageOffset = 0x4E;
inline constexpr uint16_t kCursorPos = 0x50;      // 8 words, one per page
inline constexpr uint16_t kCursorShape = 0x60;
inline constexpr uint16_t kActivePage = 0x62;
inline constexpr uint16_t kCrtcPort = 0x63;
inline constexpr uint16_t kModeControl = 0x65;
inline constexpr uint16_t kPaletteValue = 0x66;
inline constexpr uint16_t kTickCount = 0x6C;      // dword
inline constexpr uint16_t kMidnight = 0x70;
inline constexpr uint16_t kKbdStart = 0x80;
inline constexpr uint16_t kKbdEnd = 0x82;
inline constexpr uint16_t kRows = 0x84;           // rows minus one
inline constexpr uint16_t kCharHeight = 0x85;     // word
inline constexpr uint16_t kVideoControl = 0x87;
inline constexpr uint16_t kVideoSwitches = 0x88;
inline constexpr uint16_t kVgaFlags = 0x89;
inline constexpr uint16_t kDisplayCombo = 0x8A;
inline constexpr uint16_t kStash = 0xFB;          // FBh-FEh survive program runs
}  // namespace bda

class Memory {
 public:
  static constexpr uint32_t kSize = 0x100000;
  static constexpr uint32_t kVideoStart = 0xA0000;
  static constexpr uint32_t kVideoEnd = 0xC0000;

  explicit Memory(Hardware& hw);

  uint8_t read8(uint32_t addr);
  void write8(uint32_t addr, uint8_t value);
  uint16_t read16(uint32_t addr);
  void write16(uint32_t addr, uint16_t value);
  uint32_t read32(uint32_t addr);
  void write32(uint32_t addr, uint32_t value);
  void read(uint32_t addr, std::span<uint8_t> out);
  void write(uint32_t addr, std::span<const uint8_t> bytes);
  void fill(uint32_t addr, uint8_t value, uint32_t count);
  // For a writer that makes its bytes in place (the line output packing hi-colour pixels):
  // the run of packed video memory that CPU writes from addr would fill, its length in
  // `run` (to the end of the window or of video memory), and
  // counted as a write. Null where the bus would not store the bytes as they come; the
  // caller then writes them the ordinary way.
  uint8_t* video_run(uint32_t addr, uint32_t& run);
  // A line of a 16-colour planar screen, all four planes in one call: for each plane k,
  // the sequencer's map mask set to plane k alone (OUT 3C4h with index 2 and 1 << k) and
  // the `count` bytes at rows + k * stride written at addr; then the map mask set back to
  // all four planes (OUT 3C4h, 0F02h). Memory, registers and latches end exactly as after
  // those OUTs and writes one by one (write_plane_rows_one_by_one), which is what the
  // adapter falls back on wherever it cannot take the four rows at once.
  // Inline, for the line output's sake: it comes once per screen line.
  void write_plane_rows(uint32_t addr, const uint8_t* rows, uint32_t stride, uint32_t count) {
    addr &= kSize - 1;
    if (addr >= kVideoStart && addr < kVideoEnd && count <= kVideoEnd - addr) {
      activity_.work();
      video_.write_plane_rows(addr - kVideoStart, rows, stride, count);
    } else {
      write_plane_rows_one_by_one(addr, rows, stride, count);
    }
  }
  void write_plane_rows_one_by_one(uint32_t addr, const uint8_t* rows, uint32_t stride,
                                   uint32_t count);

  uint8_t read8(uint16_t seg, uint16_t off) { return read8(linear(seg, off)); }
  void write8(uint16_t seg, uint16_t off, uint8_t v) { write8(linear(seg, off), v); }
  uint16_t read16(uint16_t seg, uint16_t off) { return read16(linear(seg, off)); }
  void write16(uint16_t seg, uint16_t off, uint16_t v) { write16(linear(seg, off), v); }
  void write(uint16_t seg, uint16_t off, std::span<const uint8_t> b) { write(linear(seg, off), b); }
  void read(uint16_t seg, uint16_t off, std::span<uint8_t> b) { read(linear(seg, off), b); }

  // BIOS data area at 0040:0000.
  uint8_t bda8(uint16_t off) const { return ram_[0x400 + off]; }
  uint16_t bda16(uint16_t off) const;
  uint32_t bda32(uint16_t off) const;
  void set_bda8(uint16_t off, uint8_t v) { ram_[0x400 + off] = v; }
  void set_bda16(uint16_t off, uint16_t v);
  void set_bda32(uint16_t off, uint32_t v);

  // Conventional memory without going through the bus (no video decoding, no activity).
  uint8_t* raw(uint32_t addr) { return ram_.get() + addr; }

 private:
  Hardware& hw_;
  Activity& activity_;
  VideoAdapter& video_;
  // From calloc: a block this large comes fresh from the system, already zero, so only
  // the pages a program touches are ever faulted in (a vector would write all 1 MB).
  struct Free {
    void operator()(uint8_t* p) const;
  };
  std::unique_ptr<uint8_t[], Free> ram_;
};

}  // namespace pc
