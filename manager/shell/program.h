#pragma once
// TAM.EXE as a program of the machine.
#include "platform/dos/program.h"

namespace manager {

// A fresh manager for each run.
pc::ProgramFactory tam_program();

}  // namespace manager
