/*
 * Builds small pictures in memory, as byte vectors, for decoder tests to read back. A spec with
 * usable defaults chooses size, depth and layout, and the matching writer fills the pixels from
 * pattern(), so a test can work out the expected value from the same spec and coordinates. GIF
 * data reaches the vector through a giflib callback, PCX is assembled byte by byte, and TIFF takes
 * a detour through a temporary file. The EPS wrapper takes finished TIFF bytes and puts a binary
 * header in front.
 */
#pragma once
// Writers of the test pictures: GIF through giflib, TIFF through libtiff, PCX of every
// layout through a small run-length encoder here, and EPS files wrapping a TIFF.
#include <gif_lib.h>
#include <tiffio.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "rig.h"

namespace decoders_test {

struct GifSpec {
  int width = 64, height = 48, colours = 256;
  bool interlaced = false;
  bool extensions = false;
  bool global_table = true;
  bool local_table = false;
};

// giflib hands over each encoded chunk here. UserData is the vector address given to EGifOpen, so
// that vector must outlive the handle. Returning n reports the whole chunk as written; a smaller
// count would be taken as a write error.
inline int write_bytes(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

inline std::vector<GifColorType> gif_colours(int n) {
  std::vector<GifColorType> c(static_cast<size_t>(n));
  // The channels run differently so that swapped ones show: entry 10 is 114 (370 cut to a byte),
  // 245, 142.
  for (int i = 0; i < n; ++i)
    c[static_cast<size_t>(i)] = {static_cast<GifByteType>(i * 37), static_cast<GifByteType>(255 - i),
                                 static_cast<GifByteType>((i * 91) & 0xFF)};
  return c;
}

inline Bytes make_gif(const GifSpec& s) {
  Bytes out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, write_bytes, &err);
  EGifSetGifVersion(gif, s.extensions);
  auto colours = gif_colours(s.colours);
  // giflib makes a map only for a power of two, so the colour count has to be one.
  ColorMapObject* map = GifMakeMapObject(s.colours, colours.data());
  int bits = 1;
  while ((1 << bits) < s.colours) ++bits;
  EGifPutScreenDesc(gif, s.width, s.height, bits, 0, map);
  if (s.extensions) {
    // Graphic control block: disposal method 1 with no transparency flag, a delay of 10 hundredths
    // of a second in little-endian order, and an unused transparent index.
    const GifByteType gce[4] = {0x04, 10, 0, 0};
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce);
    EGifPutComment(gif, "a comment block the viewer must step over");
  }
  EGifPutImageDesc(gif, 0, 0, s.width, s.height, s.interlaced, s.local_table ? map : nullptr);
  std::vector<GifPixelType> line(static_cast<size_t>(s.width));
  auto put_row = [&](int y) {
    for (int x = 0; x < s.width; ++x) line[static_cast<size_t>(x)] = pattern(x, y, s.colours);
    EGifPutLine(gif, line.data(), s.width);
  };
  if (s.interlaced) {
    // giflib writes rows in the order it gets them, so the interlace order is made here. With 48
    // lines the first pass sends 0, 8 up to 40, the second 4, 12 up to 44.
    static constexpr int kFirst[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int p = 0; p < 4; ++p)
      for (int y = kFirst[p]; y < s.height; y += kStep[p]) put_row(y);
  } else {
    for (int y = 0; y < s.height; ++y) put_row(y);
  }
  // Closing writes the trailer, so the vector is complete only from here on.
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  if (!s.global_table) {  // giflib insists on a table: take it out again
    // Byte 10, after the 6-byte signature and two 16-bit sizes, holds the global table flag in its
    // top bit. The table starts at 13 and takes 768 bytes for 256 colours; flag and table must go
    // together or the image descriptor is misplaced.
    out[10] &= 0x7F;
    out.erase(out.begin() + 13, out.begin() + 13 + 3 * (1 << bits));
  }
  return out;
}

struct PcxSpec {
  uint8_t bpp = 8, planes = 1;
  uint16_t width = 64, height = 40;
  bool palette_256 = true;
  int pad = 0;  // extra bytes per plane line beyond what the pixels need
};

// At 8 bits each plane is a colour component of its own, so planes do not multiply the count.
// Below that, planes add index bits: 1 bit in 4 planes gives 16.
inline int colours_of(const PcxSpec& s) {
  if (s.bpp == 8) return 256;
  return 1 << (s.bpp * s.planes);
}

// The value (index, or component for 24-bit plane p) the test picture has at x, y.
inline uint8_t value_at(const PcxSpec& s, int x, int y, int plane = 0) {
  return static_cast<uint8_t>(pattern(x + plane * 3, y, colours_of(s)));
}

inline void rle_line(Bytes& out, const Bytes& line) {
  for (size_t i = 0; i < line.size();) {
    size_t run = 1;
    while (i + run < line.size() && line[i + run] == line[i] && run < 63) ++run;
    // A byte with both top bits set would read as a count, so even a single one is written as a
    // run of 1. The bytes 05 05 05 C5 07 become C3 05 C1 C5 07. Six bits remain for the count,
    // hence the limit of 63.
    if (run > 1 || (line[i] & 0xC0) == 0xC0) {
      out.push_back(static_cast<uint8_t>(0xC0 | run));
      out.push_back(line[i]);
    } else {
      out.push_back(line[i]);
    }
    i += run;
  }
}

inline uint16_t bytes_per_line(const PcxSpec& s) {
  uint32_t bits = uint32_t{s.width} * s.bpp;
  // 65 pixels of 1 bit need 9 bytes and are rounded to 10; 64 bytes with a pad of 1 become 66.
  uint16_t b = static_cast<uint16_t>((bits + 7) / 8 + s.pad);
  return static_cast<uint16_t>(b + (b & 1));  // even, as the format asks
}

inline Bytes make_pcx(const PcxSpec& s) {
  Bytes f(128, 0);
  f[0] = 0x0A;
  f[1] = 5;
  f[2] = 1;
  f[3] = s.bpp;
  put16(f, 4, 0);
  put16(f, 6, 0);
  // The header stores the last column and row, inclusive, not the size.
  put16(f, 8, static_cast<uint16_t>(s.width - 1));
  put16(f, 10, static_cast<uint16_t>(s.height - 1));
  // Components that differ from one another, so a swapped channel shows.
  for (int i = 0; i < 48; ++i) f[16 + i] = static_cast<uint8_t>(i * 53 + 10);
  f[65] = s.planes;
  const uint16_t bpl = bytes_per_line(s);
  put16(f, 66, bpl);
  for (int y = 0; y < s.height; ++y) {
    for (int p = 0; p < s.planes; ++p) {
      Bytes line(bpl, 0);
      for (int x = 0; x < s.width; ++x) {
        if (s.bpp == 8) {
          line[x] = value_at(s, x, y, p);
        } else if (s.planes == 1) {
          const int per = 8 / s.bpp;
          // The leftmost pixel sits in the highest bits: at 2 bits, pixel 5 goes into byte 1,
          // shifted by 4.
          const int shift = 8 - s.bpp * (x % per + 1);
          line[x / per] |= static_cast<uint8_t>(value_at(s, x, y) << shift);
        } else if ((value_at(s, x, y) >> p) & 1) {
          line[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
      }
      rle_line(f, line);
    }
  }
  // The marker and 768 colour bytes must be the last 769 bytes, because readers find the palette
  // by counting back from the end.
  if (s.palette_256) {
    f.push_back(0x0C);
    for (int i = 0; i < 256; ++i) {
      f.push_back(static_cast<uint8_t>(255 - i));
      f.push_back(static_cast<uint8_t>(i));
      f.push_back(static_cast<uint8_t>(i * 77));
    }
  }
  return f;
}

struct TiffSpec {
  uint16_t width = 40, height = 30;
  uint16_t bits = 8, samples = 1;
  uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  uint16_t compression = COMPRESSION_NONE;
  // With the default 30 rows this makes four strips of 7 and a short last one of 2.
  uint32_t rows_per_strip = 7;
  bool colour_map = false;
};

inline uint8_t sample_at(const TiffSpec& s, int x, int y, int c) {
  return static_cast<uint8_t>(pattern(x + 5 * c, y, 1 << s.bits));
}

inline Bytes read_all(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline Bytes make_tiff(const TiffSpec& s) {
  auto path = std::filesystem::temp_directory_path() /
              ("decoders_tiff_" + std::to_string(getpid()) + ".tif");
  TIFF* t = TIFFOpen(path.c_str(), "w");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t{s.width});
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t{s.height});
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, s.bits);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, s.samples);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, s.photometric);
  TIFFSetField(t, TIFFTAG_COMPRESSION, s.compression);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, s.rows_per_strip);
  std::vector<uint16_t> r(1u << s.bits), g(1u << s.bits), b(1u << s.bits);
  if (s.colour_map) {
    for (size_t i = 0; i < r.size(); ++i) {
      r[i] = static_cast<uint16_t>(i * 4 * 257);
      g[i] = static_cast<uint16_t>((255 - i) * 257);
      b[i] = static_cast<uint16_t>(((i * 77) & 0xFF) * 257);
    }
    TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
  }
  // The size follows from width, depth and samples, so those tags must be set first.
  const tsize_t line_bytes = TIFFScanlineSize(t);
  std::vector<uint8_t> line(static_cast<size_t>(line_bytes));
  for (int y = 0; y < s.height; ++y) {
    std::fill(line.begin(), line.end(), 0);
    for (int x = 0; x < s.width; ++x)
      for (int c = 0; c < s.samples; ++c) {
        const uint8_t v = sample_at(s, x, y, c);
        // Samples are packed from the top bit down: at 4 bits and one sample, pixel 3 starts at
        // bit 12, the low half of byte 1. The depth must divide 8, since a sample is never split
        // over two bytes.
        const size_t bit = (static_cast<size_t>(x) * s.samples + c) * s.bits;
        line[bit / 8] |= static_cast<uint8_t>(v << (8 - s.bits - bit % 8));
      }
    TIFFWriteScanline(t, line.data(), static_cast<uint32_t>(y), 0);
  }
  // The directory is written on closing, so the bytes can be read back only afterwards.
  TIFFClose(t);
  Bytes out = read_all(path);
  std::filesystem::remove(path);
  return out;
}

// A length of 0 means the real TIFF size; another value lets a test declare a different one. The
// offset must be at least 28 to leave room for the header fields written below.
inline Bytes eps_around(const Bytes& tiff, uint32_t offset = 64, uint32_t length = 0) {
  Bytes f(offset, 0);
  const uint8_t id[4] = {0xC5, 0xD0, 0xD3, 0xC6};
  std::copy(id, id + 4, f.begin());
  put32(f, 20, offset);
  put32(f, 24, length ? length : static_cast<uint32_t>(tiff.size()));
  f.insert(f.end(), tiff.begin(), tiff.end());
  return f;
}

}  // namespace decoders_test
