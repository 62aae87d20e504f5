// Odd and hostile values at every device service: each answers with its error or clamps,
// never reads or writes outside its buffers (run under the sanitizers too).
#include <gtest/gtest.h>

#include <vector>

#include "rig.h"

namespace {

using devtest::Rig;

TEST(DevOddValues, DiskPrinterCmosAndTimerTakeAnyValue) {
  pc::MachineConfig c;
  c.floppies[0].present = true;
  c.floppies[0].disk_in = true;
  c.floppies[1].present = true;
  c.floppies[1].cmos_type = 0x0F;  // a type no table knows: read as the default format
  Rig r(c);
  std::vector<uint8_t> buf(512 * 3, 0xEE);
  struct Disk {
    uint8_t drive, head;
    uint16_t cylinder;
    uint8_t sector, count;
    size_t buffer;
    uint8_t status;
  } reads[] = {
      {0, 0, 0, 1, 1, 512, 0x00},     {0, 1, 79, 18, 1, 512, 0x00},
      {0, 0, 0, 18, 3, 1536, 0x04},   // runs off the track: stops there
      {0, 0, 0, 0, 1, 512, 0x04},     {0, 2, 0, 1, 1, 512, 0x04},
      {0, 0, 0xFFFF, 1, 1, 512, 0x04}, {0, 0, 0, 1, 0, 512, 0x01},
      {0, 0, 0, 1, 255, 1536, 0x01},  {0, 0, 0, 1, 1, 511, 0x01},
      {1, 0, 0, 1, 1, 512, 0x80},     {2, 0, 0, 1, 1, 512, 0x01},
      {0x80, 0, 0, 1, 1, 512, 0x01},  {0xFF, 0xFF, 0xFFFF, 0xFF, 0xFF, 0, 0x01},
  };
  for (const auto& t : reads) {
    auto res = r.disk.read_sectors(t.drive, t.head, t.cylinder, t.sector, t.count,
                                   std::span<uint8_t>(buf).first(t.buffer));
    EXPECT_EQ(res.status, t.status) << int(t.drive) << " " << int(t.sector);
    EXPECT_EQ(res.carry, t.status != 0);
    EXPECT_EQ(r.disk.last_status(t.drive).status, t.status);
  }
  for (uint16_t port : {3, 4, 0x7F, 0xFFFF}) {
    EXPECT_EQ(r.printer.status(port), 0x08);
    EXPECT_EQ(r.printer.print(port, 'x'), 0x08);
    EXPECT_EQ(r.printer.initialize(port), 0x08);
  }
  for (int reg = 0; reg < 256; ++reg) {
    r.hw.io.out8(0x70, static_cast<uint8_t>(reg));
    (void)r.hw.io.in8(0x71);
    r.hw.cmos.write(static_cast<uint8_t>(reg), 0x5A);
  }
  // Every byte at every timer port, in any order.
  for (int v = 0; v < 256; ++v)
    for (uint16_t port : {0x40, 0x41, 0x42, 0x43, 0x61}) {
      r.hw.io.out8(port, static_cast<uint8_t>(v));
      (void)r.hw.io.in8(port);
    }
  r.hw.io.out8(0x61, 0);
  for (const auto& t : r.hw.pit.tones()) EXPECT_GT(t.frequency_hz, 0.0);
}

TEST(DevOddValues, KeyboardPointersAndMouseLimitsLeftAnywhere) {
  Rig r;
  // A program that scribbles over the ring's pointers: the BIOS goes on with a sane ring.
  const uint16_t pointers[][4] = {{0x001E, 0x003E, 0x0001, 0xFFFF}, {0x0040, 0x0020, 0, 0},
                                  {0xFFF0, 0xFFFE, 0xFFF0, 0xFFF2}, {0x1E, 0x1F, 0x1E, 0x1E},
                                  {0x1E, 0x3E, 0x3E, 0x1E}};
  for (const auto& p : pointers) {
    r.hw.mem.set_bda16(pc::bda::kKbdStart, p[0]);
    r.hw.mem.set_bda16(pc::bda::kKbdEnd, p[1]);
    r.hw.mem.set_bda16(pc::bda::kKbdHead, p[2]);
    r.hw.mem.set_bda16(pc::bda::kKbdTail, p[3]);
    // Pointers that differ leave words "waiting": they come first, then the new keys.
    const int before = r.hw.keyboard.count();
    const uint16_t first = before ? r.hw.keyboard.peek() : 0x1C0D;
    int pushed = 0;
    while (r.hw.keyboard.push(0x1C0D) && pushed < 40000) ++pushed;
    EXPECT_GT(pushed, 0);
    EXPECT_LT(pushed, 40000);
    EXPECT_EQ(r.hw.keyboard.count(), before + pushed);
    EXPECT_EQ(r.bios.read_key(), first);
    r.hw.keyboard.clear();
    EXPECT_TRUE(r.hw.keyboard.empty());
  }
  const uint16_t limits[][2] = {{0xFFFF, 0}, {0x8000, 0x7FFF}, {700, 800}, {0, 0}};
  for (const auto& l : limits) {
    r.mouse.set_x_limits(l[0], l[1]);
    r.mouse.set_y_limits(l[1], l[0]);
    r.mouse.set_position(0xFFFF, 0x8000);
    const auto s = r.mouse.status();
    const int lo = std::min<int>(static_cast<int16_t>(l[0]), static_cast<int16_t>(l[1]));
    const int hi = std::max<int>(static_cast<int16_t>(l[0]), static_cast<int16_t>(l[1]));
    EXPECT_GE(static_cast<int16_t>(s.x), lo - 7);  // text mode: snapped to a cell
    EXPECT_LE(static_cast<int16_t>(s.x), hi);
    for (uint16_t b : {3, 0xFFFF}) {
      EXPECT_EQ(r.mouse.press_info(b).count, 0);
      EXPECT_EQ(r.mouse.release_info(b).count, 0);
    }
  }
}

}  // namespace
