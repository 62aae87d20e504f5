#include "manager/shell/program.h"

#include <memory>

#include "manager/shell/shell.h"
#include "platform/machine.h"

namespace manager {

namespace {
class TamProgram : public pc::Program {
 public:
  void main(pc::Process& p) override {
    auto state = std::make_unique<ManagerState>(p.machine);
    run_manager(*state);
  }
};
}  // namespace

pc::ProgramFactory tam_program() {
  return [] { return std::make_unique<TamProgram>(); };
}

}  // namespace manager
