// Saving the adjusted palette: the name dialog, the destination checks and the copy of the
// shown picture under a new name.
//
// The save never leaves a half-made file behind: a copy is made as a temporary file beside
// the destination and takes the destination's name only once it holds the new palette; it
// is deleted after an Esc, a copy error, a palette that does not fit it or the program
// being ended, while a file that existed before is only read until every check has passed.
#include <algorithm>
#include <string>

#include "platform/dos/dos_names.h"
#include "shared/files/replace.h"
#include "shared/ui/input.h"
#include "shared/ui/toolkit.h"
#include "viewer/core/timing.h"
#include "viewer/core/viewer.h"
#include "viewer/display/hardware_palette.h"
#include "viewer/palette/palette.h"
#include "viewer/palette/save.h"
#include "viewer/palette/save_internal.h"

namespace viewer {

namespace save_detail {

constexpr uint16_t kHiddenCursor = 0x2000;
constexpr uint16_t kBlock = 16384;

void cursor_back(Viewer& v) {
  v.m.video.set_cursor_shape(kHiddenCursor);
  v.m.video.set_cursor_position(0, 16, 0);
}

ui::Toolkit& toolkit(Viewer& v) { return *v.control.toolkit; }

void show_box(Viewer& v, uint8_t row, uint8_t column, const ui::MessageText& lines) {
  ui::Toolkit& tk = toolkit(v);
  tk.close_box();  // one save level: never draw over an open box
  ui::BoxParams p;
  p.left = column;
  p.top = row;
  p.kind = ui::BoxKind::Error;
  p.width = 80;
  tk.show_box(p, lines);
}

void box_until_key(Viewer& v, uint8_t row, uint8_t column, const ui::MessageText& lines) {
  show_box(v, row, column, lines);
  toolkit(v).wait_any_input_and_close();
}

void wait_seconds(Viewer& v, uint16_t seconds) {
  ViewerSwitches& sw = v.control.switches;
  const uint16_t kept = sw.delay_seconds;
  sw.delay_seconds = seconds;
  timed_wait(v);
  sw.delay_seconds = kept;
}

void close_handle(Viewer& v, uint16_t& handle) {
  if (handle == 0) return;
  v.m.dos.close(handle);
  handle = 0;
}

void delete_copy(Viewer& v) {
  SaveState& s = v.palette.save;
  close_handle(v, s.copy_handle);
  if (s.copy_made) v.m.dos.remove(s.copy_path);
  s.copy_made = false;
}

bool create_temporary_copy(Viewer& v) {
  SaveState& s = v.palette.save;
  std::string path;
  const pc::DosResult created = files::create_temporary(
      v.m, s.destination,
      [](unsigned n) {
        std::string digits = std::to_string(n);
        digits.insert(0, 4 - digits.size(), '0');
        return "~PAL" + digits + ".TMP";
      },
      10000, path);
  if (!created.ok()) return false;
  s.copy_handle = created.ax;
  s.copy_path = path;
  s.copy_made = true;
  return true;
}

CopyEnd copy_blocks(Viewer& v, uint16_t from, uint16_t to, uint32_t limit, bool (*after_block)(Viewer&)) {
  SaveState& s = v.palette.save;
  std::span<uint8_t> block(v.decoders.input.data(), kBlock);
  s.copied = 0;
  for (;;) {
    const pc::DosResult r = v.m.dos.read(from, block);
    if (r.carry) return CopyEnd::Failed;
    s.copied += r.ax;
    if (s.copied > limit) return CopyEnd::Failed;
    if (after_block && !after_block(v)) return CopyEnd::Aborted;
    if (r.ax > 0) {
      const pc::DosResult w = v.m.dos.write(to, block.first(r.ax));
      if (w.carry || w.ax != r.ax) return CopyEnd::Failed;
    }
    if (r.ax < kBlock) return CopyEnd::Done;
  }
}

}  // namespace save_detail

using namespace save_detail;

namespace {

constexpr uint8_t kBarCells = 25;
constexpr uint8_t kBarFirstColumn = 26;
constexpr uint8_t kBarRow = 11;

const ui::MessageText kExtensionBox{"       Error!", " ", " File extension not ",
                                    "same as original file", " "};
const ui::MessageText kIllegalPathBox{"       ERROR!", " ", " Illegal file path ", " ",
                                      "   Press any key"};
const ui::MessageText kNotFoundBox{"       ERROR!", " ", "Disk drive not found", " ",
                                   "    Press any key"};
const ui::MessageText kNoResponseBox{"           ERROR!", " ", "Disk drive failed to respond", " ",
                                     "        Press any key"};
const ui::MessageText kDiskErrorBox{"            Error!", " ", " Disk error, terminating access", " "};
const ui::MessageText kExistsBox{" ", " File already exist's ", " ", "  Overwrite palette", " ",
                                 " 'Y' Yes       'N' No"};
const ui::MessageText kNoRoomBox{"         ERROR!", " ", "No room on disk for file", " ",
                                 "      Press any key"};
const ui::MessageText kCreateBox{"     ERROR!", " ", "Can't create file", " ", "  Press any key"};
const ui::MessageText kReadErrorBox{"          ERROR!", " ", "Read error, terminating program", " ",
                                    "        Press any key"};
const ui::MessageText kStoppedBox{"   Copy stopped by user", " ", " Press any key to continue "};
const ui::MessageText kMarkBox{"          Error!", " ", " Can't locate palette mark ", " "};
const ui::MessageText kNoGlobalBox{"       Error!", " ", " No global palette ", " "};
const ui::MessageText kSizeBox{"               Error!", " ", "Palette size in destination picture",
                               "is not the same size as the palette", "      in the source picture",
                               " ", "            Press any key"};

constexpr std::string_view kTitle = "PIXORAM V2.22";
constexpr std::string_view kNotice = "TORVALEN software";
constexpr uint8_t kTitleAttribute = 0x1E;

bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Drive number (1 = A:) the destination is on, 0 when the name cannot be a path.
uint8_t destination_drive(Viewer& v, const std::string& name) {
  const auto current = static_cast<uint8_t>(v.m.dos.current_drive() + 1);
  if (name.empty()) return 0;
  const char first = name[0];
  if (first == '\\') return current;
  if (letter(first)) {
    // A letter names a drive only with its colon; otherwise it starts a name on the
    // current drive.
    if (name.size() > 1 && name[1] == ':')
      return static_cast<uint8_t>(pc::dosname::to_upper(first) - 'A' + 1);
    return current;
  }
  // Bytes of 80h and above count as above "A", as they would in an unsigned compare.
  if (static_cast<unsigned char>(first) < 'A' && name.substr(0, 8).find('.') != std::string::npos)
    return current;
  return 0;
}

bool same_extension(const std::string& a, const std::string& b) {
  return a.size() >= 4 && b.size() >= 4 && a.compare(a.size() - 4, 4, b, b.size() - 4, 4) == 0;
}

// Shows the drive error's box; false when there was none.
bool drive_error_box(Viewer& v, DriveError e) {
  switch (e) {
    case DriveError::None: return false;
    case DriveError::NotFound: box_until_key(v, 7, 27, kNotFoundBox); break;
    case DriveError::NoResponse:
      box_until_key(v, 7, 24, kNoResponseBox);
      v.m.disk.reset(static_cast<uint8_t>(v.palette.save.drive - 1));
      break;
    case DriveError::DiskError: box_until_key(v, 8, 23, kDiskErrorBox); break;
  }
  cursor_back(v);
  return true;
}

// The name edit. False when the user pressed Esc.
bool edit_destination(Viewer& v) {
  SaveState& s = v.palette.save;
  ui::Toolkit& tk = toolkit(v);
  tk.close_box();
  std::string initial = s.first_edit ? v.control.switches.file_name : s.destination;
  s.first_edit = false;
  if (initial.size() > 72) initial.resize(72);
  if (initial.empty()) initial = " ";
  tk.box = ui::BoxParams{};
  tk.box.left = 1;
  tk.box.top = 10;
  tk.box.kind = ui::BoxKind::Edit;
  tk.box.fixed_width = true;
  tk.box.width = 72;
  tk.editor = ui::LineEditor{};
  const ui::EditExit how = tk.edit_line({initial, " ", " "});
  const bool accepted = how == ui::EditExit::Accepted;
  if (accepted) s.destination = tk.editor.result();
  tk.close_box();
  cursor_back(v);
  return accepted;
}

// However the dialog is left (a return, a fatal error, the program being ended from
// outside), an unfinished copy does not stay behind.
class UnfinishedCopyGuard {
 public:
  explicit UnfinishedCopyGuard(Viewer& v) : v_(v) {}
  UnfinishedCopyGuard(const UnfinishedCopyGuard&) = delete;
  UnfinishedCopyGuard& operator=(const UnfinishedCopyGuard&) = delete;
  ~UnfinishedCopyGuard() {
    try {
      delete_copy(v_);
    } catch (...) {
      // Already on the way out: a failed removal must not end the process instead.
    }
  }

 private:
  Viewer& v_;
};

void progress_start(Viewer& v) {
  SaveState& s = v.palette.save;
  s.progress_step = (s.source_size / 100) * 4;
  s.next_threshold = s.progress_step;
  s.bar_column = kBarFirstColumn;
  show_box(v, 7, 23, {"        Copying file", " ", " " + std::string(kBarCells, '\xB1') + " ", " ",
                      "     'ESC' Abort Copy"});
}

// False when Esc was pressed.
bool progress_after_block(Viewer& v) {
  SaveState& s = v.palette.save;
  bool escape = false;
  while (auto key = v.m.bios.peek_key()) {
    v.m.bios.read_key();
    if (*key == ui::key::kEsc) escape = true;
  }
  if (escape) return false;
  while (s.copied >= s.next_threshold && s.bar_column < kBarFirstColumn + kBarCells) {
    toolkit(v).write_cell(kBarRow, s.bar_column, 0x0E, 0xDB);
    ++s.bar_column;
    s.next_threshold += s.progress_step;
  }
  return true;
}

void progress_end(Viewer& v) {
  SaveState& s = v.palette.save;
  flush_keyboard(v);
  wait_seconds(v, 1);
  toolkit(v).close_box();
  close_handle(v, s.source_handle);
  close_handle(v, s.copy_handle);
}

CopyEnd copy_picture(Viewer& v) {
  SaveState& s = v.palette.save;
  flush_keyboard(v);
  progress_start(v);
  return copy_blocks(v, s.source_handle, s.copy_handle, s.source_size, progress_after_block);
}

uint32_t source_size(Viewer& v) {
  SaveState& s = v.palette.save;
  if (v.m.dos.find_first(v.control.switches.file_name, 0x00).ok())
    return v.m.mem.read32(v.m.dos.dta() + 26);
  uint32_t end = 0;
  v.m.dos.seek(s.source_handle, 2, 0, end);
  uint32_t start = 0;
  v.m.dos.seek(s.source_handle, 0, 0, start);
  return end;
}

enum class Next : uint8_t { Edit, End };

// The boxes after write_palette: whether the dialog goes back to the name.
Next after_write(Viewer& v, PaletteWrite result) {
  switch (result) {
    case PaletteWrite::Written:
      return Next::End;
    case PaletteWrite::ReadOnly:
      delete_copy(v);  // a copy that could not take the palette never takes the name
      return Next::End;
    case PaletteWrite::FileError:
      box_until_key(v, 7, 20, kReadErrorBox);
      delete_copy(v);
      return Next::End;
    case PaletteWrite::NotPlaced:
      delete_copy(v);
      box_until_key(v, 7, 29, kCreateBox);
      // The old file could not go back under its name: the user hears the name it has
      // beside it.
      if (std::string& kept = v.palette.save.kept_as; !kept.empty()) {
        const std::string name = kept.substr(files::folder_of(kept).size());
        box_until_key(v, 9, 26, {" The old file is kept as ", "      " + name});
        kept.clear();
      }
      cursor_back(v);
      return Next::Edit;
    case PaletteWrite::NoRoom:
      delete_copy(v);
      box_until_key(v, 8, 26, kNoRoomBox);
      cursor_back(v);
      return Next::Edit;
    case PaletteWrite::NoPaletteMark: show_box(v, 8, 24, kMarkBox); break;
    case PaletteWrite::NoGlobalPalette: show_box(v, 8, 28, kNoGlobalBox); break;
    case PaletteWrite::SizeDiffers: show_box(v, 7, 22, kSizeBox); break;
  }
  toolkit(v).input.read_key();
  flush_keyboard(v);
  toolkit(v).close_box();
  cursor_back(v);
  delete_copy(v);
  return Next::Edit;
}

// One typed name: the extension, drive and free-space checks, the question before an
// existing file is written over, then the copy and the palette written into it.
Next save_to(Viewer& v) {
  SaveState& s = v.palette.save;
  pc::Dos& dos = v.m.dos;
  if (!same_extension(s.destination, v.control.switches.file_name)) {
    box_until_key(v, 7, 27, kExtensionBox);
    cursor_back(v);
    return Next::Edit;
  }
  s.drive = destination_drive(v, s.destination);
  if (s.drive == 0) {
    box_until_key(v, 7, 27, kIllegalPathBox);
    cursor_back(v);
    return Next::Edit;
  }
  if (drive_error_box(v, check_drive(v, s.drive))) return Next::Edit;

  const pc::DosResult existing = dos.open(s.destination, 0);
  if (existing.ok()) {
    dos.close(existing.ax);
    show_box(v, 7, 27, kExistsBox);
    const uint16_t key = toolkit(v).input.read_key();
    const uint8_t ch = ui::key::character(key);
    if (ch != 'Y' && ch != 'y') {
      toolkit(v).close_box();
      cursor_back(v);
      return Next::Edit;
    }
    flush_keyboard(v);
    toolkit(v).close_box();
    cursor_back(v);
    s.copy_made = false;
    s.write_path = s.destination;
    return after_write(v, write_palette(v));
  }

  const pc::FreeSpace space = dos.free_space(s.drive);
  if (space.sectors_per_cluster == 0xFFFF) {
    box_until_key(v, 8, 26, kNoRoomBox);
    cursor_back(v);
    return Next::Edit;
  }
  s.free_bytes = uint32_t{space.sectors_per_cluster} * space.free_clusters * space.bytes_per_sector;

  const pc::DosResult source = dos.open(v.control.switches.file_name, 0);
  if (!source.ok()) {
    box_until_key(v, 7, 20, kReadErrorBox);
    return Next::End;
  }
  s.source_handle = source.ax;
  s.source_size = source_size(v);
  if (s.source_size > s.free_bytes) {
    close_handle(v, s.source_handle);
    box_until_key(v, 8, 26, kNoRoomBox);
    cursor_back(v);
    return Next::Edit;
  }
  if (!create_temporary_copy(v)) {
    close_handle(v, s.source_handle);
    box_until_key(v, 7, 29, kCreateBox);
    cursor_back(v);
    return Next::Edit;
  }
  s.write_path = s.copy_path;

  switch (copy_picture(v)) {
    case CopyEnd::Done:
      progress_end(v);
      return after_write(v, write_palette(v));
    case CopyEnd::Aborted:
      progress_end(v);
      delete_copy(v);
      show_box(v, 9, 23, kStoppedBox);
      toolkit(v).input.read_key();
      flush_keyboard(v);
      toolkit(v).close_box();
      cursor_back(v);
      return Next::Edit;
    case CopyEnd::Failed:
      break;
  }
  progress_end(v);
  box_until_key(v, 7, 20, kReadErrorBox);
  delete_copy(v);
  return Next::End;
}

}  // namespace

DriveError check_drive(Viewer& v, uint8_t d) {
  SaveState& s = v.palette.save;
  s.probe_reads = 0;
  const pc::DosResult r = v.m.dos.ioctl_removable(d);
  if (r.carry) return DriveError::NotFound;  // 15: no such drive (any refusal counts so)
  s.removable = r.ax == 0;
  if (!s.removable) return DriveError::None;
  const auto bios_drive = static_cast<uint8_t>(d - 1);
  pc::DiskResult read;
  for (int attempt = 0; attempt < 3; ++attempt) {
    read = v.m.disk.read_sectors(bios_drive, 0, 0, 1, 1, std::span(v.decoders.input).first(512));
    ++s.probe_reads;
    if (!read.carry) return DriveError::None;
    v.m.disk.reset(bios_drive);
  }
  // The third failed read has had its reset: the disk is left reset as after any probe.
  if (read.status == 0x80) return DriveError::NoResponse;
  if (read.status == 0x40) return DriveError::NotFound;
  return DriveError::DiskError;
}

uint16_t save_palette_dialog(Viewer& v) {
  SaveState& s = v.palette.save;
  s = SaveState{};
  s.saved_cursor_shape = v.m.video.get_cursor(0).shape;
  ui::Toolkit& tk = toolkit(v);
  const UnfinishedCopyGuard guard(v);

  palette_blank(v, PaletteKind::Dac256);
  v.m.video.set_mode(3);
  flush_keyboard(v);
  tk.fill_screen_background();
  tk.write_text(0, 33, kTitleAttribute, kTitle);
  tk.write_text(23, 26, kTitleAttribute, kNotice);

  while (edit_destination(v) && save_to(v) == Next::Edit) {
  }
  tk.close_box();
  close_handle(v, s.source_handle);
  close_handle(v, s.copy_handle);
  s.converted = false;
  v.m.video.set_cursor_shape(s.saved_cursor_shape);
  return ui::key::kAltS;
}

}  // namespace viewer
