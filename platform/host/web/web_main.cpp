// The page's entry point: which program runs, on a machine set up for the browser.
//
// The page calls main with the program and its command line:
//   [--c=DIR] pixoram DOS-COMMAND-LINE   the viewer, its command line as a DOS user types it;
//                                        a word --host=PATH names a file of the page's
//                                        storage (a picture just added under a long name)
//                                        and reaches the viewer as its DOS path
//   [--c=DIR] tam                        the batch manager
//   [--c=DIR] batch DOS-PATH             a batch file (pixoram --batch)
// Drive C: is /store/drive-c, the folder the page keeps in the browser's storage (or DIR,
// a published slide show's folder), with TAM.EXE and PIXORAM.EXE in its root; the fonts are
// in /pt/fonts. LPT1 prints into /store/printer/LPT1.TXT, which the page's Files panel
// offers. There are no floppy drives, as on a PC without them.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "manager/shell/program.h"
#include "platform/host/web/web_bridge.h"
#include "platform/host/web/web_frontend.h"
#include "platform/machine.h"
#include "viewer/control/main_flow.h"

namespace {

constexpr const char* kDriveC = "/store/drive-c";
constexpr const char* kFontDir = "/pt/fonts";
constexpr const char* kPrinterFile = "/store/printer/LPT1.TXT";

int run(std::vector<std::string> args, std::string& message) {
  std::string drive_c = kDriveC;
  if (!args.empty() && args[0].rfind("--c=", 0) == 0) {
    drive_c = args[0].substr(4);
    args.erase(args.begin());
  }
  const std::string what = args.empty() ? "pixoram" : args[0];
  if (what != "pixoram" && what != "tam" && what != "batch") {
    message = "unknown program \"" + what + "\" (pixoram, tam or batch)";
    return 2;
  }
  pc::MachineConfig cfg = *pc::MachineConfig::preset("vga-vesa");
  cfg.time = pc::TimeMode::Real;
  cfg.font_dir = kFontDir;
  for (auto& f : cfg.floppies) f.present = false;
  cfg.printers[0].file = kPrinterFile;
  // The room the browser gives the page is the room on C:, so a program that writes more
  // than it can keep meets a full disk while it writes, not a lost file afterwards.
  if (uint32_t kb = pc::web::storage_free_kb()) cfg.drive_free_kb['C' - 'A'] = kb;

  std::unique_ptr<pc::Machine> m;
  try {
    m = std::make_unique<pc::Machine>(cfg);
  } catch (const pc::HostStop& stop) {
    message = stop.message.empty() ? "cannot build the machine" : stop.message;
    return 2;
  }
  if (!m->dos.mount('C', drive_c).ok()) {
    message = "cannot use the browser's drive C:";
    return 2;
  }
  std::string tail;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string word = args[i];
    if (word.rfind("--host=", 0) == 0) {
      word = m->dos.dos_path_for_host(word.substr(7));
      if (word.empty()) {
        message = "cannot reach " + args[i].substr(7) + " from drive C:";
        return 2;
      }
    }
    tail += (tail.empty() ? "" : " ") + word;
  }
  if (what == "batch" && tail.empty()) {
    message = "no batch file named";
    return 2;
  }
  m->dos.install_program("C:\\TAM.EXE", manager::tam_program());
  m->dos.install_program("C:\\PIXORAM.EXE", viewer::pixoram_program());
  m->dos.stdout_sink = [](std::string_view s) { pc::web::output(s.data(), static_cast<int>(s.size())); };

  pc::WebFrontend fe(*m);
  fe.set_subject(what == "tam" ? "" : tail);
  int exit_code = 0;
  const int status = fe.run([&] {
    if (what == "tam") exit_code = m->dos.run("C:\\TAM.EXE", "");
    else if (what == "batch") exit_code = m->dos.run_batch(tail);
    else exit_code = m->dos.run("C:\\PIXORAM.EXE", tail);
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
    code = 2;
  }
  while (!message.empty() && message.back() == '\n') message.pop_back();
  pc::web::ended(code, message.c_str());
  return code;
}
