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

// Heap size meaning "all the memory DOS gave".
inline constexpr uint16_t kKeepAllMemory = 0xFFFF;

class Program {
 public:
  virtual ~Program() = default;
  virtual void main(Process& process) = 0;
  // What the program's start-up code keeps of the memory DOS gives it at load (all of the
  // largest free block, as for an EXE): its image and a heap of this many paragraphs behind
  // the stack, as much of it as there is; the rest goes back to DOS. 0 (the default) keeps
  // the image only, so the program can allocate (48h) at once; kKeepAllMemory keeps it all.
  // Memory kept is the program's own block: to make room for a child it shrinks the block
  // (4Ah, ES = PSP) to Process::image_paragraphs, the end of its stack.
  virtual uint16_t startup_heap_paragraphs() const { return 0; }
};

// Makes a fresh instance for each run, so a program run twice starts from fresh state.
using ProgramFactory = std::function<std::unique_ptr<Program>()>;

}  // namespace pc
