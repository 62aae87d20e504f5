// Memory, the list of lists, critical errors, processes and batch files.
#include <array>

#include "tests/dos/dos_fixture.h"

namespace dostest {
namespace {

using pc::CriticalAnswer;
using pc::CriticalError;

// The drive exists in either case; disk_in only says whether a disk is in it at the start. The
// 0x6000 free paragraphs, 384 KB, are the figure MemoryProbeAndResize counts from.
pc::MachineConfig with_floppy(bool disk_in, const std::string& dir) {
  pc::MachineConfig cfg;
  cfg.floppies[0].present = true;
  cfg.floppies[0].disk_in = disk_in;
  cfg.floppies[0].host_dir = dir;
  cfg.free_paragraphs = 0x6000;
  return cfg;
}

// Starts with an empty drive A:, so a test that needs the disk inserts it itself, in its body or
// from a critical-error handler. The constructor writes disk.txt afresh each time, because
// WriteProtectTabMovedThenRetry changes it.
class DosMachine : public DosTest {
 protected:
  DosMachine() : DosTest(with_floppy(false, disk.path())) {
    write_file(disk / "disk.txt", "on the disk");
  }
  // Static because its path goes to the base class constructor, which runs before any ordinary
  // member of this class exists.
  static TempDir disk;
  void install(const std::string& path, std::function<void(pc::Process&)> f) {
    m.dos.install_program(path, program(std::move(f)));
  }
  // Each key is a word with the scan code in the high byte and the character in the low one. Keys
  // must be queued before the call that reads them, as nothing else types during a test.
  void type(std::initializer_list<uint16_t> keys) {
    for (uint16_t k : keys) m.hw.keyboard.push(k);
  }
};
TempDir DosMachine::disk;

TEST_F(DosMachine, MemoryProbeAndResize) {
  // No block can have 0xFFFF paragraphs, so the request is bound to fail with error 8 and serves
  // to ask for the largest free block.
  auto probe = m.dos.allocate(0xFFFF);
  EXPECT_TRUE(probe.carry);
  EXPECT_EQ(probe.ax, 8);
  EXPECT_EQ(probe.largest, 0x6000);  // the profile's free memory
  auto a = m.dos.allocate(0x1000);
  ASSERT_FALSE(a.carry);
  // The extra paragraph is the control block in front of the new memory: 0x1000 + 1 are gone.
  EXPECT_EQ(m.dos.allocate(0xFFFF).largest, 0x6000 - 0x1001);
  // Growing past what follows fails and tells the most the block can have.
  auto grow = m.dos.resize(a.ax, 0x7000);
  EXPECT_TRUE(grow.carry);
  // The block's own 0x1000 paragraphs, the 0x4FFF free ones behind it and the control block
  // between them, which merging would free, add up to 0x6000.
  EXPECT_EQ(grow.largest, 0x6000);
  EXPECT_FALSE(m.dos.resize(a.ax, 0x0100).carry);
  EXPECT_EQ(m.dos.allocate(0xFFFF).largest, 0x6000 - 0x0101);
  // No block starts at this segment, so the call fails with error 9 before size matters.
  EXPECT_EQ(m.dos.resize(0x1234, 1).ax, 9);
}

TEST_F(DosMachine, ListOfListsWalkFindsTheDrives) {
  ASSERT_TRUE(m.dos.mount('E', c.path()).ok());
  ASSERT_TRUE(m.dos.change_directory("E:\\").ok());
  const uint32_t lol = m.dos.list_of_lists();
  // A far pointer is stored offset first, so the segment is the word at 0x18 and the offset the
  // one at 0x16.
  const uint32_t table = pc::linear(m.mem.read16(lol + 0x18), m.mem.read16(lol + 0x16));
  auto starts_path = [&](uint32_t at) {
    const uint8_t l = m.mem.read8(at);
    return l >= 'A' && l <= 'Z' && m.mem.read8(at + 1) == ':' && m.mem.read8(at + 2) == '\\';
  };
  // The walk as the file boxes make it: entry length from two path starts, listed by flag.
  uint32_t second = table + 1;
  while (!starts_path(second)) ++second;
  // The distance between two neighbouring path starts is the entry size. A wrong layout would make
  // every later step of the walk land inside an entry.
  const uint32_t length = second - table;
  EXPECT_EQ(length, 0x58u);
  std::string listed;
  for (uint32_t at = table; starts_path(at); at += length) {
    const char letter = static_cast<char>(m.mem.read8(at));
    const uint8_t flags = m.mem.read8(at + 0x44);
    // The byte at 0x44 is the high half of the entry's attribute word: 0x40 marks a physical
    // drive, 0x80 a network one. The letter test leaves out the floppy drives.
    if (letter > 'B' && (flags == 0x40 || flags == 0x80)) listed += letter;
  }
  // D: is not mounted but its entry must still begin with a path, or the walk would stop there and
  // never reach E:.
  EXPECT_EQ(listed, "CE");
}

TEST_F(DosMachine, EmptyFloppyAsksTheHandlerAndRetrySucceeds) {
  std::vector<CriticalError> seen;
  uint16_t ext_in_handler = 0;
  install("C:\\T.EXE", [&](pc::Process& p) {
    auto& dos = p.machine.dos;
    // The handler removes the cause before it answers Retry, so the open is tried again and
    // succeeds inside the same call. The program sees no error, and the handler runs just once.
    dos.set_vector(0x24, {0x12340000, [&](const CriticalError& e) {
                            seen.push_back(e);
                            ext_in_handler = dos.extended_error().code;
                            p.machine.hw.floppy.insert(0, disk.path());  // the user puts the disk in
                            return CriticalAnswer::Retry;
                          }});
    auto h = dos.open("A:\\DISK.TXT", 0);
    ASSERT_TRUE(h.ok());
    std::array<uint8_t, 32> buf{};
    EXPECT_EQ(dos.read(h.ax, buf).ax, 11);
    dos.exit(0);
  });
  m.dos.run("C:\\T.EXE", "");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].di & 0xFF, 2);     // drive not ready
  EXPECT_EQ(seen[0].al, 0);            // A:
  EXPECT_EQ(seen[0].ah & 0x80, 0);     // a disk error
  EXPECT_EQ(seen[0].ah & 0x18, 0x18);  // fail and retry allowed
  EXPECT_EQ(seen[0].interrupted.ax >> 8, 0x3D);
  // The extended error is the critical code plus 0x13: 2 + 0x13 = 0x15. It is already set while
  // the handler runs.
  EXPECT_EQ(ext_in_handler, 0x15);
  // The handler went with the program.
  EXPECT_FALSE(m.dos.get_vector(0x24).handler);
}

TEST_F(DosMachine, WriteProtectedMediaWithEachAnswer) {
  TempDir ro;
  ASSERT_TRUE(m.dos.mount('R', ro.path(), {.read_only = true}).ok());
  write_file(ro / "old.txt", "keep");
  struct Case {
    CriticalAnswer answer;
    uint16_t create_error;  // 0: the create succeeded
    uint8_t exit_code;
    // The high byte tells how the program ended, 0 for a normal exit and 2 for a critical error;
    // the low byte is the exit code.
    uint16_t return_code;
  } cases[] = {
      {CriticalAnswer::Fail, 0x53, 7, 0x0007},
      {CriticalAnswer::Terminate, 0xFFFF, 0, 0x0200},  // never gets back from the call
      {CriticalAnswer::Ignore, 0x53, 7, 0x0007},       // not offered: taken as Fail
  };
  for (const auto& t : cases) {
    std::vector<CriticalError> seen;
    // 0xFFFF stands for a create that never returned. Under Terminate the program ends inside that
    // call, so neither the assignment nor exit(7) is reached.
    uint16_t got = 0xFFFF, ext_after = 0;
    install("C:\\W.EXE", [&](pc::Process& p) {
      auto& dos = p.machine.dos;
      dos.set_vector(0x24, {0, [&](const CriticalError& e) {
                              seen.push_back(e);
                              return t.answer;
                            }});
      got = dos.create("R:\\NEW.TXT", 0).ax;
      ext_after = dos.extended_error().code;
      dos.exit(7);
    });
    EXPECT_EQ(m.dos.run("C:\\W.EXE", ""), t.exit_code);
    EXPECT_EQ(m.dos.last_return_code(), t.return_code);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].di & 0xFF, 0);  // write protect
    EXPECT_EQ(seen[0].ah & 0x01, 1);  // a write
    EXPECT_EQ(seen[0].al, 'R' - 'A');
    EXPECT_EQ(got, t.create_error);
    // Only a create that returned has stored an extended error; under Terminate ext_after keeps
    // its initial 0.
    if (t.create_error == 0x53) {
      EXPECT_EQ(ext_after, 0x53);
    }
  }
  EXPECT_FALSE(fs::exists(ro / "new.txt"));
  // Reading the protected drive is fine; writing an opened file raises it too.
  auto h = m.dos.open("R:\\OLD.TXT", 2);
  ASSERT_TRUE(h.ok());
  // The handlers belonged to W.EXE and went with it, so here the write fails without a question.
  EXPECT_EQ(m.dos.write(h.ax, {reinterpret_cast<const uint8_t*>("x"), 1}).ax, 0x53);  // no handler
  EXPECT_EQ(read_file(ro / "old.txt"), "keep");
}

TEST_F(DosMachine, WriteProtectTabMovedThenRetry) {
  // The last argument puts the disk in write-protected. Opening for reading and writing still
  // works; the write is what calls the handler.
  m.hw.floppy.insert(0, disk.path(), true);
  int calls = 0;
  m.dos.set_vector(0x24, {0, [&](const CriticalError&) {
                            ++calls;
                            m.hw.floppy.set_write_protected(0, false);
                            return CriticalAnswer::Retry;
                          }});
  auto h = m.dos.open("A:\\DISK.TXT", 2);
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(m.dos.write(h.ax, {reinterpret_cast<const uint8_t*>("ON"), 2}).ax, 2);
  m.dos.close(h.ax);
  EXPECT_EQ(calls, 1);
  // Two bytes replace the first two and the rest stays, so neither the open nor the retried write
  // truncates the file.
  EXPECT_EQ(read_file(disk / "disk.txt"), "ON the disk");
}

TEST_F(DosMachine, ExecRunsAChildThatReadsItsTailAndWritesAFile) {
  std::string child_tail;
  uint16_t parent_psp = 0, child_parent = 0;
  install("C:\\CHILD.EXE", [&](pc::Process& p) {
    auto& mem = p.machine.mem;
    // The byte at 0x80 counts the tail without its closing carriage return, which therefore sits
    // at 0x81 + n.
    const uint8_t n = mem.read8(p.psp_segment, 0x80);
    for (uint8_t i = 0; i < n; ++i) child_tail.push_back(static_cast<char>(mem.read8(p.psp_segment, static_cast<uint16_t>(0x81 + i))));
    EXPECT_EQ(mem.read8(p.psp_segment, static_cast<uint16_t>(0x81 + n)), 0x0D);
    // The default transfer area lies over the command tail, so a program has to read its tail
    // before a file search writes there.
    EXPECT_EQ(p.machine.dos.dta(), pc::linear(p.psp_segment, 0x80));
    child_parent = mem.read16(p.psp_segment, 0x16);
    auto h = p.machine.dos.create("OUT.TXT", 0);
    p.machine.dos.write(h.ax, {reinterpret_cast<const uint8_t*>(child_tail.data()), child_tail.size()});
    // Left open on purpose: DOS closes it when the child ends.
    p.machine.dos.set_vector(0x24, {0, [](const CriticalError&) { return CriticalAnswer::Fail; }});
    p.machine.dos.exit(3);
  });
  install("C:\\PARENT.EXE", [&](pc::Process& p) {
    auto& dos = p.machine.dos;
    parent_psp = p.psp_segment;
    EXPECT_EQ(dos.find_first("CHILD.EXE", 0).ax, 0);  // the program is visible as a file
    EXPECT_FALSE(dos.resize(p.psp_segment, 0x100).carry);
    // Measured after the parent has shrunk and before EXEC, so that any block the child failed to
    // give back would show in the comparison below.
    const auto before = dos.allocate(0xFFFF).largest;
    EXPECT_TRUE(dos.exec("C:\\CHILD.EXE", "C:\\PICS\\A.GIF /C").ok());
    EXPECT_EQ(dos.last_return_code(), 3);
    EXPECT_EQ(dos.allocate(0xFFFF).largest, before);  // the child's memory came back
    EXPECT_FALSE(dos.get_vector(0x24).handler);
    write_file(c.path() + "/plain.exe", "MZ");
    // The file exists but no program is installed under its name, so EXEC reports a bad format,
    // 0x0B; a name with no file at all gives 2.
    EXPECT_EQ(dos.exec("C:\\PLAIN.EXE", "").ax, 0x0B);
    EXPECT_EQ(dos.exec("C:\\NONE.EXE", "").ax, 2);
  });
  m.dos.run("C:\\PARENT.EXE", " ignored");
  // EXEC hands the tail over as given and adds no leading space.
  EXPECT_EQ(child_tail, "C:\\PICS\\A.GIF /C");
  EXPECT_EQ(child_parent, parent_psp);
  EXPECT_EQ(read_file(c / "out.txt"), "C:\\PICS\\A.GIF /C");
}

TEST_F(DosMachine, ExecFailsWhenTheChildDoesNotFit) {
  install("C:\\CHILD.EXE", [](pc::Process&) { ADD_FAILURE() << "ran"; });
  install("C:\\HOG.EXE", [](pc::Process& p) {
    auto& dos = p.machine.dos;
    // The inner call only asks for the largest size and the outer one takes it, which leaves no
    // block for the child.
    dos.allocate(dos.allocate(0xFFFF).largest);
    EXPECT_EQ(dos.exec("C:\\CHILD.EXE", "").ax, 8);
  });
  m.dos.run("HOG", "");
}

TEST_F(DosMachine, BatchFileRunsEachLineAndTheStashCarries) {
  std::vector<std::string> tails;
  install("C:\\VIEW.EXE", [&](pc::Process& p) {
    tails.push_back(p.command_tail);
    auto& mem = p.machine.mem;
    // The byte lies in the BIOS data area, outside any program's memory, so it outlives each run
    // and ends up counting the three VIEW lines that started.
    mem.set_bda8(pc::bda::kStash, static_cast<uint8_t>(mem.bda8(pc::bda::kStash) + 1));
  });
  // A program named with a drive or a directory is looked for there only.
  fs::create_directories(c / "sub");
  write_file(c / "show.bat",
             "@ECHO OFF\r\nREM a slide show\r\nVIEW a.gif /c\r\nview.exe b.gif\r\n"
             "NOSUCH x\r\nC:\\VIEW c.gif\r\nX:\\VIEW d.gif\r\nC:\\SUB\\VIEW e.gif\r\n"
             "\\NODIR\\VIEW.EXE f.gif\r\nECHO done\r\n");
  m.mem.set_bda8(pc::bda::kStash, 0);
  m.dos.run_batch("SHOW.BAT");
  EXPECT_EQ(tails, (std::vector<std::string>{" a.gif /c", " b.gif", " c.gif"}));
  EXPECT_EQ(m.mem.bda8(pc::bda::kStash), 3);
  const std::string bad = "Bad command or file name\r\n";
  // Four lines fail: the unknown name, the drive that is not mounted, the folder without the
  // program and the missing folder. Each prints one message and the batch goes on.
  EXPECT_EQ(out, bad + bad + bad + bad + "done\r\n");
}

TEST_F(DosMachine, CtrlCLeftByAProgramAsksToTerminate) {
  int runs = 0;
  // Captured by reference, so the change to 'y' further down reaches the program installed here.
  uint16_t answer = 0x3100 | 'n';
  install("C:\\VIEW.EXE", [&](pc::Process& p) {
    ++runs;
    if (runs == 1) {
      // The program leaves this key unread. The batch finds it once the program has ended and
      // takes the next key as its answer.
      p.machine.hw.keyboard.push(0x2E03);  // Ctrl-C, left in the buffer
      p.machine.hw.keyboard.push(answer);  // and the answer to the question, typed ahead
    }
  });
  write_file(c / "show.bat", "@echo off\r\nview 1\r\nview 2\r\nview 3\r\n");
  m.dos.run_batch("SHOW.BAT");
  EXPECT_EQ(runs, 3);
  EXPECT_NE(out.find("Terminate batch job (Y/N)? N\r\n"), std::string::npos);
  // Back to zero, because the keys are pushed only when runs is 1; otherwise the second batch
  // would never ask.
  runs = 0;
  out.clear();
  answer = 0x1500 | 'y';
  m.dos.run_batch("SHOW.BAT");
  EXPECT_EQ(runs, 1);
  EXPECT_NE(out.find("Terminate batch job (Y/N)? Y\r\n"), std::string::npos);
}

TEST_F(DosMachine, BatchEchoPromptAndPause) {
  install("C:\\VIEW.EXE", [](pc::Process&) {});
  // Echo is on at the start, so the first line is shown after a blank line and the prompt. The @
  // hides just its own line, and a bare ECHO reports the state.
  write_file(c / "e.bat", "VIEW x\r\n@PAUSE\r\n@ECHO\r\n");
  // Enter is typed ahead for PAUSE, which would otherwise find no key to go on with.
  type({0x1C0D});
  m.dos.run_batch("E.BAT");
  EXPECT_EQ(out, "\r\nC:\\>VIEW x\r\nPress any key to continue . . .\r\nECHO is on\r\n");
}

TEST(DosHostPaths, RuleTellsPathsFromSwitches) {
  TempDir d;
  write_file(d / "long picture name.tiff", "x");
  const std::string abs = d / "long picture name.tiff";
  EXPECT_TRUE(pc::Dos::is_host_path("./a.gif"));
  EXPECT_TRUE(pc::Dos::is_host_path(abs));
  // A leading slash is not enough for a host path, since DOS switches begin with one too.
  EXPECT_FALSE(pc::Dos::is_host_path("/C"));
  EXPECT_FALSE(pc::Dos::is_host_path("/T005"));
  EXPECT_FALSE(pc::Dos::is_host_path("C:\\PICS\\A.GIF"));
  pc::Machine m;
  m.dos.stdout_sink = [](std::string_view) {};
  ASSERT_TRUE(m.dos.mount('C', d.path()).ok());
  EXPECT_EQ(m.dos.dos_path_for_host(abs), "C:\\LONGPI~1.TIF");
  EXPECT_EQ(m.dos.dos_path_for_host(d / "*.gif"), "C:\\*.GIF");
  TempDir other;
  write_file(other / "sub/x.gif", "x");
  // The folder holding the file is what gets mounted, on the next free letter, so SUB does not
  // appear in the DOS path.
  EXPECT_EQ(m.dos.dos_path_for_host(other / "sub/x.gif"), "D:\\X.GIF");  // mounted for the run
  // Compared in canonical form, because the temporary folder may be reached through a symbolic
  // link.
  EXPECT_EQ(m.dos.host_dir_of('D'), fs::canonical(other / "sub").string());
  auto h = m.dos.open("D:\\X.GIF", 0);
  EXPECT_TRUE(h.ok());
}

}  // namespace
}  // namespace dostest

namespace dostest {
namespace {

TEST_F(DosMachine, ConsoleInputAndOutput) {
  m.dos.print_string("one$two");
  m.dos.write_char('!');
  // The dollar sign ends the string and is not printed, so "two" does not appear.
  EXPECT_EQ(out, "one!");
  EXPECT_EQ(m.dos.input_status(), 0x00);
  EXPECT_TRUE(m.dos.direct_console(0xFF).zero);
  type({0x1E61, 0x4800});  // 'a', then Up (an extended key)
  EXPECT_EQ(m.dos.input_status(), 0xFF);
  EXPECT_EQ(m.dos.read_char_no_echo(), 'a');
  const auto first = m.dos.direct_console(0xFF);
  EXPECT_FALSE(first.zero);
  // An extended key takes two reads: 0x4800 gives 0 first and then 0x48. The zero flag is clear,
  // which tells this 0 from having no key.
  EXPECT_EQ(first.ch, 0);
  EXPECT_EQ(m.dos.read_char_no_echo(), 0x48);  // its scan code on the next read
  EXPECT_EQ(out, "one!");                      // no echo
}

TEST_F(DosMachine, HostFolderGoneIsAGeneralFailure) {
  TempDir gone;
  ASSERT_TRUE(m.dos.mount('G', gone.path()).ok());
  // Removed after mounting, so the drive letter is still known and only the access fails. That
  // gives a critical error instead of an invalid drive.
  fs::remove_all(gone.path());
  std::vector<CriticalError> seen;
  m.dos.set_vector(0x24, {0, [&](const CriticalError& e) {
                            seen.push_back(e);
                            return CriticalAnswer::Fail;
                          }});
  EXPECT_EQ(m.dos.open("G:\\A.GIF", 0).ax, 0x53);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].di & 0xFF, 0x0C);
  EXPECT_EQ(seen[0].al, 'G' - 'A');
}

}  // namespace
}  // namespace dostest

namespace dostest {
namespace {

TEST_F(DosMachine, PrinterTroubleOnStandardPrinterIsACharacterDeviceError) {
  struct Case {
    pc::PrinterState state;
    uint8_t code;  // low byte of DI the handler sees
  } cases[] = {{pc::PrinterState::PaperOut, 0x09},
               {pc::PrinterState::NotReady, 0x0A},
               {pc::PrinterState::Busy, 0x02}};
  const std::string text = "AB";
  const std::span<const uint8_t> bytes{reinterpret_cast<const uint8_t*>(text.data()), 2};
  for (const auto& t : cases) {
    m.hw.lpt.set_state(0, pc::PrinterState::Ready);
    // Printer output adds up over the cases, so each one looks only at what follows this position.
    const size_t printed = m.hw.lpt.output(0).size();
    std::vector<CriticalError> seen;
    bool retry = true;
    m.dos.set_vector(0x24, {0, [&](const CriticalError& e) {
                              seen.push_back(e);
                              if (!retry) return CriticalAnswer::Fail;
                              m.hw.lpt.set_state(0, pc::PrinterState::Ready);  // fixed
                              return CriticalAnswer::Retry;
                            }});
    // The trouble starts after the first character: Retry sends the second one again.
    m.hw.lpt.set_state(0, pc::PrinterState::Ready);
    ASSERT_TRUE(m.dos.write(4, bytes.first(1)).ok());
    m.hw.lpt.set_state(0, t.state);
    // Only the second byte is passed. After Retry the output must be AB: a lost byte would leave
    // A, and a repeated one would give ABB.
    auto r = m.dos.write(4, bytes.subspan(1));
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(m.hw.lpt.output(0).substr(printed), "AB");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].di & 0xFF, t.code);
    EXPECT_EQ(seen[0].ah & 0x80, 0x80);  // a character device ...
    EXPECT_EQ(seen[0].ah & 0x19, 0x19);  // ... written to, with fail and retry allowed
    const uint32_t header = seen[0].device_header;
    // Bit 15 of the attribute word, at offset 4 of the device header, marks a character device.
    // The name follows at offset 10, padded with blanks to eight characters.
    EXPECT_NE(m.mem.read16(header + 4) & 0x8000, 0);
    std::string name;
    for (uint32_t i = 0; i < 8; ++i) name.push_back(static_cast<char>(m.mem.read8(header + 10 + i)));
    EXPECT_EQ(name, "PRN     ");
    // Fail: the write reports it, nothing is claimed as printed.
    retry = false;
    m.hw.lpt.set_state(0, t.state);
    r = m.dos.write(4, bytes);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, 0x53);
    EXPECT_EQ(m.hw.lpt.output(0).substr(printed), "AB");
  }
  // Without a handler of the program's own DOS fails the call.
  m.dos.set_vector(0x24, {});
  EXPECT_EQ(m.dos.write(4, bytes).ax, 0x53);
}

TEST_F(DosMachine, SetFreeSpaceIsReportedAndUsedUpByWrites) {
  // 36h reports the set space exactly; a write that does not fit runs short without an
  // error, as DOS does on a full disk; deleting gives the space back.
  ASSERT_TRUE(m.dos.set_free_kb('C', 2).ok());
  auto kb_free = [&] {
    // Drives count from 1 here, so 3 is C:.
    const pc::FreeSpace f = m.dos.free_space(3);
    return uint32_t{f.sectors_per_cluster} * f.free_clusters * f.bytes_per_sector;
  };
  EXPECT_EQ(kb_free(), 2048u);
  auto h = m.dos.create("BIG.DAT", 0);
  ASSERT_TRUE(h.ok());
  const std::vector<uint8_t> block(1500, 'x');
  EXPECT_EQ(m.dos.write(h.ax, block).ax, 1500);
  // Of 2048 bytes 1500 are used. The 548 left are reported in whole sectors, so one sector of 512
  // shows, though the next write can still use all 548.
  EXPECT_EQ(kb_free(), 548u / 512 * 512);
  EXPECT_EQ(m.dos.write(h.ax, block).ax, 548);  // short: the disk is full
  EXPECT_EQ(m.dos.write(h.ax, block).ax, 0);
  uint32_t pos = 0;
  m.dos.seek(h.ax, 0, 100, pos);
  // Bytes 100 to 1599 lie within the 2048 the file already has, so the full disk does not matter.
  EXPECT_EQ(m.dos.write(h.ax, block).ax, 1500);  // overwriting needs no new space
  m.dos.close(h.ax);
  EXPECT_EQ(fs::file_size(c / "big.dat"), 2048u);
  ASSERT_TRUE(m.dos.remove("BIG.DAT").ok());
  EXPECT_EQ(kb_free(), 2048u);
  // The profile sets it per letter, also for a floppy; clearing it gives the host's again.
  pc::MachineConfig cfg = with_floppy(true, disk.path());
  ASSERT_EQ(cfg.set("drive.a.free_kb", "360"), "");
  ASSERT_EQ(cfg.set("drive.E.free_kb", "0"), "");
  EXPECT_NE(cfg.set("drive.3.free_kb", "1"), "");
  EXPECT_NE(cfg.set("drive.E.free_kb", "lots"), "");
  pc::Machine other(cfg);
  other.dos.stdout_sink = [](std::string_view) {};
  ASSERT_TRUE(other.dos.mount('E', c.path()).ok());
  const pc::FreeSpace a = other.dos.free_space(1);
  EXPECT_EQ(uint32_t{a.sectors_per_cluster} * a.free_clusters * a.bytes_per_sector, 360u * 1024);
  EXPECT_EQ(other.dos.free_space(5).free_clusters, 0);
  h = other.dos.create("E:\\NEW.DAT", 0);
  // The create works even with no space, because an empty file needs none; the write then stores 0
  // bytes.
  EXPECT_EQ(other.dos.write(h.ax, block).ax, 0);
  other.dos.close(h.ax);
  // Without a value the limit is dropped and the host's own free space counts again.
  ASSERT_TRUE(other.dos.set_free_kb('E', std::nullopt).ok());
  EXPECT_GT(other.dos.free_space(5).free_clusters, 0);
  EXPECT_TRUE(other.dos.set_free_kb('*', 1).carry);
}

}  // namespace
}  // namespace dostest

namespace dostest {
namespace {

TEST_F(DosMachine, ConsoleWaitWithNobodyTypingEndsAtTheTimeLimit) {
  // A frontend that lets every look pass without a key: the wait takes virtual time and
  // the machine's time limit ends it, instead of spinning for ever.
  struct Silent : pc::HostHooks {};
  Silent silent;
  m.hw.host = &silent;
  try {
    m.dos.read_char_no_echo();
    ADD_FAILURE() << "a key came from nowhere";
  } catch (const pc::HostStop& stop) {
    EXPECT_EQ(stop.exit_status, 4);
  }
  // The hook object is local to this test while the machine belongs to the fixture and outlives
  // it, so the pointer must be cleared before the test returns.
  m.hw.host = nullptr;
}

TEST_F(DosMachine, BatchClsClearsTheScreenAndHomesTheCursor) {
  install("C:\\VIEW.EXE", [](pc::Process&) {});
  m.dos.print_string("left over$");
  // Shows that the text reached the screen; on an already blank screen the check after CLS would
  // prove nothing.
  ASSERT_EQ(m.hw.video.text_screen().cells.at(0).ch, 'l');
  write_file(c / "c.bat", "@CLS\r\n");
  m.dos.run_batch("C.BAT");
  const auto screen = m.hw.video.text_screen();
  for (const auto& cell : screen.cells) EXPECT_EQ(cell.ch, ' ');
  const auto cur = m.video.get_cursor(0);
  EXPECT_EQ(cur.row, 0);
  EXPECT_EQ(cur.column, 0);
}

}  // namespace
}  // namespace dostest
