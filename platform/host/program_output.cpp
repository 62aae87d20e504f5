#include "platform/host/program_output.h"

#include <algorithm>

namespace pc {

namespace {

// The command lines a batch file echoes ("C:\PICS>PIXORAM ..."), told from what the programs
// print.
bool is_batch_echo(const std::string& line) {
  return line.size() >= 4 && line[0] >= 'A' && line[0] <= 'Z' && line[1] == ':' &&
         line[2] == '\\' && line.find('>') != std::string::npos &&
         line.find_first_of(" ") > line.find('>');
}

}  // namespace

std::string DosOutput::take(std::string_view text) {
  std::string out;
  for (char c : text) {
    const uint16_t at = cursor();
    if (static_cast<unsigned char>(c) >= 0x20) {
      // Written where the last character left the cursor when the cursor is now one cell
      // on from there.
      const bool continues = have_last_ && at == step(last_);
      if (have_last_ && !continues && !line_.empty()) {
        out += "\r\n";
        end_line();
      }
      line_ += c;
    } else if (c == '\n' || c == '\r') {
      end_line();
    } else if (c == '\t') {
      line_ += ' ';
    }
    out += c;
    last_ = at;
    have_last_ = true;
  }
  return out;
}

std::vector<std::string> DosOutput::take_lines() {
  end_line();
  std::vector<std::string> l = std::move(lines_);
  lines_.clear();
  have_last_ = false;
  return l;
}

uint16_t DosOutput::cursor() const {
  const uint8_t page = m_.mem.bda8(bda::kActivePage);
  return m_.mem.bda16(static_cast<uint16_t>(bda::kCursorPos + 2 * (page & 7)));
}

uint16_t DosOutput::step(uint16_t at) const {
  const int columns = m_.mem.bda16(bda::kColumns), last_row = m_.mem.bda8(bda::kRows);
  int row = at >> 8, column = (at & 0xFF) + 1;
  if (columns && column >= columns) {
    column = 0;
    row = std::min(row + 1, last_row > 0 ? last_row : 24);
  }
  return static_cast<uint16_t>(row << 8 | column);
}

void DosOutput::end_line() {
  size_t a = line_.find_first_not_of(' '), b = line_.find_last_not_of(' ');
  if (a != std::string::npos) lines_.push_back(line_.substr(a, b - a + 1));
  line_.clear();
}

RunOutput::RunOutput(Machine& m, Mode mode) : m_(m), mode_(mode), out_(m), before_(m.dos.stdout_sink) {
  m_.dos.stdout_sink = [this](std::string_view s) {
    const std::string text = out_.take(s);
    if (!mode_.hold && before_) before_(text);
  };
}

RunOutput::~RunOutput() { m_.dos.stdout_sink = before_; }

// Whether the text screen shows the line (a long line wraps onto the next row, so the rows
// are read as one run of text).
bool on_text_screen(const TextScreen& s, const std::string& line) {
  if (!s.text_mode) return false;
  std::string text;
  text.reserve(s.cells.size());
  for (const TextCell& c : s.cells) text += static_cast<char>(c.ch);
  return text.find(line) != std::string::npos;
}

void RunOutput::end_of_run() {
  std::string echo;
  std::vector<std::string> lines = out_.take_lines();
  if (mode_.hold) {
    // Said again once the terminal is given back, each on a line of its own. A program
    // that keeps a screen of its own (tam) had its lines read there; only those still in
    // front of the person when it ends (why it could not start) are said again, not the
    // commands it echoed before each preview.
    const TextScreen screen = m_.hw.video.text_screen();
    for (const std::string& line : lines)
      if (!mode_.screen_program || on_text_screen(screen, line)) held_ += line + "\n";
  }
  for (std::string& line : lines) {
    if (!mode_.report) continue;
    if (mode_.batch && is_batch_echo(line)) {
      echo = std::move(line);
      continue;
    }
    if (!echo.empty()) printed_.push_back(std::move(echo));
    echo.clear();
    printed_.push_back(std::move(line));
  }
}

std::string one_line(const std::string& text) {
  std::string line;
  for (char c : text) {
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    if (c == ' ' && (line.empty() || line.back() == ' ')) continue;
    line += c;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace pc
