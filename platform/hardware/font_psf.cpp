#include "platform/hardware/font_psf.h"

// zlib reads the gzip'ed fonts Debian ships; a build without it (the browser's) is given
// the same fonts unpacked.
#if __has_include(<zlib.h>)
#include <zlib.h>
#define PT_FONTS_GZ 1
#else
#include <fstream>
#include <iterator>
#endif

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "platform/hardware/hardware.h"

namespace pc {

namespace {

// Indexed by CP437 code, so the position of an entry matters as much as its value: entry DBh is
// 2588h, the full block. Each value fits in 16 bits, which lets map_unicode drop larger code
// points at once.
constexpr uint16_t kCp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020,
    0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B,
    0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036,
    0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041,
    0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C,
    0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061, 0x0062,
    0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D,
    0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078,
    0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4,
    0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1,
    0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551,
    0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C,
    0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568,
    0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588,
    0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5,
    0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1,
    0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F,
    0x00B2, 0x25A0, 0x00A0};

// The CP437 codes by code point, for looking up the entries of a font's Unicode table.
// Only these code points are ever asked for, so nothing else of the table is kept.
constexpr auto kCp437ByUnicode = [] {
  std::array<std::pair<uint16_t, uint8_t>, 256> t{};
  for (int ch = 0; ch < 256; ++ch) t[ch] = {kCp437[ch], static_cast<uint8_t>(ch)};
  // Pairs order by code point first and CP437 code second, which is the order the binary search in
  // map_unicode relies on.
  std::sort(t.begin(), t.end());
  return t;
}();

// One PSF file: glyph bitmaps (one byte per row, 8 dots wide) and, from its Unicode table,
// the first glyph that shows each CP437 code's character.
struct PsfFont {
  int height = 0;
  int count = 0;
  int bytes_per_glyph = 0;
  std::vector<uint8_t> bitmaps;
  std::array<int, 256> by_cp437{};  // -1: the table has no glyph for it
  // When this is false, by_cp437 still holds its initial zeros and must not be used; find_glyph
  // then takes the CP437 code itself as the glyph number.
  bool has_table = false;

  // Records glyph for each CP437 code whose character is u. An entry already filled is left alone,
  // so the lowest-numbered glyph wins when several claim one character. Code points outside CP437
  // find no match and change nothing.
  void map_unicode(uint32_t u, int glyph) {
    if (u > 0xFFFF) return;
    auto it = std::lower_bound(kCp437ByUnicode.begin(), kCp437ByUnicode.end(),
                               std::pair<uint16_t, uint8_t>{static_cast<uint16_t>(u), 0});
    // The search key has code 0, the smallest possible, so lower_bound stops at the first pair for
    // u, or at a later code point when there is none.
    for (; it != kCp437ByUnicode.end() && it->first == u; ++it)
      if (by_cp437[it->second] < 0) by_cp437[it->second] = glyph;
  }
};

std::optional<std::vector<uint8_t>> read_gz(const std::string& path) {
#ifndef PT_FONTS_GZ
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> plain((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return plain;
#else
  // gzread reads plain files as they are, so one path serves both kinds.
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::vector<uint8_t> data;
  // Console fonts unpack to a few tens of KB: read straight into the vector's tail.
  size_t used = 0;
  int n;
  for (;;) {
    if (data.size() - used < 16384) data.resize(used + 65536);
    n = gzread(f, data.data() + used, static_cast<unsigned>(data.size() - used));
    if (n <= 0) break;
    used += static_cast<size_t>(n);
  }
  data.resize(used);
  bool ok = n == 0;
  gzclose(f);
  if (!ok) return std::nullopt;
  return data;
#endif
}

// Reads a little-endian dword; the caller must have checked that d holds o + 4 bytes. The top byte
// is widened to unsigned before the shift, since a value of 80h or more would not fit a signed
// int.
uint32_t le32(const std::vector<uint8_t>& d, size_t o) {
  return d[o] | (d[o + 1] << 8) | (d[o + 2] << 16) | (static_cast<uint32_t>(d[o + 3]) << 24);
}

// Tells PSF1 from PSF2 by the leading magic bytes and returns nullopt for anything else. Both
// branches leave the bitmaps in f and the offset of the Unicode table in table, so the code after
// them is shared.
std::optional<PsfFont> parse_psf(const std::vector<uint8_t>& d) {
  PsfFont f;
  size_t table = 0;
  bool psf2 = false;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    f.count = (d[2] & 1) ? 512 : 256;
    f.height = d[3];
    f.bytes_per_glyph = f.height;
    f.has_table = (d[2] & 6) != 0;
    // For 256 glyphs of 16 rows this is 4096 bytes, so the table starts at offset 4100, after the
    // 4-byte header.
    size_t size = static_cast<size_t>(f.count) * f.bytes_per_glyph;
    if (d.size() < 4 + size) return std::nullopt;
    f.bitmaps.assign(d.begin() + 4, d.begin() + 4 + static_cast<long>(size));
    table = 4 + size;
  } else if (d.size() >= 32 && le32(d, 0) == 0x864AB572) {
    psf2 = true;
    uint32_t header = le32(d, 8), flags = le32(d, 12);
    f.count = static_cast<int>(le32(d, 16));
    f.bytes_per_glyph = static_cast<int>(le32(d, 20));
    f.height = static_cast<int>(le32(d, 24));
    uint32_t width = le32(d, 28);
    // Only 8-dot faces fit the adapter's character generator.
    if (width != 8 || f.bytes_per_glyph != f.height || f.count <= 0 || f.count > 4096)
      return std::nullopt;
    size_t size = static_cast<size_t>(f.count) * f.bytes_per_glyph;
    if (d.size() < header + size) return std::nullopt;
    f.bitmaps.assign(d.begin() + header, d.begin() + header + static_cast<long>(size));
    f.has_table = flags & 1;
    table = header + size;
  } else {
    return std::nullopt;
  }
  if (f.height <= 0 || f.height > 32) return std::nullopt;
  if (!f.has_table) return f;
  // Must come before the mapping: map_unicode fills only negative entries, and a left-over 0 would
  // pass for glyph 0.
  f.by_cp437.fill(-1);
  size_t pos = table;
  int glyph = 0;
  // The table lists code points glyph by glyph, with a terminator moving on to the next glyph. A
  // table that is cut short is no error: the mappings read so far are kept.
  while (pos < d.size() && glyph < f.count) {
    uint32_t u;
    if (!psf2) {
      if (pos + 1 >= d.size()) break;
      u = d[pos] | (d[pos + 1] << 8);
      pos += 2;
      if (u == 0xFFFF) { ++glyph; continue; }
      if (u == 0xFFFE) continue;  // start of sequences: not needed here
    } else {
      uint8_t b = d[pos];
      if (b == 0xFF) { ++glyph; ++pos; continue; }
      if (b == 0xFE) { ++pos; continue; }
      // The lead byte gives the length of the UTF-8 sequence, and its low bits start the value.
      // E2h 96h 88h has length 3: E2h leaves 2, adding 16h gives 96h, and adding 08h gives 2588h.
      int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      if (pos + static_cast<size_t>(len) > d.size()) break;
      u = len == 1 ? b : (b & (0xFF >> (len + 1)));
      for (int i = 1; i < len; ++i) u = (u << 6) | (d[pos + static_cast<size_t>(i)] & 0x3F);
      pos += static_cast<size_t>(len);
    }
    f.map_unicode(u, glyph);
  }
  return f;
}

std::optional<PsfFont> load_psf(const std::string& path) {
  auto data = read_gz(path);
  // FONT.psf.gz may be there unpacked as FONT.psf.
  if (!data && path.size() > 3 && path.compare(path.size() - 3, 3, ".gz") == 0)
    data = read_gz(path.substr(0, path.size() - 3));
  if (!data) return std::nullopt;
  return parse_psf(*data);
}

// The glyph of CP437 code ch in font f, or -1 when the font does not have it.
int find_glyph(const PsfFont& f, int ch) {
  if (!f.has_table) return ch < f.count ? ch : -1;
  // Code 00h shows as a blank, and a face without a no-break space shows FFh as one.
  if (ch == 0) ch = 0x20;
  int g = f.by_cp437[ch];
  if (g < 0 && ch == 0xFF) g = f.by_cp437[0x20];
  return g;
}

// Takes the source row nearest the middle of each target row, without blending. From 16 rows to 8
// it picks rows 1, 3, 5 up to 15; from 16 to 14 it skips rows 3 and 11. The index stays below
// src_h.
void resample(const uint8_t* src, int src_h, uint8_t* dst, int dst_h) {
  for (int y = 0; y < dst_h; ++y) dst[y] = src[(y * src_h + src_h / 2) / dst_h];
}

// Fills one face; height may be at most 16, the room FontFace has per glyph. With f null, every
// glyph comes from fallback. A code found in neither place keeps its zero bytes and shows as a
// blank.
FontFace build_face(int height, const PsfFont* f, const FontFace* fallback) {
  FontFace face;
  face.height = height;
  for (int ch = 0; ch < 256; ++ch) {
    uint8_t* dst = face.glyphs.data() + ch * height;
    int g = f ? find_glyph(*f, ch) : -1;
    if (g >= 0) {
      const uint8_t* src = f->bitmaps.data() + static_cast<size_t>(g) * f->bytes_per_glyph;
      if (f->height == height)
        std::copy(src, src + height, dst);
      else
        resample(src, f->height, dst, height);
    } else if (fallback) {
      resample(fallback->glyph(ch), fallback->height, dst, height);
    }
  }
  return face;
}

}  // namespace

uint32_t cp437_to_unicode(uint8_t ch) { return kCp437[ch]; }

RomFonts load_rom_fonts(const std::string& font_dir) {
  // An empty name means the current directory, which also guarantees that back() below has a
  // character to look at.
  std::string dir = font_dir.empty() ? "." : font_dir;
  if (dir.back() != '/') dir += '/';
  RomFonts fonts;
  const std::string main_name = "default8x16.psf.gz";
  auto f16 = load_psf(dir + main_name);
  // The unpacked name is the second choice, but the error message names the packed one.
  if (!f16) f16 = load_psf(dir + "default8x16.psf");
  if (!f16) throw HostStop{2, "cannot read font " + dir + main_name};
  // Stored before small is called, because the lambda reads fonts.f16 as its fallback. A font of
  // another height is resampled to 16 rows here.
  fonts.f16 = build_face(16, &*f16, nullptr);
  // The small faces: the first candidate that reads, with the gaps filled from 8x16.
  auto small = [&](int height, std::initializer_list<const char*> names) {
    // A candidate of the wrong height is passed over like an unreadable one, so a small face is
    // never made by resampling a candidate; only 8x16 glyphs are resampled.
    for (const char* n : names) {
      auto f = load_psf(dir + n);
      if (f && f->height == height) return build_face(height, &*f, &fonts.f16);
    }
    return build_face(height, nullptr, &fonts.f16);
  };
  fonts.f14 = small(14, {"lat9w-14.psf.gz", "Lat15-Fixed14.psf.gz", "iso01.f14.psf.gz"});
  fonts.f8 = small(8, {"lat9w-08.psf.gz", "Lat15-Fixed08.psf.gz", "iso01.f08.psf.gz"});
  return fonts;
}

}  // namespace pc
