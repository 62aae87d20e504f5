// EPS: the binary header of an Encapsulated PostScript file and the TIFF preview it points
// at. The PostScript itself is never looked at.
#include <array>

#include "viewer/core/viewer.h"
#include "viewer/decoders/decoders.h"
#include "viewer/decoders/reader.h"

namespace viewer {

namespace {


uint32_t le32(const uint8_t* p) {
  return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

}  // namespace

void decode_eps(Viewer& v) {
  DecoderState& d = v.decoders;
  open_picture_file(v);
  ReadResult r = file_read(v, std::span(d.eps.header));
  if (!r.ok || r.count < 28) decoder_fatal(v, FatalError::UnableToRead);
  static constexpr uint8_t kId[4] = {0xC5, 0xD0, 0xD3, 0xC6};
  for (int i = 0; i < 4; ++i)
    if (d.eps.header[i] != kId[i]) decoder_fatal(v, FatalError::EpsNoTiff);
  uint32_t offset = le32(&d.eps.header[20]);
  uint32_t length = le32(&d.eps.header[24]);
  if (offset == 0 || length == 0) decoder_fatal(v, FatalError::EpsNoTiff);
  if (!file_seek(v, offset)) decoder_fatal(v, FatalError::UnableToRead);
  d.eps.base_offset = offset;
  d.eps.inside = true;
  decode_tiff(v);
  close_picture_file(v);
}

}  // namespace viewer
