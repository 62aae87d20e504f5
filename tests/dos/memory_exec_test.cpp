// The memory a program gets at load, EXEC of programs by path, and the registers a
// critical-error handler sees for the call that failed.
#include "tests/dos/dos_fixture.h"

namespace dostest {
namespace {

using pc::CriticalAnswer;
using pc::CriticalError;

constexpr uint16_t kFree = 0x6000;  // the profile's free memory after a program's image

pc::MachineConfig machine_config() {
  pc::MachineConfig cfg;
  cfg.free_paragraphs = kFree;
  cfg.floppies[0].present = true;  // and empty: every access is "not ready"
  return cfg;
}

class DosLoad : public DosTest {
 protected:
  DosLoad() : DosTest(machine_config()) {}
  void install(const std::string& path, std::function<void(pc::Process&)> f, uint16_t heap = 0) {
    m.dos.install_program(path, program(std::move(f), heap));
  }
  uint16_t block_end(const pc::Process& p) { return m.mem.read16(p.psp_segment, 0x02); }
  // Size of the block at a segment, from its memory control block.
  uint16_t mcb_size(uint16_t segment) { return m.mem.read16(static_cast<uint16_t>(segment - 1), 3); }
};

TEST_F(DosLoad, AProgramThatKeepsMemoryMustShrinkBeforeEachExec) {
  int child_runs = 0;
  uint16_t child_free = 0;
  install("C:\\CHILD.EXE", [&](pc::Process& p) {
    ++child_runs;
    child_free = p.machine.dos.allocate(0xFFFF).largest;
  });
  install("C:\\SHELL.EXE", [&](pc::Process& p) {
    auto& dos = p.machine.dos;
    // All of memory is in the program's block: nothing is left to allocate or run.
    EXPECT_EQ(dos.allocate(0xFFFF).largest, 0);
    EXPECT_EQ(mcb_size(p.psp_segment), 0x400 + 1 + kFree);
    EXPECT_EQ(block_end(p), p.psp_segment + mcb_size(p.psp_segment));
    EXPECT_EQ(dos.exec("C:\\CHILD.EXE", "").ax, 8);
    EXPECT_EQ(child_runs, 0);
    // Shrunk to the end of its stack, the program leaves the rest to the child.
    ASSERT_EQ(p.stack_segment * 16 + p.stack_top, (p.psp_segment + p.image_paragraphs) * 16);
    EXPECT_FALSE(dos.resize(p.psp_segment, p.image_paragraphs).carry);
    const uint16_t free_now = dos.allocate(0xFFFF).largest;
    EXPECT_EQ(free_now, kFree);
    EXPECT_TRUE(dos.exec("C:\\CHILD.EXE", "").ok());
    EXPECT_EQ(child_runs, 1);
    // The child's start-up gave back what lay beyond its image and its environment.
    EXPECT_EQ(child_free, free_now - 0x10 - 1 - 0x400 - 1);
    EXPECT_EQ(dos.allocate(0xFFFF).largest, free_now);  // and it all came back
  }, pc::kKeepAllMemory);
  m.dos.run("C:\\SHELL.EXE", "");
  // A program whose start-up gives memory back finds the profile's free memory at once; one
  // that keeps a heap finds what lies behind it, and the rest once it shrinks.
  struct Case {
    uint16_t heap;
    uint16_t free_at_start;
  } cases[] = {{0, kFree}, {0x1000, kFree - 0x1000}, {0x7000, 0}};
  for (const auto& t : cases) {
    uint16_t found = 0xFFFF, after_shrink = 0;
    install("C:\\HEAP.EXE", [&](pc::Process& p) {
      found = p.machine.dos.allocate(0xFFFF).largest;
      p.machine.dos.resize(p.psp_segment, p.image_paragraphs);
      after_shrink = p.machine.dos.allocate(0xFFFF).largest;
    }, t.heap);
    m.dos.run("C:\\HEAP.EXE", "");
    EXPECT_EQ(found, t.free_at_start) << "heap " << t.heap;
    EXPECT_EQ(after_shrink, kFree) << "heap " << t.heap;
  }
}

TEST_F(DosLoad, AChildThatKeepsAllMemoryGetsAllThatIsLeft) {
  uint16_t child_free = 0xFFFF, child_block = 0, parent_free = 0;
  install("C:\\GREEDY.EXE", [&](pc::Process& p) {
    child_free = p.machine.dos.allocate(0xFFFF).largest;
    child_block = mcb_size(p.psp_segment);
  }, pc::kKeepAllMemory);
  install("C:\\PARENT.EXE", [&](pc::Process& p) {
    parent_free = p.machine.dos.allocate(0xFFFF).largest;
    EXPECT_TRUE(p.machine.dos.exec("C:\\GREEDY.EXE", "").ok());
  });
  m.dos.run("C:\\PARENT.EXE", "");
  EXPECT_EQ(child_free, 0);
  EXPECT_EQ(child_block, parent_free - 0x10 - 1);  // all but its environment
}

TEST_F(DosLoad, ExecFindsAProgramOnlyWhereItIsInstalled) {
  fs::create_directories(c / "sub");
  write_file(c / "sub/notes.txt", "n");
  int runs = 0;
  install("C:\\VIEW.EXE", [&](pc::Process&) { ++runs; });
  struct Case {
    const char* path;
    uint16_t error;  // 0: runs
  } cases[] = {
      {"C:\\VIEW.EXE", 0},  {"\\view.exe", 0},       {"VIEW.EXE", 0},
      {"X:\\VIEW.EXE", 2},  {"C:\\SUB\\VIEW.EXE", 2}, {"C:\\NODIR\\VIEW.EXE", 2},
      {"C:\\VIEW", 2},      {"SUB\\NOTES.TXT", 0x0B}, {"SUB", 2},
  };
  install("C:\\RUNNER.EXE", [&](pc::Process& p) {
    for (const auto& t : cases) {
      runs = 0;
      auto r = p.machine.dos.exec(t.path, "");
      EXPECT_EQ(r.carry ? r.ax : 0, t.error) << t.path;
      EXPECT_EQ(runs, t.error ? 0 : 1) << t.path;
    }
  });
  m.dos.run("C:\\RUNNER.EXE", "");
  // From the host side too: a path names one place.
  out.clear();
  EXPECT_EQ(m.dos.run("C:\\SUB\\VIEW", ""), 1);
  EXPECT_EQ(m.dos.run("X:\\VIEW", ""), 1);
  EXPECT_EQ(out, "Bad command or file name\r\nBad command or file name\r\n");
}

// The handler sees the failed call's registers, and segments that are the calling
// process's own: code after its PSP, data and stack in its data segment, and DS:DX at the
// name it passed.
TEST_F(DosLoad, CriticalErrorRegistersAreTheFailedCallsInTheCallersImage) {
  std::vector<CriticalError> seen;
  auto handler = pc::InterruptVector{0, [&](const CriticalError& e) {
                                       seen.push_back(e);
                                       return CriticalAnswer::Fail;
                                     }};
  auto string_at = [&](uint16_t seg, uint16_t off) {
    std::string t;
    for (uint8_t ch; (ch = m.mem.read8(seg, off)) != 0; ++off) t.push_back(static_cast<char>(ch));
    return t;
  };
  auto check_image = [&](const pc::Process& p, const pc::Registers& r) {
    EXPECT_EQ(r.cs, p.psp_segment + 0x10);
    EXPECT_EQ(r.cs, p.code_segment);
    EXPECT_EQ(r.ds, p.data_segment);
    EXPECT_EQ(r.ss, p.stack_segment);
    EXPECT_GT(p.data_segment, p.code_segment);
    EXPECT_LT(r.sp, p.stack_top);  // below the top of the stack, inside the image
    EXPECT_GT(r.sp, p.stack_top - 0x200);
    EXPECT_LT(r.ip, 0x0800);
    EXPECT_EQ(r.flags & 0x0200, 0x0200);  // interrupts were on
  };
  std::vector<uint16_t> psps;
  install("C:\\CHILD.EXE", [&](pc::Process& p) {
    psps.push_back(p.psp_segment);
    p.machine.dos.set_vector(0x24, handler);
    EXPECT_EQ(p.machine.dos.create("A:\\NEW.PAL", 0x01).ax, 0x53);
    ASSERT_EQ(seen.size(), 3u);
    const pc::Registers& r = seen[2].interrupted;
    EXPECT_EQ(r.ax, 0x3C00);
    EXPECT_EQ(r.cx, 0x0001);  // the attributes asked for
    EXPECT_EQ(string_at(r.ds, r.dx), "A:\\NEW.PAL");
    check_image(p, r);
  });
  install("C:\\PARENT.EXE", [&](pc::Process& p) {
    auto& dos = p.machine.dos;
    psps.push_back(p.psp_segment);
    dos.set_vector(0x24, handler);
    EXPECT_EQ(dos.open("A:\\PIC.GIF", 0x02).ax, 0x53);
    ASSERT_EQ(seen.size(), 1u);
    const pc::Registers& open = seen[0].interrupted;
    EXPECT_EQ(open.ax, 0x3D02);
    EXPECT_EQ(string_at(open.ds, open.dx), "A:\\PIC.GIF");
    check_image(p, open);
    // A read from a file whose disk went: the handle and the count.
    auto h = dos.create("C:\\F.TXT", 0);
    ASSERT_TRUE(h.ok());
    fs::remove_all(c.path());  // the mount's folder is gone: general failure
    std::array<uint8_t, 77> buf{};
    EXPECT_EQ(dos.read(h.ax, buf).ax, 0x53);
    ASSERT_EQ(seen.size(), 2u);
    const pc::Registers& read = seen[1].interrupted;
    EXPECT_EQ(read.ax, 0x3F00);
    EXPECT_EQ(read.bx, h.ax);
    EXPECT_EQ(read.cx, 77);
    check_image(p, read);
    fs::create_directories(c.path());
    EXPECT_TRUE(dos.exec("C:\\CHILD.EXE", "").ok());
    // A rename: both names, the second at ES:DI.
    EXPECT_EQ(dos.rename("A:\\OLD.GIF", "A:\\NEW.GIF").ax, 0x53);
    ASSERT_EQ(seen.size(), 4u);
    const pc::Registers& ren = seen[3].interrupted;
    EXPECT_EQ(ren.ax, 0x5600);
    EXPECT_EQ(string_at(ren.ds, ren.dx), "A:\\OLD.GIF");
    EXPECT_EQ(string_at(ren.es, ren.di), "A:\\NEW.GIF");
    check_image(p, ren);
  });
  m.dos.run("C:\\PARENT.EXE", "");
  ASSERT_EQ(psps.size(), 2u);
  EXPECT_NE(psps[0], psps[1]);
  EXPECT_EQ(seen[2].interrupted.cs, psps[1] + 0x10);  // the child's own image
}

}  // namespace
}  // namespace dostest
