#include "manager/shell/program.h"

#include <memory>

#include "manager/shell/shell.h"
#include "platform/machine.h"

namespace manager {

namespace {
// What the manager's start-up keeps behind its image: room for its data (the batch store
// of 500 records, both boxes' rows, the saved screens), about 80 KB. The rest goes back to
// DOS, so the start-up memory probe sees what the viewer will have.
constexpr uint16_t kHeapParagraphs = 0x1400;

class TamProgram : public pc::Program {
 public:
  void main(pc::Process& p) override {
    auto state = std::make_unique<ManagerState>(p.machine);
    state->start.psp_segment = p.psp_segment;
    state->start.image_paragraphs = p.image_paragraphs;
    run_manager(*state);
  }
  uint16_t startup_heap_paragraphs() const override { return kHeapParagraphs; }
};
}  // namespace

pc::ProgramFactory tam_program() {
  return [] { return std::make_unique<TamProgram>(); };
}

}  // namespace manager
