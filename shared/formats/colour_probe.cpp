/*
 * Works out a picture's colour count from a few header fields, without decoding pixels. The PCX,
 * GIF and EPS probes start reading at the source's current position, so the caller must leave it
 * at the start of the file; the TIFF walk seeks for itself. A plain TIFF enters that walk with
 * base 0, an EPS file with its preview's offset. The source's position is not restored afterwards.
 */
#include "shared/formats/colour_probe.h"

#include <array>

namespace formats {

namespace {

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The TIFF directory at `base` (0 for a TIFF file, the preview's start in an EPS file).
uint16_t tiff_colours_at(HeaderSource& f, uint32_t base) {
  std::array<uint8_t, 8> h{};
  if (!f.seek(base) || !f.read(h)) return kColoursUnknown;
  // Offsets inside a preview count from its own TIFF header, so each seek adds `base`.
  if (!f.seek(base + le32(h.data() + 4))) return kColoursUnknown;
  std::array<uint8_t, 2> n{};
  if (!f.read(n)) return kColoursUnknown;
  const uint16_t entries = le16(n.data());
  // Tags absent from the directory take the format's defaults: one sample of one bit.
  uint32_t bits = 1;
  uint32_t samples = 1;
  bool bits_seen = false;
  uint32_t bits_count = 0, bits_value = 0;
  for (uint16_t i = 0; i < entries; ++i) {
    std::array<uint8_t, 12> e{};
    if (!f.read(e)) return kColoursUnknown;
    const uint16_t tag = le16(e.data());
    const uint16_t type = le16(e.data() + 2);
    const uint32_t count = le32(e.data() + 4);
    if (tag == 0x102) {
      if (type != 3) return kColoursUnknown;
      bits_seen = true;
      bits_count = count;
      bits_value = le32(e.data() + 8);
    } else if (tag == 0x115) {
      samples = type == 3 ? le16(e.data() + 8) : le32(e.data() + 8);
    }
  }
  // Checked after the loop because fetching the array seeks away from the directory, which is read
  // sequentially.
  if (bits_seen) {
    if (bits_count == 0) return kColoursUnknown;
    // Two SHORTs fit in the entry's four value bytes; more stand at its offset.
    if (bits_count <= 2) {
      bits = bits_value & 0xFFFF;
      // Value 0x00080008 gives 8 bits; 0x00040008 mixes depths and is refused.
      if (bits_count == 2 && (bits_value >> 16) != bits) return kColoursUnknown;
    } else {
      if (bits_count > 0xFFFF || !f.seek(base + bits_value)) return kColoursUnknown;
      std::array<uint8_t, 2> v{};
      for (uint32_t k = 0; k < bits_count; ++k) {
        if (!f.read(v)) return kColoursUnknown;
        if (k == 0) bits = le16(v.data());
        else if (le16(v.data()) != bits) return kColoursUnknown;
      }
    }
  }
  if (samples <= 1) {
    if (bits == 8) return 256;
    if (bits == 4) return 16;
    if (bits == 1) return 2;
    return kColoursUnknown;
  }
  // With several samples, only 8 bits each counts as direct colour.
  return bits == 8 ? kColoursDirect : kColoursUnknown;
}

}  // namespace

uint16_t pcx_colours(HeaderSource& f) {
  std::array<uint8_t, 128> h{};
  if (!f.read(h)) return kColoursUnknown;
  const uint8_t bits = h[3], planes = h[65];
  struct Row {
    uint8_t bits, planes;
    uint16_t colours;
  };
  // Palette rows hold 2 to the power of bits times planes: 1 bit in 3 planes gives 8.
  constexpr Row kRows[] = {{4, 1, 16}, {1, 4, 16}, {1, 1, 2}, {2, 1, 4},
                           {1, 3, 8},  {1, 2, 4},  {8, 3, kColoursDirect}, {8, 1, 256}};
  for (const Row& r : kRows)
    if (r.bits == bits && r.planes == planes) return r.colours;
  return kColoursUnknown;
}

uint16_t gif_colours(HeaderSource& f) {
  std::array<uint8_t, 12> h{};
  if (!f.read(h)) return kColoursUnknown;
  // The low three bits hold the depth less one: 0 gives 2 colours, 7 gives 256.
  return static_cast<uint16_t>(1u << ((h[10] & 7) + 1));
}

uint16_t tiff_colours(HeaderSource& f) { return tiff_colours_at(f, 0); }

uint16_t eps_colours(HeaderSource& f) {
  std::array<uint8_t, 28> h{};
  if (!f.read(h)) return kColoursUnknown;
  if (h[0] != 0xC5 || h[1] != 0xD0 || h[2] != 0xD3 || h[3] != 0xC6) return kColoursUnknown;
  const uint32_t offset = le32(h.data() + 20), length = le32(h.data() + 24);
  // A zero offset or length means there is no preview to walk.
  if (offset == 0 || length == 0) return kColoursUnknown;
  return tiff_colours_at(f, offset);
}

}  // namespace formats
