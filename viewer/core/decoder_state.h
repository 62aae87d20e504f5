#pragma once
// Records of the viewer's decoders subsystem for one picture: the file reader with its
// one input buffer, the picture palette table, the TIFF description and strip reader, the
// EPS header, and the large decoder tables. A fresh DecoderState (v.decoders = {}) is the
// per-picture reset; the big tables are allocated by the decoder that needs them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace viewer {

// What the critical-error window offers while the picture file is in use.
enum class FileErrorContext : uint8_t {
  None,
  OpeningPicture,   // Retry and Terminate
  DecodingPicture,  // Terminate only
};

// Where the TIFF strip reader takes strip offsets or byte counts from.
struct StripValueSource {
  bool in_array = false;     // true: values are read from the file, one element per strip
  uint32_t array_offset = 0; // TIFF-relative offset of the next element
  uint8_t element_size = 4;  // 2 SHORT, 4 LONG
  // In-line values: one value, or the two SHORTs of a count-2 entry.
  std::array<uint32_t, 2> inline_values{};
  uint8_t inline_count = 1;
  // Array elements read ahead in one go (a picture of one-row strips has thousands): the
  // bytes from TIFF-relative offset ahead_start on.
  std::array<uint8_t, 1024> ahead{};
  uint32_t ahead_start = 0;
  uint16_t ahead_bytes = 0;
};

struct StripReader {
  uint32_t strip_index = 0;          // strips started
  uint32_t strip_count = 0;          // count of the StripOffsets entry
  uint32_t strip_position = 0;       // TIFF-relative offset of the next byte of the strip
  uint32_t bytes_left_in_strip = 0;
  uint16_t bytes_valid = 0;          // bytes of the current block that belong to the strip
  uint16_t bytes_taken = 0;
  bool no_more_strips = false;
  StripValueSource offsets;
  StripValueSource counts;
  bool counts_present = false;       // a StripByteCounts entry was seen
};

// The TIFF picture description the directory walk fills.
struct TiffPicture {
  uint32_t width_minus_1 = 0;
  uint32_t length_minus_1 = 0;
  bool width_seen = false;
  bool length_seen = false;
  uint16_t bits_per_sample = 1;
  uint16_t compression = 1;
  uint16_t photometric = 0;
  bool photometric_seen = false;
  uint16_t samples_per_pixel = 1;
  uint32_t rows_per_strip = 0;
  bool colour_map_present = false;
  uint16_t colour_count = 0;
  uint16_t colour_map_count = 0;  // the ColorMap count as taken (after the 768/48 rules)
};

// The decoded 12-byte directory entry being handled.
struct TiffEntry {
  uint16_t tag = 0;
  uint16_t type = 0;
  uint32_t count = 0;
  uint32_t value = 0;
};

// Where the reader is in the picture bytes a test or a fuzzer handed the run instead of
// the DOS file (ViewerSeams::picture_bytes).
struct MemoryFile {
  uint32_t position = 0;
  bool open = false;
};

// The GIF decoder's record: the byte stream and the fields the header pages show.
struct GifState {
  uint16_t position = 0;
  uint16_t bytes_left = 0;
  bool at_end = false;  // a read delivered no bytes: the file has ended
  // FFh until a GIF image starts decoding; 0 tells the palette saver a GIF is on screen.
  uint8_t marker = 0xFF;
  uint16_t screen_width = 0;
  uint16_t screen_height = 0;
  uint8_t flags = 0;
  uint8_t version = 0;
  uint16_t left = 0, top = 0, width = 0, height = 0;
  uint8_t image_flags = 0;
};

// The PCX decoder's record: the block reader, the header and its facts.
struct PcxState {
  uint16_t position = 0;
  uint16_t taken = 0;
  uint16_t valid = 0;  // bytes the last block read really delivered
  std::array<uint8_t, 128> header{};
  uint32_t file_size = 0;
  bool palette_256 = false;
  uint8_t layout = 0;
};

// The TIFF decoder's record: the picture description (the base), the directory walk, the
// strip reader and the LZW tables.
struct TiffState : TiffPicture {
  StripReader strips;
  uint32_t directory_position = 0;  // absolute file position of the next entry
  uint16_t entries_left = 0;
  uint16_t previous_value_size = 1;
  bool shown = false;           // the picture on screen was shown by decode_tiff
  bool header_screen = false;   // /h: the header pages are running for a TIFF
  bool parse_only = false;      // set by the palette saver: walk to the ColorMap and stop
  uint16_t parse_handle = 0;    // the file the parse-only walk reads (already open)
  std::array<uint8_t, 8> header{};
  // Large tables, allocated on first use (kept across pictures of a run is fine: the
  // decoder initialises what it reads).
  std::vector<uint8_t> lzw_store;
};

// The EPS decoder's record: the binary header and where its TIFF preview starts.
struct EpsState {
  bool inside = false;  // the TIFF being read is an EPS file's preview
  uint32_t base_offset = 0;
  std::array<uint8_t, 28> header{};
};

struct DecoderState {
  static constexpr std::size_t kInputBufferSize = 19456;
  static constexpr std::size_t kGifBlockSize = 16384;
  static constexpr std::size_t kStripBlockSize = 19455;

  // The one input buffer every decoder reads the file through.
  std::array<uint8_t, kInputBufferSize> input{};
  // The open picture file, 0 when none: opened and closed by the reader alone.
  uint16_t file_handle = 0;
  // Where DOS has the picture file's position, when the reader knows it: a seek to it is
  // not made again (a TIFF of one-row strips seeks to every strip just after reading the
  // one before). The parse-only walk's file is not followed.
  uint32_t file_position = 0;
  bool position_known = false;
  FileErrorContext error_context = FileErrorContext::None;
  MemoryFile memory_file;

  // Picture palette table, 256 x 8-bit R, G, B (also the TIFF palettes in hardware form).
  std::array<uint8_t, 768> picture_palette{};

  GifState gif;
  PcxState pcx;
  TiffState tiff;
  EpsState eps;
};

}  // namespace viewer
