// The OPTIONS panel: drawing, the panel's input, value editing, the mode list and the
// buttons. The main loop hands the panel every key and mouse event while it has the input
// (commands.h: options_panel_input); value editing and the mode list run their own loops.
#include "manager/batch/options_panel.h"

#include <algorithm>
#include <memory>

#include "manager/batch/batch_line.h"
#include "manager/boxes/boxes.h"
#include "manager/chooser/chooser.h"
#include "manager/core/buttons.h"
#include "manager/core/commands.h"
#include "shared/ui/input.h"
#include "shared/ui/notices.h"

namespace manager {

namespace batch {

namespace {

constexpr uint8_t kDesktop = 0xB0;
constexpr uint8_t kTick = 0xFB;
constexpr uint8_t kFieldColumn = 27;
constexpr uint8_t kTickColumn = 21;
constexpr uint8_t kButtonRow = 19;
constexpr uint8_t kModeArrowColumn = 29;
// Must stay the table position of the R item.
constexpr int kModeItem = 8;
constexpr uint16_t kUnderlineCursor = 0x0607;
constexpr uint16_t kHiddenCursor = 0x2000;
// The bar is written from column 1, so the character at index i lands in column i + 1; the places
// below are columns.
constexpr std::string_view kButtonBar = "         SetAll  Next  Previous  Ok  ";

struct ButtonPlace {
  int item;
  uint8_t first, last;  // the word's cells
  uint8_t hit_last;     // a pointer up to this column is on the button
};
// The mouse code takes the first entry whose hit_last reaches the pointer's column, so the entries
// must stay in rising order: column 5 gives SetAll, column 17 gives Next.
constexpr std::array<ButtonPlace, 4> kButtonPlaces{{
    {kSetAll, 10, 15, 16},
    {kNext, 18, 21, 22},
    {kPrevious, 24, 31, 32},
    {kOk, 34, 35, 37},
}};

bool is_item(int current) { return current >= 1 && current <= kSwitchItems; }
bool has_field(int item) { return is_item(item) && !switch_item(item).zeros.empty(); }
// Item 1 is on row 5 and item 14 on row 18, directly above the button row.
uint8_t item_row(int item) { return static_cast<uint8_t>(4 + item); }

uint8_t colour(ManagerState& s, uint8_t slot) { return s.tk.slot(slot); }

// Hides the pointer for the life of a block, so an early return also shows it again.
struct PointerHidden {
  ui::Input& in;
  explicit PointerHidden(ManagerState& s) : in(s.tk.input) { in.hide_pointer(); }
  ~PointerHidden() { in.show_pointer(); }
};

// ---- the entry ----

bool entry_still_there(ManagerState& s, const OptionsPanel& p) {
  // Row 0 stands for no row. A row may have moved or gone since it was loaded, so its text and
  // directory are compared with the copies taken then; otherwise the form could be saved into
  // another picture's entry.
  if (p.no_entry || p.shown_row == 0 || p.shown_row >= s.right_box.rows.size()) return false;
  return s.right_box.rows[p.shown_row] == p.shown_entry && s.batch[p.shown_row].source == p.shown_source;
}

std::string full_name(const ManagerState& s, uint16_t row) {
  const std::string name = row_file_name(s.right_box.rows[row].name_column());
  return join_directory(s.batch[row].source, name);
}

// Loads the entry at the panel's position into the form.
void load_entry(ManagerState& s, OptionsPanel& p) {
  const auto& sel = s.right_box.selection;
  // The position is tested before it is used as an index, since the selection may be empty or have
  // become shorter.
  p.no_entry = p.position >= sel.size() || sel[p.position] == 0 || sel[p.position] >= s.right_box.rows.size();
  p.form = PictureSwitches{};
  p.colours = ColourCount{};
  if (p.no_entry) {
    // With row 0 a later store_switches finds no entry and writes nothing.
    p.shown_row = 0;
    return;
  }
  p.shown_row = sel[p.position];
  // These copies are what entry_still_there compares before the form is written back.
  p.shown_entry = s.right_box.rows[p.shown_row];
  p.shown_source = s.batch[p.shown_row].source;
  p.colours = probe_colour_count(s.m, full_name(s, p.shown_row));
  p.form = parse_switch_text(stored_switches(s.batch[p.shown_row]));
}

// ---- drawing ----

std::string field_cells(const OptionsPanel& p, int item) {
  const std::string_view zeros = switch_item(item).zeros;
  if (p.form.on[static_cast<std::size_t>(item)]) return p.form.field[static_cast<std::size_t>(item)];
  // An item that is off shows blanks of the field's full width, so old digits are covered; P keeps
  // its colon, as "    :   ".
  std::string blank(zeros.size(), ' ');
  for (std::size_t i = 0; i < zeros.size(); ++i)
    if (zeros[i] == ':') blank[i] = ':';
  return blank;
}

void draw_field(ManagerState& s, const OptionsPanel& p, int item) {
  if (!has_field(item)) return;
  s.tk.write_text(item_row(item), kFieldColumn, colour(s, ui::slot::kOptionsTickBox), field_cells(p, item));
}

void draw_tick_box(ManagerState& s, const OptionsPanel& p, int item) {
  // The highlight follows p.current, so that must be set before the box is drawn.
  const uint8_t a = colour(s, item == p.current ? ui::slot::kOptionsHiTickBox : ui::slot::kOptionsTickBox);
  const uint8_t row = item_row(item);
  s.tk.write_cell(row, kTickColumn, a, 0xDD);
  s.tk.write_cell(row, kTickColumn + 1, a, ' ');
  s.tk.write_cell(row, kTickColumn + 2, a, p.form.on[static_cast<std::size_t>(item)] ? kTick : ' ');
  s.tk.write_cell(row, kTickColumn + 3, a, ' ');
  s.tk.write_cell(row, kTickColumn + 4, a, 0xDE);
}

void draw_buttons(ManagerState& s, const OptionsPanel& p) {
  // Writing the whole bar first removes the highlight of the button that was current before.
  s.tk.write_text(kButtonRow, 1, colour(s, ui::slot::kOptionsSelectionBar), kButtonBar);
  for (const ButtonPlace& b : kButtonPlaces) {
    if (b.item != p.current) continue;
    // Previous reached with Down from the last item is drawn in the tick box colour, which is why
    // the flag is kept beside the current item.
    const uint8_t a = colour(s, (b.item == kPrevious && p.previous_reached_by_down)
                                    ? ui::slot::kOptionsTickBox
                                    : ui::slot::kOptionsSelectionHi);
    // For Next this takes 4 characters from index 17, as the bar's text starts at column 1.
    s.tk.write_text(kButtonRow, b.first, a, kButtonBar.substr(b.first - 1, b.last - b.first + 1));
  }
}

void draw_title(ManagerState& s, const OptionsPanel& p) {
  s.tk.write_text(4, 1, colour(s, ui::slot::kOptionsTitle), " OPTIONS" + std::string(29, ' '));
  if (p.no_entry) return;
  const std::string name = row_file_name(s.right_box.rows[p.shown_row].name_column());
  s.tk.write_text(4, 11, colour(s, ui::slot::kOptionsTitle), name);
  // The legend follows two blanks after the name: the 11 characters of "picture.gif" put it in
  // column 24. A 12-character name makes it end in column 32.
  s.tk.write_text(4, static_cast<uint8_t>(11 + name.size() + 2), colour(s, ui::slot::kOptionsTitle),
                  colour_legend(p.colours.colours));
}

// Row 3: the picture's full name as the path line shows a directory.
void draw_name_line(ManagerState& s, const OptionsPanel& p) {
  const uint8_t desk = colour(s, ui::slot::kMainScreen);
  // The row is filled first because a shorter name would not cover a longer one.
  for (uint8_t c = 1; c <= 40; ++c) s.tk.write_cell(3, c, desk, kDesktop);
  if (p.no_entry) return;
  const std::string name = full_name(s, p.shown_row);
  const uint8_t a = colour(s, ui::slot::kPath);
  // A root such as "C:\" is written unchanged and path_line_text gets what follows it; a
  // drive-relative "C:a.gif" goes through whole.
  if (name.size() >= 3 && name[1] == ':' && name[2] == '\\') {
    s.tk.write_text(3, 2, a, name.substr(0, 3));
    s.tk.write_text(3, 5, a, path_line_text(std::string_view(name).substr(3)));
  } else {
    s.tk.write_text(3, 2, a, path_line_text(name));
  }
}

void draw_panel(ManagerState& s, OptionsPanel& p) {
  PointerHidden ph(s);
  draw_name_line(s, p);
  draw_title(s, p);
  const uint8_t titles = colour(s, ui::slot::kOptionsSwitchTitles);
  for (int k = 1; k <= kSwitchItems; ++k) {
    const uint8_t row = item_row(k);
    for (uint8_t c = 1; c <= 37; ++c) s.tk.write_cell(row, c, titles, ' ');
    s.tk.write_text(row, 2, titles, switch_item(k).label);
    draw_tick_box(s, p, k);
    draw_field(s, p, k);
  }
  // Comes after the loop, which blanks all 37 columns of the item's row. Column 29 is the cell
  // right behind the two-digit mode field.
  s.tk.write_cell(item_row(kModeItem), kModeArrowColumn, colour(s, ui::slot::kOptionsTickBox), 0x19);
  draw_buttons(s, p);
  // The shadow lies outside the 37 panel columns, on columns 38 and 39 and on row 20, but inside
  // the area that save_cells keeps.
  for (uint8_t r = 5; r <= 20; ++r)
    for (uint8_t c = 38; c <= 39; ++c) s.tk.write_cell(r, c, ui::kShadowAttribute, kDesktop);
  for (uint8_t c = 3; c <= 39; ++c) s.tk.write_cell(20, c, ui::kShadowAttribute, kDesktop);
}

void set_current(ManagerState& s, OptionsPanel& p, int to, bool by_down = false) {
  // The Down flag is part of the test because Previous can change colour without the current item
  // changing.
  if (to == p.current && by_down == p.previous_reached_by_down) return;
  PointerHidden ph(s);
  const int was = p.current;
  // Set before the redraws: the old item then loses its highlight and the new one gains it.
  p.current = to;
  p.previous_reached_by_down = by_down;
  if (is_item(was)) draw_tick_box(s, p, was);
  if (is_item(to)) draw_tick_box(s, p, to);
  draw_buttons(s, p);
}

void save_cells(ManagerState& s, OptionsPanel& p) {
  // Rows 3 to 20 and columns 1 to 40 hold the name line, the panel and its shadow. This must run
  // before the first draw, and restore_cells relies on the same row-by-row order.
  p.saved_cells.clear();
  for (uint8_t r = 3; r <= 20; ++r)
    for (uint8_t c = 1; c <= 40; ++c) p.saved_cells.push_back(s.tk.read_cell(r, c));
}

void restore_cells(ManagerState& s, const OptionsPanel& p) {
  // 18 rows of 40 cells; a panel that has saved nothing leaves the screen as it is, and the loop
  // cannot read past the end.
  if (p.saved_cells.size() != 18u * 40u) return;
  std::size_t i = 0;
  for (uint8_t r = 3; r <= 20; ++r)
    for (uint8_t c = 1; c <= 40; ++c) s.tk.write_word(r, c, p.saved_cells[i++]);
}

// Blanks the old picture's name while its switches are stored and the next entry is loaded;
// draw_name_line then writes the new name.
void fill_row_3(ManagerState& s) {
  PointerHidden ph(s);
  const uint8_t desk = colour(s, ui::slot::kMainScreen);
  for (uint8_t c = 1; c <= 40; ++c) s.tk.write_cell(3, c, desk, kDesktop);
}

// ---- the mode list ----

void choose_mode(ManagerState& s, OptionsPanel& p) {
  // The answer is kept in the panel, so opening the list again does not ask the video BIOS again.
  if (!p.modes_probed) {
    p.modes = probe_vesa_modes(s.m, s.start.vga_present);
    p.modes_probed = true;
  }
  ui::MessageText text{"                      Select Mode", " "};
  // Three columns of 11 modes: the first line shows 1, 12 and 23, and the last one 11 and 22
  // alone, as there is no mode 33.
  for (int line = 0; line < 11; ++line) {
    std::string t(kModeNames[static_cast<std::size_t>(line)].name);
    t += ' ';
    t += kModeNames[static_cast<std::size_t>(line + 11)].name;
    if (line + 22 < 31) {
      t += "  ";
      t += kModeNames[static_cast<std::size_t>(line + 22)].name;
    }
    text.push_back(t);
  }
  const std::vector<uint8_t> offered = offered_modes(p.colours, p.modes);
  s.tk.input.hide_pointer();
  s.tk.show_box({.left = 8, .top = 4, .kind = ui::BoxKind::FileFind}, text);
  if (offered.empty()) {
    s.tk.close_box(true);
    s.tk.show_box({.left = 23, .top = 8, .kind = ui::BoxKind::FileFind},
                  {"Sorry, the computer is not", "   capable of setting an", " appropriate mode to view",
                   "   the picture selected", " ", "     Press any key"});
    s.tk.wait_any_input_and_close_with_pointer();
    return;
  }
  std::vector<chooser::ChooserItem> items;
  const uint8_t sel = colour(s, ui::slot::kFileFindSelected);
  // Each offered mode is written again in the selected colour over its name in the box, so these
  // places must match the text built above: mode 14 goes to column 29, row 8 + 14 - 12 = 10, and
  // mode 25 to column 49, row 10.
  for (uint8_t n : offered) {
    const ModeName& mode = kModeNames[n - 1u];
    const uint8_t col = n <= 11 ? 10 : n <= 22 ? 29 : 49;
    const uint8_t row = static_cast<uint8_t>(8 + (n <= 11 ? n - 1 : n <= 22 ? n - 12 : n - 23));
    s.tk.write_text(row, col, sel, mode.name);
    items.push_back({row, col, 18, std::string(mode.name)});
  }
  s.tk.input.show_pointer();
  chooser::ChooserSettings settings;
  settings.kind = ui::BoxKind::FileFind;
  settings.cancel = chooser::Cancel::Allowed;
  const chooser::ChooserResult r = chooser::choose_item(s.tk, items, settings);
  if (r.cancelled) return;
  // The items were added in the order of the offered list, so the chosen index fits both.
  const uint8_t mode = offered[r.item];
  // switch_on clears the items that exclude a mode, so it is called just when the item is newly
  // ticked.
  if (!p.form.on[kModeItem]) switch_on(p.form, kModeItem);
  // Two digits as the field needs them: mode 7 gives "07".
  p.form.field[kModeItem] = {static_cast<char>('0' + mode / 10), static_cast<char>('0' + mode % 10)};
  PointerHidden ph(s);
  // All items are redrawn because switch_on may have cleared others.
  for (int k = 1; k <= kSwitchItems; ++k) {
    draw_tick_box(s, p, k);
    draw_field(s, p, k);
  }
}

// ---- value editing ----

void edit_value(ManagerState& s, OptionsPanel& p, int item, std::size_t start) {
  // The reference stays good through the loop, as put_digit and clamp_field replace characters
  // without changing the field's length.
  std::string& field = p.form.field[static_cast<std::size_t>(item)];
  if (field.empty()) return;
  ui::Input& in = s.tk.input;
  const uint8_t row = item_row(item);
  // A start past the end is pulled back to the last digit. A start on the colon moves one on: in
  // P, position 4 becomes 5.
  std::size_t pos = std::min(start, field.size() - 1);
  if (field[pos] == ':') ++pos;
  auto place_cursor = [&] { s.m.video.set_cursor_position(0, row, static_cast<uint8_t>(kFieldColumn + pos)); };
  // Stays on the last digit instead of running off the field, and steps over the colon.
  auto right = [&] {
    if (pos + 1 < field.size()) {
      ++pos;
      if (field[pos] == ':') ++pos;
    }
  };
  s.m.video.set_cursor_shape(kUnderlineCursor);
  place_cursor();
  bool open_list = false;
  for (;;) {
    if (in.mouse.present && in.is_other(in.read_mouse())) {
      in.wait_buttons_released();
      break;
    }
    if (!in.key_waiting()) continue;
    const uint16_t k = in.read_key();
    const uint8_t c = ui::key::character(k);
    if (c >= '0' && c <= '9') {
      // The field is redrawn whatever the answer, since a part over its limit has just been
      // replaced as a whole.
      if (put_digit(p.form, item, pos, static_cast<char>(c))) ui::error_tone(s.m);
      {
        PointerHidden ph(s);
        draw_field(s, p, item);
      }
      right();
    } else if (k == ui::key::kLeft) {
      // Left on the first digit ends the editing.
      if (pos == 0) break;
      --pos;
      if (field[pos] == ':') --pos;
    } else if (k == ui::key::kRight) {
      right();
    } else if (k == ui::key::kEsc) {
      break;
    } else if (item == kModeItem && (k == ui::key::kDown || k == ui::key::kEnd || k == ui::key::kPgDn)) {
      // The list opens after the loop, once the value is in range and the text cursor is hidden.
      open_list = true;
      break;
    }
    place_cursor();
  }
  // Catches a part left half typed: typing 9 over the first digit of mode "19" gives "99", which
  // put_digit does not judge yet, and leaving there turns it into "00".
  if (clamp_field(p.form, item)) {
    ui::error_tone(s.m);
    PointerHidden ph(s);
    draw_field(s, p, item);
  }
  s.m.video.set_cursor_shape(kHiddenCursor);
  if (open_list) choose_mode(s, p);
}

// ---- leaving and taking over the input ----

void leave(ManagerState& s, OptionsPanel& p, bool by_key, bool pass_right) {
  // The edits are stored on leaving too, so the batch entry is up to date while the main screen
  // has the input.
  store_switches(s);
  {
    PointerHidden ph(s);
    // 24 cells from column 11 cover the longest name with its legend. The title stays bare like
    // this while the panel is open without the input.
    s.tk.write_text(4, 11, colour(s, ui::slot::kOptionsTitle), std::string(24, ' '));
  }
  const uint8_t row = is_item(p.current) ? item_row(p.current) : kButtonRow;
  p.has_input = false;
  // The focus goes to the button column beside the panel: its button at the item's row or
  // the nearest one above.
  const uint8_t column = outer_button_column(+1);
  const int index = button_in_column(column, row);
  s.focus.zone = FocusZone::Buttons;
  focus_button(s, index);
  // After a key the pointer is moved to the newly focused button; pointer positions run 8 to a
  // cell. After a mouse exit it is already where the user put it.
  if (by_key && s.tk.input.mouse.present)
    s.tk.input.move_pointer(static_cast<uint16_t>((column + 1) * 8), static_cast<uint16_t>(button(index).row * 8));
  // The main screen answers the Right key that left the panel as if it had it first.
  if (pass_right) s.m.hw.keyboard.push(ui::key::kRight);
}

// Finds the item level with a main screen button: row 10 gives item 6, and the button row gives
// item 14. Rows above the items or below the panel give item 1.
int item_for_row(uint8_t row, bool left_bottom) {
  if (left_bottom) return kOk;
  if (row <= 4) return 1;
  if (row >= kButtonRow) return row == kButtonRow ? kSwitchItems : 1;
  return row - 4;
}

void take_over(ManagerState& s, OptionsPanel& p, const ui::MouseReading* pointer) {
  p.has_input = true;
  // The panel covers the left button column: no highlight of it may be drawn back over it.
  s.focus.highlighted_row = 0;
  s.focus.highlighted_column = 0;
  // Set Environ lies under the panel's button row: from there the panel starts on Ok.
  int item = item_for_row(s.focus.button_row, s.focus.button == button_running(colour_scheme_editor));
  // No focused button means there is no row to start from.
  if (s.focus.button == 0) item = 1;
  if (pointer) {
    const uint8_t r = pointer->row();
    // A pointer on the panel overrides the choice made from the button: the title row gives item
    // 1, the button row gives Ok. Outside rows 4 to 19 that choice stands.
    if (r >= 4 && r <= kButtonRow) item = r == 4 ? 1 : r == kButtonRow ? kOk : r - 4;
  }
  p.previous_reached_by_down = false;
  p.current = item;
  draw_panel(s, p);
  // Lines the pointer up with the item, so one on the title row moves down to item 1 on row 5, at
  // y = 40.
  if (pointer && is_item(item)) s.tk.input.move_pointer(pointer->x, static_cast<uint16_t>(item_row(item) * 8));
  if (pointer) {
    p.pointer_seen = true;
    p.pointer_x = pointer->x;
    // Records where the pointer was put, so that the next reading counts as at rest and does not
    // change the current item.
    p.pointer_y = is_item(item) ? static_cast<uint16_t>(item_row(item) * 8) : pointer->y;
  }
}

// ---- the buttons ----

void show_entry(ManagerState& s, OptionsPanel& p) {
  // A button still held from the click that got here would act on the new entry at once.
  s.tk.input.wait_buttons_released();
  load_entry(s, p);
  draw_panel(s, p);
}

void close_panel(ManagerState& s, OptionsPanel& p) {
  // Must come while the form still belongs to the shown entry.
  store_switches(s);
  p.position = 0;
  // Goes down together with the focus flag: options_panel resets a panel that is still marked open
  // when that flag is off, and the saved cells would be lost before they are restored.
  p.open = false;
  p.has_input = false;
  s.focus.options_panel_open = false;
  s.focus.options_panel_drawn = false;
  {
    PointerHidden ph(s);
    restore_cells(s, p);
  }
  s.focus.zone = FocusZone::Buttons;
  s.focus.highlighted_row = 0;
  focus_button(s, button_running(open_options_panel));
  rescan_after_viewer(s);
  PointerHidden ph(s);
  draw_rows(s, s.left_box);
}

// The column tells a click on the digits from one elsewhere in the row. For a ticked P, columns 27
// to 34 open its value for editing and other columns switch it off.
void activate(ManagerState& s, OptionsPanel& p, int column) {
  const int k = p.current;
  if (is_item(k)) {
    if (p.no_entry) return;
    auto& on = p.form.on[static_cast<std::size_t>(k)];
    if (!on) {
      switch_on(p.form, k);
    } else if (has_field(k) && column >= kFieldColumn &&
               column < kFieldColumn + static_cast<int>(switch_item(k).zeros.size())) {
      edit_value(s, p, k, static_cast<std::size_t>(column - kFieldColumn));
      return;
    } else {
      switch_off(p.form, k);
    }
    PointerHidden ph(s);
    for (int i = 1; i <= kSwitchItems; ++i) {
      draw_tick_box(s, p, i);
      draw_field(s, p, i);
    }
    return;
  }
  const std::size_t count = s.right_box.selection.size();
  switch (k) {
    case kSetAll:
      if (!p.no_entry) {
        // Stores the edits first, so the text copied below is the one on the screen.
        store_switches(s);
        // An own copy, because stored_switches gives a view of the entry and the loop rewrites the
        // entries, the shown one included.
        const std::string text(stored_switches(s.batch[p.shown_row]));
        for (uint16_t r : s.right_box.selection)
          if (r > 0 && r < s.batch.size()) s.batch[r].set_switches(text);
      }
      ui::show_notice(s.tk, ui::Notice::OptionsApplied);
      break;
    case kNext:
      // Next stops at the last selected picture and does not wrap round.
      if (p.position + 1u < count) {
        fill_row_3(s);
        // Has to run before show_entry loads the next picture over the form.
        store_switches(s);
        ++p.position;
        show_entry(s, p);
      }
      break;
    case kPrevious:
      if (p.position > 0) {
        fill_row_3(s);
        store_switches(s);
        // The selection may have shrunk meanwhile: from position 7 with 3 entries left, the
        // smaller of 6 and 2 is taken.
        p.position = static_cast<uint16_t>(std::min<std::size_t>(p.position - 1u, count ? count - 1 : 0));
        show_entry(s, p);
      }
      break;
    case kOk:
      close_panel(s, p);
      break;
    default:
      break;
  }
}

void key_input(ManagerState& s, OptionsPanel& p, uint16_t key) {
  const uint8_t c = ui::key::character(key);
  const int k = p.current;
  // Digits act as the keypad's arrows here; while a value is being edited its own loop reads the
  // keys, so the two uses do not meet.
  if (key == ui::key::kUp || c == '8') {
    // Up from a button goes to the last item.
    if (is_item(k)) set_current(s, p, std::max(1, k - 1));
    else set_current(s, p, kSwitchItems);
  } else if (key == ui::key::kDown || c == '2') {
    // Down from item 14 goes to Previous, marked as reached that way; on the buttons it has no
    // effect.
    if (k < kSwitchItems) set_current(s, p, k + 1);
    else if (k == kSwitchItems) set_current(s, p, kPrevious, true);
  } else if (key == ui::key::kHome || key == ui::key::kPgUp || c == '7' || c == '9') {
    set_current(s, p, 1);
  } else if (key == ui::key::kEnd || key == ui::key::kPgDn || c == '1' || c == '3') {
    if (is_item(k)) set_current(s, p, kSwitchItems);
  } else if (key == ui::key::kRight || c == '6') {
    // Right edits a ticked item's value, steps along the buttons, and in the remaining cases
    // leaves the panel.
    if (has_field(k) && p.form.on[static_cast<std::size_t>(k)] && !p.no_entry) {
      edit_value(s, p, k, 0);
    } else if (k == kSetAll || k == kNext || k == kPrevious) {
      // Relies on the button constants being consecutive, in the order SetAll, Next, Previous, Ok.
      set_current(s, p, k + 1);
    } else {
      // The digit 6 also leaves, but just the real Right key is passed on to the main screen.
      leave(s, p, true, key == ui::key::kRight);
    }
  } else if (key == ui::key::kLeft || c == '4') {
    if (k == kNext || k == kPrevious || k == kOk) set_current(s, p, k - 1);
  } else if (ui::key::scan(key) == ui::key::kScanEnter) {
    // Column -1 lies outside the value fields, so Enter on a ticked item switches it off instead
    // of editing it.
    activate(s, p, -1);
  }
}

void mouse_input(ManagerState& s, OptionsPanel& p, const ui::MouseReading& r) {
  ui::Input& in = s.tk.input;
  // With a button held down the panel keeps the input, even past its right edge.
  if (r.x > 298 && r.buttons == 0) {
    leave(s, p, false, false);
    return;
  }
  // The first reading counts as a move. A press at rest still selects what lies under the pointer,
  // as the test below asks for no buttons.
  const bool moved = !p.pointer_seen || r.x != p.pointer_x || r.y != p.pointer_y;
  p.pointer_seen = true;
  p.pointer_x = r.x;
  p.pointer_y = r.y;
  const uint8_t row = r.row();
  if (!moved && r.buttons == 0) {
    // At rest: the keys may have moved the current item away from the pointer.
  } else if (row >= 5 && row <= 18) {
    set_current(s, p, row - 4);
  } else if (row == kButtonRow) {
    for (const ButtonPlace& b : kButtonPlaces)
      if (r.column() <= b.hit_last) {
        set_current(s, p, b.item);
        break;
      }
  }
  if (!in.is_click(r)) return;
  // The arrow opens the mode list even when the item is off; choose_mode ticks it once a mode is
  // picked, and cancelling changes nothing.
  if (row == item_row(kModeItem) && r.column() == kModeArrowColumn && !p.no_entry) {
    in.wait_buttons_released();
    choose_mode(s, p);
    return;
  }
  // Clicks on the title row do nothing.
  const bool on_place = (row >= 5 && row <= 18) || (row == kButtonRow && r.column() <= 37);
  // Waits first, so that the press is over before editing or another entry could see it.
  in.wait_buttons_released();
  if (on_place) activate(s, p, r.column());
}

}  // namespace

OptionsPanel& options_panel(ManagerState& s) {
  // One panel per run; the main screen's panel-open flag decides whether the panel kept
  // here is the live one.
  auto& slot = s.options_panel;
  if (!slot) slot = std::make_shared<OptionsPanel>();
  // A panel still marked open while the main screen's flag is down is left over, so it is replaced
  // with an empty one.
  if (!s.focus.options_panel_open && slot->open) *slot = OptionsPanel{};
  return *slot;
}

// Writes the form back to the entry it was loaded from; when that row has changed or gone, the
// edits are dropped.
void store_switches(ManagerState& s) {
  OptionsPanel& p = options_panel(s);
  if (!entry_still_there(s, p)) return;
  s.batch[p.shown_row].set_switches(switch_text(p.form));
}

void options_store_shown(ManagerState& s) {
  if (s.focus.options_panel_open) store_switches(s);
}

}  // namespace batch

void open_options_panel(ManagerState& s) {
  batch::OptionsPanel& p = batch::options_panel(s);
  s.tk.input.wait_buttons_released();
  if (!p.open) {
    // Starts from an empty panel, so the form, position and probed modes of an earlier opening do
    // not carry over.
    p = batch::OptionsPanel{};
    // The screen under the panel is saved here because take_over draws over it.
    batch::save_cells(s, p);
    p.open = true;
    p.position = 0;
    batch::load_entry(s, p);
    // Between marking the panel open and raising this flag nothing may call options_panel, which
    // would reset the panel as a leftover.
    s.focus.options_panel_open = true;
    s.focus.options_panel_drawn = true;
  }
  ui::MouseReading r;
  const bool mouse = s.tk.input.mouse.present;
  if (mouse) r = s.tk.input.read_mouse();
  batch::take_over(s, p, mouse ? &r : nullptr);
}

void options_panel_draw(ManagerState& s) {
  if (!s.focus.options_panel_open) return;
  batch::OptionsPanel& p = batch::options_panel(s);
  // The main screen counts the panel as open but no live one exists, so it is opened anew, and
  // that also gives it the input.
  if (!p.open) {
    open_options_panel(s);
    return;
  }
  // Reloads the form from the stored text, so edits not yet stored would be lost; leave stores
  // them beforehand.
  batch::load_entry(s, p);
  batch::draw_panel(s, p);
  // draw_panel has just written the name and legend, which are blanked again while the input is
  // elsewhere.
  if (!p.has_input) {
    s.tk.input.hide_pointer();
    s.tk.write_text(4, 11, s.tk.slot(ui::slot::kOptionsTitle), std::string(24, ' '));
    s.tk.input.show_pointer();
  }
}

void options_panel_input(ManagerState& s, uint16_t key, const ui::MouseReading& mouse,
                         bool mouse_valid) {
  if (!s.focus.options_panel_open) return;
  batch::OptionsPanel& p = batch::options_panel(s);
  if (!p.open) return;
  if (!p.has_input) {
    batch::take_over(s, p, mouse_valid ? &mouse : nullptr);
    // A mouse event that brought the input here is used up by choosing the starting item; a key
    // goes on to act on that item.
    if (!key) return;
  }
  if (key) {
    // A key goes before the mouse reading that came with it, which is then not looked at.
    batch::key_input(s, p, key);
    return;
  }
  if (mouse_valid) batch::mouse_input(s, p, mouse);
}

void options_panel_restart(ManagerState& s) {
  // Harmless after the selection has changed, since the store checks that its row still holds the
  // same entry.
  options_panel_store(s);
  options_panel_start_again(s);
}

void options_panel_store(ManagerState& s) { batch::options_store_shown(s); }

// Shows the first selected picture without storing the form, so a caller that changes the rows
// must call options_panel_store before the change.
void options_panel_start_again(ManagerState& s) {
  if (!s.focus.options_panel_open) return;
  batch::OptionsPanel& p = batch::options_panel(s);
  if (!p.open) return;
  batch::fill_row_3(s);
  p.position = 0;
  batch::show_entry(s, p);
  // As in options_panel_draw, the title stays bare until the panel takes the input again.
  if (!p.has_input) {
    s.tk.input.hide_pointer();
    s.tk.write_text(4, 11, s.tk.slot(ui::slot::kOptionsTitle), std::string(24, ' '));
    s.tk.input.show_pointer();
  }
}

}  // namespace manager
