/*
 * Shows a DOS critical error in a text window and turns the chosen button into the answer DOS
 * gets. DOS enters through handle, the program itself through report_error_directly, and both lead
 * to run, which applies the entry rules, composes the text, draws the window, waits for a button,
 * restores the screen and then acts on the answer. The drawing and input methods read the lines
 * and buttons that compose fills, so it has to come first. The style switches steps on or off for
 * the two programs. The context flags and error state outlive a window and shape the next one.
 */
#include "shared/doserror/critical.h"

#include "shared/ui/text_page.h"

namespace doserror {

namespace {
using pc::CriticalAnswer;

constexpr std::size_t kLineWidth = 55;
constexpr uint8_t kWindowLeft = 10;
constexpr uint8_t kWindowTop = 1;
constexpr uint8_t kFirstBarRow = 11;
constexpr uint8_t kBarColumn = 30;
constexpr std::size_t kBarStart = 18;  // the button is the line's 19 characters from here
constexpr std::size_t kBarWidth = 19;

// Indexed by the low byte of DI. Each text begins with a blank because compose joins it straight
// to a colon.
constexpr std::array<std::string_view, 16> kErrorCodes = {
    " Write Protect Error", " Unknown Unit",       " Drive Not Ready",
    " Unknown Command",     " Data Error",         " Bad Request Structure Length",
    " Seek Error",          " Unknown Media Type", " Sector Not Found",
    " Printer Out Of Paper", " Write Fault",       " Read Fault",
    " General Failure",     " Unknown",            " Unknown",
    " Invalid Disk Change"};

// Indexed by AH & 7: bit 0 tells writing from reading, bits 1 and 2 pick the area. The blank at
// index 7 is where disk_area_line puts the drive letter.
constexpr std::array<std::string_view, 8> kDiskAreas = {
    " Drive              : Error Reading MS-DOS Area",
    " Drive              : Error Writing MS-DOS Area",
    " Drive              : Error Reading FAT",
    " Drive              : Error Writing FAT",
    " Drive              : Error Reading Root Directory",
    " Drive              : Error Writing Root Directory",
    " Drive              : Error Reading Files Area",
    " Drive              : Error Writing Files Area"};

// Entry 0 also serves numbers past the end of the table, here and in kLocations, so it must stay
// the unknown one.
constexpr std::array<std::string_view, 13> kClasses = {
    " Error Class        : Unknown",
    " Error Class        : Out Of Resource",
    " Error Class        : Temporary Situation",
    " Error Class        : Authorization",
    " Error Class        : Internal",
    " Error Class        : Hardware Failure",
    " Error Class        : System Failure",
    " Error Class        : Application Program Error",
    " Error Class        : Not Found",
    " Error Class        : Bad Format",
    " Error Class        : Locked",
    " Error Class        : Media",
    " Error Class        : Already Exists"};

constexpr std::array<std::string_view, 6> kLocations = {
    " Error location     : Unknown",      " Error location     : Unknown",
    " Error location     : Block Device", " Error location     : Network",
    " Error location     : Serial Device", " Error location     : Memory Related"};

constexpr std::string_view kUnknown = " Unknown";

// DOS extended error numbers 0 to 90; the gaps have no text of their own.
constexpr std::array<std::string_view, 91> kExtendedErrors = {
    kUnknown,  // 0
    " Invalid Function Number", " File Not Found", " Path Not Found", " No Handles Available",
    " Access Denied", " Invalid Handle", " Memory Ctrl Blocks Destroyed", " Insufficient Memory",
    " Invalid Memory Block Address", " Invalid Environment", " Invalid Format",
    " Invalid Access Code", " Invalid Data",  // 13
    kUnknown,  // 14
    " Invalid Drive", " Remove Current Directory", " Not the Same Device", " No More Files",
    " Disk Write-Protected", " Unknown Unit", " Drive Not Ready", " Unknown Command",
    " CRC Error", " Bad Request Structure Length", " Seek Error", " Unknown Media Type",
    " Sector Not Found", " Out of Paper", " Write Fault", " Read Fault", " General Failure",
    " Sharing Violation", " Lock Violation", " Invalid Disk Change", " FCB Unavailable",
    " Sharing Buffer overflow",  // 36
    kUnknown,  // 37
    " Can't Complete File Operation",  // 38
    kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,
    kUnknown, kUnknown,  // 39-49
    " Network Request Not Supported",  // 50
    " Remote Computer Not Listening", " Duplicate Name on Network", " Network Name Not Found",
    " Network Busy", " Netwrk Device No Longer Exists", " NetBIOS Command Limit Exceeded",
    " Network Adapter Error", " Incorrect Network Response", " Unexpected Network Error",
    " Incompatible Remote Adapter", " Print Queue Full", " Not Enough Room For Print File",
    " Print File Deleted", " Network Name Deleted", " Access Denied",
    " Network Device Type Incorrect", " Network Name Not Found", " Network Name Limit Exceeded",
    " NetBIOS Session Limit Exceeded", " Sharing Temporarily Paused",
    " Network Request Not Accepted", " Print/Disk Redirection Paused",  // 72
    kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,  // 73-79
    " File Already Exists",  // 80
    kUnknown,                // 81
    " Cannot Make Directory Entry", " Fail on Int 24", " Too Many Redirections",
    " Duplicate Redirection", " Invalid Password", " Invalid Parameter", " Network Data Fault",
    " Fn_Not Supported By Network", " Req'd Sys. Comp. Not Installed"};  // 90

// A button line has 37 characters, 18 of margin and 19 of button, with the words centred in those
// 19: Retry has 7 blanks on either side. draw_bar cuts at these fixed places, so a new line must
// keep the layout.
constexpr std::string_view kRetry = "                         Retry       ";
constexpr std::string_view kViewerTerminate = "                   Terminate PIXORAM ";
constexpr std::string_view kViewerReturn = "                   Return to PIXORAM ";
constexpr std::string_view kManagerTerminate = "                     Terminate TAM   ";
constexpr std::string_view kManagerReturn = "                     Return to TAM   ";

constexpr std::string_view kPressR = "    Press 'R' to display registers at time of error   ";

// 23 shade characters, 8 of text and 24 more shades make 55, the full line width.
std::string title_line() {
  return std::string(23, '\xB0') + " ERROR! " + std::string(24, '\xB0');
}

// Overwrites four placeholder digits in place, so the line keeps its length and the later offsets
// stay right.
void put_hex(std::string& line, std::size_t at, uint16_t value) {
  line.replace(at, 4, ui::hex(value, 4));
}
}  // namespace

std::string_view error_code_text(uint8_t code) {
  return code < kErrorCodes.size() ? kErrorCodes[code] : kUnknown;
}

// AH & 7 = 3 with drive 2 gives drive C and "Error Writing FAT". The mask keeps the index within
// the eight entries whatever the other bits of AH are.
std::string disk_area_line(uint8_t ah, uint8_t drive) {
  std::string line(kDiskAreas[ah & 7]);
  if (drive < 26) line[7] = static_cast<char>('A' + drive);
  return line;
}

std::string_view error_class_line(uint8_t error_class) {
  return error_class < kClasses.size() ? kClasses[error_class] : kClasses[0];
}

// Number 5 has no case of its own and shares the default with 0 and the unlisted numbers; compose
// picks that text by setting action 5 for an open picture.
std::string action_line(uint8_t action, bool viewer) {
  const std::string name = viewer ? "PIXORAM" : "TAM";
  switch (action) {
    case 1: return " Recommended Action : Retry";
    case 2: return " Recommended Action : Delay & Retry";
    case 3: return " Recommended Action : Check input data, then Retry";
    case 4: return " Recommended Action : Try to clear problem, then Retry";
    case 6: return " Recommended Action : Return to " + name;
    case 7: return " Recommended Action : Correct error then Retry";
    case 8: return " Recommended Action : Check input data";
    default: return " Recommended Action : Exit " + name + " and refer to Manual";
  }
}

std::string_view location_line(uint8_t locus) {
  return locus < kLocations.size() ? kLocations[locus] : kLocations[0];
}

// A number past the table, such as 91, gets the same text as a gap within it.
std::string_view extended_error_text(uint16_t code) {
  return code < kExtendedErrors.size() ? kExtendedErrors[code] : kUnknown;
}

// The pairs give the display order and each flag's bit in the FLAGS register. 0246h has bits 9, 6,
// 2 and 1 set and gives "--I--Z-P-"; bit 1 has no letter.
std::string flags_field(uint16_t flags) {
  static constexpr std::array<std::pair<char, int>, 9> kFlags = {
      {{'O', 11}, {'D', 10}, {'I', 9}, {'T', 8}, {'S', 7}, {'Z', 6}, {'A', 4}, {'P', 2}, {'C', 0}}};
  std::string out;
  for (auto [letter, bit] : kFlags) out.push_back((flags >> bit) & 1 ? letter : '-');
  return out;
}

std::array<std::string, 3> format_register_lines(const RegisterSnapshot& r) {
  std::array<std::string, 3> l = {"AX = 0000 BX = 0000 CX = 0000 DX = 0000 DI = 0000",
                                  "SI = 0000 BP = 0000 SP = 0000 DS = 0000 ES = 0000",
                                  "SS = 0000      CS:IP = 0000:0000 Flags = -------- "};
  // The offsets point at the zeros in the templates. In the first two lines a register takes 10
  // characters with its digits 5 in, so field n, counted from 0, is at 10n + 5.
  put_hex(l[0], 5, r.ax);
  put_hex(l[0], 15, r.bx);
  put_hex(l[0], 25, r.cx);
  put_hex(l[0], 35, r.dx);
  put_hex(l[0], 45, r.di);
  put_hex(l[1], 5, r.si);
  put_hex(l[1], 15, r.bp);
  put_hex(l[1], 25, r.sp);
  put_hex(l[1], 35, r.ds);
  put_hex(l[1], 45, r.es);
  put_hex(l[2], 5, r.ss);
  put_hex(l[2], 23, r.cs);
  put_hex(l[2], 28, r.ip);
  // Nine characters replace the eight dashes and the blank after them, so the line stays 50
  // characters long.
  l[2].replace(41, 9, flags_field(r.flags));
  return l;
}

// Terminate is in every set, so there are between one and three buttons; choose_button relies on
// the first, and compose has three lines for them. From DOS 3 on, allowed bits 18h give Retry,
// Terminate and Return, in that order.
std::vector<CriticalButton> button_set(uint8_t allowed, uint8_t dos_major, bool viewer) {
  const CriticalButton retry{kRetry, CriticalAnswer::Retry};
  const CriticalButton terminate{viewer ? kViewerTerminate : kManagerTerminate,
                                 CriticalAnswer::Terminate};
  const CriticalButton fail{viewer ? kViewerReturn : kManagerReturn, CriticalAnswer::Fail};
  // DOS reports the allowed answers in AH only from version 3 on, so before that the mask cannot
  // be consulted.
  if (dos_major < 3) return {retry, terminate};
  const bool can_fail = allowed & 0x08;
  const bool can_retry = allowed & 0x10;
  std::vector<CriticalButton> set;
  if (can_retry) set.push_back(retry);
  set.push_back(terminate);
  if (can_fail) set.push_back(fail);
  return set;
}

namespace {
// Puts back what the window changes in the toolkit on every way out, an exception from the
// program's Terminate or from the host included: the colours, the quiet flag, the row
// width and page offset, and the record of the current save level (the manager's open box
// was closed before the window took the buffers over; its record comes back, closed).
class ToolkitStateGuard {
 public:
  // The copies are taken here, so the guard has to be built before draw_window changes the
  // toolkit.
  explicit ToolkitStateGuard(ui::Toolkit& tk)
      : tk_(tk),
        colours_(tk.colours),
        quiet_(tk.quiet),
        row_width_(tk.settings.row_width),
        page_offset_(tk.settings.page_offset),
        window_(tk.window()) {}
  // window() should stand for the same save level here as in the constructor, which is why run
  // closes its box before the guard ends.
  ~ToolkitStateGuard() {
    tk_.colours = colours_;
    tk_.quiet = quiet_;
    tk_.settings.row_width = row_width_;
    tk_.settings.page_offset = page_offset_;
    tk_.window() = window_;
  }
  // A copy would put the old state back a second time, perhaps over newer settings.
  ToolkitStateGuard(const ToolkitStateGuard&) = delete;
  ToolkitStateGuard& operator=(const ToolkitStateGuard&) = delete;

 private:
  ui::Toolkit& tk_;
  ui::FixedColours colours_;
  bool quiet_;
  uint8_t row_width_;
  uint16_t page_offset_;
  ui::TextWindow window_;
};

constexpr uint8_t kViewerWindowAttribute = 0x47;  // light grey on red
}  // namespace

// By the time the style is chosen, s has been moved from, so the flag is read from settings_. That
// member is declared before style_ and is therefore built first.
CriticalErrorWindow::CriticalErrorWindow(ui::Toolkit& toolkit, CriticalErrorSettings s)
    : tk_(toolkit), settings_(std::move(s)), style_(CriticalStyle::of(settings_.viewer)) {}

// The old vector is read first, or the new one would be saved in its place. The handler captures
// this object, which must stay alive and in place for as long as the vector is set.
void CriticalErrorWindow::install() {
  previous_vector = tk_.m.dos.get_vector(0x24);
  tk_.m.dos.set_vector(0x24, {0, [this](const pc::CriticalError& e) { return handle(e); }});
}

// With no snapshot given, compose takes the registers from the interrupted call recorded in e.
pc::CriticalAnswer CriticalErrorWindow::handle(const pc::CriticalError& e) {
  return run(e, false, nullptr);
}

// Fills in AH, AL and DI and takes the same path through run as an error from DOS, entry rules
// included. The direct argument makes compose offer a lone Terminate button and show the caller's
// registers.
pc::CriticalAnswer CriticalErrorWindow::report_error_directly(uint8_t ah, uint8_t al, uint16_t di,
                                                              const RegisterSnapshot& snapshot) {
  pc::CriticalError e;
  e.ah = ah;
  e.al = al;
  e.di = di;
  direct_report_ = true;
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{direct_report_};
  return run(e, true, &snapshot);
}

// Parts drawn without show_box use this attribute so that they match the box around them: 47h is
// text 7 on background 4, the same pair draw_window gives the toolkit.
uint8_t CriticalErrorWindow::text_attribute() const {
  return style_.own_colours ? kViewerWindowAttribute : tk_.attributes(ui::BoxKind::Error).text;
}

void CriticalErrorWindow::draw_bar(std::size_t index, bool focused) {
  const uint8_t attr = focused ? ui::reversed(text_attribute()) : text_attribute();
  // The pointer is hidden around the write, since a text-mode pointer that is moved later would
  // put the old cell back over the new one. Only columns 30 to 48 change, so the margins keep the
  // plain colour.
  tk_.input.hide_pointer();
  tk_.write_text(static_cast<uint8_t>(kFirstBarRow + index), kBarColumn, attr,
                 buttons[index].line.substr(kBarStart, kBarWidth));
  tk_.input.show_pointer();
}

void CriticalErrorWindow::toggle_registers() {
  const uint8_t attr = text_attribute();
  tk_.input.hide_pointer();
  registers_shown = !registers_shown;
  if (registers_shown) {
    for (uint8_t c = 12; c <= 64; ++c) tk_.write_cell(14, c, attr, 0xC4);
    // The second register line fills columns 15 to 63 of row 16 and so covers the prompt, whose
    // words take columns 16 to 62.
    for (uint8_t i = 0; i < 3; ++i) tk_.write_text(static_cast<uint8_t>(15 + i), 15, attr, register_lines[i]);
  } else {
    for (uint8_t r = 15; r <= 17; ++r)
      for (uint8_t c = 14; c < 14 + 53; ++c) tk_.write_cell(r, c, attr, ' ');
    tk_.write_text(16, 12, attr, lines[14]);
  }
  tk_.input.show_pointer();
}

bool CriticalErrorWindow::enter_quietly() {
  if (!style_.entry_rules) return false;
  // The manager's entry rules: a search fails errors silently; a deletion has its status
  // box closed first. Whatever box is open then is closed too, since the window shares
  // the toolkit's save buffers with the interrupted operation.
  if (!always_show) {
    // State 1 counts only while always_show is off; run then answers Fail before anything is
    // composed or drawn.
    if (error_state == 1) return true;
    if (error_state == 2) {
      tk_.close_box();
      box_closed_by_error = true;
    }
  }
  // This step runs whatever always_show says, and also after the status box above was closed, in
  // case another box is still open.
  if (tk_.box_open()) {
    tk_.close_box();
    box_closed_by_error = true;
  }
  return false;
}

void CriticalErrorWindow::compose(const pc::CriticalError& e, bool direct,
                                  const RegisterSnapshot* snap) {
  pc::Machine& m = tk_.m;
  const bool names_viewer = style_.viewer_texts;

  // The window text, blank but for its two separators.
  for (std::size_t i = 0; i < lines.size(); ++i)
    lines[i] = std::string(kLineWidth, (i == 8 || i == 12) ? '\xC4' : ' ');

  // The registers of the DOS call that failed, or the caller's snapshot for a direct report.
  RegisterSnapshot regs;
  if (snap) {
    regs = *snap;
  } else {
    const auto& r = e.interrupted;
    // The values follow the field order of RegisterSnapshot, with DI before SI. Moving a field
    // there without changing this list would show registers under the wrong names.
    regs = {r.ax, r.bx, r.cx, r.dx, r.di, r.si, r.bp, r.sp, r.ds, r.es, r.ss, r.cs, r.ip, r.flags};
  }
  register_lines = format_register_lines(regs);

  const std::string code_line =
      std::string(" Error Code         :") + std::string(error_code_text(e.di & 0xFF));
  std::string device_line;
  // Bit 7 of AH means this is not an ordinary disk error, so the device header is read instead of
  // the drive in AL. Its attribute word is at offset 4 and the 8-character name at offset 10;
  // attribute bit 15 marks a character device, the kind that has a name there.
  if (e.ah & 0x80) {
    const uint16_t attributes = m.mem.read16(e.device_header + 4);
    if (attributes & 0x8000) {
      device_line = " Device: ";
      for (uint32_t i = 0; i < 8; ++i)
        device_line.push_back(static_cast<char>(m.mem.read8(e.device_header + 10 + i)));
    } else {
      device_line = " Unknown Character (0) Device";
    }
  } else {
    device_line = disk_area_line(e.ah, e.al);
  }

  const pc::ExtendedError ext = m.dos.extended_error();
  uint8_t action = ext.action;
  // 38h keeps the bits for Fail (08h), Retry (10h) and Ignore (20h); button_set has no button for
  // the last.
  uint8_t allowed = e.ah & 0x38;
  bool overridden = false;
  // The first case that applies wins. A direct report or an open picture leaves only Terminate,
  // while opening a picture allows Retry as well. The override replaces the answers DOS allows and
  // is not combined with them.
  if (direct) {
    allowed = 0x00;
    action = 8;
    overridden = true;
  } else if (style_.context_overrides && picture_open_override) {
    allowed = 0x00;
    action = 5;
    overridden = true;
  } else if (style_.context_overrides && opening_override) {
    allowed = 0x10;
    overridden = true;
  }
  // An override passes 3 as the DOS version so that its mask is obeyed. With a real version 2,
  // button_set would ignore the mask and offer Retry even for a direct report.
  buttons = button_set(allowed, overridden ? 3 : m.dos.version().major, names_viewer);

  // The position here is the text line number. Entries 9 to 11 have to be the buttons, because
  // draw_bar and the mouse test count rows from 11. The empty strings at 8 and 12 leave the
  // separators in place.
  const std::array<std::string, 15> sources = {
      title_line(),
      "",
      code_line,
      device_line,
      std::string(" Extended Error Code:") + std::string(extended_error_text(ext.code)),
      std::string(error_class_line(ext.error_class)),
      action_line(action, names_viewer),
      std::string(location_line(ext.locus)),
      "",
      buttons.size() > 0 ? std::string(buttons[0].line) : "",
      buttons.size() > 1 ? std::string(buttons[1].line) : "",
      buttons.size() > 2 ? std::string(buttons[2].line) : "",
      "",
      "",
      std::string(kPressR)};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& src = sources[i];
    // Stops at the shortest of the text, the line and the first NUL, which a device name read from
    // memory may hold. Without a NUL, find gives npos, the largest value, which then plays no
    // part. As n characters replace n, the line stays 55 long.
    const std::size_t n = std::min({src.size(), kLineWidth, src.find('\0')});
    lines[i].replace(0, n, src, 0, n);
  }
}

// Changes toolkit settings that run's guard puts back, so it may be called only while that guard
// is alive, and after compose has filled the lines.
void CriticalErrorWindow::draw_window() {
  tk_.quiet = false;
  if (style_.own_colours) tk_.colours = {7, 4, 7, 4, 4};
  if (style_.switch_to_text) {
    // The window stands on the page the mode set shows: page 0 of 80x25 text, whatever
    // page or row width the viewer was drawing on.
    tk_.settings.row_width = 80;
    tk_.settings.page_offset = 0;
  }
  // Compact layout at column 10, row 1, 55 wide: frame rows 1-19, columns 10-68.
  tk_.input.hide_pointer();
  tk_.show_box({.left = kWindowLeft,
                .top = kWindowTop,
                .kind = ui::BoxKind::Error,
                .fixed_width = false,
                .width = static_cast<uint8_t>(kLineWidth),
                .compact = true},
               ui::MessageText(lines.begin(), lines.end()));
  tk_.input.show_pointer();
  // A new box shows the prompt, so the first R has to show the registers and not hide them.
  registers_shown = false;
}

std::size_t CriticalErrorWindow::choose_button(bool& by_ctrl_c) {
  pc::Machine& m = tk_.m;
  std::size_t focus = 0;
  // The box has already drawn the button lines in the plain colours, so at first only the focused
  // one needs drawing.
  draw_bar(focus, true);
  auto move_focus = [&](std::size_t to) {
    // A pointer resting on the focused button leads here on every pass of the loop and would
    // otherwise redraw the bar each time.
    if (to == focus) return;
    draw_bar(focus, false);
    focus = to;
    draw_bar(focus, true);
  };

  // A Ctrl-C that answered Retry stays in the buffer; if the retry failed again, that same
  // key would answer Retry again for ever. It is taken out here, and this window waits.
  if (ctrl_c_retried_ && m.bios.peek_key().value_or(0) == ui::key::kCtrlC) tk_.input.read_key();
  // The mark holds for one window only; a Ctrl-C pressed from now on counts as a new answer.
  ctrl_c_retried_ = false;
  by_ctrl_c = false;

  const bool mouse = style_.mouse && tk_.settings.style.mouse && tk_.input.mouse.present;
  for (;;) {
    if (mouse) {
      const auto r = tk_.input.read_mouse();
      for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (!r.over(static_cast<uint8_t>(kFirstBarRow + i), kBarColumn,
                    kBarColumn + kBarWidth - 1))
          continue;
        // A click answers with the button under the pointer, even when the focus was on another
        // one.
        if (tk_.input.is_click(r)) return i;
        move_focus(i);
      }
    }
    if (!tk_.input.key_waiting()) continue;
    // Ctrl-C answers with the focused button and stays in the buffer, so that DOS still
    // sees it when the program ends.
    if (m.bios.peek_key().value_or(0) == ui::key::kCtrlC) {
      by_ctrl_c = true;
      return focus;
    }
    const uint16_t k = tk_.input.read_key();
    const uint8_t c = ui::key::character(k);
    // Compared by character and not by whole key word, so a key that gives a carriage return
    // counts whatever its scan code.
    if (c == ui::key::character(ui::key::kEnter)) return focus;
    if (c == 'r' || c == 'R') {
      toggle_registers();
    } else if (k == ui::key::kRight || k == ui::key::kDown || k == ui::key::kPgDn) {
      // The focus stops at either end and does not wrap round.
      if (focus + 1 < buttons.size()) move_focus(focus + 1);
    } else if (k == ui::key::kLeft || k == ui::key::kUp || k == ui::key::kPgUp) {
      if (focus > 0) move_focus(focus - 1);
    } else if (k == ui::key::kHome) {
      move_focus(0);
    } else if (k == ui::key::kEnd) {
      move_focus(buttons.size() - 1);
    }
  }
}

pc::CriticalAnswer CriticalErrorWindow::run(const pc::CriticalError& e, bool direct,
                                            const RegisterSnapshot* snap) {
  pc::Machine& m = tk_.m;
  // Leaves before the screen, the buttons or error_state are touched, so later errors keep failing
  // silently until the state is changed elsewhere.
  if (enter_quietly()) return CriticalAnswer::Fail;
  compose(e, direct, snap);

  // The viewer may be in a graphics mode: the window needs 80x25 text.
  pc::VideoModeInfo mode_before;
  pc::CursorInfo cursor_before;
  if (style_.switch_to_text) {
    // Mode, page and cursor are read before set_mode, which resets them.
    mode_before = m.video.get_mode();
    cursor_before = m.video.get_cursor(mode_before.page);
    m.video.set_mode(3);
  }
  // Row 2, column 42 is the blank just after ERROR! in the title: column 12 plus 23 shades, one
  // blank and six characters.
  m.video.set_cursor_position(0, 2, 42);

  std::size_t chosen = 0;
  bool by_ctrl_c = false;
  {
    // The scope ends before the screen mode is put back and before terminate is called. Since
    // terminate is not meant to return, a guard still alive at that point might never restore the
    // toolkit.
    ToolkitStateGuard guard(tk_);
    draw_window();
    chosen = choose_button(by_ctrl_c);
    tk_.close_box();
  }
  if (style_.switch_to_text) {
    // The mode set is the start-up mode from the settings; of the state read before the window,
    // the page and the cursor position are used again.
    m.video.set_mode(settings_.startup_video_mode);
    m.video.set_cursor_position(mode_before.page, cursor_before.row, cursor_before.column);
  } else {
    m.video.set_cursor_position(0, 0, 0);
  }

  const CriticalAnswer answer = buttons[chosen].answer;
  // Tells the next choose_button that the Ctrl-C still in the buffer has already been spent on a
  // retry.
  ctrl_c_retried_ = by_ctrl_c && answer == CriticalAnswer::Retry;
  // After Retry the same access may fail again, and its next window needs the same overrides, so
  // they are dropped only on another answer.
  if (style_.context_overrides && answer != CriticalAnswer::Retry) {
    opening_override = false;
    picture_open_override = false;
  }
  if (style_.keeps_error_state) {
    // With always_show off, state 1 makes enter_quietly fail the errors that follow without a
    // window, while a Retry lets the next one show again.
    error_state = answer == CriticalAnswer::Retry ? 0 : 1;
    if (answer == CriticalAnswer::Retry) retried = true;
  }
  // Comes last because the call is not expected to return: the toolkit, the screen and the flags
  // are all settled by now. With no function set, the answer goes back to the caller.
  if (answer == CriticalAnswer::Terminate && settings_.terminate) settings_.terminate();
  return answer;
}

}  // namespace doserror
