// The batch interpreter: runs a .BAT file's lines in this machine, as COMMAND.COM would.
// Internal commands: "@" (no echo for the line), ECHO [ON|OFF|text], ECHO., REM, CLS,
// PAUSE, CD/CHDIR, a drive change ("A:") and labels (":name", skipped). Any other line
// names a built-in program (see find_program) and runs it with the rest of the line as its
// command tail. A line that names nothing runnable gets "Bad command or file name" and the
// file goes on. A Ctrl-C left in the keyboard buffer when a line is done gets
// "Terminate batch job (Y/N)? ".
#include <vector>

#include "platform/dos/dos_internal.h"
#include "platform/dos/dos_names.h"
#include "platform/machine.h"

namespace pc {

using namespace dosk;

namespace {


std::string_view trim(std::string_view v) {
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
  return v;
}

bool is_delimiter(char c) { return c == ' ' || c == '\t' || c == '/' || c == ';' || c == ',' || c == '='; }

// Takes a Ctrl-C out of the keyboard buffer (with the keys before it); keys typed after it
// stay. True when there was one.
bool take_ctrl_c(Machine& m) {
  std::vector<uint16_t> keys;
  while (!m.hw.keyboard.empty()) keys.push_back(m.hw.keyboard.pop());
  size_t cut = keys.size();
  for (size_t i = 0; i < keys.size(); ++i)
    if ((keys[i] & 0xFF) == 0x03 || keys[i] == 0x0000) {  // Ctrl-C, Ctrl-Break
      cut = i;
      break;
    }
  const bool found = cut < keys.size();
  for (size_t i = found ? cut + 1 : 0; i < keys.size(); ++i) m.hw.keyboard.push(keys[i]);
  return found;
}

bool ask_terminate(Dos& dos) {
  print(dos, "^C\r\nTerminate batch job (Y/N)? ");
  for (;;) {
    const uint8_t c = dos.read_char_no_echo();
    if (c == 'y' || c == 'Y' || c == 0x03) {
      print(dos, "Y\r\n");
      return true;
    }
    if (c == 'n' || c == 'N') {
      print(dos, "N\r\n");
      return false;
    }
    if (c == 0) dos.read_char_no_echo();  // an extended key: drop its scan code
  }
}

std::string prompt(Dos& dos) {
  std::string cwd;
  dos.current_directory(0, cwd);
  return std::string(1, static_cast<char>('A' + dos.current_drive())) + ":\\" + cwd + ">";
}

}  // namespace

uint8_t Dos::run_batch(std::string_view dos_path) {
  // The whole file is read first: the lines are the file as it was when the batch began.
  std::string text;
  {
    const DosResult h = open(dos_path, 0);
    if (!h.ok()) {
      print(*this, "Bad command or file name\r\n");
      return 1;
    }
    std::vector<uint8_t> buf(4096);
    for (;;) {
      const DosResult r = read(h.ax, buf);
      if (!r.ok() || r.ax == 0) break;
      text.append(reinterpret_cast<const char*>(buf.data()), r.ax);
    }
    close(h.ax);
  }
  if (size_t eof = text.find('\x1A'); eof != std::string::npos) text.resize(eof);

  s_->echo = true;
  uint8_t code = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    std::string_view body = trim(line);
    bool quiet = false;
    while (!body.empty() && body.front() == '@') {
      quiet = true;
      body = trim(body.substr(1));
    }
    if (body.empty() || body.front() == ':') continue;
    if (s_->echo && !quiet) print(*this, "\r\n" + prompt(*this) + std::string(body) + "\r\n");

    size_t word_end = 0;
    while (word_end < body.size() && !is_delimiter(body[word_end])) ++word_end;
    const std::string word = dosname::to_upper(body.substr(0, word_end));
    const std::string_view rest = body.substr(word_end);
    const std::string_view arg = trim(rest);

    if (word.rfind("ECHO.", 0) == 0) {
      print(*this, std::string(body.substr(5)) + "\r\n");
    } else if (word == "ECHO") {
      const std::string a = dosname::to_upper(arg);
      if (a.empty()) {
        print(*this, s_->echo ? "ECHO is on\r\n" : "ECHO is off\r\n");
      } else if (a == "ON" || a == "OFF") {
        s_->echo = a == "ON";
      } else {
        print(*this, std::string(rest.substr(1)) + "\r\n");
      }
    } else if (word == "REM") {
      // a remark
    } else if (word == "CLS") {
      m_.hw.activity.work();
      const uint8_t rows = m_.mem.bda8(bda::kRows);
      const uint8_t cols = static_cast<uint8_t>(m_.mem.bda16(bda::kColumns));
      const uint8_t page = m_.mem.bda8(bda::kActivePage);
      m_.video.scroll_up(0, 0x07, 0, 0, rows ? rows : 24, cols ? static_cast<uint8_t>(cols - 1) : 79);
      m_.video.set_cursor_position(page, 0, 0);
    } else if (word == "PAUSE") {
      print(*this, "Press any key to continue . . .");
      uint8_t c = read_char_no_echo();
      if (c == 0) read_char_no_echo();
      print(*this, "\r\n");
      if (c == 0x03 && ask_terminate(*this)) break;
    } else if (word == "CD" || word == "CHDIR") {
      if (arg.empty()) {
        print(*this, prompt(*this).substr(0, prompt(*this).size() - 1) + "\r\n");
      } else if (!change_directory(arg).ok()) {
        print(*this, "Invalid directory\r\n");
      }
    } else if (word.size() == 2 && word[1] == ':' && word[0] >= 'A' && word[0] <= 'Z' && arg.empty()) {
      const uint8_t d = static_cast<uint8_t>(word[0] - 'A');
      select_drive(d);
      if (current_drive() != d) print(*this, "Invalid drive specification\r\n");
    } else if (auto found = find_program(m_, *s_, body.substr(0, word_end))) {
      code = run(found->first, rest);
    } else {
      print(*this, "Bad command or file name\r\n");
    }
    if (take_ctrl_c(m_) && ask_terminate(*this)) break;
  }
  s_->echo = true;
  return code;
}

}  // namespace pc
