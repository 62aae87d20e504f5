// A batch file of runs of a small program, run from the host command line as a user would.
#include <unistd.h>

#include "platform/host/app.h"
#include "tests/dos/dos_fixture.h"

namespace dostest {
namespace {

// Appends its command tail and the stash count to LOG.TXT and bumps the count, so the log
// shows every run, its tail and that the BIOS data area carried from run to run.
class LogTail : public pc::Program {
 public:
  void main(pc::Process& p) override {
    auto& dos = p.machine.dos;
    auto& mem = p.machine.mem;
    const uint8_t count = mem.bda8(pc::bda::kStash);
    mem.set_bda8(pc::bda::kStash, static_cast<uint8_t>(count + 1));
    auto h = dos.open("C:\\LOG.TXT", 2);
    if (!h.ok()) h = dos.create("C:\\LOG.TXT", 0);
    uint32_t end = 0;
    dos.seek(h.ax, 2, 0, end);
    const std::string line = std::to_string(count) + ":" + p.command_tail + "\r\n";
    dos.write(h.ax, {reinterpret_cast<const uint8_t*>(line.data()), line.size()});
    dos.close(h.ax);
    dos.exit(0);
  }
};

TEST(DosHostBatch, BatchFileOfRunsFromTheHostCommandLine) {
  TempDir d;
  write_file(d / "show.bat",
             "@echo off\r\nLOGTAIL a.gif /c\r\nrem skipped\r\nNOSUCH x\r\nlogtail.exe b.gif\r\n"
             "C:\\LOGTAIL c.gif /t5\r\n");
  pc::AppSpec spec;
  spec.name = "logtail";
  spec.dos_program_name = "LOGTAIL.EXE";
  spec.factory = [] { return std::make_unique<LogTail>(); };
  spec.batch_option = true;
  std::vector<std::string> args = {"logtail", "--display", "none", "--drive", "C=" + d.path(),
                                   "--batch", d / "show.bat"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  ::testing::internal::CaptureStdout();
  const int status = pc::host_main(static_cast<int>(argv.size()), argv.data(), spec);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file(d / "log.txt"), "0: a.gif /c\r\n1: b.gif\r\n2: c.gif /t5\r\n");
  EXPECT_NE(out.find("Bad command or file name"), std::string::npos);
}

}  // namespace
}  // namespace dostest
