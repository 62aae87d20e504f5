// The help window: the page interpreter, the index with its bar and the page loop.
#include <string>

#include "manager/core/commands.h"
#include "manager/help/help_pages.h"

namespace manager::help {

// Turns the stored help pages into screen cells and runs the help window around them.
// interpret_page walks a page's bytes, expands word codes through dictionary_word and hands
// finished cells to a callback. Help::run draws the index and waits in index_loop, which opens
// pages through page_loop; the Outcome travels back to run, where Index draws the index again and
// Close ends the window. These methods share the bar's place, the page's place in the sequence and
// the last pointer position. Drawing order matters, because the bar recolours text that is already
// on the screen.
std::string_view dictionary_word(const HelpData& data, uint8_t code) {
  // The words lie end to end without separators, so a word starts at the sum of the lengths before
  // it: with lengths 4, 3 and 5 the third starts at 7. The entries must stay in the order of the
  // words. An unknown code, or an entry running past the string, gives an empty view.
  std::size_t start = 0;
  for (const DictionaryEntry& e : data.dictionary) {
    if (e.code == code) {
      if (start + e.length > data.words.size()) return {};
      return std::string_view(data.words).substr(start, e.length);
    }
    start += e.length;
  }
  return {};
}

namespace {

bool is_digit(uint8_t b) { return b >= '0' && b <= '9'; }

// Reads the page bytes; past the end of the store every byte reads as the NUL.
struct Cursor {
  const std::vector<uint8_t>& store;
  std::size_t at;
  // Set by next() but not by peek(), so looking ahead at the end is no error. It tells a NUL that
  // is in the store from one made up past its end.
  bool overran = false;
  uint8_t peek() const { return at < store.size() ? store[at] : 0; }
  uint8_t next() {
    if (at >= store.size()) {
      overran = true;
      return 0;
    }
    return store[at++];
  }
  int digit() {
    // A byte that is no digit is consumed all the same and counts as 0.
    const uint8_t b = next();
    return is_digit(b) ? b - '0' : 0;
  }
  // One digit closed by `closer`, or two digits.
  int count(uint8_t closer) {
    // The closer is consumed after a single digit only: "5^" gives 5 and "12" gives 12, and a
    // closer after two digits would be read as the next code.
    int n = digit();
    if (peek() == closer) {
      next();
      return n;
    }
    return n * 10 + digit();
  }
};

}  // namespace

bool interpret_page(const HelpData& data, std::size_t offset, uint8_t start_attribute,
                    const PutCell& put) {
  Cursor c{data.store, offset};
  // column is the last cell written, not the next one, since plain characters advance it before
  // they are put. After "@5:3@" an A lands in row 5, column 4.
  int row = 0, column = 0;
  uint8_t attr = start_attribute;
  for (;;) {
    const uint8_t b = c.next();
    // True means the page ended on a NUL from the store; false means the bytes ran out first.
    // Cells already put stay put either way.
    if (b == 0) return !c.overran;
    switch (b) {
      case '@': {
        row = c.digit();
        if (is_digit(c.peek())) row = row * 10 + c.digit();
        while (c.peek() == ':') c.next();
        column = c.count('@');
        break;
      }
      case '~': {
        // A second digit is taken if one follows, so a one digit foreground needs the colon:
        // "~7:1" gives 1 * 16 + 7 = 0x17, and "~15:1" gives 0x1F.
        int fg = c.digit();
        if (is_digit(c.peek())) fg = fg * 10 + c.digit();
        if (c.peek() == ':') c.next();
        const int bg = c.digit();
        attr = static_cast<uint8_t>(bg * 16 + fg);
        break;
      }
      case '^':
      case '_':
      case '<': {
        // Moves count from the last cell written. From column 10, "<3<" goes to column 7; the byte
        // after it is put there without the usual advance, and the next plain character goes to
        // column 8.
        const int n = c.count(b);
        if (b == '^') row -= n;
        if (b == '_') row += n;
        if (b == '<') column -= n;
        // The byte after a move lands where the move ended, taken as it is.
        const uint8_t ch = c.next();
        if (ch == 0) return !c.overran;
        put(row, column, attr, ch);
        break;
      }
      case '&':
        // The skipped cells keep what they show: from column 10, "&3&" leads to 13 and the next
        // character lands in column 14.
        column += c.count('&');
        break;
      default:
        // Bytes 0xB0 to 0xDF lie between the two word ranges and are drawn as they are, which
        // keeps the shade, line and block characters of code page 437 usable. The characters of a
        // word go straight to put, so an '@' inside one starts no code.
        if ((b >= 0x80 && b <= 0xAF) || b >= 0xE0) {
          for (char ch : dictionary_word(data, b)) put(row, ++column, attr, static_cast<uint8_t>(ch));
        } else {
          put(row, ++column, attr, b);
        }
    }
  }
}

int topic_index(IndexPlace p) {
  // The column is tested first because it indexes the row table. Topics are numbered down the
  // columns in strides of 14, so column 1, row 3 is 17; a place below a column's last topic gives
  // -1.
  if (p.column > 2 || p.row >= kIndexColumnRows[p.column]) return -1;
  return p.column * 14 + p.row;
}

namespace {

constexpr uint8_t kBarAttribute = 0x07;
constexpr uint8_t kTopicAttribute = 0x17;
constexpr uint8_t kButtonRow = 21;

enum class Outcome { Index, Close };

struct Help {
  ManagerState& s;
  ui::Toolkit& tk;
  const HelpData& data;
  IndexPlace bar;
  // Set while the pointer is on the rows below the topics: the bar is painted out, and a click
  // opens no topic.
  bool bar_hidden = false;
  std::size_t page = 0;  // place in the sequence
  uint16_t last_x = 0xFFFF, last_y = 0xFFFF;

  explicit Help(ManagerState& st) : s(st), tk(st.tk), data(help_data()) {}

  uint8_t text_colour() const { return tk.slot(ui::slot::kHelpText); }
  bool mouse() const { return tk.input.mouse.present; }

  // Row and column are ints because moves can make them negative; the test has to come before the
  // narrowing casts, where -1 would turn into 255.
  void put(int row, int column, uint8_t attr, uint8_t ch) {
    // The data is checked whole by the tests; a stray write still stays on the screen.
    if (row < 0 || row > 24 || column < 0 || column > 79) return;
    tk.write_cell(static_cast<uint8_t>(row), static_cast<uint8_t>(column), attr, ch);
  }

  void clear_page_area() {
    tk.input.hide_pointer();
    for (uint8_t r = 5; r <= 19; ++r)
      for (uint8_t c = 3; c <= 76; ++c) tk.write_cell(r, c, text_colour(), ' ');
    tk.input.show_pointer();
  }

  void separator(uint8_t row) {
    const uint8_t a = tk.slot(ui::slot::kHelpFrame);
    tk.write_cell(row, 2, a, 0xC7);
    for (uint8_t c = 3; c <= 76; ++c) tk.write_cell(row, c, a, 0xC4);
    tk.write_cell(row, 77, a, 0xB6);
  }

  void draw_button(uint8_t column, std::string_view label, uint8_t hot_column) {
    tk.write_text(kButtonRow, column, tk.slot(ui::slot::kHelpButtons), label);
    // The hot letter is picked out of the label by its screen column, which must lie inside the
    // label: for Next, 11 - 8 = 3 gives the 'N'.
    const auto hot = static_cast<std::size_t>(hot_column - column);
    tk.write_cell(kButtonRow, hot_column, tk.slot(ui::slot::kHelpHotLetters),
                  static_cast<uint8_t>(label[hot]));
  }
  // Does not hide the pointer itself; the callers do that around it.
  void draw_next() { draw_button(8, "   Next   ", 11); }
  void draw_buttons(bool index_page) {
    tk.input.hide_pointer();
    draw_next();
    if (index_page) {
      // Wipes the Previous and Index buttons, which a page may have left here.
      for (uint8_t c = 20; c <= 54; ++c) tk.write_cell(kButtonRow, c, text_colour(), ' ');
    } else {
      draw_button(25, " Previous ", 26);
      draw_button(43, "   Index   ", 46);
    }
    draw_button(62, "  Cancel  ", 64);
    tk.input.show_pointer();
  }

  void draw_frame_rows() {
    tk.input.hide_pointer();
    tk.write_text(3, 4, text_colour(), "PIXORAM : Help      Page");
    separator(4);
    separator(20);
    tk.input.show_pointer();
  }

  bool last_page() const { return page + 1 >= data.sequence.size(); }

  void render(uint16_t offset) {
    tk.input.hide_pointer();
    // On the last page the Next button is blanked, so the buttons have to be drawn before render,
    // not after it.
    if (page != 0 && last_page())
      for (uint8_t c = 5; c <= 19; ++c) tk.write_cell(kButtonRow, c, 0x17, ' ');
    interpret_page(data, offset, text_colour(),
                   [this](int r, int c, uint8_t a, uint8_t ch) { put(r, c, a, ch); });
    s.m.video.set_cursor_position(0, static_cast<uint8_t>(5 + bar.row),
                                  kIndexColumnStart[bar.column]);
    // Drops keys typed during the drawing, so they do not act on the new page.
    ui::flush_keyboard(s.m);
    tk.input.show_pointer();
  }

  void paint_bar(uint8_t attr) {
    tk.input.hide_pointer();
    const uint8_t row = static_cast<uint8_t>(5 + bar.row);
    for (uint8_t i = 0; i < kIndexColumnWidth[bar.column]; ++i) {
      const uint8_t col = static_cast<uint8_t>(kIndexColumnStart[bar.column] + i);
      // The characters are read back from the screen and only their attribute changes, so the
      // index must be drawn before the bar.
      const uint16_t cell = tk.read_cell(row, col);
      tk.write_cell(row, col, attr, static_cast<uint8_t>(cell & 0xFF));
    }
    tk.input.show_pointer();
  }
  void move_bar(IndexPlace to) {
    if (!bar_hidden) paint_bar(kTopicAttribute);
    bar = to;
    bar_hidden = false;
    paint_bar(kBarAttribute);
  }
  void pointer_to_bar() {
    if (!mouse()) return;
    // Eight pixels make one cell, so bar row 3 gives y = (5 + 3) * 8 = 64. Remembering the
    // position keeps hover from taking this jump for a move by the user.
    last_x = static_cast<uint16_t>(kIndexColumnStart[bar.column] * 8);
    last_y = static_cast<uint16_t>((5 + bar.row) * 8);
    tk.input.move_pointer(last_x, last_y);
  }

  void click_release() { tk.input.wait_buttons_released(); }

  // The page loop for sequence place `place`.
  Outcome page_loop(std::size_t place) {
    page = place;
    clear_page_area();
    draw_buttons(false);
    render(data.sequence[page]);
    for (;;) {
      enum class Act { None, Next, Previous, Index, Close } act = Act::None;
      if (mouse()) {
        const ui::MouseReading r = tk.input.read_mouse();
        if (tk.input.is_click(r) || tk.input.is_other(r)) {
          click_release();
          // The reading from before the release is used, so the place of the press decides. The
          // button ranges match the label widths, such as 8 to 17 for the ten characters of Next.
          if (tk.input.is_other(r)) act = Act::Close;
          else if (r.over(kButtonRow, 8, 17)) act = Act::Next;
          else if (r.over(kButtonRow, 25, 34)) act = Act::Previous;
          else if (r.over(kButtonRow, 43, 53)) act = Act::Index;
          else if (r.over(kButtonRow, 62, 71)) act = Act::Close;
        }
      }
      if (act == Act::None && tk.input.key_waiting()) {
        const uint16_t k = tk.input.read_key();
        // Scan codes make the letters work in either case: N, P, I, and C or Esc to close.
        switch (ui::key::scan(k)) {
          case 0x31: act = Act::Next; break;
          case 0x19: act = Act::Previous; break;
          case 0x17: act = Act::Index; break;
          case 0x2E:
          case 0x01: act = Act::Close; break;
          default: break;
        }
      }
      switch (act) {
        case Act::None: break;
        case Act::Close: return Outcome::Close;
        case Act::Index:
          clear_page_area();
          return Outcome::Index;
        case Act::Next:
          if (last_page()) {
            tk.input.hide_pointer();
            for (uint8_t c = 5; c <= 19; ++c) tk.write_cell(kButtonRow, c, 0x17, ' ');
            tk.input.show_pointer();
            break;
          }
          ++page;
          clear_page_area();
          render(data.sequence[page]);
          break;
        case Act::Previous:
          // Place 0 is the index itself, so going back from the first page returns to it.
          if (page <= 1) return Outcome::Index;
          tk.input.hide_pointer();
          // Next may have been blanked on the last page, and the page before it needs the button
          // again.
          draw_next();
          tk.input.show_pointer();
          --page;
          clear_page_area();
          render(data.sequence[page]);
          break;
      }
    }
  }

  std::size_t place_of(uint16_t offset) const {
    // The search starts at 1 to pass over the index; an offset that is not in the sequence opens
    // place 1.
    for (std::size_t i = 1; i < data.sequence.size(); ++i)
      if (data.sequence[i] == offset) return i;
    return 1;
  }

  Outcome open_topic() {
    const int t = topic_index(bar);
    if (t < 0) return Outcome::Index;
    return page_loop(place_of(data.topics[static_cast<std::size_t>(t)]));
  }

  // Hovering: the bar follows the pointer.
  void hover(const ui::MouseReading& r) {
    if (r.x == last_x && r.y == last_y) return;
    last_x = r.x;
    last_y = r.y;
    const uint8_t col = r.column(), row = r.row();
    if (col < 4) return;
    IndexPlace to = bar;
    // Columns 52 to 54 match no branch, so the bar keeps its column there while its row still
    // follows the pointer.
    if (col <= 26) to.column = 0;
    else if (col <= 51) to.column = 1;
    else if (col >= 55) to.column = 2;
    if (row >= 5 && row <= 18) {
      to.row = static_cast<uint8_t>(row - 5);
      if (to.column != bar.column || to.row != bar.row || bar_hidden) move_bar(to);
    } else if (row >= 19 && row <= 21 && !bar_hidden) {
      paint_bar(kTopicAttribute);
      bar = to;
      bar_hidden = true;
    }
  }

  // Returns Close or Index when a page (or the user) asks for it; the caller redraws.
  Outcome index_loop() {
    for (;;) {
      if (mouse()) {
        const ui::MouseReading r = tk.input.read_mouse();
        hover(r);
        if (tk.input.is_other(r)) {
          click_release();
          return Outcome::Close;
        }
        if (tk.input.is_click(r)) {
          click_release();
          const uint8_t row = r.row();
          // hover has already run on this reading, so the bar normally stands under the pointer,
          // and open_topic goes by the bar. Column 2 ends at screen row 16, two rows before the
          // others.
          const bool topic_row = row >= 5 && row <= (bar.column == 2 ? 16 : 18) && !bar_hidden;
          if (topic_row) return open_topic();
          if (r.over(kButtonRow, 8, 17)) return page_loop(place_of(data.topics[0]));
          if (r.over(kButtonRow, 62, 71)) return Outcome::Close;
          continue;
        }
      }
      // Polling before read_key keeps the mouse served while no key is waiting.
      if (!tk.input.key_waiting()) continue;
      const uint16_t k = tk.input.read_key();
      const uint8_t scan = ui::key::scan(k);
      if (scan == 0x01 || scan == 0x2E) return Outcome::Close;
      if (scan == 0x31) return page_loop(place_of(data.topics[0]));
      if (k == ui::key::kEnter) {
        if (topic_index(bar) >= 0) return open_topic();
        continue;
      }
      IndexPlace to = bar;
      const uint8_t last_row = static_cast<uint8_t>(kIndexColumnRows[bar.column] - 1);
      switch (k) {
        case ui::key::kUp: if (to.row > 0) --to.row; break;
        case ui::key::kDown: if (to.row < 13) ++to.row; break;
        case ui::key::kLeft: if (to.column > 0) --to.column; break;
        case ui::key::kRight: if (to.column < 2) ++to.column; break;
        case ui::key::kHome: to = {0, 0}; break;
        case ui::key::kEnd: to = {2, 11}; break;
        case ui::key::kPgUp: to.row = 0; break;
        case ui::key::kPgDn: to.row = last_row; break;
        default: continue;
      }
      move_bar(to);
      pointer_to_bar();
    }
  }

  void pointer_limits(uint16_t top, uint16_t bottom, uint16_t left, uint16_t right) {
    if (!mouse()) return;
    s.m.mouse.set_y_limits(top, bottom);
    s.m.mouse.set_x_limits(left, right);
  }

  void run() {
    // Waits out the press that may have opened the window, so it is not taken for a click in it.
    tk.input.wait_buttons_released();
    tk.input.hide_pointer();
    ui::MessageText block{std::string(72, ' ')};
    for (int i = 0; i < 16; ++i) block.emplace_back(" ");
    tk.show_box({.left = 2, .top = 2, .kind = ui::BoxKind::Help, .frame = ui::FrameStyle::Double},
                block);
    tk.input.show_pointer();
    // In cells this is rows 5 to 21 and columns 4 to 75, which takes in the topics and the
    // buttons.
    pointer_limits(40, 168, 32, 604);
    // Only a move of the pointer takes the bar along; where it rests now does not count.
    if (mouse()) {
      const ui::MouseReading r = tk.input.read_mouse();
      last_x = r.x;
      last_y = r.y;
    }
    for (;;) {
      // Set before drawing, so that render treats this as the index and leaves Next in place. The
      // bar's own place is kept from the last round, so a return from a page finds the same topic
      // marked.
      page = 0;
      draw_frame_rows();
      draw_buttons(true);
      tk.input.wait_buttons_released();
      clear_page_area();
      render(data.sequence[0]);
      bar_hidden = false;
      paint_bar(kBarAttribute);
      if (index_loop() == Outcome::Close) break;
    }
    tk.close_box();
    pointer_limits(40, 152, 30, 604);
  }
};

}  // namespace

void show_help(ManagerState& s) { Help(s).run(); }

}  // namespace manager::help

namespace manager {
void help_pages(ManagerState& s) { help::show_help(s); }
}  // namespace manager
