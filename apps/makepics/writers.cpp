/*
 * Stores indexed and RGB pixel buffers as GIF, PCX, TIFF and EPS files. GIF and TIFF rows go one
 * at a time through giflib and libtiff, while PCX and EPS are assembled in a byte vector and
 * written in one piece by save. The PCX writers pack one line per colour plane and run it through
 * pcx_encode. write_eps builds on write_tiff: it makes a scratch TIFF, reads it back and embeds
 * it.
 */
#include "writers.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>
#include <tiffio.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace makepics {

namespace {

// Stores the low byte first, as the PCX and EPS headers need. It overwrites bytes in place, so the
// vector must already reach past at + 1.
void put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v & 0xFF);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}
// Low byte first as well: 30 is stored as 1E 00 00 00.
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

std::string save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in an error state in which write does nothing, so this one
  // test covers both steps.
  return f ? std::string() : "cannot write " + path;
}

// PCX run-length encoding of one plane's line: runs of up to 63, and any byte with the two
// top bits set goes as a run of one so that it is not taken for a count.
void pcx_encode(const std::vector<uint8_t>& line, std::vector<uint8_t>& out) {
  for (size_t i = 0; i < line.size();) {
    size_t run = 1;
    while (i + run < line.size() && run < 63 && line[i + run] == line[i]) ++run;
    // Five bytes of 07 become C5 07, a single 07 stays 07, and a single C1 becomes C1 C1. A
    // hundred equal bytes need two runs, of 63 and 37.
    if (run > 1 || line[i] >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | run));
    out.push_back(line[i]);
    i += run;
  }
}

// Builds the fixed 128-byte header. Bytes not set here stay zero, including the 16-colour palette
// from offset 16, which write_pcx fills in afterwards.
std::vector<uint8_t> pcx_header(int width, int height, uint8_t bits, uint8_t planes, uint16_t bytes_per_line) {
  std::vector<uint8_t> h(128, 0);
  h[0] = 0x0A;
  h[1] = 5;
  h[2] = 1;
  h[3] = bits;
  // PCX stores the last column and row, not the size: a width of 320 is written as 319. The first
  // column and row, at offsets 4 and 6, stay zero.
  put16(h, 8, static_cast<uint16_t>(width - 1));
  put16(h, 10, static_cast<uint16_t>(height - 1));
  put16(h, 12, 72);
  put16(h, 14, 72);
  h[65] = planes;
  put16(h, 66, bytes_per_line);
  put16(h, 68, 1);
  return h;
}

}  // namespace

std::string write_gif(const std::string& path, const IndexedPicture& p) {
  int err = 0;
  // Created like the other writers' files (giflib's own open makes them private to the
  // owner), so a picture made here can be shared like any other.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return "cannot create " + path;
  // From here giflib owns the descriptor and EGifCloseFile closes it; only when this call fails
  // must it be closed by hand.
  GifFileType* gif = EGifOpenFileHandle(fd, &err);
  if (!gif) {
    ::close(fd);
    return "cannot create " + path + ": " + GifErrorString(err);
  }
  std::vector<GifColorType> colours;
  for (const Rgb& c : p.palette) colours.push_back({c.r, c.g, c.b});
  // giflib accepts only a power of two as the colour count, which palettes of 2, 16 or 256 entries
  // meet.
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  std::string problem;
  // The screen descriptor has to come before the image descriptor, and the second call is skipped
  // when the first fails.
  if (EGifPutScreenDesc(gif, p.width, p.height, p.bits, 0, map) == GIF_ERROR ||
      EGifPutImageDesc(gif, 0, 0, p.width, p.height, false, nullptr) == GIF_ERROR) {
    problem = "cannot write " + path;
  }
  for (int y = 0; problem.empty() && y < p.height; ++y) {
    // giflib takes a non-const line pointer, hence the cast.
    auto* row = const_cast<GifPixelType*>(&p.pixels[static_cast<size_t>(y * p.width)]);
    if (EGifPutLine(gif, row, p.width) == GIF_ERROR) problem = "cannot write " + path;
  }
  GifFreeMapObject(map);
  // Closing writes the end of the GIF and releases the handle, so it also runs after an earlier
  // error, whose text is then kept.
  if (EGifCloseFile(gif, &err) == GIF_ERROR && problem.empty()) problem = "cannot finish " + path;
  return problem;
}

// Packs each row plane by plane. Palette256 stores the index as a whole byte, Mono stores bit 0 of
// the index, and Planes16 spreads its four bits over four planes.
std::string write_pcx(const std::string& path, const IndexedPicture& p, PcxLayout layout) {
  const int planes = layout == PcxLayout::Planes16 ? 4 : 1;
  const int bits = layout == PcxLayout::Palette256 ? 8 : 1;
  // One-bit lines are rounded up to whole bytes: 640 pixels take 80 bytes, and 641 take 81, which
  // the next line makes 82.
  int bytes_per_line = bits == 8 ? p.width : (p.width + 7) / 8;
  bytes_per_line += bytes_per_line & 1;  // lines are an even number of bytes
  std::vector<uint8_t> out =
      pcx_header(p.width, p.height, static_cast<uint8_t>(bits), static_cast<uint8_t>(planes),
                 static_cast<uint16_t>(bytes_per_line));
  // The header has room for sixteen colours only; a 256-colour picture gets its full palette at
  // the end of the file.
  for (size_t i = 0; i < 16 && i < p.palette.size(); ++i) {
    out[16 + i * 3] = p.palette[i].r;
    out[17 + i * 3] = p.palette[i].g;
    out[18 + i * 3] = p.palette[i].b;
  }
  for (int y = 0; y < p.height; ++y) {
    const uint8_t* row = &p.pixels[static_cast<size_t>(y * p.width)];
    for (int plane = 0; plane < planes; ++plane) {
      // A fresh zeroed line for each plane keeps the padding at zero and lets the code below set
      // only the one bits.
      std::vector<uint8_t> line(static_cast<size_t>(bytes_per_line), 0);
      for (int x = 0; x < p.width; ++x) {
        if (bits == 8) {
          line[static_cast<size_t>(x)] = row[x];
        } else if ((row[x] >> plane) & 1) {
          // The leftmost pixel is the top bit: x = 10 sets 0x20 in byte 1. Colour 10, binary 1010,
          // does so in planes 1 and 3 only.
          line[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
      }
      // Encoding each plane's line by itself means that no run crosses from one line or plane into
      // the next.
      pcx_encode(line, out);
    }
  }
  if (layout == PcxLayout::Palette256) {
    // This marker and the 768 bytes after it must be the last 769 bytes, because readers find the
    // palette by counting back from the end. Missing entries are filled with black to keep that
    // length.
    out.push_back(0x0C);
    for (size_t i = 0; i < 256; ++i) {
      const Rgb c = i < p.palette.size() ? p.palette[i] : Rgb{};
      out.insert(out.end(), {c.r, c.g, c.b});
    }
  }
  return save(path, out);
}

// Splits the interleaved pixels into a red, a green and a blue line for each row. There is no
// palette, so the header's stays zero.
std::string write_pcx_rgb(const std::string& path, const RgbPicture& p) {
  int bytes_per_line = p.width + (p.width & 1);
  std::vector<uint8_t> out = pcx_header(p.width, p.height, 8, 3, static_cast<uint16_t>(bytes_per_line));
  for (int y = 0; y < p.height; ++y)
    for (int plane = 0; plane < 3; ++plane) {
      std::vector<uint8_t> line(static_cast<size_t>(bytes_per_line), 0);
      for (int x = 0; x < p.width; ++x)
        line[static_cast<size_t>(x)] = p.pixels[static_cast<size_t>((y * p.width + x) * 3 + plane)];
      pcx_encode(line, out);
    }
  return save(path, out);
}

std::string write_tiff(const std::string& path, const IndexedPicture& p, int compression, bool grey) {
  TIFF* t = TIFFOpen(path.c_str(), "wl");  // "l": Intel byte order
  if (!t) return "cannot create " + path;
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(p.width));
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(p.height));
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(p.bits));
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(1));
  TIFFSetField(t, TIFFTAG_COMPRESSION, static_cast<uint16_t>(compression));
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(16));
  std::vector<uint16_t> r, g, b;
  // These pictures drop their palette, so index 0 must mean black and the highest index white, as
  // in mono and grey_ramp.
  if (p.bits == 1 || grey) {
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  } else {
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
    // libtiff reads exactly 2^bits entries from each array, so a short palette is filled up with
    // black.
    const size_t n = size_t{1} << p.bits;
    for (size_t i = 0; i < n; ++i) {
      const Rgb c = i < p.palette.size() ? p.palette[i] : Rgb{};
      // TIFF colour maps have 16-bit values. Multiplying by 257 maps 0 to 0 and 255 to 65535
      // exactly.
      r.push_back(static_cast<uint16_t>(c.r * 257));
      g.push_back(static_cast<uint16_t>(c.g * 257));
      b.push_back(static_cast<uint16_t>(c.b * 257));
    }
    TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
  }
  // Rows are padded to whole bytes: 640 pixels take 320 bytes at 4 bits and 80 at 1 bit.
  const size_t row_bytes = static_cast<size_t>((p.width * p.bits + 7) / 8);
  std::string problem;
  for (int y = 0; problem.empty() && y < p.height; ++y) {
    std::vector<uint8_t> row(row_bytes, 0);
    for (int x = 0; x < p.width; ++x) {
      const uint8_t v = p.pixels[static_cast<size_t>(y * p.width + x)];
      // At 4 bits the left pixel goes into the high half of the byte: pixels 3 and 10 make 0x3A.
      // At 1 bit the leftmost pixel is the top bit.
      if (p.bits == 8) row[static_cast<size_t>(x)] = v;
      else if (p.bits == 4) row[static_cast<size_t>(x / 2)] |= static_cast<uint8_t>(x % 2 ? v : v << 4);
      else if (v) row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    // Rows go in ascending order, as libtiff needs for compressed strips.
    if (TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(y), 0) < 0) problem = "cannot write " + path;
  }
  // Closing writes out the last strip and the directory and frees the handle, so it follows a
  // failed row as well.
  TIFFClose(t);
  return problem;
}

// The pixels are already interleaved as TIFF's contiguous layout wants them, so each row is passed
// straight from the picture without repacking.
std::string write_tiff_rgb(const std::string& path, const RgbPicture& p, int compression) {
  TIFF* t = TIFFOpen(path.c_str(), "wl");
  if (!t) return "cannot create " + path;
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(p.width));
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(p.height));
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(8));
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(3));
  TIFFSetField(t, TIFFTAG_COMPRESSION, static_cast<uint16_t>(compression));
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(8));
  std::string problem;
  for (int y = 0; problem.empty() && y < p.height; ++y) {
    auto* row = const_cast<uint8_t*>(&p.pixels[static_cast<size_t>(y * p.width * 3)]);
    if (TIFFWriteScanline(t, row, static_cast<uint32_t>(y), 0) < 0) problem = "cannot write " + path;
  }
  TIFFClose(t);
  return problem;
}

// Needs a writable scratch path, because write_tiff can only write to a named file. An existing
// file of that name is overwritten and then removed.
std::string write_eps(const std::string& path, const IndexedPicture& p, const std::string& scratch_tiff) {
  if (std::string e = write_tiff(scratch_tiff, p, COMPRESSION_LZW); !e.empty()) return e;
  std::ifstream in(scratch_tiff, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<uint8_t> tiff((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Removed before the check, so the scratch file also goes when reading it back gave nothing.
  std::remove(scratch_tiff.c_str());
  if (tiff.empty()) return "cannot read back " + scratch_tiff;

  // One pixel counts as one PostScript point in the bounding box. The program itself draws
  // nothing; the picture is only in the TIFF preview.
  const std::string ps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 " + std::to_string(p.width) + " " +
                         std::to_string(p.height) +
                         "\n%%Title: demonstration picture\nnewpath 0 0 moveto showpage\n%%EOF\n";
  // The header gives offset and length of the PostScript at 4 and 8, and of the TIFF at 20 and 24.
  // The fields from 12 to 19, for a Windows metafile, stay zero. With 150 bytes of PostScript the
  // TIFF starts at 180.
  std::vector<uint8_t> out(30, 0);
  out[0] = 0xC5, out[1] = 0xD0, out[2] = 0xD3, out[3] = 0xC6;
  put32(out, 4, 30);
  put32(out, 8, static_cast<uint32_t>(ps.size()));
  put32(out, 20, static_cast<uint32_t>(30 + ps.size()));
  put32(out, 24, static_cast<uint32_t>(tiff.size()));
  put16(out, 28, 0xFFFF);  // no checksum
  // The sections must follow in this order, since the offsets above count on the PostScript coming
  // directly after the header.
  out.insert(out.end(), ps.begin(), ps.end());
  out.insert(out.end(), tiff.begin(), tiff.end());
  return save(path, out);
}

}  // namespace makepics
