// The colour editor and the writing of TAM.PAL.
#include "manager/settings/colour_editor.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "manager/boxes/boxes.h"
#include "manager/core/buttons.h"
#include "manager/core/commands.h"
#include "manager/fileops/copy.h"
#include "shared/files/replace.h"

namespace manager {

// A colour byte holds the background in its high nibble and the foreground in its low one. The
// cursor bar takes the box background as its foreground, not as its background. With box text
// 0x1F, selected rows 0x4E become 0x1E and a cursor bar 0x70 becomes 0x71.
void apply_box_derived_colours(ColourScheme& c) {
  const uint8_t box_bg = c[ui::slot::kBoxWindowText] >> 4;
  for (uint8_t slot : {ui::slot::kFilesSelected, ui::slot::kInsertCursor})
    c[slot] = static_cast<uint8_t>((box_bg << 4) | (c[slot] & 0x0F));
  c[ui::slot::kBoxCursor] = static_cast<uint8_t>((c[ui::slot::kBoxCursor] & 0xF0) | box_bg);
}

// Only the high nibbles change: with the box at 0x3F, a title of 0x1E becomes 0x3E. The box's own
// byte is the source and stays as it is, so a second call changes nothing.
void apply_find_derived_colours(ColourScheme& c) {
  const uint8_t bg = c[ui::slot::kFileFindBox] & 0xF0;
  for (uint8_t slot : {ui::slot::kFileFindTitle, ui::slot::kFileFindText,
                       ui::slot::kFileFindDriveLetter, ui::slot::kFileFindSelected,
                       ui::slot::kFileFindSearchPath})
    c[slot] = static_cast<uint8_t>(bg | (c[slot] & 0x0F));
}

std::string colour_file_path(const ManagerState& s) {
  std::string p = start_directory_path(s);
  // The root of a drive already ends in a backslash, and a second one must not be added. back()
  // needs a non-empty path here.
  if (p.back() != '\\') p.push_back('\\');
  return p + "TAM.PAL";
}

bool write_colour_file(pc::Machine& m, const std::string& path, const ColourScheme& scheme,
                       std::string* kept_as) {
  // The temporary file lies in the same directory, so putting it in place is a rename on
  // one drive. It is made with "create new" under a free name: a file of the user's that
  // happens to carry a temporary name is never emptied or taken.
  std::string temp;
  const auto created = files::create_temporary(
      m, path, [](unsigned n) {
        // The number is padded to four hex digits, so 0x2F gives "TAM$002F.PAL", a valid 8.3 name
        // that fits the 16-byte buffer with its terminator.
        std::array<char, 16> name{};
        std::snprintf(name.data(), name.size(), "TAM$%04X.PAL", n);
        return std::string(name.data());
      },
      0x1000, temp);
  if (!created.ok()) return false;
  auto written = m.dos.write(created.ax, scheme.slots);
  // The handle is closed even after a failed write, so it does not stay open, and before the file
  // is renamed or removed. DOS reports a full disk as a successful write of fewer bytes, which is
  // why the count is compared as well.
  const bool closed = m.dos.close(created.ax).ok();
  bool ok = written.ok() && written.ax == scheme.slots.size() && closed;
  // A read-only TAM.PAL is not replaced: DOS's create would refuse it too, and no dialog
  // here asks about it.
  if (ok) ok = files::put_file_in_place(m, temp, path, false, kept_as).ok();
  if (!ok) m.dos.remove(temp);
  return ok;
}

// Only the sign of the step counts, and the ends do not wrap: 0 stays 0 on Left, and a foreground
// of 15 stays 15 on Right. A background that starts at 12 drops straight to 7 on Left, through the
// min with top.
uint8_t stepped_value(uint8_t value, int step, bool background) {
  const int top = background ? 7 : 15;
  if (step < 0) return static_cast<uint8_t>(value == 0 ? 0 : std::min(value - 1, top));
  return static_cast<uint8_t>(value < top ? value + 1 : value);
}

namespace {

// Which sample a slot shows; slots of one group share their sample.
enum class Group : uint8_t {
  Title, Desktop, Buttons, Path, Frames, ScrollBars, Rows, Status, Derived, Options, EditBox,
  MessageBox, WarningBox, ErrorBox, FileFind, None
};

// The tests run upwards and each relies on the ones before it: slot 12 fails "<= 10" and so lands
// in Derived through "<= 13". The ranges repeat the slot order of the scheme, so moving a slot
// there means changing them here. Slots from 35 up have no sample.
Group group_of(uint8_t slot) {
  if (slot == 0) return Group::Title;
  if (slot == 1) return Group::Desktop;
  if (slot <= 4) return Group::Buttons;
  if (slot == 5) return Group::Path;
  if (slot == 6) return Group::Frames;
  if (slot <= 8) return Group::ScrollBars;
  if (slot == 9) return Group::Rows;
  if (slot == 10) return Group::Status;
  if (slot <= 13) return Group::Derived;
  if (slot <= 19) return Group::Options;
  if (slot <= 23) return Group::EditBox;
  if (slot == 24) return Group::MessageBox;
  if (slot == 25) return Group::WarningBox;
  if (slot == 26) return Group::ErrorBox;
  if (slot <= 34) return Group::FileFind;
  return Group::None;
}

// These groups draw a window over the screen, so what lies beneath must be saved first. The other
// groups repaint parts of the manager's own screen.
bool is_box_group(Group g) {
  return g == Group::Options || g == Group::EditBox || g == Group::MessageBox ||
         g == Group::WarningBox || g == Group::ErrorBox || g == Group::FileFind;
}

// The character that fills the desktop. The Title and Desktop samples also recognise desktop cells
// by it.
constexpr uint8_t kDesktop = 0xB0;
constexpr std::string_view kSamplePath = "D:\\TORV\\SOFTWARE";

// Works directly on the manager's live scheme: every step changes s.scheme at once, and Alt-S only
// adds the copy on disk. Leaving with Esc does not bring earlier colours back.
struct Editor {
  ManagerState& s;
  const ColourSamples& samples;
  ui::Toolkit& tk;
  std::size_t item = 0;
  Group shown = Group::None;      // the group whose sample is on the screen
  // Either empty or all 2000 cells, row by row, as character and attribute words.
  std::vector<uint16_t> behind;   // the screen behind a sample box

  Editor(ManagerState& st, const ColourSamples& with) : s(st), samples(with), tk(st.tk) {}

  uint8_t slot(uint8_t n) const { return s.scheme[n]; }
  void desktop(uint8_t row, uint8_t first, uint8_t last) {
    for (int c = first; c <= last; ++c)
      tk.write_cell(row, static_cast<uint8_t>(c), slot(ui::slot::kMainScreen), kDesktop);
  }

  // Must run before the group's first drawing and once per visit to the group; taken later, it
  // would hold the sample itself.
  void snapshot() {
    behind.clear();
    for (uint8_t r = 0; r < 25; ++r)
      for (uint8_t c = 0; c < 80; ++c) behind.push_back(tk.read_cell(r, c));
  }
  void restore() {
    if (behind.empty()) return;
    std::size_t i = 0;
    for (uint8_t r = 0; r < 25; ++r)
      for (uint8_t c = 0; c < 80; ++c) tk.write_word(r, c, behind[i++]);
    behind.clear();
  }

  // Puts the screen back as it was before the group's sample.
  void leave_group() {
    // Groups that recolour the real screen in place need no undoing. Status texts and the made-up
    // selected row are not part of the real screen, so they are wiped or drawn over.
    switch (shown) {
      case Group::Status:
        desktop(22, 3, 42);
        desktop(23, 3, 42);
        desktop(22, 59, 78);
        desktop(23, 59, 78);
        break;
      case Group::Derived:
        draw_rows(s, s.left_box);
        draw_rows(s, s.right_box);
        break;
      default:
        if (is_box_group(shown)) restore();
    }
    // With no group marked, the next draw_sample counts as entering a new group and saves the
    // screen afresh. save() depends on this.
    shown = Group::None;
  }

  // A sample box drawn over the screen without saving it; the editor keeps the screen.
  void sample_box(const ui::BoxParams& params, const ui::MessageText& text) {
    ui::BoxParams p = params;
    p.sample = true;
    tk.show_box(p, text);
    // The toolkit must not go on treating the sample as an open box: it is taken away by
    // restore(), not by close_box.
    tk.window().open = false;
  }

  void draw_frames() {
    for (const FileBox* b : {&s.left_box, &s.right_box}) {
      const int l = b->left;
      for (int c = l + 1; c <= l + 18; ++c) {
        tk.write_cell(5, static_cast<uint8_t>(c), slot(ui::slot::kBoxBorder), 0xDB);
        tk.write_cell(19, static_cast<uint8_t>(c), slot(ui::slot::kBoxBorder), 0xDB);
      }
      // 0xDB is a solid block, so only the foreground nibble shows. The uprights at l+1, l+16 and
      // l+18 leave one free column at l+17.
      for (uint8_t r = 5; r <= 19; ++r)
        for (int c : {l + 1, l + 16, l + 18})
          tk.write_cell(r, static_cast<uint8_t>(c), slot(ui::slot::kBoxBorder), 0xDB);
    }
  }

  void draw_scroll_bars() {
    for (const FileBox* b : {&s.left_box, &s.right_box}) {
      for (uint8_t r = 6; r <= 18; ++r)
        tk.write_cell(r, b->scroll_column(), slot(ui::slot::kScrollBar), 0xB2);
      // Drawn after the track, which would cover it. Row 6 is the first line of the box, so a
      // thumb of 4 lands on row 10.
      tk.write_cell(static_cast<uint8_t>(6 + b->thumb), b->scroll_column(),
                    slot(ui::slot::kScrollBarIndicator), 0xDB);
    }
  }

  void draw_options_sample() {
    static constexpr std::array<std::string_view, 14> kLabels = {
        "Centring", "Hide DOS prompt", "Positioning", "Fade up", "Fade down",
        "Video mode test", "Delay in seconds", "Mode set/override", "Scroll onto screen",
        "Size adjustment", "Picture Beep off", "Palette adjustment", "Header info",
        "VESA info"};
    std::string title = " OPTIONS";
    title.resize(37, ' ');
    tk.write_text(4, 1, slot(ui::slot::kOptionsTitle), title);
    // The first line is drawn as the selected one, so the highlighted and the plain colours are on
    // the screen together. The label, padded to 19 characters, fills columns 2 to 20 and ends just
    // before the tick box at 21.
    for (uint8_t k = 0; k < 14; ++k) {
      const uint8_t row = static_cast<uint8_t>(5 + k);
      tk.write_text(row, 1, slot(ui::slot::kOptionsSwitchTitles), std::string(37, ' '));
      std::string label(kLabels[k]);
      label.resize(19, ' ');
      tk.write_text(row, 2,
                    slot(k == 0 ? ui::slot::kOptionsSelectionBar : ui::slot::kOptionsSwitchTitles),
                    label);
      const uint8_t tick = slot(k == 0 ? ui::slot::kOptionsHiTickBox : ui::slot::kOptionsTickBox);
      tk.write_cell(row, 21, tick, 0xDD);
      tk.write_text(row, 22, tick, "   ");
      tk.write_cell(row, 25, tick, 0xDE);
    }
    tk.write_text(19, 1, slot(ui::slot::kOptionsSelectionBar), "         SetAll  Next  Previous  Ok  ");
    // The highlighted word goes over the bar afterwards: " SetAll " from column 9 puts its S in
    // column 10, exactly where the bar has it.
    tk.write_text(19, 9, slot(ui::slot::kOptionsSelectionHi), " SetAll ");
    // The shadow lies one row below and two columns to the right of the panel, which covers
    // columns 1 to 37.
    for (uint8_t r = 5; r <= 20; ++r) {
      tk.write_cell(r, 38, ui::kShadowAttribute, kDesktop);
      tk.write_cell(r, 39, ui::kShadowAttribute, kDesktop);
    }
    for (uint8_t c = 3; c <= 37; ++c) tk.write_cell(20, c, ui::kShadowAttribute, kDesktop);
  }

  void draw_edit_sample() {
    const std::string path = "D:\\TORV\\ALEN\\SOFTWARE.GIF";
    sample_box({.left = 0, .top = 8, .kind = ui::BoxKind::Edit, .fixed_width = true, .width = 76},
               {" ", " ", " ", " ", path});
    // Title and texts are written after the box, since drawing the box would wipe them out.
    tk.write_text(8, 30, slot(ui::slot::kEditBoxTitle), " Move/Rename file ");
    tk.write_text(10, 2, slot(ui::slot::kEditBoxDisplay), "Source:");
    tk.write_text(11, 2, slot(ui::slot::kEditBoxDisplay), path);
    tk.write_text(13, 2, slot(ui::slot::kEditBoxDisplay), "Destination:");
    tk.write_text(16, 2, slot(ui::slot::kEditBoxBorder), " ESC to cancel ");
    tk.write_text(16, 67, slot(ui::slot::kEditBoxBorder), "  Insert   ");
  }

  void draw_sample(uint8_t n) {
    const Group g = group_of(n);
    // The order matters: the old sample is removed first, so the snapshot holds the screen without
    // it. Another item of the same group redraws over the sample and keeps the first snapshot.
    if (g != shown) {
      leave_group();
      if (is_box_group(g)) snapshot();
      shown = g;
    }
    switch (g) {
      case Group::Title:
        for (uint8_t c = 0; c < 80; ++c) {
          const uint16_t cell = tk.read_cell(0, c);
          if ((cell & 0xFF) != kDesktop)
            tk.write_cell(0, c, slot(ui::slot::kTitleBar), static_cast<uint8_t>(cell & 0xFF));
        }
        break;
      case Group::Desktop:
        for (uint8_t r = 0; r < 25; ++r)
          for (uint8_t c = 0; c < 80; ++c) {
            const uint16_t cell = tk.read_cell(r, c);
            // Shadow cells may hold the desktop character too; skipping them keeps the shadows
            // from being painted in the desktop colour.
            if ((cell & 0xFF) == kDesktop && (cell >> 8) != ui::kShadowAttribute)
              tk.write_cell(r, c, slot(ui::slot::kMainScreen), kDesktop);
          }
        break;
      case Group::Buttons:
        draw_all_buttons(s);
        highlight_button(s, button_running(colour_scheme_editor));  // this editor's own button
        break;
      case Group::Path:
        draw_path_line(s);
        tk.write_text(3, 58, slot(ui::slot::kPath), kSamplePath);
        break;
      case Group::Frames: draw_frames(); break;
      case Group::ScrollBars: draw_scroll_bars(); break;
      case Group::Rows:
        draw_rows(s, s.left_box);
        draw_rows(s, s.right_box);
        break;
      case Group::Status:
        for (uint8_t c : {uint8_t{3}, uint8_t{59}}) {
          tk.write_text(22, c, slot(ui::slot::kSelected), "0 files selected");
          tk.write_text(23, c, slot(ui::slot::kSelected), "0 bytes");
        }
        break;
      case Group::Derived: {
        // Applied before drawing, so a changed box background reaches the rows, marker and bar in
        // the same pass. The single lines are recoloured after draw_rows, keeping their characters
        // and replacing only the attribute.
        apply_box_derived_colours(s.scheme);
        draw_rows(s, s.left_box);
        draw_rows(s, s.right_box);
        // A selected row and the insertion marker, so their colours can be seen.
        const uint8_t sel = slot(ui::slot::kFilesSelected);
        for (uint8_t c = 3; c <= 16; ++c)
          tk.write_cell(7, c, sel, static_cast<uint8_t>(tk.read_cell(7, c) & 0xFF));
        // A lower half block above an upper half block makes one marker centred on the border
        // between rows 6 and 7.
        tk.write_cell(6, 59, slot(ui::slot::kInsertCursor), 0xDC);
        tk.write_cell(7, 59, slot(ui::slot::kInsertCursor), 0xDF);
        const uint8_t bar = slot(ui::slot::kBoxCursor);
        for (uint8_t c = 3; c <= 16; ++c)
          tk.write_cell(6, c, bar, static_cast<uint8_t>(tk.read_cell(6, c) & 0xFF));
        break;
      }
      case Group::Options: draw_options_sample(); break;
      case Group::EditBox: draw_edit_sample(); break;
      case Group::MessageBox:
        sample_box({.left = 27, .top = 8, .kind = ui::BoxKind::Message},
                   {" No files selected ", "   in right box", " ", "   Press any key"});
        break;
      case Group::WarningBox:
        sample_box({.left = 24, .top = 7, .kind = ui::BoxKind::Warning},
                   {"         Warning !", " ", "  Too many files selected ",
                    "  Only one file at a time", " can be moved to a filename", " ",
                    "      Press any key"});
        break;
      case Group::ErrorBox:
        sample_box({.left = 23, .top = 7, .kind = ui::BoxKind::Error},
                   {"        Error !", " ", " No room on destination", "     drive for file", " ",
                    "     Press any key"});
        break;
      case Group::FileFind:
        apply_find_derived_colours(s.scheme);
        if (samples.file_find) samples.file_find(s);
        break;
      case Group::None: break;
    }
  }

  // For a byte of 0x1E the background item reads 1 and the foreground item 14.
  uint8_t value() const {
    const ColourItem it = colour_item(item);
    return it.background ? static_cast<uint8_t>(s.scheme[it.slot] >> 4)
                         : static_cast<uint8_t>(s.scheme[it.slot] & 0x0F);
  }

  void draw_palette() {
    const ColourItem it = colour_item(item);
    // Clearing the whole strip first removes the last eight swatches when moving from a foreground
    // item, with 16, to a background item, with 8.
    for (uint8_t c = 24; c <= 53; ++c) tk.write_cell(23, c, 0x77, 0xDB);
    const uint8_t count = it.background ? 8 : 16;
    for (uint8_t v = 0; v < count; ++v) tk.write_cell(23, static_cast<uint8_t>(24 + v), v, 0xDB);
    const uint8_t v = value();
    // A background byte may hold 8 to 15, for which there is no swatch to mark.
    if (v < count) {
      // The mark's cell takes the bright partner of a dark colour, and the mark itself 15 minus
      // that, which can't equal it. Value 1 gives 9 and the attribute 0x96; value 12 gives 0xC3.
      const uint8_t back = v < 8 ? static_cast<uint8_t>(v + 8) : v;
      tk.write_cell(23, static_cast<uint8_t>(24 + v),
                    static_cast<uint8_t>((back << 4) | (15 - back)), 0x04);
    }
  }

  void draw_panel() {
    for (uint8_t c = 23; c <= 54; ++c) {
      tk.write_cell(21, c, 0x01, 0xDB);
      tk.write_cell(24, c, 0x01, 0xDB);
    }
    for (uint8_t r : {uint8_t{22}, uint8_t{23}}) {
      tk.write_cell(r, 23, 0x01, 0xDB);
      tk.write_cell(r, 54, 0x01, 0xDB);
    }
    // The row is blanked before the label, so a shorter label leaves no tail of the last one.
    for (uint8_t c = 24; c <= 53; ++c) tk.write_cell(22, c, 0x77, 0xDB);
    tk.write_text(22, 24, 0x71, colour_item(item).label);
    draw_palette();
    tk.write_text(24, 24, 0x17, " Alt-S Save     Alt-D Default ");
  }

  void change(int step) {
    const ColourItem it = colour_item(item);
    const uint8_t v = stepped_value(value(), step, it.background);
    uint8_t& b = s.scheme[it.slot];
    // Replaces one nibble and keeps the other: a background step right turns 0x1E into 0x2E.
    b = it.background ? static_cast<uint8_t>((v << 4) | (b & 0x0F))
                      : static_cast<uint8_t>((b & 0xF0) | v);
    draw_palette();
    draw_sample(it.slot);
    // Drawn again after the sample, because leaving a group or drawing a sample can paint over the
    // panel's rows; leaving Status, for one, wipes columns 3 to 42 of rows 22 and 23.
    draw_panel();
  }

  // The index is not checked here; callers keep it below kColourItemCount.
  void go_to(std::size_t to) {
    item = to;
    draw_sample(colour_item(item).slot);
    draw_panel();
  }

  void save() {
    // The sample comes off first, so an error box opens over the real screen and closing it does
    // not bring a sample back.
    leave_group();
    std::string kept_as;
    const bool ok = write_colour_file(s.m, colour_file_path(s), s.scheme, &kept_as);
    if (ok) {
      ui::attention_tone(s.m);
    } else {
      tk.show_box({.left = 26, .top = 7, .kind = ui::BoxKind::Error},
                  {"       Error !", " ", " Can't save palette ", "      to file", " ",
                   "   Press any key"});
      ui::error_tone(s.m);
      ui::wait_ticks(s.m, 30);
      tk.close_box(true);
      // The old TAM.PAL could not be put back under its name: the user hears where it is.
      if (!kept_as.empty()) fileops::show_kept_as(s, kept_as);
    }
    draw_sample(colour_item(item).slot);
    draw_panel();
  }

  // Both selections are dropped and not brought back on exit. The status lines and the path area
  // are emptied to match what leave_group later leaves there.
  void prepare() {
    for (FileBox* b : {&s.left_box, &s.right_box}) {
      clear_selection(s, *b);
      draw_rows(s, *b);
    }
    desktop(22, 3, 42);
    desktop(23, 3, 42);
    desktop(22, 59, 78);
    desktop(23, 59, 78);
    desktop(3, 41, 78);
  }

  void run() {
    prepare();
    // A visible text pointer alters the cell under it, and snapshot would save that altered cell.
    // It stays hidden until the loop has ended.
    tk.input.hide_pointer();
    go_to(0);
    for (;;) {
      const uint16_t k = tk.input.read_key();
      // The digits 4, 6, 2 and 8 act as the arrows of the numeric keypad.
      const char ch = static_cast<char>(ui::key::character(k));
      if (k == ui::key::kEsc) break;
      if (k == ui::key::kLeft || ch == '4') change(-1);
      else if (k == ui::key::kRight || ch == '6') change(+1);
      else if (k == ui::key::kDown || ch == '2') {
        if (item + 1 < kColourItemCount) go_to(item + 1);
      } else if (k == ui::key::kUp || ch == '8') {
        if (item > 0) go_to(item - 1);
      } else if (k == ui::key::kAltD) {
        set_default_colours(s.scheme);
        // Visiting every item repaints each group in the default colours and recomputes the
        // derived ones; going straight to the first item would leave the other parts of the screen
        // in the old colours. TAM.PAL is not touched until Alt-S.
        for (std::size_t i = 0; i < kColourItemCount; ++i) go_to(i);
        go_to(0);
      } else if (k == ui::key::kAltS) {
        save();
      }
    }
    leave_group();
    // Comes after leave_group, since the screen it puts back can contain the editor's panel.
    for (uint8_t r = 21; r <= 24; ++r) desktop(r, 23, 54);
    // The box text's background may have changed since the derived group was last shown, so its
    // followers are set once more before the rows are drawn.
    apply_box_derived_colours(s.scheme);
    draw_rows(s, s.left_box);
    draw_rows(s, s.right_box);
    desktop(3, 41, 78);
    tk.input.show_pointer();
    // From here the button panel no longer hands keys and pointer moves to the options panel.
    s.focus.options_panel_open = false;
  }
};

}  // namespace

// The editor holds references to both arguments, so they must outlive run(); a temporary passed by
// the caller lasts through the call.
void edit_colour_scheme(ManagerState& s, const ColourSamples& samples) { Editor(s, samples).run(); }

}  // namespace manager
