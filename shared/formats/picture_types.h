#pragma once
// The picture types both programs know: the one list that the viewer's dispatch and slide
// show, the manager's type and filter choices, its batch lines, File Find and the colour
// legend all read, and that the messages naming the types are built from.
//
// A type is a file extension. Several extensions may share one decoder (PCX and PCC); each
// program keeps its own work for a decoder (the viewer's decoding and header pages) in a
// table keyed by `Decoder`, checked at compile time against kDecoderCount.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/formats/colour_probe.h"

namespace formats {

// The decoders of the viewer, in the order of every table keyed by them.
enum class Decoder : uint8_t { Gif, Pcx, Tiff, Eps };
inline constexpr std::size_t kDecoderCount = 4;

struct PictureType {
  std::string_view extension;       // three letters, upper case, as tam's lists show it
  Decoder decoder;
  // How the viewer's "not a picture" message names the type; empty: the message leaves it
  // out (an EPS file is shown through the TIFF preview it holds).
  std::string_view refusal_name;
  ColourProbe colours;              // the colour count from the header alone
  bool direct_colour_modes;         // the batch options offer the 32K, 64K and 16M modes
};

// The order is the order of tam's type lists (Select, File Find's error box).
inline constexpr std::array<PictureType, 5> kPictureTypes{{
    {"GIF", Decoder::Gif, "GIF", gif_colours, false},
    {"PCX", Decoder::Pcx, "PCX", pcx_colours, true},
    {"PCC", Decoder::Pcx, "PCC", pcx_colours, true},
    {"TIF", Decoder::Tiff, "TIFF", tiff_colours, true},
    {"EPS", Decoder::Eps, "", eps_colours, true},
}};

// Every decoder is named by some row, so a table keyed by Decoder has no dead entry.
constexpr bool every_decoder_has_a_type() {
  for (std::size_t d = 0; d < kDecoderCount; ++d) {
    bool found = false;
    for (const PictureType& t : kPictureTypes) found = found || static_cast<std::size_t>(t.decoder) == d;
    if (!found) return false;
  }
  return true;
}
static_assert(every_decoder_has_a_type());

// An extension exactly as the table spells it, for compile-time checks of other lists.
constexpr bool is_table_extension(std::string_view upper) {
  for (const PictureType& t : kPictureTypes)
    if (t.extension == upper) return true;
  return false;
}

// The type of a three-letter extension in any case ("gif", "Pcc"); null for any other text.
const PictureType* picture_type_of_extension(std::string_view extension);
// The type of a name by its last four characters, a dot and the extension ("C:\A.GIF");
// null when they are not a picture's.
const PictureType* picture_type_of_name(std::string_view name);

// The extensions, each after `before` and joined by `between`, in upper case or lower case:
// (".", " ") gives ".GIF .PCX .PCC .TIF .EPS".
std::string extension_list(std::string_view before, std::string_view between, bool lower = false);

// "GIF/PCX/PCC/TIFF" and a "$" for DOS function 09h: the types the "not a picture" message
// names, made once at compile time so the message table can hold it.
namespace detail {
constexpr std::size_t refusal_list_size() {
  std::size_t n = 0;
  for (const PictureType& t : kPictureTypes)
    if (!t.refusal_name.empty()) n += t.refusal_name.size() + (n == 0 ? 0 : 1);
  return n + 1;
}
constexpr std::array<char, refusal_list_size()> refusal_list() {
  std::array<char, refusal_list_size()> out{};
  std::size_t at = 0;
  for (const PictureType& t : kPictureTypes) {
    if (t.refusal_name.empty()) continue;
    if (at != 0) out[at++] = '/';
    for (char c : t.refusal_name) out[at++] = c;
  }
  out[at] = '$';
  return out;
}
inline constexpr std::array<char, refusal_list_size()> kRefusalList = refusal_list();
}  // namespace detail
inline constexpr std::string_view kRefusalList{detail::kRefusalList.data(), detail::kRefusalList.size()};

}  // namespace formats
