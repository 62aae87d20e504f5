#pragma once
// The manager's run state: the two file boxes, the batch store behind the right box, the
// start record, the focus, the file pattern list and the toolkit, critical-error window and
// colours every screen paints with. One ManagerState per run of TAM.EXE; nothing is global.
//
// Rows, records and lists are held in containers sized for what they must hold (rows
// 1..capacity plus the never-shown row 0, selection lists of 500 entries), so no index or
// name taken from a directory or a batch file can run past its store.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "manager/core/colour_scheme.h"
#include "platform/machine.h"
#include "shared/doserror/critical.h"
#include "shared/ui/toolkit.h"

namespace manager {

// Dialog state kept for the whole run by the folders that own the dialogs; the run state
// only holds it, so core needs none of their headers.
namespace find { struct DialogState; }
namespace batch { struct OptionsPanel; }
namespace fileops { struct FilterState; }

inline constexpr int kVisibleRows = 13;
inline constexpr int kMaxBatchRows = 500;
inline constexpr int kMaxLeftFiles = 500;
inline constexpr int kMaxLeftDirectories = 100;  // ".." counted among them
inline constexpr int kMaxDrives = 26;
// Row 0 is the blank row that is never shown; rows are numbered from 1.
inline constexpr int kLeftCapacity = 1 + kMaxDrives + kMaxLeftDirectories + kMaxLeftFiles;
inline constexpr int kRightCapacity = 1 + kMaxBatchRows;
inline constexpr int kMaxPatterns = 6;
inline constexpr std::size_t kSwitchTextMax = 42;
inline constexpr std::size_t kSourceDirMax = 68;  // characters before the NUL of 69 bytes

// Cancelled operations answer -15, cancelled dialogs -1.
inline constexpr int kOperationCancelled = -15;
inline constexpr int kDialogCancelled = -1;

// One row of either box: 19 bytes. Bytes 0-13 are the visible text (a space, the
// 12-character name column, a space), byte 14 NUL, bytes 15-18 the size little-endian
// (left box; a right-box row keeps the visible text only, its size is in its BatchItem).
struct FileEntry {
  std::array<uint8_t, 19> bytes{};

  static FileEntry blank();   // 14 spaces and a NUL
  static FileEntry absent();  // all 19 bytes zero
  bool is_blank() const;      // 14 spaces
  std::string_view text() const {  // the 14 visible characters
    return {reinterpret_cast<const char*>(bytes.data()), 14};
  }
  std::string_view name_column() const {
    return {reinterpret_cast<const char*>(bytes.data() + 1), 12};
  }
  uint32_t size() const {
    return static_cast<uint32_t>(bytes[15]) | static_cast<uint32_t>(bytes[16]) << 8 |
           static_cast<uint32_t>(bytes[17]) << 16 | static_cast<uint32_t>(bytes[18]) << 24;
  }
  void set_size(uint32_t s) {
    for (int i = 0; i < 4; ++i) bytes[15 + static_cast<std::size_t>(i)] = static_cast<uint8_t>(s >> (8 * i));
  }
  friend bool operator==(const FileEntry&, const FileEntry&) = default;
};

// The record behind one right-box row (115 bytes in the original layout): the picture's
// source directory ("C:\PICS", a root as "C:\"), its switch text for the viewer (at most
// 42 characters) and its size. The setters cut to the field, whatever they are given.
struct BatchItem {
  std::string source;    // at most kSourceDirMax characters
  std::string switches;  // at most kSwitchTextMax characters
  uint32_t size = 0;
  bool deleting = false;  // marked by Clear while the gaps are closed

  void set_source(std::string_view s) { source.assign(s.substr(0, kSourceDirMax)); }
  void set_switches(std::string_view s) { switches.assign(s.substr(0, kSwitchTextMax)); }
  bool empty() const { return source.empty() && switches.empty() && size == 0 && !deleting; }
  friend bool operator==(const BatchItem&, const BatchItem&) = default;
};

enum class DragState : uint8_t { None, Selecting, Deselecting };
enum class BoxSide : uint8_t { Left = 0, Right = 1 };

// One of the two list boxes: rows, cursor, scrolling and the ordered selection.
struct FileBox {
  BoxSide side = BoxSide::Left;
  uint8_t left = 1;             // frame column L: 1 left box, 57 right box
  uint8_t top_row = 5;          // frame row; entries on rows 6-18
  uint16_t row_count = kVisibleRows;  // never below 13 (missing rows are blank rows)
  uint16_t last_non_file_row = 0;     // drives, ".." and directories (left box)
  uint16_t top = 0;             // the row above the first visible one
  uint8_t cursor_line = 0;      // 0-12
  uint16_t current_row = 1;     // top + cursor_line + 1
  std::vector<FileEntry> rows;  // index 0 never shown; sized to the box's capacity
  std::vector<uint16_t> selection;  // row indices in selection order (at most 500)
  uint32_t selected_bytes = 0;
  DragState drag = DragState::None;
  uint8_t thumb = 0;            // scroll-bar thumb line 0-12

  uint16_t selected_count() const { return static_cast<uint16_t>(selection.size()); }
  bool is_selected(uint16_t row) const;
  uint8_t text_column() const { return static_cast<uint8_t>(left + 2); }    // 3 or 59
  uint8_t scroll_column() const { return static_cast<uint8_t>(left + 17); }  // 18 or 74
  uint8_t status_column() const { return side == BoxSide::Left ? 3 : 59; }
};

// What start-up recorded and exit gives back.
struct ManagerStart {
  uint8_t drive = 0;          // 0 = A
  std::string directory;      // without the leading backslash
  bool recorded = false;      // drive and directory have been recorded
  uint8_t video_mode = 3;
  uint16_t cursor_shape = 0;
  uint8_t character_height = 16;
  uint8_t rows_minus_one = 24;
  bool memory_warning_given = false;
  bool vga_present = false;
  bool vesa_present = false;  // the options editor's probe
  bool viewer_found = false;
  // The manager's own process: its block begins at the PSP and is cut back to the image
  // (the end of the stack) before the viewer runs. 0 when no process is known.
  uint16_t psp_segment = 0;
  uint16_t image_paragraphs = 0;
};

enum class FocusZone : uint8_t { LeftBox, Buttons, RightBox };

struct FocusState {
  FocusZone zone = FocusZone::LeftBox;
  uint8_t button = 0;          // 0 none yet (taken as the first column), else kButtons from 1
  uint8_t button_row = 5;
  uint8_t highlighted_row = 0;     // 0: none highlighted
  uint8_t highlighted_column = 0;
  bool enter_latch = false;
  bool insert_mode = false;
  bool options_panel_open = false;
  bool options_panel_drawn = false;
  // A mouse press seen by one zone that belongs to another (the pointer left a box with a
  // button already down): kept until the zone under it reads the mouse, so a quick click
  // is not lost between the two readings.
  bool press_held = false;
  ui::MouseReading held_press{};
};

struct ManagerState {
  explicit ManagerState(pc::Machine& machine);

  pc::Machine& m;
  ColourScheme scheme;
  ui::Toolkit tk;  // manager settings; its scheme points at `scheme`
  std::unique_ptr<doserror::CriticalErrorWindow> critical;
  ManagerStart start;
  FocusState focus;
  FileBox left_box;   // rows sized kLeftCapacity
  FileBox right_box;  // rows sized kRightCapacity
  // The batch store: one record per right-box row, same index; index 0 unused. Records
  // behind the last row are always empty.
  std::vector<BatchItem> batch;
  // The left box's file patterns (filter); "*.*" when no filter is set.
  std::vector<std::string> patterns{"*.*"};
  std::string drive_list;  // drive letters found at the last directory read
  bool screen_drawn = false;
  uint16_t open_handle = 0;  // the file handle in use, closed by the exit path
  // What the File Find, options panel and File Filter dialogs remember from one opening to
  // the next; each made at its first opening by the folder that owns it.
  std::shared_ptr<find::DialogState> find_dialog;
  std::shared_ptr<batch::OptionsPanel> options_panel;
  std::shared_ptr<fileops::FilterState> filter_dialog;

  ui::Input& input() { return tk.input; }
  FileBox& box(BoxSide s) { return s == BoxSide::Left ? left_box : right_box; }
};

// Hides the mouse pointer for a scope of screen writes. Only the outermost guard shows it
// again, so a drawing routine called from another never shows the pointer early.
class PointerHidden {
 public:
  explicit PointerHidden(ManagerState& s) : in_(s.input()), was_visible_(in_.mouse.visible) {
    if (was_visible_) in_.hide_pointer();
  }
  ~PointerHidden() {
    if (was_visible_) in_.show_pointer();
  }
  PointerHidden(const PointerHidden&) = delete;
  PointerHidden& operator=(const PointerHidden&) = delete;

 private:
  ui::Input& in_;
  bool was_visible_;
};

// The start directory as an absolute DOS path with its drive ("C:\TAM", "C:\").
std::string start_directory_path(const ManagerState& s);

}  // namespace manager
