#pragma once
// Records of the viewer's palette subsystem for one run: the working palette the fades
// and the adjustment count up and down, the adjustment's levels, and the state of one
// palette-save dialog.
//
// The working palette is what the DAC shows during a fade or an adjustment. A fade-in
// always starts it from black: the picture was drawn under a black DAC, so that is what
// the screen shows, and a slide show whose pictures fade in without fading out would
// otherwise start each fade from the previous picture's colours.
#include <array>
#include <cstdint>
#include <string>

namespace viewer {

// The adjustment's memory of how far it has gone in each direction, so that a step is
// taken back exactly by its opposite (6-bit levels, 0-63).
struct AdjustLevels {
  static constexpr uint8_t kTop = 63;
  uint8_t dark = 0;                           // brightness steps down that can be undone
  uint8_t bright = kTop;                      // 63 minus brightness steps up to undo
  std::array<uint8_t, 3> down{kTop, kTop, kTop};  // per red, green, blue
  std::array<uint8_t, 3> up{0, 0, 0};
  uint8_t lo = 0;                             // contrast
  uint8_t hi = kTop;
  uint8_t mid = 0;                            // recomputed on every pass of the loop

  bool operator==(const AdjustLevels&) const = default;
};

// What check_drive reports about a destination drive.
enum class DriveError : uint8_t { None, NotFound, NoResponse, DiskError };

// What write_palette reports.
enum class PaletteWrite : uint8_t {
  Written,
  ReadOnly,       // the destination refused writing (DOS error 5); nothing written
  NoPaletteMark,  // PCX: no 0Ch before the last 768 bytes
  NoGlobalPalette,
  SizeDiffers,    // the destination's palette has another size, or it is no picture of
                  // the shown picture's format
  FileError,      // the destination could not be opened, read or written
  NotPlaced,      // the copy could not be made, or the finished one could not take the
                  // destination's name
  NoRoom,         // no room beside an existing destination for the copy that replaces it
};

// One save dialog (Alt-S in the adjustment), from the name edit to the last box.
struct SaveState {
  std::string destination;         // the last name typed
  bool first_edit = true;          // the field starts with the source path
  bool converted = false;          // the working palette holds 8-bit values
  uint8_t drive = 0;               // 1 = A:
  bool removable = false;
  uint8_t probe_reads = 0;         // sector reads of the last drive probe
  uint32_t free_bytes = 0;
  uint32_t source_size = 0;
  uint16_t source_handle = 0;      // 0: none
  uint16_t copy_handle = 0;        // 0: none
  // A copy under a new name is made as a temporary file beside the destination and takes
  // the name only when the palette is in it: copy_made while that file exists unfinished.
  bool copy_made = false;
  std::string copy_path;           // the temporary copy
  std::string write_path;          // the file write_palette opens: the copy or the destination
  // An existing destination whose old file could not go back under its name after a
  // failed replacement: the name it stays under (empty otherwise).
  std::string kept_as;
  // Progress of the copy.
  uint32_t copied = 0;
  uint32_t progress_step = 0;
  uint32_t next_threshold = 0;
  uint8_t bar_column = 0;
  uint16_t saved_cursor_shape = 0;
};

struct PaletteState {
  std::array<uint8_t, 768> working{};
  // The adjustment left its colours in the working palette: a 256-entry fade-out starts
  // from them.
  bool adjusted = false;
  AdjustLevels levels;
  SaveState save;
};

}  // namespace viewer
