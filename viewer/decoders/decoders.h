#pragma once
// The picture decoders. Each opens the current picture (v.control.switches.file_name),
// chooses and sets the video mode, hands the palette and every finished row to the display,
// polls the keyboard once per row (ESC stops early) and returns. Every error in the file
// ends the picture through show_fatal_message; with /h the decoder hands over to the header
// pages instead (show_header_screens), which do not return either.
#include <array>

#include "shared/formats/picture_types.h"

namespace viewer {

struct Viewer;

void decode_gif(Viewer& v);
void decode_pcx(Viewer& v);   // .pcx and .pcc
void decode_tiff(Viewer& v);  // also the TIFF section of an EPS file, and the parse-only walk
void decode_eps(Viewer& v);

// Each decoder's entry, in the order of formats::Decoder: the table of picture types picks
// the decoder of a name, this its code.
using DecoderEntry = void (*)(Viewer&);
inline constexpr std::array<DecoderEntry, formats::kDecoderCount> kDecoderEntries = {decode_gif, decode_pcx,
                                                                                     decode_tiff, decode_eps};
inline DecoderEntry decoder_entry(formats::Decoder d) { return kDecoderEntries[static_cast<std::size_t>(d)]; }

}  // namespace viewer
