#include "platform/host/host_session.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/dos/dos_names.h"
#include "platform/host/dos_command_line.h"
#include "platform/host/program_output.h"

namespace pc {

namespace {

std::string read_file(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  ok = static_cast<bool>(in) || in.eof();
  if (!in.is_open()) ok = false;
  return s.str();
}

std::string program_file_name(const std::string& name) {
  std::string n = dosname::to_upper(name);
  if (n.find('.') == std::string::npos) n += ".EXE";
  return n;
}

// Why a host folder cannot be a drive, for the one line that says so.
std::string mount_problem(const std::string& dir) {
  std::error_code ec;
  if (!std::filesystem::exists(dir, ec)) return "there is no such folder";
  if (!std::filesystem::is_directory(dir, ec)) return "it is not a folder";
  if (::access(dir.c_str(), R_OK | X_OK) != 0) return "the folder cannot be read";
  return "the folder cannot be used";
}

bool within_folder(const std::filesystem::path& folder, const std::filesystem::path& p) {
  auto f = folder.begin(), q = p.begin();
  for (; f != folder.end(); ++f, ++q)
    if (q == p.end() || *f != *q) return false;
  return true;
}

std::string build_machine(const HostOptions& opt, TimeMode time, HostSession& s) {
  MachineConfig cfg = *MachineConfig::preset(opt.machine);
  cfg.time = time;
  for (const auto& [k, v] : opt.settings)
    if (std::string e = cfg.set(k, v); !e.empty()) return e;
  if (!opt.script_path.empty()) {
    bool ok = false;
    s.script = read_file(opt.script_path, ok);
    if (!ok) return "cannot read the script " + opt.script_path;
    if (s.script.empty()) s.script = "\n";  // an empty script is still a script
  }
  // Building the machine loads its fonts; a missing font folder is a host problem, said
  // in one line like the others.
  try {
    s.machine = std::make_unique<Machine>(cfg);
  } catch (const HostStop& stop) {
    return stop.message.empty() ? "cannot build the machine" : stop.message;
  }
  return {};
}

// The folder that is C: when no --drive names it.
std::string c_folder(const HostOptions& opt, std::error_code& ec) {
  std::string c_dir = std::filesystem::current_path(ec).string();
  // A batch file outside the current folder runs with its own folder as C:, as a DOS user
  // would have run it from there, so that its relative lines find their pictures. One
  // inside it keeps C: (its C:\ lines, as tam saves them, name the same files) and runs
  // from its own folder as DOS's current directory (see make_runs).
  std::error_code fec;
  if (!ec && !opt.batch_path.empty() && std::filesystem::is_regular_file(opt.batch_path, fec)) {
    std::error_code bec;
    const std::filesystem::path p = std::filesystem::canonical(opt.batch_path, bec);
    const std::filesystem::path here = std::filesystem::canonical(c_dir, bec);
    if (!bec && !within_folder(here, p.parent_path())) c_dir = p.parent_path().string();
  }
  return c_dir;
}

std::string mount_drives(const HostOptions& opt, Dos& dos) {
  bool c_mounted = false;
  for (const auto& d : opt.drives) {
    MountOptions mo;
    mo.read_only = d.read_only;
    if (!dos.mount(d.letter, d.dir, mo).ok())
      return std::string("cannot mount ") + d.dir + " as drive " + d.letter + ": " +
             mount_problem(d.dir);
    c_mounted |= d.letter == 'C';
  }
  if (c_mounted) return {};
  std::error_code ec;
  const std::string c_dir = c_folder(opt, ec);
  if (ec || !dos.mount('C', c_dir).ok()) return "cannot mount the folder " + c_dir + " as drive C:";
  return {};
}

void install_programs(const AppSpec& spec, HostSession& s) {
  s.program_path = "C:\\" + program_file_name(spec.dos_program_name);
  s.machine->dos.install_program(s.program_path, spec.factory);
  for (const auto& [name, factory] : spec.other_programs)
    s.machine->dos.install_program("C:\\" + program_file_name(name), factory);
}

// The batch file's DOS path; when given by host path, its folder becomes the current drive
// and directory while it runs.
std::string find_batch(const HostOptions& opt, HostSession& s) {
  Dos& dos = s.machine->dos;
  s.subject = std::filesystem::path(opt.batch_path).filename().string();
  const bool host = Dos::is_host_path(opt.batch_path);
  s.batch = host ? dos.dos_path_for_host(opt.batch_path) : opt.batch_path;
  if (s.batch.empty()) return "cannot reach the batch file " + opt.batch_path;
  if (!host) return {};
  const size_t cut = s.batch.rfind('\\');
  dos.select_drive(static_cast<uint8_t>(dosname::to_upper(s.batch[0]) - 'A'));
  if (cut != std::string::npos && cut > 2 && !dos.change_directory(s.batch.substr(0, cut)).ok())
    return "cannot make the batch file's folder the current directory: " + s.batch.substr(0, cut);
  return {};
}

std::string make_runs(const AppSpec& spec, const HostOptions& opt, HostSession& s) {
  if (!spec.takes_dos_command_line) {
    // The program reads no command tail: what follows the host options is not looked at.
    s.tails = {std::string()};
    return {};
  }
  if (!opt.batch_path.empty()) return find_batch(opt, s);
  s.subject = one_line(join_words(opt.dos_words));
  return dos_tails(s.machine->dos, opt.dos_words, s.tails);
}

}  // namespace

std::string prepare_session(const AppSpec& spec, const HostOptions& opt, TimeMode time,
                            HostSession& session) {
  if (std::string e = build_machine(opt, time, session); !e.empty()) return e;
  if (std::string e = mount_drives(opt, session.machine->dos); !e.empty()) return e;
  install_programs(spec, session);
  return make_runs(spec, opt, session);
}

}  // namespace pc
