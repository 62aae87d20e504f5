#pragma once
// Records of the viewer's decoders subsystem for one picture: the file reader with its
// one input buffer, the picture palette table, the TIFF description and strip reader, the
// EPS header, and the large decoder tables. A fresh DecoderState (v.decoders = {}) is the
// per-picture reset; the big tables are allocated by the decoder that needs them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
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

// Test and fuzz seam: when set, the reader takes the picture from these bytes instead of
// the DOS file (everything above the four file primitives runs unchanged).
struct MemoryFile {
  std::span<const uint8_t> bytes;
  uint32_t position = 0;
  bool active = false;
  bool open = false;
};

struct DecoderState {
  static constexpr std::size_t kInputBufferSize = 19456;
  static constexpr std::size_t kGifBlockSize = 16384;
  static constexpr std::size_t kStripBlockSize = 19455;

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
  // Test seam: sees every row as it is handed to write_scan_line (line, n, y).
  std::function<void(const uint8_t*, uint16_t, uint16_t)> on_row;

  // GIF byte stream.
  uint16_t gif_position = 0;
  uint16_t gif_bytes_left = 0;
  bool gif_at_end = false;  // a read delivered no bytes: the file has ended

  // PCX block reader.
  uint16_t pcx_position = 0;
  uint16_t pcx_taken = 0;
  uint16_t pcx_valid = 0;  // bytes the last block read really delivered

  // Picture palette table, 256 x 8-bit R, G, B (also the TIFF palettes in hardware form).
  std::array<uint8_t, 768> picture_palette{};

  // FFh until a GIF image starts decoding; 0 tells the palette saver a GIF is on screen.
  uint8_t gif_marker = 0xFF;

  // GIF fields kept for the header pages.
  uint16_t gif_screen_width = 0;
  uint16_t gif_screen_height = 0;
  uint8_t gif_flags = 0;
  uint8_t gif_version = 0;
  uint16_t gif_left = 0, gif_top = 0, gif_width = 0, gif_height = 0;
  uint8_t gif_image_flags = 0;

  // PCX header and its facts.
  std::array<uint8_t, 128> pcx_header{};
  uint32_t pcx_file_size = 0;
  bool pcx_palette_256 = false;
  uint8_t pcx_layout = 0;

  // TIFF and EPS.
  TiffPicture tiff;
  StripReader strips;
  uint32_t directory_position = 0;  // absolute file position of the next entry
  uint16_t entries_left = 0;
  uint16_t previous_value_size = 1;
  bool tiff_flag = false;       // the picture on screen was shown by decode_tiff
  bool header_screen = false;   // /h: the header pages are running for a TIFF
  bool parse_only = false;      // set by the palette saver: walk to the ColorMap and stop
  uint16_t parse_handle = 0;    // the file the parse-only walk reads (already open)
  std::array<uint8_t, 8> tiff_header{};
  bool in_eps = false;
  uint32_t eps_base_offset = 0;
  std::array<uint8_t, 28> eps_header{};

  // Large tables, allocated on first use (kept across pictures of a run is fine: every
  // decoder initialises what it reads).
  std::vector<uint16_t> tiff_lzw_offset;  // TIFF: store offset, FFFFh undefined
  std::vector<uint16_t> tiff_lzw_length;
  std::vector<uint8_t> tiff_lzw_store;
};

}  // namespace viewer
