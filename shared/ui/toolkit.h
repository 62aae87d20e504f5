#pragma once
// The text-mode toolkit both programs draw their dialogs with: cell writes straight into
// text video memory, one current box per save level whose background and drop shadow are
// saved and put back, framed boxes built from a block of text lines, boxes that wait for
// a key or a click, two-button confirmation boxes and check boxes.
//
// There is one implementation. What differs between the programs is a record of concrete
// choices (ToolkitStyle: mouse or not, double frames or not, where colours come from, the
// width check, save levels) that each program fills through ToolkitSettings::manager() or
// ::viewer(), and the table of line-editor decorations (edit_decoration), one entry per
// purpose. A new dialog is a table entry and a call, never a branch on the program.
//
// Callers hide the mouse pointer before drawing and show it afterwards (Input).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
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

// The line editor's purposes: each has its decoration (title, labels, prompts), its field
// and its key rules in the table of edit_decoration().
enum class EditPurpose : uint8_t {
  SaveBatch,
  SelectDeselect,
  MoveRename,
  FileFind,     // a field of the File Find or File Filter dialog (LineEditor::file_find)
  SavePalette,  // the viewer's palette file name
};

// Where the colours of boxes come from.
enum class ColourSource : uint8_t {
  Scheme,        // the manager: ColourScheme slots per BoxKind
  FixedNumbers,  // the viewer: the five colour numbers of FixedColours, whatever the kind
};

// The concrete choices that make one program's toolkit.
struct ToolkitStyle {
  // The waits, the confirmation boxes and the error window read the mouse (when a driver
  // answered the reset).
  bool mouse = true;
  // FrameStyle::Double is drawn; without it every frame is single.
  bool double_frames = true;
  ColourSource colours = ColourSource::Scheme;
  // A box without an edit field whose longest line is wider than BoxParams::width calls
  // ToolkitSettings::width_error.
  bool width_check = false;
  // Save levels: 2 lets a message box open above an open dialog (second_level).
  uint8_t save_levels = 2;
  // A fixed-width box blanks its edit-field row (two above the bottom frame) again in the
  // EditBox Editfield colour.
  bool field_row_in_box = true;
  // A program with one line editor and no purposes: every edit_line is this purpose.
  std::optional<EditPurpose> only_purpose;
};

struct ToolkitSettings {
  // Where the cells live: row width in cells, the video segment and a page offset.
  uint8_t row_width = 80;
  uint16_t video_segment = kColourTextSegment;
  uint16_t page_offset = 0;
  ToolkitStyle style;
  // Called when a box's longest line is wider than the width the caller set (with
  // style.width_check). Must not return: the viewer ends with its "path too long" message.
  std::function<void()> width_error;

  static ToolkitSettings manager() { return {}; }
  static ToolkitSettings viewer(std::function<void()> on_width_error) {
    ToolkitSettings s;
    s.style.mouse = false;
    s.style.double_frames = false;
    s.style.colours = ColourSource::FixedNumbers;
    s.style.width_check = true;
    s.style.save_levels = 1;
    s.style.field_row_in_box = false;
    s.style.only_purpose = EditPurpose::SavePalette;
    s.width_error = std::move(on_width_error);
    return s;
  }
};

// A colour as a decoration names it: a ColourScheme slot or an attribute as it stands.
struct Colour {
  enum class From : uint8_t { Slot, Attribute };
  From from = From::Attribute;
  uint8_t value = 0x07;
  static constexpr Colour slot(uint8_t n) { return {From::Slot, n}; }
  static constexpr Colour attribute(uint8_t a) { return {From::Attribute, a}; }
};

// A cell counted from the edit box: each coordinate from the near edge (top, left), the far
// edge (bottom, right) or the screen; a column may be Centre, the title rule
// left + right / 2 - length / 2 (integer halves).
struct BoxSpot {
  enum class From : uint8_t { Near, Far, Screen, Centre };
  From row_from = From::Near;
  int16_t row = 0;
  From column_from = From::Near;
  int16_t column = 0;
};

struct EditLabel {
  std::string_view text;
  BoxSpot at;
  Colour colour;
};

// Where the cursor starts in the field.
enum class CursorStart : uint8_t {
  FieldStart,
  OnLastSeparator,     // on the last ":" or "\" of the initial text (the field start: none)
  AfterLastSeparator,  // one further (one past the field start when there is none)
};

// How a field answers keys beyond the editing keys every field has.
struct FieldKeys {
  // Tab and Down leave for the next field, Shift-Tab and Up for the previous one.
  bool leave_by_tab_and_arrows = false;
  // Type-ahead is dropped after every typed character and every Ins; without it the
  // keyboard is flushed only after a refused character.
  bool flush_after_keys = true;
};

// Everything a purpose draws around its field and how the field behaves.
struct EditDecoration {
  EditPurpose purpose = EditPurpose::SaveBatch;
  // Draw the edit box from the block (BoxKind Edit, fixed width). Without it the field is
  // LineEditor::field_row/column/width on a dialog the caller drew.
  bool draws_box = true;
  std::string_view title;           // on the top frame; empty: none
  std::string_view deselect_title;  // used instead when LineEditor::deselect is set
  BoxSpot title_at;
  Colour title_colour;
  // "  Insert   " / " Overwrite " over the same 11 cells; none when absent.
  std::optional<BoxSpot> mode_label;
  Colour label_colour;
  std::vector<EditLabel> labels;  // fixed texts drawn with the box
  // LineEditor::source_path on the row under the first label, the row below that blanked.
  bool source_path = false;
  // The field: its row and first column (its width is the box's fixed width).
  BoxSpot field_at;
  Colour field_colour;
  // The field's cells take the field colour, characters kept (a box without a field row).
  bool recolour_field = false;
  // The block line that is the field's initial text: the first or the last.
  bool initial_is_first_line = false;
  CursorStart cursor = CursorStart::FieldStart;
  FieldKeys keys;
  // Paint back the two desktop cells under a full-width box's wrapped shadow.
  bool repaint_desktop = false;
};

// The decoration of a purpose.
const EditDecoration& edit_decoration(EditPurpose purpose);

// One field being edited: where it is and how it answers (edit_field).
struct FieldSpec {
  uint8_t row = 0;
  uint8_t first = 0;  // first column
  uint8_t width = 1;
  uint8_t attribute = 0x07;  // blanks and typed characters
  uint8_t cursor = 0;        // start column, kept inside the field
  FieldKeys keys;
  // The mode label rewritten by Ins; none when absent.
  bool mode_label = false;
  uint8_t label_row = 0;
  uint8_t label_column = 0;
  uint8_t label_attribute = 0;
};

// The parameters of the next box, set by the caller before show_box.
struct BoxParams {
  uint8_t left = 0;
  uint8_t top = 0;
  BoxKind kind = BoxKind::Message;
  FrameStyle frame = FrameStyle::Single;
  // When set the box is width + 4 wide and holds an edit field `width` cells wide (the row
  // two above the bottom frame, with style.field_row_in_box). With style.width_check,
  // `width` is also the limit the lines of a box without a field are checked against.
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
enum class EditExit : uint8_t { None, Accepted, Cancelled, NextField, PreviousField };

inline constexpr uint8_t kPlaceholder = 0xDB;

struct LineEditor {
  EditPurpose purpose = EditPurpose::SaveBatch;
  bool deselect = false;            // Select/DeSelect: title "DeSelect"
  // Select/DeSelect: raised by the right box's button. The title stands 4 columns in from
  // the box (26 or 44 for the boxes at 22 and 40), so the box's place says it already.
  bool right_box = false;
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
  bool second_level = false;   // open the next box on save level 2 (style.save_levels 2)
  bool narrow_shadow = false;  // shadow starts 3 columns right of the box (main screen)
  bool status_box_shown = false;
  bool quiet = false;          // every cell write is a no-op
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
  // The box-open flag is kept per save level, not once for the toolkit: a message box
  // opened on the second level above the File Find or File Filter dialog clears its own
  // flag when it closes, and the dialog below must still close (and give its background
  // back) afterwards. A single flag would make that second close a no-op and leave the
  // dialog on the screen. Closing twice on one level still restores once.
  bool box_open() const { return window().open; }
  int level() const { return (second_level && settings.style.save_levels > 1) ? 1 : 0; }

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
  // The purpose comes from `editor` (File Find mode when editor.file_find is set), or is
  // the style's only purpose; its decoration is edit_decoration(purpose).
  EditExit edit_line(const MessageText& initial);
  LineEditor editor;
  // The field editor itself: edits the cells of `field` on the screen with the insert /
  // overwrite rules, using editor.buffer, editor.insert, editor.cursor and editor.exit.
  // Leaves the cursor as it finds it; edit_line hides it afterwards.
  EditExit edit_field(const FieldSpec& field);
  // The purpose edit_line would use now.
  EditPurpose edit_purpose() const;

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
  uint8_t colour(Colour c) const { return c.from == Colour::From::Slot ? slot(c.value) : c.value; }

  // Lengths of the lines of a block as the box measures them (up to the first empty line,
  // each at most 80).
  static std::vector<uint8_t> measure(const MessageText& text);

 private:
  void draw_frame(const TextWindow& w, uint8_t attribute, FrameStyle style);
  void fill_rect(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right, uint8_t attr);
  void draw_confirm_buttons(const ConfirmBox& spec, int focus, uint8_t attribute);
  bool mouse_on() const { return settings.style.mouse && input.mouse.present; }
  void decorate_edit_box(const EditDecoration& d, const TextWindow& w);
  uint8_t spot_row(const BoxSpot& s, const TextWindow& w) const;
  uint8_t spot_column(const BoxSpot& s, const TextWindow& w, std::size_t length) const;

  std::array<TextWindow, 2> windows_;
};

}  // namespace ui
