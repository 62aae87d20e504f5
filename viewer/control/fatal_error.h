#pragma once
// The viewer's fatal error numbers and what each one shows. A routine that gives up on a
// picture calls show_fatal_message (exit.h) with one of these; the number picks the message.
#include <array>
#include <cstdint>
#include <string_view>

namespace viewer {

namespace fatal {
constexpr uint8_t kNoMoreFiles = 0;
constexpr uint8_t kNoDisplay = 1;
constexpr uint8_t kCannotSet800x600x16 = 2;
constexpr uint8_t kNotAPicture = 3;
constexpr uint8_t kHeaderCorrupt = 4;
constexpr uint8_t kNoWildcardMatch = 5;
constexpr uint8_t kPictureTypeNotSupported = 6;
constexpr uint8_t kNoMemory = 7;
constexpr uint8_t kGifHeaderCorrupt = 8;
constexpr uint8_t kMultipleGifs = 9;
constexpr uint8_t kPcxIdMissing = 11;
constexpr uint8_t kMode256Incompatible = 13;
constexpr uint8_t kMode16Incompatible = 14;
constexpr uint8_t kCannotViewVga = 15;
constexpr uint8_t kHelp = 17;
constexpr uint8_t kTooBig = 18;
constexpr uint8_t kNoVesaDriver = 19;
constexpr uint8_t kCannotSetVesaMode = 20;
constexpr uint8_t kPathTooLong = 21;
constexpr uint8_t kUnableToRead = 22;
constexpr uint8_t kAbout = 30;
constexpr uint8_t kGranularityTooLarge = 40;
constexpr uint8_t kTiffNotIntel = 100;
constexpr uint8_t kTiffTypeNotSupported = 101;
constexpr uint8_t kTiffUnexpectedDataType = 102;
constexpr uint8_t kTiffNotSupportedYet = 103;
constexpr uint8_t kTiffCompressionNotSupported = 104;
constexpr uint8_t kEpsNoTiff = 109;
}  // namespace fatal

// One message: printed with DOS function 09h text by text (each ends in "$"), after the
// picture's name when name_first is set.
struct FatalMessage {
  uint8_t number;
  bool name_first;
  std::array<std::string_view, 3> texts;  // unused ones are empty
};

inline constexpr std::array<FatalMessage, 26> kFatalMessages{{
    {fatal::kNoMoreFiles, false, {"No more files on target directory\r\n$"}},
    {fatal::kNoDisplay, false, {"PIXORAM will only run on a VGA\r\n$", "or EGA Monitor\r\n$"}},
    {fatal::kCannotSet800x600x16, false, {"Cannot set mode 800*600*16\r\n$"}},
    {fatal::kNotAPicture, true, {" not GIF/PCX/PCC/TIFF!\r\n$"}},
    {fatal::kHeaderCorrupt, true, {" Header corrupt, aborting...\r\n$"}},
    {fatal::kNoWildcardMatch, false, {"No files matching wildcard found\r\n$"}},
    {fatal::kPictureTypeNotSupported, true, {" : Picture type is not supported\r\n$"}},
    {fatal::kNoMemory, false,
     {"Insufficient memory to run PIXORAM\r\n$", "We suggest you remove any unnecessary\r\n$",
      "TSR's or Drivers, and then try again\r\n$"}},
    {fatal::kGifHeaderCorrupt, true, {" Header corrupt, aborting...\r\n$"}},
    {fatal::kMultipleGifs, false, {"Multiple GIF's not supported!\r\n$"}},
    {fatal::kPcxIdMissing, true, {" : has PCX ID mark missing!\r\n$"}},
    {fatal::kMode256Incompatible, true,
     {" is incompatible with the mode trying to be set.\r\n$"}},
    {fatal::kMode16Incompatible, true, {" is incompatible with the mode trying to be set.\r\n$"}},
    {fatal::kCannotViewVga, false, {"Cannot view VGA images\r\n$"}},
    {fatal::kTooBig, true, {" is too big to view\r\n$"}},
    {fatal::kNoVesaDriver, false, {"No VESA driver loaded, cannot set mode override\r\n$"}},
    {fatal::kCannotSetVesaMode, false, {"Cannot set selected VESA mode\r\n$"}},
    {fatal::kPathTooLong, false, {"Path Too Long\r\n$"}},
    {fatal::kUnableToRead, true, {" : Error Unable To read file!\r\n$"}},
    {fatal::kGranularityTooLarge, false,
     {"Granularity too large. Please contact TORVALEN software\r\n$"}},
    {fatal::kTiffNotIntel, true, {" : File is not Intel based Tiff cannot view picture\r\n$"}},
    {fatal::kTiffTypeNotSupported, true, {" : File is not supported Tiff type aborting...\r\n$"}},
    {fatal::kTiffUnexpectedDataType, true,
     {" : File has unexpected data type in Tag fields\r\n$"}},
    {fatal::kTiffNotSupportedYet, true,
     {" : File type not supported yet by this program.\r\n$",
      "We would be grateful if you could tell us about\r\n$",
      "this file so it will help us to support you.\r\n$"}},
    {fatal::kTiffCompressionNotSupported, true, {" : Has Compression scheme not supported\r\n$"}},
    {fatal::kEpsNoTiff, true, {" : File doesn't contain Tiff Picture.\r\n$"}},
}};

// The message of a number; null for 17, 30 and every number not in the table (those show
// the help or about screens).
inline const FatalMessage* find_fatal_message(uint8_t number) {
  for (const FatalMessage& m : kFatalMessages)
    if (m.number == number) return &m;
  return nullptr;
}

}  // namespace viewer
