#include "platform/host/app.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "platform/host/file_write.h"
#include "platform/host/headless.h"
#include "platform/host/terminal.h"
#include "platform/host/window.h"

namespace pc {

namespace {

constexpr int kHostProblem = 2;
constexpr size_t kMaxTail = 126;  // PSP:80h holds the length, PSP:81h..FEh the text
constexpr size_t kHelpWidth = 80;
constexpr const char* kHostVersion = "1.0";

// The host options by name, for telling one that stands after the DOS command line.
constexpr const char* kOptionNames[] = {"--display", "--machine", "--set",   "--drive",
                                        "--script",  "--screenshot", "--tones", "--batch",
                                        "--help",    "--version"};

bool take_value(const std::vector<std::string>& args, size_t& i, const std::string& name,
                std::string& value, std::string& error) {
  const std::string& a = args[i];
  if (a.size() > name.size() && a.compare(0, name.size(), name) == 0 && a[name.size()] == '=') {
    value = a.substr(name.size() + 1);
    return true;
  }
  if (a != name) return false;
  if (i + 1 >= args.size()) {
    error = name + " needs a value";
    return true;
  }
  value = args[++i];
  return true;
}

bool is_option_word(const std::string& w) {
  if (w == "-h") return true;
  for (const char* n : kOptionNames) {
    const size_t len = std::char_traits<char>::length(n);
    if (w.compare(0, len, n) == 0 && (w.size() == len || w[len] == '=')) return true;
  }
  return false;
}

bool ends_with_fold(const std::string& s, const std::string& suffix) {
  if (s.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) != suffix[i])
      return false;
  return true;
}

std::string program_file_name(const std::string& name) {
  std::string n = name;
  for (auto& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (n.find('.') == std::string::npos) n += ".EXE";
  return n;
}

std::string read_file(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  ok = static_cast<bool>(in) || in.eof();
  if (!in.is_open()) ok = false;
  return s.str();
}

// Why a host folder cannot be a drive, for the one line that says so.
std::string mount_problem(const std::string& dir) {
  std::error_code ec;
  if (!std::filesystem::exists(dir, ec)) return "there is no such folder";
  if (!std::filesystem::is_directory(dir, ec)) return "it is not a folder";
  if (::access(dir.c_str(), R_OK | X_OK) != 0) return "the folder cannot be read";
  return "the folder cannot be used";
}

bool is_regular_host_file(const std::string& word) {
  std::error_code ec;
  return std::filesystem::is_regular_file(word, ec);
}

// Text wrapped to the help's width, every line after the first indented by `indent`.
// A last line of one word takes the word before it along, so no word stands alone.
std::string wrap(const std::string& text, size_t first_indent, size_t indent) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  std::vector<std::vector<std::string>> lines(1);
  size_t width = first_indent;
  for (const auto& w : words) {
    if (!lines.back().empty() && width + 1 + w.size() > kHelpWidth) {
      lines.emplace_back();
      width = indent;
    }
    width += (lines.back().empty() ? 0 : 1) + w.size();
    lines.back().push_back(w);
  }
  if (lines.size() > 1 && lines.back().size() == 1 && lines[lines.size() - 2].size() > 2) {
    auto& before = lines[lines.size() - 2];
    lines.back().insert(lines.back().begin(), before.back());
    before.pop_back();
  }
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line(i == 0 ? first_indent : indent, ' ');
    for (size_t j = 0; j < lines[i].size(); ++j) line += (j ? " " : "") + lines[i][j];
    out += line + "\n";
  }
  return out;
}

// One option of --help: its name in the left column, the text wrapped beside it.
std::string option_line(const std::string& name, const std::string& text) {
  constexpr size_t kColumn = 20;
  std::string head = "  " + name;
  if (head.size() + 1 > kColumn) return head + "\n" + wrap(text, kColumn, kColumn);
  std::string w = wrap(text, kColumn, kColumn);
  return head + w.substr(head.size());
}

// A word of the DOS command line that holds a host path, and what follows it: a host path
// as it stands, or one with switches glued on (pic.gif/u/f/t5).
struct HostWord {
  std::string host;  // empty: the word is DOS text
  std::string rest;  // switches that followed the host path in the same word
};

HostWord host_word(const std::string& w) {
  if (Dos::is_host_path(w)) return {w, ""};
  for (size_t slash = w.rfind('/'); slash != std::string::npos && slash > 0;
       slash = w.rfind('/', slash - 1)) {
    std::string prefix = w.substr(0, slash);
    if (Dos::is_host_path(prefix)) return {prefix, w.substr(slash)};
    if (slash == 0) break;
  }
  return {};
}

// Standard output of the program, as the lines a person read on the DOS screen. A program
// does not always end a line before the next: tam echoes each viewer command where the
// cursor stands after a mode set, with no line end, and on the screen each stands alone.
// So a character written anywhere but where the last one left the cursor starts a new line.
class DosOutput {
 public:
  explicit DosOutput(Machine& m) : m_(m) {}

  // One piece of standard output, after the console has put it on the screen. Returns it
  // with a line end in front when it began a new line of its own.
  std::string take(std::string_view text) {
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
  // The lines so far (each a DOS line, trimmed, none empty), and the start of a new run.
  std::vector<std::string> take_lines() {
    end_line();
    std::vector<std::string> l = std::move(lines_);
    lines_.clear();
    have_last_ = false;
    return l;
  }

 private:
  uint16_t cursor() const {
    const uint8_t page = m_.mem.bda8(bda::kActivePage);
    return m_.mem.bda16(static_cast<uint16_t>(bda::kCursorPos + 2 * (page & 7)));
  }
  // The cursor one cell on from `at` (row in the high byte, column in the low): past the
  // last column on the next row, which past the last row scrolls the screen and stays.
  uint16_t step(uint16_t at) const {
    const int columns = m_.mem.bda16(bda::kColumns), last_row = m_.mem.bda8(bda::kRows);
    int row = at >> 8, column = (at & 0xFF) + 1;
    if (columns && column >= columns) {
      column = 0;
      row = std::min(row + 1, last_row > 0 ? last_row : 24);
    }
    return static_cast<uint16_t>(row << 8 | column);
  }
  void end_line() {
    size_t a = line_.find_first_not_of(' '), b = line_.find_last_not_of(' ');
    if (a != std::string::npos) lines_.push_back(line_.substr(a, b - a + 1));
    line_.clear();
  }

  Machine& m_;
  std::string line_;
  std::vector<std::string> lines_;
  uint16_t last_ = 0;
  bool have_last_ = false;
};

// The command lines a batch file echoes ("C:\PICS>PIXORAM ..."), told from what the programs
// print.
bool is_batch_echo(const std::string& line) {
  return line.size() >= 4 && line[0] >= 'A' && line[0] <= 'Z' && line[1] == ':' &&
         line[2] == '\\' && line.find('>') != std::string::npos &&
         line.find_first_of(" ") > line.find('>');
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

}  // namespace

std::string parse_host_options(const std::vector<std::string>& args, const AppSpec& spec,
                               HostOptions& out) {
  size_t i = 0;
  bool separated = false;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      ++i;
      separated = true;
      break;
    }
    if (a.size() < 3 || a.compare(0, 2, "--") != 0) {
      if (a == "-h") {
        out.help = true;
        continue;
      }
      break;
    }
    std::string v, error;
    if (a == "--help") {
      out.help = true;
    } else if (a == "--version") {
      out.version = true;
    } else if (take_value(args, i, "--display", v, error)) {
      if (!error.empty()) return error;
      if (v == "window") out.display = DisplayChoice::Window;
      else if (v == "terminal") out.display = DisplayChoice::Terminal;
      else if (v == "none") out.display = DisplayChoice::None;
      else return "--display takes window, terminal or none, not \"" + v + "\"";
    } else if (take_value(args, i, "--machine", v, error)) {
      if (!error.empty()) return error;
      if (!MachineConfig::preset(v)) return "unknown machine profile \"" + v + "\"";
      out.machine = v;
    } else if (take_value(args, i, "--set", v, error)) {
      if (!error.empty()) return error;
      auto eq = v.find('=');
      if (eq == std::string::npos || eq == 0) return "--set needs KEY=VALUE, not \"" + v + "\"";
      out.settings.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else if (take_value(args, i, "--drive", v, error)) {
      if (!error.empty()) return error;
      char letter = v.empty() ? 0 : static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])));
      if (v.size() < 3 || v[1] != '=' || letter < 'C' || letter > 'Z')
        return "--drive needs X=DIR with a drive letter from C to Z, not \"" + v + "\"";
      HostOptions::Drive d;
      d.letter = letter;
      d.dir = v.substr(2);
      if (d.dir.size() > 3 && ends_with_fold(d.dir, ":ro")) {
        d.read_only = true;
        d.dir.resize(d.dir.size() - 3);
      }
      out.drives.push_back(d);
    } else if (take_value(args, i, "--script", v, error)) {
      if (!error.empty()) return error;
      out.script_path = v;
    } else if (take_value(args, i, "--screenshot", v, error)) {
      if (!error.empty()) return error;
      // The file's name says what it holds; anything else would get bytes it does not
      // announce.
      if (!ends_with_fold(v, ".png") && !ends_with_fold(v, ".txt"))
        return "--screenshot takes a .png file (the picture) or a .txt file (the text "
               "cells), not \"" + v + "\"";
      out.screenshot_path = v;
    } else if (take_value(args, i, "--tones", v, error)) {
      if (!error.empty()) return error;
      out.tones_path = v;
    } else if (spec.batch_option && take_value(args, i, "--batch", v, error)) {
      if (!error.empty()) return error;
      out.batch_path = v;
    } else {
      return "unknown option " + a + " (see " + spec.name + " --help)";
    }
  }
  for (; i < args.size(); ++i) {
    // A host option after the DOS command line would be handed to the program as DOS text.
    if (!separated && is_option_word(args[i]))
      return "host options come first: " + args[i] + " stands after the DOS command line" +
             (out.dos_words.empty() ? std::string() : " (after \"" + out.dos_words.front() + "\")");
    out.dos_words.push_back(args[i]);
  }
  if (!out.batch_path.empty() && !out.dos_words.empty())
    return "--batch runs the batch file alone; put no DOS command line after it";
  bool headless_only = !out.script_path.empty() || !out.screenshot_path.empty() ||
                       !out.tones_path.empty();
  if (headless_only && (out.display == DisplayChoice::Window ||
                        out.display == DisplayChoice::Terminal))
    return "--script, --screenshot and --tones run without a display (--display=none)";
  return {};
}

std::string host_version_text(const AppSpec& spec) {
  return spec.name + " " + (spec.version.empty() ? kHostVersion : spec.version) + "\n";
}

std::string host_help_text(const AppSpec& spec) {
  std::ostringstream h;
  h << "Usage: " << spec.name << " [HOST OPTIONS]"
    << (spec.takes_dos_command_line ? " [DOS COMMAND LINE]" : "") << "\n";
  if (!spec.usage.empty()) {
    h << "\n";
    std::istringstream lines(spec.usage);
    for (std::string line; std::getline(lines, line);) {
      if (line.size() <= kHelpWidth) h << line << "\n";
      else h << wrap(line, 0, 0);
    }
  }
  h << "\n";
  if (spec.takes_dos_command_line)
    h << wrap("Host options come first. The first word that does not start with \"--\" (or a "
              "lone \"--\") begins the DOS command line, which is passed on as a DOS user would "
              "type it; a host option after it is refused.", 0, 0);
  else
    h << wrap("Host options start with \"--\". The first word that does not (or a lone \"--\") "
              "ends them, and a host option after it is refused.", 0, 0);
  h << "\n";
  h << option_line("--display=window|terminal|none",
                   "where the screen goes. Without it: a window when $DISPLAY or "
                   "$WAYLAND_DISPLAY names a display; else the terminal when standard input "
                   "and output are one (graphics modes drawn in coloured half blocks); else "
                   "the run is refused. --script, --screenshot and --tones run with none.");
  h << option_line("--machine=PROFILE", "the machine to build (default vga-vesa; list below)");
  h << option_line("--set KEY=VALUE", "change one value of the profile (keys below)");
  h << option_line("--drive X=DIR[:ro]",
                   "mount host folder DIR as drive X: (C: is the current folder); with :ro "
                   "the drive is read-only and writes meet the write-protect error");
  h << option_line("--script=FILE",
                   "run without a display, input from FILE, one event a line: key NAME, now "
                   "key NAME, type TEXT, mouse X Y [left|right|both|none], ticks N, shot "
                   "FILE.png|FILE.txt. Each event waits until the program waits for input; "
                   "\"now key\" lands at its next look at the keyboard even while it is busy "
                   "(Esc during a copy), not in a flush of the keyboard before the work");
  h << option_line("--screenshot=FILE",
                   "run without a display, save the screen to FILE (.png the picture, .txt "
                   "the text cells) at the first wait for input, then answer every wait with "
                   "Esc; a screen that ignores Esc ends the run (status 3)");
  h << option_line("--tones=FILE", "run without a display and write the speaker's tones to FILE");
  if (spec.batch_option)
    h << option_line("--batch FILE.BAT",
                     "run a DOS batch file in one machine session, from its own folder as "
                     "DOS's current directory. C: stays the current folder when the batch file "
                     "lies inside it (so its C:\\ lines and its relative lines both work); "
                     "a batch file elsewhere gets its own folder as drive C:");
  h << option_line("--version", "the program's version");
  h << option_line("-h, --help", "this text");
  h << "\nMachine profiles:";
  for (const auto& n : MachineConfig::preset_names()) h << " " << n;
  h << "\n\nSettings (--set KEY=VALUE):\n";
  for (const auto& [k, d] : MachineConfig::keys()) {
    std::string head = "  " + k;
    if (head.size() < 24) head.resize(24, ' ');
    else head += ' ';
    std::string w = wrap(d, head.size(), 24);
    h << head << w.substr(head.size());
  }
  if (spec.takes_dos_command_line) {
    h << "\nHost paths and DOS text:\n"
      << wrap(std::string(Dos::host_path_rule()) +
                  " Several host files (as a shell wildcard gives them) run the program once "
                  "per file.",
              0, 0);
  }
  h << "\nWindow keys:\n"
    << option_line("F11, Alt-Enter", "full screen and back")
    << option_line("F12",
                   "save the screen as " + spec.name + "-N.png in the current folder (N the "
                   "next free number), at the 4:3 size the window shows; standard error and "
                   "the title say where");
  h << "\n"
    << wrap("Ctrl-C is a key of the DOS program. SIGINT or SIGTERM (kill) end the run the way "
            "closing the window does, with status 130 or 143.", 0, 0);
  h << "\n"
    << wrap("Exit status: the program's own exit code; 2 for a problem on the host side; 3 "
            "when the program waits for input that will not come (the script is used up, or a "
            "screen ignores the Esc of --screenshot), with one line saying where it waited; 4 "
            "when the virtual time limit is reached (every answer counts a tenth of a second "
            "towards it); 130 and 143 when ended by SIGINT or SIGTERM.", 0, 0);
  return h.str();
}

DisplayDecision choose_display(const HostOptions& opt, bool display_named, bool terminal) {
  DisplayDecision d;
  d.display = opt.display;
  if (d.display == DisplayChoice::Window && !display_named)
    d.error = "no display for --display=window ($DISPLAY and $WAYLAND_DISPLAY are not set)";
  if (d.display == DisplayChoice::Terminal && !terminal)
    d.error = "--display=terminal needs a terminal on standard input and output";
  if (d.display != DisplayChoice::Default) return d;
  if (!opt.script_path.empty() || !opt.screenshot_path.empty() || !opt.tones_path.empty()) {
    d.display = DisplayChoice::None;
  } else if (display_named) {
    d.display = DisplayChoice::Window;
  } else if (terminal) {
    d.display = DisplayChoice::Terminal;
    d.note = "no display ($DISPLAY is not set): showing the screen in this terminal; "
             "graphics modes are drawn coarsely, a window shows them exactly";
  } else {
    d.display = DisplayChoice::None;
    d.error = "no display ($DISPLAY is not set) and standard output is not a terminal: "
              "nothing could show the screen (see --display, --screenshot, --script)";
  }
  return d;
}

std::string dos_tails(Dos& dos, const std::vector<std::string>& dos_words,
                      std::vector<std::string>& tails) {
  tails.clear();
  std::vector<std::string> words;
  std::vector<size_t> file_slots;
  for (const auto& w : dos_words) {
    HostWord hw = host_word(w);
    if (hw.host.empty()) {
      words.push_back(w);
      continue;
    }
    std::string d = dos.dos_path_for_host(hw.host);
    if (d.empty()) return "cannot reach " + hw.host + " from the machine's drives";
    if (is_regular_host_file(hw.host)) file_slots.push_back(words.size());
    words.push_back(d + hw.rest);
  }
  auto join = [](const std::vector<std::string>& ws) {
    std::string t;
    for (const auto& w : ws) t += (t.empty() ? "" : " ") + w;
    return t;
  };
  if (file_slots.size() < 2) {
    tails.push_back(join(words));
  } else {
    for (size_t f : file_slots) {
      std::vector<std::string> one;
      for (size_t i = 0; i < words.size(); ++i)
        if (i == f || std::find(file_slots.begin(), file_slots.end(), i) == file_slots.end())
          one.push_back(words[i]);
      tails.push_back(join(one));
    }
  }
  for (const auto& t : tails)
    if (t.size() > kMaxTail)
      return "the DOS command line is longer than DOS allows (126 characters): " + t;
  return {};
}

namespace {

// The steps of a run, each a function of its own; a host problem ends the run with one line.
class HostRun {
 public:
  HostRun(const AppSpec& spec, HostOptions opt) : spec_(spec), opt_(std::move(opt)) {}

  int main() {
    if (opt_.help) {
      std::cout << host_help_text(spec_);
      return 0;
    }
    if (opt_.version) {
      std::cout << host_version_text(spec_);
      return 0;
    }
    DisplayDecision d = choose_display(opt_, display_available(), isatty(0) && isatty(1));
    if (!d.error.empty()) return problem(d.error);
    display_ = d.display;
    if (std::string e = build_machine(); !e.empty()) return problem(e);
    if (std::string e = mount_drives(); !e.empty()) return problem(e);
    install_programs();
    if (std::string e = make_runs(); !e.empty()) return problem(e);
    if (!d.note.empty()) std::cerr << spec_.name << ": " << d.note << std::endl;
    return run();
  }

 private:
  int problem(const std::string& line) {
    std::cerr << spec_.name << ": " << line << std::endl;
    return kHostProblem;
  }

  std::string build_machine() {
    MachineConfig cfg = *MachineConfig::preset(opt_.machine);
    cfg.time = display_ == DisplayChoice::None ? TimeMode::Virtual : TimeMode::Real;
    for (const auto& [k, v] : opt_.settings)
      if (std::string e = cfg.set(k, v); !e.empty()) return e;
    if (!opt_.script_path.empty()) {
      bool ok = false;
      script_ = read_file(opt_.script_path, ok);
      if (!ok) return "cannot read the script " + opt_.script_path;
      if (script_.empty()) script_ = "\n";  // an empty script is still a script
    }
    // Building the machine loads its fonts; a missing font folder is a host problem, said
    // in one line like the others.
    try {
      machine_ = std::make_unique<Machine>(cfg);
    } catch (const HostStop& stop) {
      return stop.message.empty() ? "cannot build the machine" : stop.message;
    }
    return {};
  }

  std::string mount_drives() {
    Dos& dos = machine_->dos;
    bool c_mounted = false;
    for (const auto& d : opt_.drives) {
      MountOptions mo;
      mo.read_only = d.read_only;
      if (!dos.mount(d.letter, d.dir, mo).ok())
        return std::string("cannot mount ") + d.dir + " as drive " + d.letter + ": " +
               mount_problem(d.dir);
      c_mounted |= d.letter == 'C';
    }
    if (c_mounted) return {};
    // C: is the current folder. A batch file outside it runs with its own folder as C:, as
    // a DOS user would have run it from there, so that its relative lines find their
    // pictures. One inside it keeps C: (its C:\ lines, as tam saves them, name the same
    // files) and runs from its own folder as DOS's current directory (see make_runs).
    std::error_code ec;
    std::string c_dir = std::filesystem::current_path(ec).string();
    if (!ec && !opt_.batch_path.empty() && is_regular_host_file(opt_.batch_path)) {
      std::error_code bec;
      const std::filesystem::path p = std::filesystem::canonical(opt_.batch_path, bec);
      const std::filesystem::path here = std::filesystem::canonical(c_dir, bec);
      if (!bec && !within_folder(here, p.parent_path())) c_dir = p.parent_path().string();
    }
    if (ec || !dos.mount('C', c_dir).ok())
      return "cannot mount the folder " + c_dir + " as drive C:";
    return {};
  }

  static bool within_folder(const std::filesystem::path& folder, const std::filesystem::path& p) {
    auto f = folder.begin(), q = p.begin();
    for (; f != folder.end(); ++f, ++q)
      if (q == p.end() || *f != *q) return false;
    return true;
  }

  void install_programs() {
    program_path_ = "C:\\" + program_file_name(spec_.dos_program_name);
    machine_->dos.install_program(program_path_, spec_.factory);
    for (const auto& [name, factory] : spec_.other_programs)
      machine_->dos.install_program("C:\\" + program_file_name(name), factory);
  }

  std::string make_runs() {
    Dos& dos = machine_->dos;
    if (!spec_.takes_dos_command_line) {
      // The program reads no command tail: what follows the host options is not looked at.
      tails_ = {std::string()};
      return {};
    }
    if (opt_.batch_path.empty()) {
      subject_ = one_line([&] {
        std::string t;
        for (const auto& w : opt_.dos_words) t += (t.empty() ? "" : " ") + w;
        return t;
      }());
      return dos_tails(dos, opt_.dos_words, tails_);
    }
    subject_ = std::filesystem::path(opt_.batch_path).filename().string();
    batch_ = Dos::is_host_path(opt_.batch_path) ? dos.dos_path_for_host(opt_.batch_path)
                                                 : opt_.batch_path;
    if (batch_.empty()) return "cannot reach the batch file " + opt_.batch_path;
    if (Dos::is_host_path(opt_.batch_path)) {
      // The batch's own folder is the current drive and directory while it runs.
      const size_t cut = batch_.rfind('\\');
      dos.select_drive(static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(batch_[0])) - 'A'));
      if (cut != std::string::npos && cut > 2 && !dos.change_directory(batch_.substr(0, cut)).ok())
        return "cannot make the batch file's folder the current directory: " + batch_.substr(0, cut);
    }
    return {};
  }

  std::unique_ptr<Frontend> make_frontend(std::string& error) {
    Machine& m = *machine_;
    if (display_ == DisplayChoice::None) {
      try {
        return std::make_unique<HeadlessFrontend>(m, script_, opt_.screenshot_path);
      } catch (const std::invalid_argument& e) {
        error = "script " + opt_.script_path + ": " + e.what();
        return nullptr;
      }
    }
    if (display_ == DisplayChoice::Window) {
      WindowOptions wo;
      wo.title = spec_.name;
      wo.shot_prefix = spec_.name;
      std::unique_ptr<WindowHost> fe = load_window_frontend(window_module_paths(), m, wo, error);
      return fe;
    }
    return std::make_unique<TerminalFrontend>(m);
  }

  int run() {
    Machine& m = *machine_;
    std::string error;
    std::unique_ptr<Frontend> fe = make_frontend(error);
    if (!fe) return problem(error);
    fe->set_subject(subject_);
    if (error = fe->open(); !error.empty()) return problem(error);

    // Standard output would tear a terminal's picture: it is held for the end there. A
    // headless run also says on standard error what the programs printed, a line for each
    // of their lines; a batch file's echo of a command line only comes with it when that
    // command printed something, so that the message says where it came from.
    const bool headless = display_ == DisplayChoice::None;
    const bool hold = display_ == DisplayChoice::Terminal;
    DosOutput out(m);
    std::string held;
    auto sink = m.dos.stdout_sink;
    m.dos.stdout_sink = [&](std::string_view s) {
      const std::string text = out.take(s);
      if (hold) held += text;
      else if (sink) sink(text);
    };
    std::vector<std::string> printed;
    auto end_of_run = [&] {
      std::string echo;
      for (std::string& line : out.take_lines()) {
        if (!headless) continue;
        if (!batch_.empty() && is_batch_echo(line)) {
          echo = std::move(line);
          continue;
        }
        if (!echo.empty()) printed.push_back(std::move(echo));
        echo.clear();
        printed.push_back(std::move(line));
      }
    };

    int exit_code = 0;
    auto job = [&] {
      if (!batch_.empty()) {
        exit_code = m.dos.run_batch(batch_);
        end_of_run();
        return;
      }
      for (const auto& t : tails_) {
        if (tails_.size() > 1) fe->set_subject(t);
        exit_code = m.dos.run(program_path_, t);
        end_of_run();
      }
    };

    // A stop asked for before this run (a test's earlier run) is not this run's.
    clear_stop();
    install_stop_signals();
    int status = 0;
    try {
      status = fe->run(job);
    } catch (const std::exception& e) {
      m.dos.stdout_sink = sink;
      return problem(std::string("internal error: ") + e.what());
    }
    end_of_run();
    m.dos.stdout_sink = sink;
    if (hold) std::cout << held;
    std::cout.flush();
    for (const auto& line : printed) std::cerr << spec_.name << ": " << line << "\n";
    std::istringstream lines(fe->stderr_text());
    for (std::string line; std::getline(lines, line);) std::cerr << spec_.name << ": " << line << "\n";
    if (!opt_.tones_path.empty() && !write_file_whole(opt_.tones_path, tone_log(m.hw.pit.tones())))
      return problem("cannot write the tone log " + opt_.tones_path);
    if (int sig = stop_signal(); sig && status == 128 + sig)
      std::cerr << spec_.name << ": ended by signal " << sig << "\n";
    std::cerr.flush();
    if (status != 0) return status;
    return exit_code;
  }

  const AppSpec& spec_;
  HostOptions opt_;
  DisplayChoice display_ = DisplayChoice::None;
  std::unique_ptr<Machine> machine_;
  std::string script_;
  std::string program_path_;
  std::vector<std::string> tails_;
  std::string batch_;
  std::string subject_;
};

}  // namespace

int host_main(int argc, char** argv, const AppSpec& spec) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  HostOptions opt;
  if (std::string e = parse_host_options(args, spec, opt); !e.empty()) {
    std::cerr << spec.name << ": " << e << std::endl;
    return kHostProblem;
  }
  HostRun run(spec, std::move(opt));
  return run.main();
}

}  // namespace pc
