/*
 * Checks the BIOS printer, diskette and equipment services against the devices behind them. A test
 * fills a MachineConfig, builds a Rig from it, calls the services and compares their status bytes
 * with the device's own record, the BIOS data area or a host file. The config is passed by value,
 * so it must be complete before the Rig is built; later changes go through r.hw. Tests that print
 * to host files keep them in a Scratch folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "rig.h"

namespace {

using devtest::Rig;
namespace fs = std::filesystem;

// A scratch folder per test, removed afterwards.
struct Scratch {
  fs::path dir;
  Scratch() {
    // The process id keeps parallel runs apart and the test name keeps tests apart.
    // current_test_info() is null outside a running test, so a Scratch can be made only inside
    // one.
    dir = fs::temp_directory_path() /
          ("devtest-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that died leaves its folder behind and process ids come round again; since printers
    // append, an old file would spoil the comparison.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // Declare the Scratch before the Rig: locals are destroyed in reverse order, so the machine lets
  // go of its files before the folder goes.
  ~Scratch() { fs::remove_all(dir); }
  std::string path(const std::string& name) const { return (dir / name).string(); }
};

// Binary mode keeps the CR and LF bytes as printed. A file that cannot be opened gives an empty
// string, so a missing file shows up as a failed comparison.
std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(DevPrinter, ReadyPrinterAppendsToItsFile) {
  Scratch tmp;
  std::string out = tmp.path("lpt1.txt");
  { std::ofstream(out) << "earlier\n"; }
  pc::MachineConfig c;
  c.printers[0].file = out;
  Rig r(c);
  EXPECT_EQ(r.printer.status(0), 0x90);
  for (char ch : std::string("Path + Filename : C:\\A.GIF\n\r"))
    ASSERT_EQ(r.printer.print(0, static_cast<uint8_t>(ch)), 0x10);
  EXPECT_EQ(r.printer.status(0), 0x90);
  // Read while the machine still runs, so printed bytes must have reached the file by now. The
  // port's own record below lacks "earlier", which this machine did not print.
  EXPECT_EQ(slurp(out), "earlier\nPath + Filename : C:\\A.GIF\n\r");
  EXPECT_EQ(r.hw.lpt.output(0), "Path + Filename : C:\\A.GIF\n\r");
  EXPECT_TRUE(r.hw.lpt.error(0).empty());
}

TEST(DevPrinter, EveryStateHasItsStatus) {
  struct Case {
    pc::PrinterState state;
    // INT 17h status bits: 80h not busy, 20h out of paper, 10h selected, 08h I/O error, 01h
    // time-out. Paper out is 20h + 10h + 08h = 0x38, and a refused character adds the time-out,
    // giving 0x39.
    uint8_t status, after_char;
  };
  for (Case k : {Case{pc::PrinterState::Ready, 0x90, 0x10},
                 Case{pc::PrinterState::PaperOut, 0x38, 0x39},
                 Case{pc::PrinterState::Busy, 0x10, 0x11},
                 Case{pc::PrinterState::NotReady, 0x08, 0x09},
                 Case{pc::PrinterState::Absent, 0x08, 0x08}}) {
    for (int lpt = 0; lpt < 3; ++lpt) {
      pc::MachineConfig c;
      c.printers[static_cast<size_t>(lpt)].state = k.state;
      Rig r(c);
      SCOPED_TRACE(testing::Message() << "state " << int(k.state) << " LPT" << lpt + 1);
      EXPECT_EQ(r.printer.status(static_cast<uint16_t>(lpt)), k.status);
      EXPECT_EQ(r.printer.print(static_cast<uint16_t>(lpt), 'x'), k.after_char);
      EXPECT_EQ(r.hw.lpt.output(lpt).size(), k.state == pc::PrinterState::Ready ? 1u : 0u);
    }
  }
  Rig r;
  EXPECT_EQ(r.printer.status(3), 0x08);  // no fourth port
}

TEST(DevPrinter, StateChangedWhileRunningAndPortTable) {
  pc::MachineConfig c;
  c.printers[1].state = pc::PrinterState::Absent;
  Rig r(c);
  EXPECT_EQ(r.hw.mem.bda16(0x08), 0x378);
  // An absent printer leaves a zero in its own slot and the later ports do not move up: LPT3 stays
  // at offset 0x0C.
  EXPECT_EQ(r.hw.mem.bda16(0x0A), 0);
  EXPECT_EQ(r.hw.mem.bda16(0x0C), 0x3BC);
  r.hw.lpt.set_state(0, pc::PrinterState::NotReady);
  EXPECT_EQ(r.printer.status(0), 0x08);  // switched off
  r.hw.lpt.set_state(0, pc::PrinterState::Ready);
  EXPECT_EQ(r.printer.status(0), 0x90);  // back on: Retry goes on
  EXPECT_EQ(r.printer.print(0, 'A'), 0x10);
  r.hw.lpt.set_state(0, pc::PrinterState::PaperOut);
  EXPECT_EQ(r.printer.print(0, 'B'), 0x39);
  EXPECT_EQ(r.hw.lpt.output(0), "A");
}

TEST(DevPrinter, HostCommandGetsTheBytesOnItsInput) {
  Scratch tmp;
  std::string out = tmp.path("piped.txt");
  {
    pc::MachineConfig c;
    // The shell creates the redirect target as it starts the command, so the file's absence below
    // shows that nothing has been started yet.
    c.printers[2].command = "cat > '" + out + "'";
    Rig r(c);
    EXPECT_FALSE(fs::exists(out));  // started with the first byte only
    for (char ch : std::string("Palette Information :\n\r")) r.printer.print(2, static_cast<uint8_t>(ch));
  }  // the machine ends: the command's input is closed and it is waited for
  EXPECT_EQ(slurp(out), "Palette Information :\n\r");
}

TEST(DevPrinter, HostFailureShowsAsPrinterTroubleNotAsPrinted) {
  Scratch tmp;
  pc::MachineConfig c;
  c.printers[0].file = tmp.path("no/such/dir/out.txt");
  c.printers[1].command = "exec true";  // takes nothing
  Rig r(c);
  // The bad path does not show until a byte is printed: the status is 0x90 before the attempt and
  // 0x08 after it.
  EXPECT_EQ(r.printer.status(0), 0x90);
  EXPECT_EQ(r.printer.print(0, 'x'), 0x08);
  EXPECT_FALSE(r.hw.lpt.error(0).empty());
  EXPECT_EQ(r.printer.status(0), 0x08);
  // A command that went away: the write fails (no signal kills us), the port goes not ready.
  uint8_t last = 0x10;
  // Writes may succeed until the command has exited, and how many do is a matter of timing. The
  // bound ends the loop if the port never reports the failure.
  for (int i = 0; i < 200000 && last == 0x10; ++i) last = r.printer.print(1, 'y');
  EXPECT_EQ(last, 0x08);
  EXPECT_FALSE(r.hw.lpt.error(1).empty());
  // Pointing the port somewhere that works clears the fault.
  r.hw.lpt.attach_file(0, tmp.path("ok.txt"));
  EXPECT_EQ(r.printer.print(0, 'z'), 0x10);
  EXPECT_EQ(slurp(tmp.path("ok.txt")), "z");
}

pc::MachineConfig floppy_config() {
  pc::MachineConfig c;
  // The values go by member order, so a member added or moved in the floppy config changes their
  // meaning. The last is the CMOS drive type, which decides the format a disk is read with.
  c.floppies[0] = {true, true, "/tmp", false, 4};  // A: 1.44 MB with a disk
  c.floppies[1] = {true, false, "", false, 3};     // B: 720 KB, empty
  return c;
}

TEST(DevDisk, ReadsTheBootSectorOfADisk) {
  Rig r(floppy_config());
  // Filled with 0xEE so that a byte the read leaves untouched cannot pass for a zero.
  std::vector<uint8_t> buf(512, 0xEE);
  pc::DiskResult res = r.disk.read_sectors(0, 0, 0, 1, 1, buf);
  EXPECT_FALSE(res.carry);
  EXPECT_EQ(res.status, 0);
  EXPECT_EQ(res.count, 1);
  EXPECT_EQ(buf[0], 0xEB);
  EXPECT_EQ(buf[11] | buf[12] << 8, 512);    // bytes per sector
  // Low byte first: 2880 is 0B40h, stored as 40h, 0Bh, and equals 80 cylinders * 2 heads * 18
  // sectors.
  EXPECT_EQ(buf[19] | buf[20] << 8, 2880);   // sectors on a 1.44 MB disk
  EXPECT_EQ(buf[21], 0xF0);                  // media byte
  EXPECT_EQ(buf[24], 18);                    // sectors per track
  EXPECT_EQ(buf[510], 0x55);
  EXPECT_EQ(buf[511], 0xAA);
  // Outside the geometry: sector not found.
  EXPECT_EQ(r.disk.read_sectors(0, 0, 0, 19, 1, buf).status, 0x04);
  // The head comes before the cylinder in the arguments. Heads run from 0 to 1 and cylinders from
  // 0 to 79, so this call and the next are each one past a limit.
  EXPECT_EQ(r.disk.read_sectors(0, 2, 0, 1, 1, buf).status, 0x04);
  EXPECT_EQ(r.disk.read_sectors(0, 0, 80, 1, 1, buf).status, 0x04);
  // A buffer too small for the count is refused, not overrun.
  EXPECT_EQ(r.disk.read_sectors(0, 0, 0, 1, 2, buf).status, 0x01);
}

TEST(DevDisk, EmptyAndAbsentDrivesFail) {
  pc::MachineConfig c = floppy_config();
  c.floppies[0].present = false;
  Rig r(c);
  std::vector<uint8_t> buf(512);
  pc::DiskResult empty = r.disk.read_sectors(1, 0, 0, 1, 1, buf);
  EXPECT_TRUE(empty.carry);
  EXPECT_EQ(empty.status, 0x80);  // time-out: no disk
  // The status is also left in the BIOS data area at 40:41h, where programs can read it without a
  // call.
  EXPECT_EQ(r.hw.mem.bda8(0x41), 0x80);
  EXPECT_FALSE(r.disk.reset(1).carry);  // the controller resets without a disk
  pc::DiskResult absent = r.disk.read_sectors(0, 0, 0, 1, 1, buf);
  EXPECT_TRUE(absent.carry);
  // A missing drive is told apart from an empty one: 0x40 against 0x80, and its reset fails as
  // well.
  EXPECT_EQ(absent.status, 0x40);
  EXPECT_TRUE(r.disk.reset(0).carry);
  EXPECT_TRUE(r.disk.read_sectors(0x80, 0, 0, 1, 1, buf).carry);  // no fixed disks here
}

TEST(DevDisk, DiskInsertedBetweenRetries) {
  Rig r(floppy_config());
  std::vector<uint8_t> buf(512);
  EXPECT_FALSE(r.hw.floppy.disk_in(1));
  EXPECT_EQ(r.disk.read_sectors(1, 0, 0, 1, 1, buf).status, 0x80);
  r.hw.floppy.insert(1, "/tmp/disk", true);
  EXPECT_TRUE(r.hw.floppy.disk_in(1));
  EXPECT_TRUE(r.hw.floppy.write_protected(1));
  EXPECT_EQ(r.hw.floppy.host_dir(1), "/tmp/disk");
  pc::DiskResult res = r.disk.read_sectors(1, 0, 0, 1, 1, buf);
  EXPECT_FALSE(res.carry);
  // 80 * 2 * 9 sectors: the format follows the drive's type, not anything given to insert.
  EXPECT_EQ(buf[19] | buf[20] << 8, 1440);  // a 720 KB drive's format
  r.hw.floppy.eject(1);
  EXPECT_EQ(r.disk.read_sectors(1, 0, 0, 1, 1, buf).status, 0x80);
  EXPECT_EQ(r.hw.floppy.host_dir(1), "");
  r.hw.floppy.insert(2, "/tmp");  // no such drive: nothing happens
  EXPECT_FALSE(r.hw.floppy.present(2));
}

TEST(DevEquipment, WordPerProfile) {
  struct Case {
    const char* profile;
    int floppies;
    int printers;
    bool mouse;
    uint16_t expect;
  };
  // Bits 14-15 count printers, bits 6-7 hold drives less one, bits 4-5 the video mode, bit 2 the
  // mouse and bit 0 says there are drives. For ega-mono, C000h + 40h + 30h + 04h + 01h = 0xC075.
  for (Case k : {Case{"vga-vesa", 0, 0, true, 0x0024}, Case{"vga-mono", 0, 0, true, 0x0034},
                 Case{"ega", 1, 1, false, 0x4021}, Case{"ega-mono", 2, 3, true, 0xC075},
                 Case{"vga", 2, 2, false, 0x8061}}) {
    pc::MachineConfig c = *pc::MachineConfig::preset(k.profile);
    // Presence is set both ways, so what the preset says about drives cannot leak into the
    // expected word.
    for (int i = 0; i < 2; ++i) c.floppies[static_cast<size_t>(i)].present = i < k.floppies;
    for (int i = 0; i < 3; ++i)
      c.printers[static_cast<size_t>(i)].state =
          i < k.printers ? pc::PrinterState::Ready : pc::PrinterState::Absent;
    c.mouse_present = k.mouse;
    Rig r(c);
    EXPECT_EQ(r.bios.equipment(), k.expect) << k.profile;
    EXPECT_EQ(r.hw.mem.bda16(pc::bda::kEquipment), k.expect) << k.profile;
  }
  pc::MachineConfig forty;
  forty.equipment_word = 0x0010;  // started in 40x25 colour
  Rig r(forty);
  EXPECT_EQ(r.bios.equipment(), 0x0010);
}

TEST(DevEquipment, ConfigurationTableInTheRom) {
  Rig r;
  pc::SystemConfig sc = r.bios.system_config();
  EXPECT_FALSE(sc.carry);
  EXPECT_EQ(sc.ah, 0);
  EXPECT_EQ(sc.table, pc::linear(0xF000, 0xE6F5));
  // The leading word counts the bytes that follow it; the model byte comes next, at offset 2.
  EXPECT_EQ(r.hw.mem.read16(sc.table), 8);
  EXPECT_EQ(r.hw.mem.read8(sc.table + 2), 0xFC);
  r.hw.mem.write8(sc.table + 2, 0x00);  // the ROM does not change
  EXPECT_EQ(r.hw.mem.read8(sc.table + 2), 0xFC);
}

}  // namespace
