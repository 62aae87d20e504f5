/*
 * Turns the words of a host command line into a HostOptions and builds the --help and --version
 * texts. One table, kOptions, drives both: the parser looks each word up in it and calls the row's
 * take function, and the help prints the same rows in the same order. Problems travel as returned
 * strings, where an empty string means success, and the first one ends the parse with whatever was
 * stored before it still in the result. Options that hold one value keep the last one given, while
 * --set and --drive add to lists in the order written. Rules that involve several options are
 * checked only after all the words have been read.
 */
#include "platform/host/host_options.h"

#include <sstream>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "platform/host/record/recorder.h"
#include "platform/machine.h"

namespace pc {

namespace {

// In columns, counted as bytes of the text. A line of exactly 80 still fits.
constexpr size_t kHelpWidth = 80;
// Used by host_version_text when the program's AppSpec gives no version of its own.
constexpr const char* kHostVersion = "1.0";

// The length is compared first because the subtraction is unsigned: for a value shorter than the
// suffix it would wrap round and substr would throw.
bool ends_with_fold(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && dosname::same_folded(s.substr(s.size() - suffix.size()), suffix);
}

// Each take_ function stores an option's value; it returns an error line or nothing.
std::string take_display(const std::string& v, HostOptions& out) {
  // DisplayChoice::Default has no spelling here, so after parsing it still means that no --display
  // was given. The check at the end of parse_host_options relies on that.
  if (v == "window") out.display = DisplayChoice::Window;
  else if (v == "terminal") out.display = DisplayChoice::Terminal;
  else if (v == "none") out.display = DisplayChoice::None;
  else return "--display takes window, terminal or none, not \"" + v + "\"";
  return {};
}

// The preset is looked up only to see that it exists; what is kept is the name.
std::string take_machine(const std::string& v, HostOptions& out) {
  if (!MachineConfig::preset(v)) return "unknown machine profile \"" + v + "\"";
  out.machine = v;
  return {};
}

// Splits at the first equals sign, so "A=B=C" gives key A with value "B=C", and "A=" gives an
// empty value. An empty key is refused. Whether the key is a known one is not checked here.
std::string take_setting(const std::string& v, HostOptions& out) {
  auto eq = v.find('=');
  if (eq == std::string::npos || eq == 0) return "--set needs KEY=VALUE, not \"" + v + "\"";
  out.settings.emplace_back(v.substr(0, eq), v.substr(eq + 1));
  return {};
}

// Reads X=DIR with an optional :ro at the end. For "d=/data:ro" the letter becomes D, the folder
// "/data" and the drive read-only. A and B are refused, and so is "D=", which is under three
// characters and names no folder. The folder itself is not looked at here.
std::string take_drive(const std::string& v, HostOptions& out) {
  // An empty value gives letter 0, which fails the range test below, so v[0] is never read from an
  // empty string.
  const char letter = v.empty() ? 0 : dosname::to_upper(v[0]);
  if (v.size() < 3 || v[1] != '=' || letter < 'C' || letter > 'Z')
    return "--drive needs X=DIR with a drive letter from C to Z, not \"" + v + "\"";
  HostOptions::Drive d;
  d.letter = letter;
  d.dir = v.substr(2);
  // The folder must be longer than the suffix itself: "D=:ro" mounts a folder called ":ro" rather
  // than an empty name marked read-only.
  if (d.dir.size() > 3 && ends_with_fold(d.dir, ":ro")) {
    d.read_only = true;
    d.dir.resize(d.dir.size() - 3);
  }
  out.drives.push_back(d);
  return {};
}

std::string take_screenshot(const std::string& v, HostOptions& out) {
  // The file's name says what it holds; anything else would get bytes it does not announce.
  if (!ends_with_fold(v, ".png") && !ends_with_fold(v, ".txt"))
    return "--screenshot takes a .png file (the picture) or a .txt file (the text "
           "cells), not \"" + v + "\"";
  out.screenshot_path = v;
  return {};
}

// Asks the recorder whether it has a format for the name, so a name it cannot write is refused
// while parsing, before a machine runs. The file is not touched at this point.
std::string take_record(const std::string& v, HostOptions& out) {
  if (!Recorder::format_for(v)) return "--record writes a .gif, .mp4 or .webm file, not \"" + v + "\"";
  out.record_path = v;
  return {};
}

// One host option: how it is written, what it does with its value, and its --help line.
struct OptionRule {
  // Matched whole or up to an equals sign, so one name may begin another without the order of the
  // rows mattering.
  std::string_view name;   // "--display"
  std::string_view shown;  // how --help names it
  bool takes_value;        // --name=VALUE or --name VALUE; else the name alone
  bool batch_only;         // only for a program that takes --batch (AppSpec::batch_option)
  // A plain function pointer, so the lambdas in the table must not capture. An option without a
  // value is called with an empty string.
  std::string (*take)(const std::string& value, HostOptions& out);
  std::string_view help;
};

// In the order --help lists them.
constexpr OptionRule kOptions[] = {
    {"--display", "--display=window|terminal|none", true, false, take_display,
     "where the screen goes. Without it: a window when $DISPLAY or $WAYLAND_DISPLAY names a "
     "display; else the terminal when standard input and output are one (graphics modes drawn "
     "in coloured half blocks); else the run is refused. --script, --screenshot and --tones "
     "run with none."},
    {"--machine", "--machine=PROFILE", true, false, take_machine,
     "the machine to build (default vga-vesa; list below)"},
    {"--set", "--set KEY=VALUE", true, false, take_setting,
     "change one value of the profile (keys below)"},
    {"--drive", "--drive X=DIR[:ro]", true, false, take_drive,
     "mount host folder DIR as drive X: (C: is the current folder); with :ro the drive is "
     "read-only and writes meet the write-protect error"},
    {"--script", "--script=FILE", true, false,
     [](const std::string& v, HostOptions& out) { out.script_path = v; return std::string(); },
     "run without a display, input from FILE, one event a line: key NAME, now key NAME, type "
     "TEXT, mouse X Y [left|right|both|none], ticks N, shot FILE.png|FILE.txt. Each event "
     "waits until the program waits for input; \"now key\" lands at its next look at the "
     "keyboard even while it is busy (Esc during a copy), not in a flush of the keyboard "
     "before the work"},
    {"--screenshot", "--screenshot=FILE", true, false, take_screenshot,
     "run without a display, save the screen to FILE (.png the picture, .txt the text cells) "
     "at the first wait for input, then answer every wait with Esc; a program that does not "
     "end on Esc is left there once the shot is saved (status 0, one line says so)"},
    {"--tones", "--tones=FILE", true, false,
     [](const std::string& v, HostOptions& out) { out.tones_path = v; return std::string(); },
     "run without a display and write the speaker's tones to FILE"},
    {"--record", "--record=FILE", true, false, take_record,
     "record what the screen shows, from start to end at the display's refresh rate, with "
     "the speaker: .gif an animated GIF (exact colours up to 256, direct colour quantised), "
     ".mp4 (H.264) or .webm (VP9) a video with the speaker as sound. With any display; "
     "headless runs record in virtual time, faster than real time"},
    {"--batch", "--batch FILE.BAT", true, true,
     [](const std::string& v, HostOptions& out) { out.batch_path = v; return std::string(); },
     "run a DOS batch file in one machine session, from its own folder as DOS's current "
     "directory. C: stays the current folder when the batch file lies inside it (so its C:\\ "
     "lines and its relative lines both work); a batch file elsewhere gets its own folder as "
     "drive C:"},
    {"--version", "--version", false, false,
     [](const std::string&, HostOptions& out) { out.version = true; return std::string(); },
     "the program's version"},
    {"--help", "-h, --help", false, false,
     [](const std::string&, HostOptions& out) { out.help = true; return std::string(); },
     "this text"},
};

// A word that names a host option, for telling one that stands after the DOS command line.
bool is_option_word(const std::string& w) {
  // The short form has no row of its own in the table, so it is tested by hand here and in
  // parse_host_options.
  if (w == "-h") return true;
  // The name must end the word or be followed by an equals sign: "--set" and "--set=K=V" count,
  // "--settings" does not. The character after the name is read only when the word is longer than
  // the name.
  for (const OptionRule& o : kOptions)
    if (w.compare(0, o.name.size(), o.name) == 0 && (w.size() == o.name.size() || w[o.name.size()] == '='))
      return true;
  return false;
}

// Takes the host option at args[i] (and its value, when that is the next word) into out.
// Returns an error line, or nothing.
std::string take_option(const std::vector<std::string>& args, size_t& i, const AppSpec& spec,
                        HostOptions& out) {
  const std::string& a = args[i];
  for (const OptionRule& o : kOptions) {
    // For a program without batch support the row is passed over, so --batch ends up as an unknown
    // option, just as the help leaves it out.
    if (o.batch_only && !spec.batch_option) continue;
    const std::string name(o.name);
    // An option without a value matches only as the bare name; "--help=x" falls through to the
    // unknown option error.
    if (!o.takes_value) {
      if (a == name) return o.take({}, out);
      continue;
    }
    // For "--set=K=V" the name is 5 characters long and the value starts at index 6, giving "K=V";
    // later equals signs belong to the value.
    if (a.size() > name.size() && a.compare(0, name.size(), name) == 0 && a[name.size()] == '=')
      return o.take(a.substr(name.size() + 1), out);
    if (a != name) continue;
    if (i + 1 >= args.size()) return name + " needs a value";
    // The next word is the value whatever it looks like, so "--script --help" reads its events
    // from a file called "--help". Moving i here makes the caller's loop step over the value.
    return o.take(args[++i], out);
  }
  return "unknown option " + a + " (see " + spec.name + " --help)";
}

// Text wrapped to the help's width, every line after the first indented by `indent`.
// A last line of one word takes the word before it along, so no word stands alone.
std::string wrap(const std::string& text, size_t first_indent, size_t indent) {
  // Splitting on white space drops line breaks and runs of blanks, so the text comes out as one
  // paragraph.
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  // Starts with one empty line, so even a text without words yields an indent and a newline, and
  // lines.back() is valid throughout.
  std::vector<std::vector<std::string>> lines(1);
  size_t width = first_indent;
  for (const auto& w : words) {
    // The 1 is the space before the word: at width 75 a word of 4 letters reaches 80 and stays,
    // one of 5 starts a new line. A word too long for any line is not cut but stands on a line by
    // itself.
    if (!lines.back().empty() && width + 1 + w.size() > kHelpWidth) {
      lines.emplace_back();
      width = indent;
    }
    width += (lines.back().empty() ? 0 : 1) + w.size();
    lines.back().push_back(w);
  }
  // The line before must have more than two words, so that giving one away does not leave a single
  // word there instead.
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
  // At least one space must separate the name from the text. "  --machine=PROFILE" is 19
  // characters and just fits, while "  --drive X=DIR[:ro]" is 20 and gets a line to itself with
  // the text starting below.
  if (head.size() + 1 > kColumn) return head + "\n" + wrap(text, kColumn, kColumn);
  std::string w = wrap(text, kColumn, kColumn);
  // The wrapped text begins with 20 spaces; dropping as many as the head is long puts the head in
  // their place and keeps the text at column 20.
  return head + w.substr(head.size());
}

std::string usage_lines(const AppSpec& spec) {
  std::ostringstream h;
  h << "Usage: " << spec.name << " [HOST OPTIONS]"
    << (spec.takes_dos_command_line ? " [DOS COMMAND LINE]" : "") << "\n";
  if (!spec.usage.empty()) {
    h << "\n";
    std::istringstream lines(spec.usage);
    for (std::string line; std::getline(lines, line);) {
      // Lines that fit are copied as they are, which keeps their own indents and columns. Only
      // longer ones are wrapped, and those lose their spacing.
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
  return h.str();
}

// Names and descriptions come from MachineConfig, so a new profile or key shows up in the help
// without a change here.
std::string profiles_and_settings() {
  std::ostringstream h;
  h << "\nMachine profiles:";
  for (const auto& n : MachineConfig::preset_names()) h << " " << n;
  h << "\n\nSettings (--set KEY=VALUE):\n";
  for (const auto& [k, d] : MachineConfig::keys()) {
    std::string head = "  " + k;
    if (head.size() < 24) head.resize(24, ' ');
    else head += ' ';
    // A key too long for the column pushes only its first line to the right: with 30 characters
    // the head is 33 wide, the text starts there, and the following lines return to column 24.
    std::string w = wrap(d, head.size(), 24);
    h << head << w.substr(head.size());
  }
  return h.str();
}

std::string keys_signals_and_status(const AppSpec& spec) {
  std::ostringstream h;
  h << "\nWindow keys:\n"
    << option_line("F11, Alt-Enter", "full screen and back")
    << option_line("F12",
                   "save the screen as " + spec.name + "-N.png in the current folder (N the "
                   "next free number), at the 4:3 size the window shows; standard error and "
                   "the title say where");
  h << "\n"
    << wrap("Ctrl-C is a key of the DOS program (a batch file asks \"Terminate batch job\" on "
            "it). SIGINT or SIGTERM (kill) end the run the way closing the window does, with "
            "status 130 or 143.", 0, 0);
  // Written by hand, so it has to be kept in step with the code that ends a run: the tenth of a
  // second is HeadlessFrontend::kAnswerTimeNs, and 130 and 143 are 128 plus the signal's number.
  h << "\n"
    << wrap("Exit status: the program's own exit code; 2 for a problem on the host side; 3 "
            "when the program waits for input that will not come (the script is used up), with "
            "one line saying where it waited; 4 when the virtual time limit is reached (every "
            "answer counts a tenth of a second towards it); 130 when Ctrl-C ended a list of "
            "files, 130 and 143 when ended by SIGINT or SIGTERM.", 0, 0);
  return h.str();
}

}  // namespace

// Two loops share i: the first takes host options until a word ends them, the second collects the
// rest as the DOS command line. --help and --version only set flags, so a mistake further along is
// still reported as an error.
std::string parse_host_options(const std::vector<std::string>& args, const AppSpec& spec,
                               HostOptions& out) {
  size_t i = 0;
  bool separated = false;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      ++i;
      // After a lone "--" the second loop no longer looks for host options, which lets a DOS
      // program receive a word such as "--help" as its own text.
      separated = true;
      break;
    }
    // Any word without the two dashes ends the options, even an empty one or a single dash. It is
    // left at i, so it becomes the first DOS word.
    if (a.size() < 3 || a.compare(0, 2, "--") != 0) {
      if (a == "-h") {
        out.help = true;
        continue;
      }
      break;
    }
    if (std::string error = take_option(args, i, spec, out); !error.empty()) return error;
  }
  for (; i < args.size(); ++i) {
    // A host option after the DOS command line would be handed to the program as DOS text.
    if (!separated && is_option_word(args[i]))
      return "host options come first: " + args[i] + " stands after the DOS command line" +
             (out.dos_words.empty() ? std::string() : " (after \"" + out.dos_words.front() + "\")");
    out.dos_words.push_back(args[i]);
  }
  // A batch run takes its programs from the batch file, so there is nothing that DOS words could
  // be passed to.
  if (!out.batch_path.empty() && !out.dos_words.empty())
    return "--batch runs the batch file alone; put no DOS command line after it";
  bool headless_only = !out.script_path.empty() || !out.screenshot_path.empty() ||
                       !out.tones_path.empty();
  // Only a display that was asked for by name conflicts. Default and None both pass, so
  // "--display=none --script=FILE" is accepted.
  if (headless_only && (out.display == DisplayChoice::Window ||
                        out.display == DisplayChoice::Terminal))
    return "--script, --screenshot and --tones run without a display (--display=none)";
  return {};
}

std::string host_version_text(const AppSpec& spec) {
  return spec.name + " " + (spec.version.empty() ? kHostVersion : spec.version) + "\n";
}

std::string host_help_text(const AppSpec& spec) {
  std::string h = usage_lines(spec) + "\n";
  // The same test as in take_option, so the help lists exactly the options that this program
  // accepts.
  for (const OptionRule& o : kOptions)
    if (!o.batch_only || spec.batch_option) h += option_line(std::string(o.shown), std::string(o.help));
  h += profiles_and_settings();
  // Left out for a program that takes no DOS command line, since it has no host paths to turn into
  // DOS text.
  if (spec.takes_dos_command_line)
    h += "\nHost paths and DOS text:\n" +
         wrap(std::string(Dos::host_path_rule()) +
                  " Several host files (as a shell wildcard gives them) run the program once "
                  "per file; one Ctrl-C ends the whole list, status 130.",
              0, 0);
  h += "\nLong host names:\n" +
       wrap("DOS names are 8.3. A host name that is not one shows as its first six usable "
            "characters, ~N and the first three characters of its last extension, N counted "
            "upwards in the byte order of the folder's host names until the name is unique "
            "(\"Holiday Photo 1993.tif\" is HOLIDA~1.TIF and \"holiday-1993.tiff\" HOLIDA~2.TIF, "
            "as \"H\" sorts before \"h\"). A host file named like a device gets one too "
            "(nul.gif is NUL~1.GIF). The window's title, and a terminal's, name the host file of "
            "the picture the viewer shows, and of the entry under tam's cursor.",
            0, 0);
  return h + keys_signals_and_status(spec);
}

}  // namespace pc
