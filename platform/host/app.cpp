#include "platform/host/app.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "platform/host/headless.h"
#include "platform/host/terminal.h"
#include "platform/host/window.h"
#include "platform/machine.h"

namespace pc {

namespace {

constexpr int kHostProblem = 2;
constexpr size_t kMaxTail = 126;  // PSP:80h holds the length, PSP:81h..FEh the text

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

}  // namespace

std::string parse_host_options(const std::vector<std::string>& args, const AppSpec& spec,
                               HostOptions& out) {
  size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      ++i;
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
      out.drives.emplace_back(letter, v.substr(2));
    } else if (take_value(args, i, "--script", v, error)) {
      if (!error.empty()) return error;
      out.script_path = v;
    } else if (take_value(args, i, "--screenshot", v, error)) {
      if (!error.empty()) return error;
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
  for (; i < args.size(); ++i) out.dos_words.push_back(args[i]);
  if (!out.batch_path.empty() && !out.dos_words.empty())
    return "--batch runs the batch file alone; put no DOS command line after it";
  bool headless_only = !out.script_path.empty() || !out.screenshot_path.empty() ||
                       !out.tones_path.empty();
  if (headless_only && (out.display == DisplayChoice::Window ||
                        out.display == DisplayChoice::Terminal))
    return "--script, --screenshot and --tones run without a display (--display=none)";
  return {};
}

std::string host_help_text(const AppSpec& spec) {
  std::ostringstream h;
  h << "Usage: " << spec.name << " [HOST OPTIONS] [DOS COMMAND LINE]\n";
  if (!spec.usage.empty()) h << "\n" << spec.usage << (spec.usage.back() == '\n' ? "" : "\n");
  h << "\nHost options come first. The first word that does not start with \"--\" (or a lone\n"
       "\"--\") begins the DOS command line, which is passed on as a DOS user would type it.\n\n"
       "  --display=window|terminal|none\n"
       "                    where the screen goes (default: a window when $DISPLAY or\n"
       "                    $WAYLAND_DISPLAY is set, "
    << (spec.text_program ? "else the terminal, " : "") << "else none)\n"
       "  --machine=PROFILE the machine to build (default vga-vesa)\n"
       "  --set KEY=VALUE   change one value of the profile (keys below)\n"
       "  --drive X=DIR     mount host folder DIR as drive X: (C: is the current folder)\n"
       "  --script=FILE     run without a display, input from FILE, one event a line:\n"
       "                    key NAME, now key NAME, type TEXT, mouse X Y [left|right|both|none],\n"
       "                    ticks N, shot FILE.png|FILE.txt\n"
       "  --screenshot=FILE run without a display, save the screen to FILE (.png or .txt) at the\n"
       "                    first wait for input, then answer every wait with Esc\n"
       "  --tones=FILE      run without a display and write the speaker's tones to FILE\n";
  if (spec.batch_option) h << "  --batch FILE.BAT  run a DOS batch file in one machine session\n";
  h << "  --help            this text\n\nMachine profiles:";
  for (const auto& n : MachineConfig::preset_names()) h << " " << n;
  h << "\n\nSettings (--set KEY=VALUE):\n";
  for (const auto& [k, d] : MachineConfig::keys()) {
    h << "  " << k;
    for (size_t i = k.size(); i < 22; ++i) h << ' ';
    h << " " << d << "\n";
  }
  h << "\nHost paths and DOS text:\n" << Dos::host_path_rule() << "\n";
  h << "Several host files (as a shell wildcard gives them) run the program once per file.\n";
  h << "\nWindow keys: F11 or Alt-Enter full screen, F12 saves the screen as a PNG file.\n";
  h << "\nExit status: the program's own exit code; 2 for a problem on the host side; 3 when\n"
       "the program waits for input that will not come (the script is used up, or a screen\n"
       "ignores the Esc of --screenshot), with one line saying where it waited; 4 when the\n"
       "virtual time limit is reached (every answer counts a tenth of a second towards it).\n";
  return h.str();
}

int host_main(int argc, char** argv, const AppSpec& spec) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  auto problem = [&](const std::string& line) {
    std::cerr << spec.name << ": " << line << std::endl;
    return kHostProblem;
  };

  HostOptions opt;
  if (std::string e = parse_host_options(args, spec, opt); !e.empty()) return problem(e);
  if (opt.help) {
    std::cout << host_help_text(spec);
    return 0;
  }

  // Where the screen goes.
  DisplayChoice display = opt.display;
  if (display == DisplayChoice::Default) {
    if (!opt.script_path.empty() || !opt.screenshot_path.empty() || !opt.tones_path.empty())
      display = DisplayChoice::None;
    else if (display_available())
      display = DisplayChoice::Window;
    else if (spec.text_program && isatty(0) && isatty(1))
      display = DisplayChoice::Terminal;
    else {
      display = DisplayChoice::None;
      std::cerr << spec.name
                << ": no display ($DISPLAY and $WAYLAND_DISPLAY are not set): running without "
                   "one; see --display in --help"
                << std::endl;
    }
  }
  if (display == DisplayChoice::Window && !display_available())
    return problem("no display for --display=window ($DISPLAY and $WAYLAND_DISPLAY are not set)");
  if (display == DisplayChoice::Terminal && !(isatty(0) && isatty(1)))
    return problem("--display=terminal needs a terminal on standard input and output");

  // The machine.
  MachineConfig cfg = *MachineConfig::preset(opt.machine);
  cfg.time = display == DisplayChoice::None ? TimeMode::Virtual : TimeMode::Real;
  for (const auto& [k, v] : opt.settings)
    if (std::string e = cfg.set(k, v); !e.empty()) return problem(e);

  std::string script;
  if (!opt.script_path.empty()) {
    bool ok = false;
    script = read_file(opt.script_path, ok);
    if (!ok) return problem("cannot read the script " + opt.script_path);
    if (script.empty()) script = "\n";  // an empty script is still a script
  }

  // Building the machine loads its fonts; a missing font folder is a host problem, said in
  // one line like the others.
  std::unique_ptr<Machine> machine;
  try {
    machine = std::make_unique<Machine>(cfg);
  } catch (const HostStop& stop) {
    return problem(stop.message.empty() ? "cannot build the machine" : stop.message);
  }
  Machine& m = *machine;
  bool c_mounted = false;
  for (const auto& [letter, dir] : opt.drives) {
    if (!m.dos.mount(letter, dir).ok())
      return problem(std::string("cannot mount ") + dir + " as drive " + letter + ": " +
                     mount_problem(dir));
    c_mounted |= letter == 'C';
  }
  if (!c_mounted) {
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    if (ec || !m.dos.mount('C', cwd).ok())
      return problem("cannot mount the current folder " + cwd + " as drive C:");
  }
  const std::string program_path = "C:\\" + program_file_name(spec.dos_program_name);
  m.dos.install_program(program_path, spec.factory);
  for (const auto& [name, factory] : spec.other_programs)
    m.dos.install_program("C:\\" + program_file_name(name), factory);

  // The runs: one, or one per host file named on the command line.
  std::vector<std::string> tails;
  std::string batch;
  if (!opt.batch_path.empty()) {
    batch = Dos::is_host_path(opt.batch_path) || is_regular_host_file(opt.batch_path)
                ? m.dos.dos_path_for_host(opt.batch_path)
                : opt.batch_path;
    if (batch.empty()) return problem("cannot reach the batch file " + opt.batch_path);
  } else {
    std::vector<std::string> words;
    std::vector<size_t> file_slots;
    for (const auto& w : opt.dos_words) {
      if (Dos::is_host_path(w)) {
        std::string d = m.dos.dos_path_for_host(w);
        if (d.empty()) return problem("cannot reach " + w + " from the machine's drives");
        if (is_regular_host_file(w)) file_slots.push_back(words.size());
        words.push_back(d);
      } else {
        words.push_back(w);
      }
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
        return problem("the DOS command line is longer than DOS allows (126 characters): " + t);
  }

  int exit_code = 0;
  auto job = [&] {
    if (!batch.empty()) {
      exit_code = m.dos.run_batch(batch);
      return;
    }
    for (const auto& t : tails) exit_code = m.dos.run(program_path, t);
  };

  int status = 0;
  std::string messages;
  try {
    if (display == DisplayChoice::None) {
      std::unique_ptr<HeadlessFrontend> fe;
      try {
        fe = std::make_unique<HeadlessFrontend>(m, script, opt.screenshot_path);
      } catch (const std::invalid_argument& e) {
        return problem("script " + opt.script_path + ": " + e.what());
      }
      status = fe->run(job);
      messages = fe->stderr_text();
      if (!opt.tones_path.empty()) {
        std::ofstream out(opt.tones_path, std::ios::binary | std::ios::trunc);
        out << tone_log(m.hw.pit.tones());
        if (!out.flush()) return problem("cannot write the tone log " + opt.tones_path);
      }
    } else if (display == DisplayChoice::Window) {
      WindowOptions wo;
      wo.title = spec.name;
      wo.shot_prefix = spec.name;
      std::string e;
      std::unique_ptr<WindowHost> fe = load_window_frontend(window_module_paths(), m, wo, e);
      if (!fe) return problem(e);
      if (e = fe->open(); !e.empty()) return problem(e);
      status = fe->run(job);
      messages = fe->stderr_text();
    } else {
      TerminalFrontend fe(m);
      // Standard output would tear the terminal's picture: keep it for the end.
      std::string held;
      auto sink = m.dos.stdout_sink;
      m.dos.stdout_sink = [&held](std::string_view s) { held += s; };
      if (std::string e = fe.open(); !e.empty()) return problem(e);
      status = fe.run(job);
      messages = fe.stderr_text();
      std::cout << held << std::flush;
      m.dos.stdout_sink = sink;
    }
  } catch (const std::exception& e) {
    return problem(std::string("internal error: ") + e.what());
  }
  std::cout.flush();
  std::istringstream lines(messages);
  for (std::string line; std::getline(lines, line);) std::cerr << spec.name << ": " << line << "\n";
  std::cerr.flush();
  if (status != 0) return status;
  return exit_code;
}

}  // namespace pc
