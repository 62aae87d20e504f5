// Colour counts read from picture headers: PCX planes and bits, the GIF screen descriptor,
// TIFF BitsPerSample in the entry or at its offset, and the TIFF preview of an EPS file.
#include <gtest/gtest.h>

#include "manager/batch/colour_count.h"
#include "tests/manager_batch/batch_rig.h"

namespace {

using manager::batch::kColoursDirect;
using manager::batch::kColoursUnknown;
using manager::batch::probe_colour_count;
using Bytes = std::string;

// Stores the low byte first and grows the buffer with zeros when it is too short, so fields can be
// written in sequence without sizing it beforehand; existing bytes past the field stay.
void put16(Bytes& b, std::size_t at, uint16_t v) {
  if (b.size() < at + 2) b.resize(at + 2, '\0');
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}
// Low half first: 8 becomes the bytes 08 00 00 00.
void put32(Bytes& b, std::size_t at, uint32_t v) {
  put16(b, at, static_cast<uint16_t>(v));
  put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

// A header alone, with no picture data. Depth is bits times planes: 1 bit in 4 planes gives 16
// colours.
Bytes pcx(uint8_t bits, uint8_t planes) {
  Bytes b(128, '\0');
  b[0] = 0x0A;
  b[3] = static_cast<char>(bits);
  b[65] = static_cast<char>(planes);
  return b;
}

// One 12-byte directory entry. Up to four bytes of data sit in the value field itself; longer data
// leaves its file offset there.
struct Entry {
  uint16_t tag, type;
  uint32_t count, value;
};
// A little-endian TIFF with one directory at offset 8; `extra` lands at offset 200.
Bytes tiff(const std::vector<Entry>& entries, const Bytes& extra = {}) {
  Bytes b = "II*";
  // Appended separately because the string literal would end at a NUL; it is the high byte of the
  // number 42, whose low byte is '*'.
  b.push_back('\0');
  put32(b, 4, 8);
  put16(b, 8, static_cast<uint16_t>(entries.size()));
  std::size_t at = 10;
  for (const Entry& e : entries) {
    put16(b, at, e.tag);
    put16(b, at + 2, e.type);
    put32(b, at + 4, e.count);
    // A single 16-bit value lands in the first two bytes of the field, where a little-endian
    // reader expects it.
    put32(b, at + 8, e.value);
    at += 12;
  }
  if (!extra.empty()) {
    // Padding makes the offset 200 in an entry point at `extra`. The directory must end by then,
    // so at most 15 entries fit (10 + 15 * 12 = 190).
    b.resize(200, '\0');
    b += extra;
  }
  return b;
}

Bytes eps(const Bytes& preview) {
  Bytes b(28, '\0');
  b[0] = static_cast<char>(0xC5);
  b[1] = static_cast<char>(0xD0);
  b[2] = static_cast<char>(0xD3);
  b[3] = static_cast<char>(0xC6);
  // Must equal the size padded to below. Offsets inside the preview count from its own start, so
  // its 200 is byte 300 of the EPS file.
  put32(b, 20, 100);
  put32(b, 24, static_cast<uint32_t>(preview.size()));
  b.resize(100, ' ');
  return b + preview;
}

TEST(ColourCount, HeadersOfEveryFormat) {
  Bytes three_eights, unequal;
  put16(three_eights, 0, 8), put16(three_eights, 2, 8), put16(three_eights, 4, 8);
  put16(unequal, 0, 8), put16(unequal, 2, 8), put16(unequal, 4, 4);
  struct Case {
    const char* name;
    Bytes bytes;
    uint16_t colours;
    bool gif;
  };
  // GIF depth is the low three bits of the flags byte plus one: 0xF7 gives 8 bits, 0x80 gives 1.
  // The explicit length 12 keeps the zero bytes. C.TIF has no BitsPerSample (0x102) and counts as
  // 1 bit; PAIR.TIF packs two 8s into the value field, while three samples need the offset.
  const Case cases[] = {
      {"A.PCX", pcx(8, 1), 256, false},
      {"B.PCC", pcx(1, 4), 16, false},
      {"C.PCX", pcx(4, 1), 16, false},
      {"D.PCX", pcx(1, 1), 2, false},
      {"E.PCX", pcx(2, 1), 4, false},
      {"F.PCX", pcx(1, 3), 8, false},
      {"G.PCX", pcx(8, 3), kColoursDirect, false},
      {"H.PCX", pcx(8, 2), kColoursUnknown, false},
      {"SHORT.PCX", Bytes(60, '\0'), kColoursUnknown, false},
      {"A.GIF", Bytes("GIF89a\x40\x01\xC8\x00\xF7\x00", 12), 256, true},
      {"B.GIF", Bytes("GIF87a\x40\x01\xC8\x00\x80\x00", 12), 2, true},
      {"A.TIF", tiff({{0x102, 3, 1, 8}}), 256, false},
      {"B.TIF", tiff({{0x102, 3, 1, 4}}), 16, false},
      {"C.TIF", tiff({{0x100, 3, 1, 64}}), 2, false},
      {"RGB.TIF", tiff({{0x102, 3, 3, 200}, {0x115, 3, 1, 3}}, three_eights), kColoursDirect, false},
      {"MIXED.TIF", tiff({{0x102, 3, 3, 200}, {0x115, 3, 1, 3}}, unequal), kColoursUnknown, false},
      {"PAIR.TIF", tiff({{0x102, 3, 2, 0x00080008}, {0x115, 3, 1, 2}}), kColoursDirect, false},
      {"LONG.TIF", tiff({{0x102, 4, 1, 8}}), kColoursUnknown, false},
      {"SIXTEEN.TIF", tiff({{0x102, 3, 1, 16}}), kColoursUnknown, false},
      {"A.EPS", eps(tiff({{0x102, 3, 1, 8}})), 256, false},
      {"RGB.EPS", eps(tiff({{0x102, 3, 3, 200}, {0x115, 3, 1, 3}}, three_eights)), kColoursDirect, false},
      {"BAD.EPS", "%!PS-Adobe-3.0 EPSF-3.0\n" + std::string(40, ' '), kColoursUnknown, false},
      // Not a picture type: no probe reads it, whatever its first letter.
      {"GIF.GAF", Bytes("GIF89a\x40\x01\xC8\x00\xF7\x00", 12), kColoursUnknown, false},
  };
  batchtest::ManagerRig rig;
  for (const Case& c : cases) {
    rig.file(c.name, c.bytes);
    const auto got = probe_colour_count(rig.m, std::string("C:\\") + c.name);
    EXPECT_EQ(got.colours, c.colours) << c.name;
    EXPECT_EQ(got.gif, c.gif) << c.name;
  }
  // A picture that is not there: unknown, and not marked as a GIF.
  const auto missing = probe_colour_count(rig.m, "C:\\NONE.GIF");
  EXPECT_EQ(missing.colours, kColoursUnknown);
  EXPECT_FALSE(missing.gif);
  // Legends are padded to eight characters.
  EXPECT_EQ(manager::batch::colour_legend(kColoursDirect), "16M Cols");
  EXPECT_EQ(manager::batch::colour_legend(kColoursUnknown), "Unknown ");
  EXPECT_EQ(manager::batch::colour_legend(8), "8 Cols  ");
}

}  // namespace
