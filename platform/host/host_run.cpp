#include "platform/host/host_run.h"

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

// The session's programs, run one after another in its machine; exit_code is the last
// one's exit code.
void run_programs(HostSession& s, Frontend& fe, RunOutput& out, int& exit_code) {
  Dos& dos = s.machine->dos;
  if (!s.batch.empty()) {
    exit_code = dos.run_batch(s.batch);
    out.end_of_run();
    return;
  }
  for (const auto& t : s.tails) {
    if (s.tails.size() > 1) fe.set_subject(t);
    exit_code = dos.run(s.program_path, t);
    out.end_of_run();
  }
}

// After the run: the held standard output, then on standard error the programs' lines and
// the frontend's, each under the program's name.
void report(const AppSpec& spec, const RunOutput& out, const Frontend& fe) {
  std::cout << out.held();
  std::cout.flush();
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
    mode.report = display == DisplayChoice::None;
    mode.batch = !session.batch.empty();
    RunOutput out(m, mode);
    // A stop asked for before this run (a test's earlier run) is not this run's.
    clear_stop();
    install_stop_signals();
    try {
      status = fe.run([&] { run_programs(session, fe, out, exit_code); });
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
  std::cerr.flush();
  if (status != 0) return status;
  return exit_code;
}

}  // namespace pc
