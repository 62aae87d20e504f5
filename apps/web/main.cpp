// The web page's entry point (built by platform/host/web/CMakeLists.txt, not natively):
// which program runs, on a machine set up for the browser.
//
// The page calls main with the program's name and then its host command line, as on Linux:
//   pixoram [HOST OPTIONS] [DOS COMMAND LINE]   a word that names a file of the page's
//                                               storage (a picture just added under its
//                                               long name) reaches the viewer as its DOS path
//   pixoram [HOST OPTIONS] --batch DOS-PATH     a batch file
//   tam [HOST OPTIONS]
// The page splits the command line its box holds into words at blanks, as a DOS command
// line is split.
//
// The browser's machine: drive C: is /store/drive-c, the folder the page keeps in the
// browser's storage (a --drive C=DIR given first, for a published slide show, replaces it),
// with TAM.EXE and PIXORAM.EXE in its root; the fonts are in /pt/fonts; LPT1 prints into
// /store/printer/LPT1.TXT, which the page's Files panel offers; there are no floppy drives,
// as on a PC without them; and C: has the room the browser's storage allows the page, so a
// program that writes more than can be kept meets a full disk while it writes.
#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "manager/shell/program.h"
#include "platform/host/app_spec.h"
#include "platform/host/host_options.h"
#include "platform/host/host_session.h"
#include "platform/host/web/web_bridge.h"
#include "platform/host/web/web_frontend.h"
#include "viewer/control/main_flow.h"

namespace {

constexpr const char* kDriveC = "/store/drive-c";
constexpr int kHostProblem = 2;  // as on Linux: a problem on the host side

pc::AppSpec app_spec(const std::string& name) {
  pc::AppSpec spec;
  spec.name = name;
  if (name == "tam") {
    spec.dos_program_name = "TAM.EXE";
    spec.factory = manager::tam_program();
    spec.other_programs = {{"PIXORAM.EXE", viewer::pixoram_program()}};
    spec.text_program = true;
    spec.takes_dos_command_line = false;
  } else {
    spec.dos_program_name = "PIXORAM.EXE";
    spec.factory = viewer::pixoram_program();
    spec.other_programs = {{"TAM.EXE", manager::tam_program()}};
    spec.batch_option = true;
  }
  return spec;
}

int run(const std::vector<std::string>& args, std::string& message) {
  const std::string what = args.empty() ? "pixoram" : args[0];
  if (what != "pixoram" && what != "tam") {
    message = "unknown program \"" + what + "\" (pixoram or tam)";
    return kHostProblem;
  }
  const pc::AppSpec spec = app_spec(what);
  const std::vector<std::string> given(args.begin() + (args.empty() ? 0 : 1), args.end());

  // The browser's machine first; what the page's user gave may change it.
  std::vector<std::string> words = {"--set", "font_dir=/pt/fonts",       "--set", "floppy.a=absent",
                                    "--set", "floppy.b=absent",          "--set",
                                    "lpt1=file:/store/printer/LPT1.TXT"};
  const bool own_c = given.size() >= 2 && given[0] == "--drive" && given[1].rfind("C=", 0) == 0;
  if (!own_c) {
    words.insert(words.end(), {"--drive", std::string("C=") + kDriveC});
    // (DOS's free-space call counts up to 2 GB: more room than that is reported as that.)
    if (uint32_t kb = pc::web::storage_free_kb())
      words.insert(words.end(), {"--set", "drive.C.free_kb=" + std::to_string(std::min<uint32_t>(kb, 0x1FFFFF))});
  }
  words.insert(words.end(), given.begin(), given.end());

  pc::HostOptions opt;
  if (std::string e = pc::parse_host_options(words, spec, opt); !e.empty()) {
    message = e;
    return kHostProblem;
  }
  if (opt.help || opt.version) {
    message = opt.help ? pc::host_help_text(spec) : pc::host_version_text(spec);
    return 0;
  }
  // The page is the display: the headless runs' options have nothing to do here.
  if (!opt.script_path.empty() || !opt.screenshot_path.empty() || !opt.tones_path.empty() ||
      !opt.record_path.empty() || opt.display != pc::DisplayChoice::Default) {
    message = "--display, --script, --screenshot, --tones and --record are for the Linux programs; "
              "the page is the display here (its Screenshot button saves the screen)";
    return kHostProblem;
  }
  pc::HostSession session;
  if (std::string e = pc::prepare_session(spec, opt, pc::TimeMode::Real, session); !e.empty()) {
    message = e;
    return kHostProblem;
  }
  pc::Machine& m = *session.machine;
  m.dos.stdout_sink = [](std::string_view s) { pc::web::output(s.data(), static_cast<int>(s.size())); };

  pc::WebFrontend fe(m);
  fe.set_subject(session.subject);
  int exit_code = 0;
  const int status = fe.run([&] {
    if (!session.batch.empty()) {
      exit_code = m.dos.run_batch(session.batch);
      return;
    }
    for (const auto& t : session.tails) {
      if (session.tails.size() > 1) fe.set_subject(t);
      exit_code = m.dos.run(session.program_path, t);
    }
  });
  message = fe.stderr_text();
  return status != 0 ? status : exit_code;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string message;
  int code = 0;
  try {
    code = run(args, message);
  } catch (const std::exception& e) {
    message = std::string("internal error: ") + e.what();
    code = kHostProblem;
  }
  while (!message.empty() && message.back() == '\n') message.pop_back();
  pc::web::ended(code, message.c_str());
  return code;
}
