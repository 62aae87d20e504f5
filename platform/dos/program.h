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
  // Where the program's image lies, as an EXE's loader leaves it: the code right after the
  // PSP, then the data segment, whose top end holds the stack (SS = DS, SP at stack_top).
  uint16_t code_segment = 0;
  uint16_t data_segment = 0;
  uint16_t stack_segment = 0;
  uint16_t stack_top = 0;
  // Paragraphs from the PSP to the end of the stack: what the program keeps when it shrinks
  // its block (4Ah with ES = PSP) to make room for a child.
  uint16_t image_paragraphs = 0;
};

// What a program's start-up code does with its memory. DOS gives an EXE all of the largest
// free block; a C-style start-up gives back what lies beyond the image, so the program can
// allocate (48h) at once; a runtime that keeps its heap there keeps it all, and the program
// must shrink its block (4Ah) before it can allocate or EXEC a child.
enum class StartupMemory : uint8_t { ReleaseRest, KeepAll };

class Program {
 public:
  virtual ~Program() = default;
  virtual void main(Process& process) = 0;
  virtual StartupMemory startup_memory() const { return StartupMemory::ReleaseRest; }
};

// Makes a fresh instance for each run, so a program run twice starts from fresh state.
using ProgramFactory = std::function<std::unique_ptr<Program>()>;

}  // namespace pc
