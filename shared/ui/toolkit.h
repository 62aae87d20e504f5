#pragma once
// The text-mode toolkit both programs draw their dialogs with: cell writes straight into
// text video memory, one current box per save level whose background and drop shadow are
// saved and put back, framed boxes built from a block of text lines, boxes that wait for
// a key or a click, two-button confirmation boxes and check boxes.
//
// There is one implementation; the viewer's copy differs only by its settings
// (ToolkitSettings::viewer): one save level, fixed colour numbers instead of scheme slots,
// a width check that ends the program, single frames only, no mouse, a quiet flag.
//
// Callers hide the mouse pointer before drawing and show it afterwards (Input).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "shared/ui/input.h"
#include "shared/ui/scheme.h"
#include "shared/ui/text_page.h"

namespace ui {

enum class BoxKind : uint8_t {
  Edit = 1,      // line editor box
  Message = 2,
  Warning = 3,
  Error = 4,
  Help = 5,      // help page window
  FileFind = 6,  // File Find and File Filter dialogs
};

enum class FrameStyle : uint8_t { Single, Double };

// A block of text lines. The block ends at the first empty line, so a blank line inside a
// box is written as one space. Layout inside a line is made with leading spaces; nothing
// is centred. A line is measured over at most 80 characters.
using MessageText = std::vector<std::string>;

// The shadow colour (dark grey on black).
inline constexpr uint8_t kShadowAttribute = 0x08;

// Exchanges the two nibbles: how a focused button is shown.
constexpr uint8_t reversed(uint8_t attribute) {
  return static_cast<uint8_t>((attribute << 4) | (attribute >> 4));
}

// The viewer's five colour numbers (attribute = background x 16 + foreground). The frame
// is frame-foreground on frame-background, the fill frame-background on fill-background,
// the text text-foreground on text-background.
struct FixedColours {
  uint8_t text_fg = 7;
  uint8_t text_bg = 4;
  uint8_t frame_fg = 7;
  uint8_t frame_bg = 4;
  uint8_t fill_bg = 4;
};

struct BoxAttributes {
  uint8_t frame = 0;
  uint8_t fill = 0;
  uint8_t text = 0;
};

struct ToolkitSettings {
  // Where the cells live: row width in cells, the video segment and a page offset.
  uint8_t row_width = 80;
  uint16_t video_segment = 0xB800;
  uint16_t page_offset = 0;
  // The viewer's copy: one save level, FixedColours, the width check, single frames.
  bool viewer_copy = false;
  // Called when a box's longest line is wider than the width the caller set (viewer copy
  // only). Must not return: the viewer ends with its "path too long" message here.
  std::function<void()> width_error;

  static ToolkitSettings manager() { return {}; }
  static ToolkitSettings viewer(std::function<void()> on_width_error) {
    ToolkitSettings s;
    s.viewer_copy = true;
    s.width_error = std::move(on_width_error);
    return s;
  }
};

// The parameters of the next box, set by the caller before show_box.
struct BoxParams {
  uint8_t left = 0;
  uint8_t top = 0;
  BoxKind kind = BoxKind::Message;
  FrameStyle frame = FrameStyle::Single;
  // Manager: when set the box is width + 4 wide and the row two above the bottom frame is
  // an edit field `width` cells wide. Viewer: `width` is also the limit every box's lines
  // are checked against.
  bool fixed_width = false;
  uint8_t width = 0;
  // The first text line directly under the top frame (the critical-error window); cleared
  // again after the box is drawn.
  bool compact = false;
  // The colour editor's sample boxes: drawn without saving what lies under them.
  bool sample = false;
};

// The current box of one save level: its rectangle (frame included) and what lay under it.
struct TextWindow {
  uint8_t top = 0;
  uint8_t left = 0;
  uint8_t bottom = 0;
  uint8_t right = 0;
  uint8_t colour = 0;          // the attribute of the drawing step in progress
  uint8_t shadow_left = 0;     // first column of the shadow rectangle
  std::vector<uint16_t> area;    // cells under the box, row by row
  std::vector<uint16_t> shadow;  // cells under the box moved 1 down and 2 (or 3) right
  bool open = false;
};

// One button of a two-button confirmation box: its label as drawn over the block's own
// label, where it stands, the cells a click or hover hits, and where the pointer is pushed
// when the focus leaves this button while the pointer lies on it (the column of the
// other button).
struct ConfirmButton {
  std::string label;
  uint8_t row = 0;
  uint8_t column = 0;
  uint8_t hit_first = 0;
  uint8_t hit_last = 0;
  uint8_t push_column = 0;
};

struct ConfirmBox {
  BoxParams box;  // kind 3 for every confirmation of this system
  MessageText text;
  std::array<ConfirmButton, 2> buttons;
  // Drawn after the box and before the buttons (a file name written into the box). The
  // variants that have one also wait until no mouse button is held before the loop.
  std::function<void()> decorate;
  bool wait_release_first = false;
};

// The line editor's state: its purpose and flags (set by the caller before edit_line), the
// edit buffer that keeps the last accepted text, and how the last edit ended.
enum class EditPurpose : uint8_t { SaveBatch, SelectDeselect, MoveRename };
enum class EditExit : uint8_t { None, Accepted, Cancelled, NextField, PreviousField };

inline constexpr uint8_t kPlaceholder = 0xDB;

struct LineEditor {
  EditPurpose purpose = EditPurpose::SaveBatch;
  bool deselect = false;            // Select/DeSelect: title "DeSelect"
  bool right_box = false;           // Select/DeSelect: raised by the right box's button
  std::string source_path;          // Move/Rename: shown under "Source:"
  bool options_panel_open = false;  // the cell under the box's left shadow is not desktop
  // Edit in the box already on the screen instead of drawing it (re-entry).
  bool redraw = false;
  // File Find mode: the field is given here, no box or labels are drawn, Tab/Down and
  // Shift-Tab/Up leave the field.
  bool file_find = false;
  uint8_t field_row = 0;
  uint8_t field_column = 0;
  uint8_t field_width = 0;

  // The field as Enter read it: each blank cell a zero byte.
  std::array<uint8_t, 80> buffer{};
  EditExit exit = EditExit::None;
  bool insert = true;
  uint8_t cursor = 0;  // the cursor column while editing

  // The accepted text: the buffer up to its first zero byte.
  std::string result() const;
  // The block that shows the previous result again: four placeholder lines, then the
  // buffer with every zero byte before its last non-zero byte (and a zero first byte)
  // turned back into a space.
  MessageText previous_block() const;
};

inline constexpr int kConfirmed = 0;
inline constexpr int kCancelled = -1;

class Toolkit {
 public:
  Toolkit(pc::Machine& machine, ToolkitSettings s);

  pc::Machine& m;
  ToolkitSettings settings;
  Input input;

  // Manager colours (slots), or the viewer's colour numbers.
  const SchemeBytes* scheme = nullptr;
  FixedColours colours;

  BoxParams box;               // parameters of the next show_box
  bool second_level = false;   // open the next box on save level 2 (manager only)
  bool narrow_shadow = false;  // shadow starts 3 columns right of the box (main screen)
  bool status_box_shown = false;
  bool quiet = false;          // viewer: every cell write is a no-op
  bool memory_warning_given = false;

  // ---- cells (no bounds checks; cells past column 79 land in the next row) ----
  void write_text(uint8_t row, uint8_t column, uint8_t attribute, std::string_view text);
  void write_cell(uint8_t row, uint8_t column, uint8_t attribute, uint8_t character);
  uint16_t read_cell(uint8_t row, uint8_t column);
  void write_word(uint8_t row, uint8_t column, uint16_t word);
  // The page the cells above go to, as the settings say now (callers move the page offset
  // between boxes).
  TextPage page() const;

  // ---- the current box ----
  TextWindow& window() { return windows_[level()]; }
  const TextWindow& window() const { return windows_[level()]; }
  bool box_open() const { return window().open; }
  int level() const { return (second_level && !settings.viewer_copy) ? 1 : 0; }

  void save_box_area();
  void restore_box_area();
  void save_shadow_area();
  // shadowed: every character back with the shadow colour instead of its own.
  void restore_shadow_area(bool shadowed);
  void open_box_area();
  void close_box_area();

  // Draws a framed box from `box` and the text block and leaves it open.
  void show_box(const MessageText& text);
  void show_box(const BoxParams& params, const MessageText& text) {
    box = params;
    show_box(text);
  }
  // Gives back what lay under the current box; a no-op when none is open.
  void close_box(bool pointer_already_hidden = false);
  // Waits for a key or a click of the select button, then closes the box.
  void wait_any_input_and_close();
  // The same, showing the pointer first and, after a click, waiting for all buttons up.
  void wait_any_input_and_close_with_pointer();
  // Two-button box; kConfirmed or kCancelled.
  int confirm_box(const ConfirmBox& spec);

  // The line editor. The caller sets `box` (left, top, fixed width, kind Edit) and
  // `editor` (purpose and flags) and passes a block whose last line is the initial field
  // text (the viewer's copy: whose first line is). Returns how the edit ended; after Enter
  // editor.buffer holds the field. The box stays on the screen for the caller to close.
  EditExit edit_line(const MessageText& initial);
  LineEditor editor;

  // "[ ]" or "[*]": the brackets in the focus colour when focused, else in the text
  // colour; the character between them always in the focus colour (the tick colour).
  void draw_check_box(uint8_t row, uint8_t column, bool ticked, bool focused,
                      uint8_t text_attribute, uint8_t focus_attribute);

  // Status boxes: left open, closed by close_box; a second request is a no-op.
  void show_wait_box();
  void show_deleting_box();

  // Viewer: B0h in attribute 01h over all 2000 cells, after the start of a retrace.
  void fill_screen_background();

  // The colours of a box kind: scheme slots in the manager, the colour numbers in the
  // viewer (the kind does not matter there).
  BoxAttributes attributes(BoxKind kind) const;
  uint8_t slot(uint8_t n) const;

  // Lengths of the lines of a block as the box measures them (up to the first empty line,
  // each at most 80).
  static std::vector<uint8_t> measure(const MessageText& text);

 private:
  void draw_frame(const TextWindow& w, uint8_t attribute, FrameStyle style);
  void fill_rect(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right, uint8_t attr);
  void draw_confirm_buttons(const ConfirmBox& spec, int focus, uint8_t attribute);

  std::array<TextWindow, 2> windows_;
};

}  // namespace ui
