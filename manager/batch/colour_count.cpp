/*
 * Works out how many colours a picture can show from a few header bytes, read through DOS file
 * calls. The letter after the last dot picks one of four readers, and each works on the same open
 * handle, so the file position carries over from read to read. A reader that meets a short read, a
 * failed seek or an unexpected header gives up with the unknown value. An EPS file leads on to the
 * TIFF reader, started at its embedded preview.
 */
#include "manager/batch/colour_count.h"

#include <array>
#include <span>

namespace manager::batch {

namespace {

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// The bytes are widened before shifting, so a top byte of 0x80 or more cannot run into a sign bit.
uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Owns the DOS handle: the destructor closes it on each return path of the readers, and copying is
// barred because two owners would close it twice.
class PictureFile {
 public:
  PictureFile(pc::Machine& m, std::string_view path) : m_(m) {
    const pc::DosResult r = m_.dos.open(path, 0x00);
    open_ = r.ok();
    handle_ = r.ax;
  }
  ~PictureFile() {
    if (open_) m_.dos.close(handle_);
  }
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;

  bool is_open() const { return open_; }
  // Reads exactly out.size() bytes; false on an error or a short read.
  bool read(std::span<uint8_t> out) {
    const pc::DosResult r = m_.dos.read(handle_, out);
    return r.ok() && r.ax == out.size();
  }
  bool seek(uint32_t to) {
    uint32_t at = 0;
    // The DOS call takes a signed offset, so a position above 0x7FFFFFFF is refused here instead
    // of turning negative.
    return to <= 0x7FFFFFFF && m_.dos.seek(handle_, 0, static_cast<int32_t>(to), at).ok();
  }

 private:
  pc::Machine& m_;
  uint16_t handle_ = 0;
  bool open_ = false;
};

uint16_t pcx_colours(PictureFile& f) {
  std::array<uint8_t, 128> h{};
  if (!f.read(h)) return kColoursUnknown;
  const uint8_t bits = h[3], planes = h[65];
  struct Row {
    uint8_t bits, planes;
    uint16_t colours;
  };
  // Bits per pixel and planes are matched as a pair, since their product is ambiguous: 1 bit in 4
  // planes and 4 bits in 1 plane both give 16 colours.
  constexpr Row kRows[] = {{4, 1, 16}, {1, 4, 16}, {1, 1, 2}, {2, 1, 4},
                           {1, 3, 8},  {1, 2, 4},  {8, 3, kColoursDirect}, {8, 1, 256}};
  for (const Row& r : kRows)
    if (r.bits == bits && r.planes == planes) return r.colours;
  return kColoursUnknown;
}

uint16_t gif_colours(PictureFile& f) {
  std::array<uint8_t, 12> h{};
  if (!f.read(h)) return kColoursUnknown;
  // The low three bits hold the palette size as a power of two less one: 7 gives 1 << 8 = 256, 0
  // gives 2.
  return static_cast<uint16_t>(1u << ((h[10] & 7) + 1));
}

// The TIFF directory at `base` (0 for a TIFF file, the preview's start in an EPS file).
uint16_t tiff_colours(PictureFile& f, uint32_t base) {
  std::array<uint8_t, 8> h{};
  if (!f.seek(base) || !f.read(h)) return kColoursUnknown;
  if (!f.seek(base + le32(h.data() + 4))) return kColoursUnknown;
  std::array<uint8_t, 2> n{};
  if (!f.read(n)) return kColoursUnknown;
  const uint16_t entries = le16(n.data());
  // Tags absent from the directory take the format's defaults: one sample of one bit.
  uint32_t bits = 1;
  uint32_t samples = 1;
  bool bits_seen = false;
  uint32_t bits_count = 0, bits_value = 0;
  // Entries are read one after another without seeking, so sample sizes stored elsewhere are
  // fetched after the loop; a seek in here would lose the place.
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
      // A SHORT fills the first two of the four value bytes, so the other two are left out.
      samples = type == 3 ? le16(e.data() + 8) : le32(e.data() + 8);
    }
  }
  if (bits_seen) {
    if (bits_count == 0) return kColoursUnknown;
    // Two SHORTs fit in the entry's four value bytes; more stand at its offset.
    if (bits_count <= 2) {
      // With two samples of 8 bits the value is 0x00080008: the low half gives 8 and the high half
      // must agree. With one sample the high half is ignored.
      bits = bits_value & 0xFFFF;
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
  // A single sample is a grey or palette index, so its depth gives the count; several samples of 8
  // bits are direct colour.
  if (samples <= 1) {
    if (bits == 8) return 256;
    if (bits == 4) return 16;
    if (bits == 1) return 2;
    return kColoursUnknown;
  }
  return bits == 8 ? kColoursDirect : kColoursUnknown;
}

uint16_t eps_colours(PictureFile& f) {
  std::array<uint8_t, 28> h{};
  if (!f.read(h)) return kColoursUnknown;
  // These four bytes open an EPS file with a binary header; one that starts as plain PostScript
  // text has no preview to read and stays unknown.
  if (h[0] != 0xC5 || h[1] != 0xD0 || h[2] != 0xD3 || h[3] != 0xC6) return kColoursUnknown;
  const uint32_t offset = le32(h.data() + 20), length = le32(h.data() + 24);
  if (offset == 0 || length == 0) return kColoursUnknown;
  return tiff_colours(f, offset);
}

}  // namespace

ColourCount probe_colour_count(pc::Machine& m, std::string_view dos_path) {
  ColourCount out;
  const std::size_t dot = dos_path.rfind('.');
  // Clearing bit 0x20 makes a letter upper case ('p' 0x70 becomes 'P' 0x50). A name without an
  // extension gets '\0' and so takes the EPS branch.
  const char kind = dot == std::string_view::npos || dot + 1 >= dos_path.size()
                        ? '\0'
                        : static_cast<char>(dos_path[dot + 1] & ~0x20);
  PictureFile f(m, dos_path);
  // A picture that cannot be opened is offered every mode above 16 colours.
  if (!f.is_open()) return out;
  out.gif = kind == 'G';
  switch (kind) {
    case 'P': out.colours = pcx_colours(f); break;
    case 'G': out.colours = gif_colours(f); break;
    case 'T': out.colours = tiff_colours(f, 0); break;
    default: out.colours = eps_colours(f); break;
  }
  return out;
}

std::string_view colour_legend(uint16_t colours) {
  switch (colours) {
    case kColoursDirect: return "16M Cols";
    case 256: return "256 Cols";
    case 128: return "128 Cols";
    case 64: return "64 Cols ";
    case 32: return "32 Cols ";
    case 16: return "16 Cols ";
    case 8: return "8 Cols  ";
    case 4: return "4 Cols  ";
    case 2: return "2 Cols  ";
    default: return "Unknown ";
  }
}

}  // namespace manager::batch
