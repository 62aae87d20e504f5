#pragma once
// The format writers. Each returns an error text, empty on success.
#include <string>

#include "pictures.h"

namespace makepics {

// GIF87a through giflib, with the picture's own palette as the global colour table.
std::string write_gif(const std::string& path, const IndexedPicture& p);

// PCX version 5, run-length encoded: 1 bit in one plane, 1 bit in four planes (16
// colours), or 8 bits with the 256-colour palette at the end.
enum class PcxLayout { Mono, Planes16, Palette256 };
std::string write_pcx(const std::string& path, const IndexedPicture& p, PcxLayout layout);
// PCX with three 8-bit planes (red, green, blue).
std::string write_pcx_rgb(const std::string& path, const RgbPicture& p);

// TIFF in Intel byte order through libtiff. `compression` is a libtiff COMPRESSION_ value.
// Palette pictures of 1 bit are stored as BlackIsZero bilevel; 8-bit grey pictures
// (grey = true) as BlackIsZero grey without a colour map.
std::string write_tiff(const std::string& path, const IndexedPicture& p, int compression, bool grey = false);
std::string write_tiff_rgb(const std::string& path, const RgbPicture& p, int compression);

// EPS: the binary EPS header, a small PostScript section and a TIFF preview of p.
std::string write_eps(const std::string& path, const IndexedPicture& p, const std::string& scratch_tiff);

}  // namespace makepics
