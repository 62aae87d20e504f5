#include "platform/host/host_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "platform/host/file_write.h"
#include "platform/host/program_output.h"
#include "platform/host/record/recorder.h"
#include "platform/host/screen_files.h"

namespace pc {

namespace {

// Status of a list of files ended by Ctrl-C, as the shell's for a command ended by SIGINT.
constexpr int kEndedByCtrlC = 128 + SIGINT;

// Takes a Ctrl-C or Ctrl-Break out of the keyboard buffer, with the keys before it; true
// when there was one. The viewer leaves one there when it ends on it, for a batch file's
// "Terminate batch job"; a list of files from the shell stops on it the same way.
bool take_ctrl_c(Keyboard& kb) {
  std::vector<uint16_t> keys;
  while (!kb.empty()) keys.push_back(kb.pop());
  auto at = std::find_if(keys.begin(), keys.end(),
                         [](uint16_t k) { return (k & 0xFF) == 0x03 || k == 0x0000; });
  if (at == keys.end()) {
    for (uint16_t k : keys) kb.push(k);
    return false;
  }
  for (auto k = at + 1; k != keys.end(); ++k) kb.push(*k);
  return true;
}

// The session's programs, run one after another in its machine; exit_code is the last
// one's exit code, or kEndedByCtrlC when a Ctrl-C ended a list of files (a line says so).
void run_programs(HostSession& s, Frontend& fe, RunOutput& out, int& exit_code,
                  std::string& ended) {
  Dos& dos = s.machine->dos;
  if (!s.batch.empty()) {
    exit_code = dos.run_batch(s.batch);
    out.end_of_run();
    return;
  }
  for (size_t i = 0; i < s.tails.size(); ++i) {
    const std::string& t = s.tails[i];
    if (s.tails.size() > 1) fe.set_subject(t);
    exit_code = dos.run(s.program_path, t);
    out.end_of_run();
    if (s.tails.size() > 1 && take_ctrl_c(s.machine->hw.keyboard)) {
      exit_code = kEndedByCtrlC;
      ended = "Ctrl-C ended the list of " + std::to_string(s.tails.size()) + " files after " +
              std::to_string(i + 1);
      return;
    }
  }
}

// Whether two of the process's descriptors lead to one file (a terminal, a log): the host
// says so by device and inode.
bool same_file(int a, int b) {
  struct stat sa {}, sb {};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// After the run: the held standard output, then on standard error the programs' lines and
// the frontend's, each under the program's name. The programs' lines are said on standard
// error for a reader of that alone (a log, a script's capture): where standard output and
// error are one file, the lines are there once already.
void report(const AppSpec& spec, const RunOutput& out, const Frontend& fe) {
  std::cout << out.held();
  std::cout.flush();
  if (!same_file(1, 2))
    for (const auto& line : out.printed()) std::cerr << spec.name << ": " << line << "\n";
  std::istringstream lines(fe.stderr_text());
  for (std::string line; std::getline(lines, line);) std::cerr << spec.name << ": " << line << "\n";
}

}  // namespace

int host_problem(const AppSpec& spec, const std::string& line) {
  std::cerr << spec.name << ": " << line << std::endl;
  return kHostProblem;
}

int run_session(const AppSpec& spec, const HostOptions& opt, DisplayChoice display,
                HostSession& session, Frontend& fe) {
  fe.set_subject(session.subject);
  if (std::string error = fe.open(); !error.empty()) return host_problem(spec, error);
  Machine& m = *session.machine;
  int exit_code = 0, status = 0;
  std::string ended;  // why a list of files ended early
  // A stop asked for before this run (a test's earlier run) is not this run's. The signals
  // are caught from here on, before the recording's temporary file is made: a SIGTERM that
  // came between the two would otherwise end the process and leave the temporary behind.
  clear_stop();
  install_stop_signals();
  std::unique_ptr<Recorder> recorder;
  if (!opt.record_path.empty()) {
    std::string error;
    recorder = Recorder::open(m.hw, opt.record_path, error);
    if (!recorder) return host_problem(spec, error);
    if (error = recorder->start(); !error.empty()) return host_problem(spec, error);
  }
  {
    RunOutput::Mode mode;
    mode.hold = display == DisplayChoice::Terminal;
    mode.screen_program = spec.text_program;
    mode.report = display == DisplayChoice::None;
    mode.batch = !session.batch.empty();
    RunOutput out(m, mode);
    // The viewer reads the picture it shows, and nothing else: the file it opened names
    // what is on the screen, by its host name (a long name that DOS shows as an alias).
    // A program that reads other files too (tam) names the entry its cursor is on itself.
    struct OpenedTitle {
      Dos& dos;
      ~OpenedTitle() {
        dos.opened_sink = nullptr;
        dos.subject_sink = nullptr;
      }
    } opened_title{m.dos};
    if (!spec.text_program)
      m.dos.opened_sink = [&fe](const std::string& host_path) {
        fe.set_subject(std::filesystem::path(host_path).filename().string());
      };
    m.dos.subject_sink = [&fe](const std::string& host_name) { fe.set_subject(host_name); };
    try {
      status = fe.run([&] { run_programs(session, fe, out, exit_code, ended); });
    } catch (const std::exception& e) {
      return host_problem(spec, std::string("internal error: ") + e.what());
    }
    out.end_of_run();
    report(spec, out, fe);
  }
  if (!opt.tones_path.empty() && !write_file_whole(opt.tones_path, tone_log(m.hw.pit.tones())))
    return host_problem(spec, "cannot write the tone log " + opt.tones_path);
  if (recorder) {
    // A run ended by a signal leaves no recording; any other end is recorded to its end.
    const int sig = stop_signal();
    if (sig && status == 128 + sig) {
      recorder->abandon();
    } else {
      if (std::string error = recorder->finish(); !error.empty()) return host_problem(spec, error);
      if (std::string note = recorder->note(); !note.empty())
        std::cerr << spec.name << ": " << opt.record_path << ": " << note << "\n";
    }
  }
  if (int sig = stop_signal(); sig && status == 128 + sig)
    std::cerr << spec.name << ": ended by signal " << sig << "\n";
  else if (status == 0 && !ended.empty())
    std::cerr << spec.name << ": " << ended << "\n";
  std::cerr.flush();
  if (status != 0) return status;
  return exit_code;
}

}  // namespace pc
