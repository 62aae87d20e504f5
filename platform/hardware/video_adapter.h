#pragma once
// The display adapter: a VGA with SVGA memory and bank windows.
//
// Registers: miscellaneous output, sequencer, graphics controller (with the four latches),
// CRT controller, attribute controller, DAC, input status. The picture the scanout computes
// comes from these registers and the memory alone, as a monitor would see it.
//
// Memory layout. The video memory (config.vesa.memory_kb, at least 256 KB) is held as one
// array in which byte i belongs to plane i % 4 at plane offset i / 4. So:
//  - the planar modes reach plane p offset o at vram[o * 4 + p], and one character-clock
//    fetch of the CRT controller (all four planes at one offset) is four adjacent bytes;
//  - chain-4 (mode 13h and the packed SVGA modes) sends CPU address a to plane a % 4 at
//    offset a / 4, which is byte a of the array: packed lines are a plain memcpy;
//  - odd/even (text modes) sends CPU address a to plane a % 2 at offset a / 2.
// The CRT controller's doubleword mode reads chain-4 memory and its word mode reads odd/even
// memory with the same compression, so a chained page still pans by the start address as
// on the real adapter. Planar memory is read with the addressing the CRT controller selects
// (byte, word, doubleword), so a forgotten mode-control bit shows as a wrong picture.
// VGA modes use the first 64 KB of each plane; the SVGA modes use the whole memory.
//
// SVGA modes (set by the VESA BIOS) have their own timing and addressing, kept in SvgaMode
// (the adapter's extension registers). In those modes the CPU window A000h-BFFFFh is decoded
// by the two bank windows A and B (segment, size, granularity, position and the read and
// write attributes of the mode information): a read goes to the first window that covers
// the address and is readable, a write to the first that covers it and is writable. A write
// no window takes is lost; a read no window takes reads FFh.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/hardware/frame.h"

namespace pc {

class Hardware;

// The adapter's extended (SVGA) display state, programmed by the VESA BIOS.
struct SvgaMode {
  bool active = false;
  int width = 0;
  int height = 0;
  int bits = 0;         // 4 (planar), 8, 15, 16, 24
  uint32_t pitch = 0;   // bytes per scan line (per plane line in the 4-bit modes)
  uint8_t red_size = 0, red_pos = 0, green_size = 0, green_pos = 0, blue_size = 0,
          blue_pos = 0;
};

struct BankWindowRegs {
  uint16_t segment = 0xA000;
  uint8_t attributes = 0;   // bit 0 exists, bit 1 readable, bit 2 writable
  uint32_t size = 65536;    // bytes
  uint32_t granularity = 65536;  // bytes per position unit
  uint32_t position = 0;    // in granularity units
};

// Gives the adapter's memory mapping back.
struct UnmapVideoMemory {
  size_t size = 0;
  void operator()(uint8_t* p) const;
};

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
  // A word at addr (low byte first), as two byte writes would store it. A character and
  // its attribute in a text mode go to planes 0 and 1 at once.
  void mem_write16(uint32_t addr, uint16_t value);
  void mem_read_block(uint32_t addr, std::span<uint8_t> out);
  // Where CPU writes from addr land when the memory there is packed (an SVGA mode of 8 bits
  // or more, through a writable window): the memory itself, with `run` set to the bytes
  // before the window or the memory ends. Storing bytes there is what mem_write_block does
  // with them. Null where writes go through the planes or reach no memory.
  uint8_t* packed_run(uint32_t addr, uint32_t& run);
  // Memory::write_plane_rows at an address of this window (addr from A0000h, the run
  // inside it): in one step where only the map mask shapes what the planes take and the run
  // needs no window end or wrap, else as Memory::write_plane_rows_one_by_one.
  void write_plane_rows(uint32_t addr, const uint8_t* rows, uint32_t stride, uint32_t count);

  // The picture the monitor shows now. Line and dot doubling are taken out: mode 13h gives
  // 320x200, mode 12h 640x480, text modes their dot size (720x400 for 80x25 with 9x16).
  // Text cells look as text_cell_look (frame.h) says for the attribute mode control.
  // A monochrome monitor (the mono profiles) shows grey levels only: the level of the
  // green signal, which is what an analog monochrome monitor displays; the BIOS grey-sums
  // the DAC for it so that colours keep their brightness.
  Frame scanout();
  // The text cells of the displayed page when in a text mode.
  TextScreen text_screen();
  // Vertical refresh of the current timing, Hz: from the sync polarities of the
  // miscellaneous output register (70 Hz for 350 and 400 lines, 60 Hz for 480) and 60 Hz
  // in the SVGA modes.
  double refresh_hz();

  // --- For the video BIOS (which knows the hardware) and for tests. ---
  uint8_t misc() const { return misc_; }
  uint8_t seq(uint8_t i) const { return seq_[i & 7]; }
  uint8_t gc(uint8_t i) const { return gc_[i & 15]; }
  uint8_t crtc(uint8_t i) const { return crtc_[i & 31]; }
  uint8_t attr(uint8_t i) const { return ac_[i & 31]; }
  // The four latches, as the last planar read loaded them.
  std::array<uint8_t, 4> latches() const { return latch_; }
  std::array<uint8_t, 3> dac(uint8_t i) const {
    return {dac_[i * 3], dac_[i * 3 + 1], dac_[i * 3 + 2]};
  }
  // The attribute controller's index/data flip-flop goes back to "index", as a read of
  // input status 1 does (without the read's look at the clock).
  void reset_attribute_flip_flop() { ac_flip_ = false; }
  // The CRT controller's port: 3D4h (colour) or 3B4h (mono), from misc bit 0.
  uint16_t crtc_port() const { return (misc_ & 1) ? 0x3D4 : 0x3B4; }

  std::span<uint8_t> vram() { return {vram_.get(), vram_size_}; }
  // Sets bytes [begin, end) of the memory to zero, as a mode set without bit 7 does.
  // The whole pages of a large range go back to the system, and the mapping gives them as
  // zeros when they are next read or written: clearing the 4 MB of an SVGA mode then costs
  // nothing for the part a picture never reaches, where writing zeros would have touched
  // (and faulted in) every page. Small ranges are cleared in place: most of their pages
  // are written again soon, and taking a page back costs more than clearing it.
  void clear_memory(size_t begin, size_t end);
  uint32_t plane_size() const { return static_cast<uint32_t>(vram_size_ / 4); }
  uint8_t& plane_byte(int plane, uint32_t offset) {
    // Offsets past the memory wrap around; the test spares the division on the usual path.
    size_t i = static_cast<size_t>(offset) * 4 + static_cast<size_t>(plane);
    if (i >= vram_size_) i %= vram_size_;
    return vram_[i];
  }

  void set_svga_mode(const SvgaMode& m) { svga_ = m; }
  const SvgaMode& svga_mode() const { return svga_; }
  BankWindowRegs& window(int w) { return windows_[w & 1]; }
  const BankWindowRegs& window(int w) const { return windows_[w & 1]; }

 private:
  struct Decoded {
    bool ok = false;
    uint32_t linear = 0;   // packed: byte of vram; planar: plane offset
    bool packed = false;   // chain-4 style: one byte, one plane
    int plane = 0;         // for chain-4 / odd-even: the plane the address selects
    int plane_mode = 0;    // 0 planar (map mask), 1 chain-4, 2 odd/even
    // CPU addresses from this one on that decode alike, one memory step each (a byte of
    // packed or chain-4 memory, a plane offset of planar memory): up to the end of the
    // window or memory map and the wrap of the plane. Set for packed, chain-4 and planar.
    uint32_t run = 1;
  };
  Decoded decode(uint32_t addr, bool write) const;
  // In an SVGA mode: the bank window that takes an access at addr (the first that covers
  // it and allows it), with `start`, where its segment begins, from A0000h; null if none.
  const BankWindowRegs* window_at(uint32_t addr, bool write, uint32_t& start) const;
  uint8_t read_decoded(const Decoded& d);
  void write_decoded(const Decoded& d, uint8_t value);
  void write_planes(uint32_t offset, uint8_t planes, uint8_t value);
  size_t write_planes_block(uint32_t offset, const uint8_t* bytes, size_t count);
  uint8_t read_planes(uint32_t offset, int plane);
  bool plain_writes() const;

  void dac_out(uint16_t port, uint8_t value);
  uint8_t dac_in(uint16_t port);

  void colours16(uint32_t out[16], const uint32_t dac_rgb[256]) const;
  void dac_table(uint32_t out[256]) const;
  Frame scan_vga();
  Frame scan_text();
  Frame scan_svga();
  const uint32_t* direct_lut();

  Hardware& hw_;
  // Mapped anonymous memory, zero when fresh: the pages of the large SVGA memory stay
  // untouched (and cost nothing) until a mode uses them, which keeps a machine cheap to
  // build, and no allocator has to clear 4 MB that it hands out again.
  std::unique_ptr<uint8_t[], UnmapVideoMemory> vram_;
  size_t vram_size_ = 0;
  bool avx2_ = false;  // the host processor has 256-bit integer operations
  bool avx512_ = false;  // and 512-bit ones on bytes and words
  // The monitor is monochrome: the picture is the level of one signal (see scanout).
  bool mono_monitor_ = false;
  uint8_t misc_ = 0x67;
  uint8_t feature_ = 0;
  uint8_t seq_index_ = 0;
  std::array<uint8_t, 8> seq_{};
  uint8_t gc_index_ = 0;
  std::array<uint8_t, 16> gc_{};
  uint8_t crtc_index_ = 0;
  std::array<uint8_t, 32> crtc_{};
  uint8_t ac_index_ = 0;  // bits 0-4 index, bit 5 palette address source
  bool ac_flip_ = false;  // false: next write to 3C0h is an index
  std::array<uint8_t, 32> ac_{};
  std::array<uint8_t, 768> dac_{};
  uint8_t pel_mask_ = 0xFF;
  uint8_t dac_write_index_ = 0;
  uint8_t dac_read_index_ = 0;
  uint8_t dac_write_comp_ = 0;
  uint8_t dac_read_comp_ = 0;
  uint8_t dac_state_ = 0;  // 0: write mode, 3: read mode
  std::array<uint8_t, 3> dac_latch_{};
  std::array<uint8_t, 4> latch_{};
  SvgaMode svga_;
  std::array<BankWindowRegs, 2> windows_{};
  std::vector<uint32_t> direct_lut_;
  uint64_t direct_lut_key_ = 0;
};

}  // namespace pc
