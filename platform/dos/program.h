#pragma once
// A program that runs in the machine as a DOS process. Its entry gets the process: the
// machine, the PSP (with the command tail at 80h) and the environment. Ending the process
// (INT 21h 4Ch, INT 20h, an INT 24h Terminate) unwinds out of main() by ProcessExit, which
// only the DOS process runner catches; a program must not swallow it (no catch (...)).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pc {

class Machine;

struct ProcessExit {
  uint8_t code = 0;
};

struct Process {
  Machine& machine;
  uint16_t psp_segment = 0;
  // The command tail as DOS passes it: the text after the program name (PSP:81h, up to
  // 126 bytes, without the length byte and the CR).
  std::string command_tail;
  // DOS path the program was started from ("C:\PIXORAM\PIXORAM.EXE").
  std::string program_path;
};

class Program {
 public:
  virtual ~Program() = default;
  virtual void main(Process& process) = 0;
};

// Makes a fresh instance for each run, so a program run twice starts from fresh state.
using ProgramFactory = std::function<std::unique_ptr<Program>()>;

}  // namespace pc
