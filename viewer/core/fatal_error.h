#pragma once
// The viewer's fatal errors and what each one shows. A routine that gives up on a picture
// calls show_fatal_message (exit.h) with one of these; its number picks the message.
#include <array>
#include <cstdint>
#include <string_view>

#include "shared/formats/picture_types.h"

namespace viewer {

// The viewer's fatal errors; each value is the error's number, which picks its message.
enum class FatalError : uint8_t {
  NoMoreFiles = 0,
  NoDisplay = 1,
  CannotSet800x600x16 = 2,
  NotAPicture = 3,
  HeaderCorrupt = 4,
  NoWildcardMatch = 5,
  PictureTypeNotSupported = 6,
  NoMemory = 7,
  StreamCorrupt = 8,  // the GIF header, GIF and PCX picture data: 4's message
  MultipleGifs = 9,
  PcxIdMissing = 11,
  Mode256Incompatible = 13,
  Mode16Incompatible = 14,
  CannotViewVga = 15,
  Help = 17,
  TooBig = 18,
  NoVesaDriver = 19,
  CannotSetVesaMode = 20,
  PathTooLong = 21,
  UnableToRead = 22,
  About = 30,
  GranularityTooLarge = 40,
  TiffNotIntel = 100,
  TiffTypeNotSupported = 101,
  TiffUnexpectedDataType = 102,
  TiffNotSupportedYet = 103,
  TiffCompressionNotSupported = 104,
  EpsNoTiff = 109,
};

// One message: printed with DOS function 09h text by text (each ends in "$"), after the
// picture's name when name_first is set.
struct FatalMessage {
  FatalError number;
  bool name_first;
  std::array<std::string_view, 3> texts;  // unused ones are empty
};

inline constexpr std::array<FatalMessage, 26> kFatalMessages{{
    {FatalError::NoMoreFiles, false, {"No more files on target directory\r\n$"}},
    {FatalError::NoDisplay, false, {"PIXORAM will only run on a VGA\r\n$", "or EGA Monitor\r\n$"}},
    {FatalError::CannotSet800x600x16, false, {"Cannot set mode 800*600*16\r\n$"}},
    {FatalError::NotAPicture, true, {" not $", formats::kRefusalList, "!\r\n$"}},
    {FatalError::HeaderCorrupt, true, {" Header corrupt, aborting...\r\n$"}},
    {FatalError::NoWildcardMatch, false, {"No files matching wildcard found\r\n$"}},
    {FatalError::PictureTypeNotSupported, true, {" : Picture type is not supported\r\n$"}},
    {FatalError::NoMemory, false,
     {"Insufficient memory to run PIXORAM\r\n$", "We suggest you remove any unnecessary\r\n$",
      "TSR's or Drivers, and then try again\r\n$"}},
    {FatalError::StreamCorrupt, true, {" Header corrupt, aborting...\r\n$"}},
    {FatalError::MultipleGifs, false, {"Multiple GIF's not supported!\r\n$"}},
    {FatalError::PcxIdMissing, true, {" : has PCX ID mark missing!\r\n$"}},
    {FatalError::Mode256Incompatible, true,
     {" is incompatible with the mode trying to be set.\r\n$"}},
    {FatalError::Mode16Incompatible, true, {" is incompatible with the mode trying to be set.\r\n$"}},
    {FatalError::CannotViewVga, false, {"Cannot view VGA images\r\n$"}},
    {FatalError::TooBig, true, {" is too big to view\r\n$"}},
    {FatalError::NoVesaDriver, false, {"No VESA driver loaded, cannot set mode override\r\n$"}},
    {FatalError::CannotSetVesaMode, false, {"Cannot set selected VESA mode\r\n$"}},
    {FatalError::PathTooLong, false, {"Path Too Long\r\n$"}},
    {FatalError::UnableToRead, true, {" : Error Unable To read file!\r\n$"}},
    {FatalError::GranularityTooLarge, false,
     {"Granularity too large. Please contact TORVALEN software\r\n$"}},
    {FatalError::TiffNotIntel, true, {" : File is not Intel based Tiff cannot view picture\r\n$"}},
    {FatalError::TiffTypeNotSupported, true, {" : File is not supported Tiff type aborting...\r\n$"}},
    {FatalError::TiffUnexpectedDataType, true,
     {" : File has unexpected data type in Tag fields\r\n$"}},
    {FatalError::TiffNotSupportedYet, true,
     {" : File type not supported yet by this program.\r\n$",
      "We would be grateful if you could tell us about\r\n$",
      "this file so it will help us to support you.\r\n$"}},
    {FatalError::TiffCompressionNotSupported, true, {" : Has Compression scheme not supported\r\n$"}},
    {FatalError::EpsNoTiff, true, {" : File doesn't contain Tiff Picture.\r\n$"}},
}};

// The message of an error; null for Help, About and every value not in the table (those
// show the help or about screens).
inline const FatalMessage* find_fatal_message(FatalError number) {
  for (const FatalMessage& m : kFatalMessages)
    if (m.number == number) return &m;
  return nullptr;
}

}  // namespace viewer
