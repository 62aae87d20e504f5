// Block writes into video memory take whole runs at once (memcpy for packed and chain-4
// memory, word operations for the planar write mode 0). Each case here writes the same
// bytes with the same registers, latches and memory once as a block, once as words (the
// way text screens are written) and once byte by byte through the adapter's single-byte
// path, and the memories and latches must agree. The four plane rows of a 16-colour line
// in one call must leave what their map-mask OUTs and writes one by one would.
#include <gtest/gtest.h>

#include <cstring>
#include <iomanip>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "tests/video/video_fixture.h"

namespace pc {
namespace {

using namespace video_test;

struct Organisation {
  const char* name;
  uint16_t mode;          // BIOS mode, or a VESA mode (>= 100h) set through 4F02h
  uint16_t window;        // VESA: window A position for the case
  uint32_t base;          // where the writes start, from A0000h
};

// Shown in test listings by what the case holds.
void PrintTo(const Organisation& o, std::ostream* os) {
  *os << o.name << ": mode " << std::hex << std::uppercase << std::setfill('0') << std::setw(2)
      << o.mode << "h, window " << o.window
      << ", writes from A0000h + " << o.base << 'h';
}

struct Registers {
  uint8_t write_mode = 0;
  uint8_t map_mask = 0x0F;
  uint8_t set_reset = 0;
  uint8_t enable = 0;     // set/reset enable
  uint8_t rotate = 0;
  uint8_t func = 0;       // 0 replace, 1 AND, 2 OR, 3 XOR
  uint8_t bit_mask = 0xFF;
  uint8_t map = 0xFF;     // memory map select; FFh: as the mode set it
};

std::string describe(const Registers& r, uint32_t offset, size_t length) {
  char text[160];
  std::snprintf(text, sizeof text,
                "write mode %d, map mask %X, set/reset %X enable %X, rotate %d, func %d, "
                "bit mask %02X, map %d, at %05X length %zu",
                r.write_mode, r.map_mask, r.set_reset, r.enable, r.rotate, r.func, r.bit_mask,
                r.map, offset, length);
  return text;
}

class VideoBlockWrites : public ::testing::TestWithParam<Organisation> {
 protected:
  void SetUp() override {
    const Organisation& o = GetParam();
    for (Machine* m : {&block_, &bytes_, &words_}) {
      if (o.mode >= 0x100) {
        ASSERT_EQ(m->video.vbe_set_mode(o.mode), 0x004F);
        m->video.vbe_window(0, 0, o.window);
      } else {
        m->video.set_mode(static_cast<uint8_t>(o.mode));
      }
    }
    // Memory that is not zero, so that bytes wrongly kept or wrongly replaced both show.
    pattern_.resize(block_.hw.video.vram().size());
    std::mt19937 rng(7);
    for (auto& b : pattern_) b = static_cast<uint8_t>(rng());
    gc5_ = gc_in(block_, 5) & ~0x03;
    gc6_ = gc_in(block_, 6);
  }

  // The same memory, latches and registers `r` in every machine.
  void prepare(const Registers& r, uint32_t offset) {
    for (Machine* m : {&block_, &bytes_, &words_}) {
      std::memcpy(m->hw.video.vram().data(), pattern_.data(), pattern_.size());
      gc(*m, 5, gc5_);
      gc(*m, 6, gc6_);
      m->hw.video.mem_read(offset + 3);  // the latches: the same cell in both
      seq(*m, 2, r.map_mask);
      gc(*m, 0, r.set_reset);
      gc(*m, 1, r.enable);
      gc(*m, 3, static_cast<uint8_t>(r.rotate | (r.func << 3)));
      gc(*m, 5, static_cast<uint8_t>(gc5_ | r.write_mode));
      gc(*m, 8, r.bit_mask);
      if (r.map != 0xFF) gc(*m, 6, static_cast<uint8_t>((gc6_ & ~0x0C) | (r.map << 2)));
    }
  }

  // The memories and latches of `m` and the byte-by-byte machine agree.
  void expect_same_memory(Machine& m, const char* what) {
    auto a = m.hw.video.vram();
    auto b = bytes_.hw.video.vram();
    if (std::memcmp(a.data(), b.data(), a.size()) != 0) {
      size_t i = 0;
      while (a[i] == b[i]) ++i;
      ADD_FAILURE() << "memory differs first at byte " << i << " (plane " << i % 4
                    << ", offset " << std::hex << i / 4 << "): " << what << " " << int{a[i]}
                    << ", one by one " << int{b[i]};
    }
    EXPECT_EQ(m.hw.video.latches(), bytes_.hw.video.latches()) << what;
  }

  // Writes `data` at `offset` in both machines with registers `r` and compares.
  void check(const Registers& r, uint32_t offset, const std::vector<uint8_t>& data) {
    SCOPED_TRACE(describe(r, offset, data.size()));
    prepare(r, offset);
    block_.mem.write(Memory::kVideoStart + offset, data);
    for (size_t i = 0; i < data.size(); ++i)
      bytes_.hw.video.mem_write(offset + static_cast<uint32_t>(i), data[i]);
    size_t w = 0;
    for (; w + 1 < data.size(); w += 2)
      words_.mem.write16(Memory::kVideoStart + offset + static_cast<uint32_t>(w),
                         static_cast<uint16_t>(data[w] | data[w + 1] << 8));
    if (w < data.size()) words_.mem.write8(Memory::kVideoStart + offset + static_cast<uint32_t>(w), data[w]);

    expect_same_memory(block_, "block");
    expect_same_memory(words_, "words");
  }

  // Four plane rows of `length` bytes at `offset` (from A0000h), once in one call and once
  // as the map-mask OUTs and block writes it stands for; memory, latches and the sequencer
  // must agree.
  void check_plane_rows(const Registers& r, uint32_t offset, const std::vector<uint8_t>& rows,
                        uint32_t stride, uint32_t length) {
    SCOPED_TRACE(describe(r, offset, length) + ", four plane rows");
    prepare(r, offset);
    seq(block_, 0, seq_in(block_, 0));  // the sequencer's index elsewhere before the line
    seq(bytes_, 0, seq_in(bytes_, 0));
    block_.mem.write_plane_rows(Memory::kVideoStart + offset, rows.data(), stride, length);
    for (int k = 0; k < 4; ++k) {
      bytes_.io.out16(0x3C4, static_cast<uint16_t>((1 << k) << 8 | 0x02));
      bytes_.mem.write(Memory::kVideoStart + offset,
                       std::span<const uint8_t>(rows.data() + k * stride, length));
    }
    bytes_.io.out16(0x3C4, 0x0F02);
    expect_same_memory(block_, "plane rows");
    EXPECT_EQ(block_.io.in8(0x3C4), bytes_.io.in8(0x3C4)) << "sequencer index";
    EXPECT_EQ(seq_in(block_, 2), 0x0F) << "map mask";
  }

  Machine block_, bytes_, words_;
  std::vector<uint8_t> pattern_;
  uint8_t gc5_ = 0, gc6_ = 0;
};

TEST_P(VideoBlockWrites, AgreeWithTheByteByBytePath) {
  const uint32_t base = GetParam().base;
  // The register settings: the plain single-plane write the line output uses, every plane,
  // set/reset, the logical operations and bit mask (all on the fast path), and the settings
  // that must take the exact byte path (rotation, write modes 1-3).
  const Registers settings[] = {
      {.map_mask = 0x01},
      {.map_mask = 0x03},  // a text mode's planes: words go to planes 0 and 1 at once
      {.map_mask = 0x08},
      {.map_mask = 0x0F},
      {.map_mask = 0x0F, .set_reset = 0x04, .enable = 0x05},
      {.map_mask = 0x06, .set_reset = 0x0A, .enable = 0x0F},
      {.map_mask = 0x0F, .func = 1},
      {.map_mask = 0x03, .func = 2, .bit_mask = 0x3C},
      {.map_mask = 0x0F, .func = 3, .bit_mask = 0x00},
      {.map_mask = 0x0D, .set_reset = 0x01, .enable = 0x03, .func = 3, .bit_mask = 0xA5},
      {.map_mask = 0x00},
      {.map_mask = 0x01, .rotate = 3},
      {.write_mode = 1, .map_mask = 0x0F},
      {.write_mode = 2, .map_mask = 0x0F, .bit_mask = 0x81},
      {.write_mode = 3, .map_mask = 0x0F, .set_reset = 0x09, .rotate = 2, .bit_mask = 0xF0},
      {.map_mask = 0x0F, .map = 0},  // 128 KB map: a run wraps at 64 KB of the plane
      {.map_mask = 0x02, .map = 2},  // B0000h: writes at A0000h are lost
  };
  // Lengths around the 16-byte steps of the word path, a line, and runs that cross the
  // 64 KB wrap or the end of the memory map.
  struct Span {
    uint32_t offset;
    size_t length;
  };
  const Span spans[] = {{0x10, 1},      {0x25, 15},  {0x100, 16},  {0x321, 17},
                        {0x1000, 161},  {0xFFF0, 40}, {0x7FF8, 24}, {0x1FFF0, 16}};
  std::mt19937 rng(11);
  auto bytes_of = [&](size_t n) {
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng());
    return v;
  };
  for (const Registers& r : settings)
    for (const Span& s : spans) {
      uint32_t offset =
          std::min<uint32_t>(base + s.offset, 0x20000 - static_cast<uint32_t>(s.length));
      check(r, offset, bytes_of(s.length));
    }
  // And a sweep of settings drawn at random, weighted towards write mode 0 unrotated.
  for (int i = 0; i < 40; ++i) {
    Registers r;
    uint32_t x = static_cast<uint32_t>(rng());
    r.write_mode = (x & 7) < 5 ? 0 : static_cast<uint8_t>(1 + (x >> 3) % 3);
    r.map_mask = static_cast<uint8_t>((x >> 5) & 0x0F);
    r.set_reset = static_cast<uint8_t>((x >> 9) & 0x0F);
    r.enable = (x & 0x2000) ? static_cast<uint8_t>((x >> 14) & 0x0F) : 0;
    r.rotate = (x & 0x40000) ? static_cast<uint8_t>((x >> 19) & 7) : 0;
    r.func = static_cast<uint8_t>((x >> 22) & 3);
    r.bit_mask = (x & 0x1000000) ? static_cast<uint8_t>(rng()) : 0xFF;
    uint32_t offset = base + static_cast<uint32_t>(rng()) % 0x7000;
    check(r, offset, bytes_of(1 + static_cast<size_t>(rng()) % 300));
  }
}

TEST_P(VideoBlockWrites, PlaneRowsAgreeWithTheirMapMaskWrites) {
  const uint32_t base = GetParam().base;
  // The plain write the line output makes, where the four rows fill whole cells at once;
  // then every register that changes what a plane takes, which must give the same memory
  // as the writes one plane at a time.
  const Registers settings[] = {
      {},
      {.map_mask = 0x05},  // the map mask before the line does not matter
      {.set_reset = 0x0A, .enable = 0x06},
      {.set_reset = 0x0F, .enable = 0x00},  // set/reset without enable changes nothing
      {.func = 2},
      {.bit_mask = 0x7E},
      {.rotate = 1},
      {.write_mode = 1},
      {.write_mode = 2, .bit_mask = 0xC3},
      {.write_mode = 3, .set_reset = 0x05},
      {.map = 0},  // 128 KB map: a run wraps at 64 KB of the plane
      {.map = 2},  // B0000h: writes at A0000h are lost
  };
  // Lengths around the 16-, 32- and 64-byte steps (97 takes every step and a byte more),
  // a 1280-pixel line, runs that end at or cross the 64 KB wrap, the end of a window or
  // the end of the memory map.
  struct Span {
    uint32_t offset;
    uint32_t length;
  };
  const Span spans[] = {{0x10, 0},      {0x11, 1},     {0x25, 15},    {0x100, 16},
                        {0x321, 31},    {0x400, 32},   {0x777, 33},   {0x800, 64},
                        {0x901, 97},    {0x1000, 160}, {0xFF60, 160}, {0xFFA0, 160},
                        {0x7FF8, 24},   {0x1FF60, 160}, {0x1FFF0, 16}};
  std::mt19937 rng(13);
  for (const Registers& r : settings)
    for (const Span& s : spans) {
      // Rows apart by more than their length, as the shifted rows of the line output are.
      const uint32_t stride = s.length + 1;
      std::vector<uint8_t> rows(4 * stride);
      for (auto& b : rows) b = static_cast<uint8_t>(rng());
      const uint32_t offset = std::min<uint32_t>(base + s.offset, 0x20000 - s.length);
      check_plane_rows(r, offset, rows, stride, s.length);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Memories, VideoBlockWrites,
    ::testing::Values(Organisation{"Planar", 0x12, 0, 0}, Organisation{"Chain4", 0x13, 0, 0},
                      Organisation{"OddEven", 0x03, 0, 0x18000},
                      Organisation{"SvgaPlanar", 0x106, 3, 0},
                      Organisation{"SvgaPacked", 0x101, 3, 0}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pc
