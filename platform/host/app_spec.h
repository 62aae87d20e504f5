#pragma once
// What an executable tells the host about its program: names, help, the DOS programs to
// install and which host options it takes.
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/program.h"

namespace pc {

struct AppSpec {
  std::string name;                 // "pixoram"
  std::string version;              // for --version; the host's own when empty
  std::string usage;                // the program-specific part of --help
  std::string dos_program_name;     // "PIXORAM.EXE": installed in the start directory
  ProgramFactory factory;
  std::vector<std::pair<std::string, ProgramFactory>> other_programs;  // e.g. TAM.EXE
  bool batch_option = false;        // accept --batch FILE.BAT
  bool text_program = false;        // tam: prefer the terminal when no display
  bool takes_dos_command_line = true;  // false: the program reads no command tail (tam)
};

}  // namespace pc
