// DOS device names: in any directory and with any extension they are the devices.
#include "tests/dos/dos_fixture.h"

namespace dostest {
namespace {

using Names = std::vector<std::string>;

// The span points into the string and does not keep it alive. A temporary lasts until the end of
// the full expression, so pass the result straight to a call and do not store it.
std::span<const uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// A DOS device header is a 4-byte link, the attribute word at 4, two entry offsets at 6 and 8,
// then the name at 10, padded with spaces to 8 characters: "LPT2    ".
std::string header_name(pc::Machine& m, uint32_t header) {
  std::string name;
  for (uint32_t i = 0; i < 8; ++i) name.push_back(static_cast<char>(m.mem.read8(header + 10 + i)));
  return name;
}

class DosDevices : public DosTest {
 protected:
  // A host file that carries a device's name is planted here, so a call that wrongly reached the
  // host would find or overwrite it.
  DosDevices() {
    fs::create_directories(c / "pics");
    write_file(c / "nul.gif", "a host file named like a device");
  }
  // Host names in the mounted folder, recursively, to show nothing was created.
  Names host_files() const {
    Names n;
    for (const auto& e : fs::recursive_directory_iterator(c.path()))
      n.push_back(fs::relative(e.path(), c.path()).string());
    // Directory iteration has no fixed order; without the sort, two equal folders could compare as
    // different.
    std::sort(n.begin(), n.end());
    return n;
  }
};

TEST_F(DosDevices, NamesOpenTheDevicesAndNeverAHostFile) {
  const Names before = host_files();
  struct Case {
    const char* path;
    // Bit 7 marks a device. NUL adds bit 2 and the console bits 0 and 1, for standard input and
    // output, which is how 0x8084 and 0x80D3 differ from the plain 0x80C0.
    uint16_t info;  // 4400h
  } cases[] = {
      {"NUL", 0x8084},         {"nul.gif", 0x8084},      {"C:\\PICS\\NUL.PAL", 0x8084},
      {"con", 0x80D3},         {"PICS\\CON.TXT", 0x80D3}, {"PRN", 0x80C0},
      {"LPT2.DAT", 0x80C0},    {"AUX", 0x80C0},           {"pics\\com3.x", 0x80C0},
  };
  for (const auto& t : cases) {
    for (int how = 0; how < 3; ++how) {
      // create_new refuses a file that exists, yet a device name must open this way as well as by
      // the other two.
      auto h = how == 0 ? m.dos.open(t.path, 2) : how == 1 ? m.dos.create(t.path, 0)
                                                          : m.dos.create_new(t.path, 0);
      ASSERT_TRUE(h.ok()) << t.path << " way " << how;
      EXPECT_EQ(m.dos.ioctl_device_info(h.ax).ax, t.info) << t.path;
      m.dos.close(h.ax);
    }
  }
  // A palette saved to NUL.GIF: everything is taken and nothing lands on the disk.
  auto h = m.dos.create("NUL.GIF", 0);
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(m.dos.write(h.ax, bytes_of(std::string(768, 'p'))).ax, 768);
  std::array<uint8_t, 16> buf{};
  // NUL takes the 768 bytes above but gives none back: a read is at end of file at once.
  EXPECT_EQ(m.dos.read(h.ax, buf).ax, 0);
  m.dos.close(h.ax);
  EXPECT_EQ(host_files(), before);
  EXPECT_EQ(read_file(c / "nul.gif"), "a host file named like a device");
  // A file's own handle says so, with its drive.
  auto f = m.dos.create("PLAIN.TXT", 0);
  // The low bits hold the drive, 2 for C:, and 40h means not yet written to. The write below
  // clears that bit and leaves 0x0002.
  EXPECT_EQ(m.dos.ioctl_device_info(f.ax).ax, 0x0042);
  m.dos.write(f.ax, bytes_of("x"));
  EXPECT_EQ(m.dos.ioctl_device_info(f.ax).ax, 0x0002);
  m.dos.close(f.ax);
  // The directory before a device name must exist, as DOS checks it.
  EXPECT_EQ(m.dos.open("NOSUCH\\NUL", 0).ax, 3);
}

TEST_F(DosDevices, TheHostFileIsReachedByItsAliasAndDevicesAreNoFiles) {
  // NUL.GIF already means the device, so the host file is listed under an alias, its one way in
  // from DOS.
  EXPECT_EQ(find_all("*.GIF", 0), (Names{"NUL~1.GIF"}));
  auto h = m.dos.open("NUL~1.GIF", 0);
  ASSERT_TRUE(h.ok());
  std::array<uint8_t, 6> buf{};
  EXPECT_EQ(m.dos.read(h.ax, buf).ax, 6);
  m.dos.close(h.ax);
  // "IF EXIST DIR\NUL": found as the device where the directory exists.
  ASSERT_TRUE(m.dos.find_first("PICS\\NUL", 0).ok());
  // Offset 15h of the search record is the attribute byte; 40h marks a device instead of a file or
  // directory.
  EXPECT_EQ(m.mem.read8(m.dos.dta() + 0x15), 0x40);
  EXPECT_EQ(find_all("PICS\\NUL", 0), (Names{"NUL"}));
  EXPECT_EQ(m.dos.find_first("NOSUCH\\NUL", 0).ax, 3);
  std::string resolved;
  ASSERT_TRUE(m.dos.truename("pics\\lpt1.txt", resolved).ok());
  // Directory and extension drop out, and DOS marks a device by a forward slash after the drive.
  EXPECT_EQ(resolved, "C:/LPT1");
  EXPECT_EQ(m.dos.remove("NUL.GIF").ax, 5);
  write_file(c / "a.txt", "a");
  // Renaming onto a device name gives error 5, access denied, and must leave the source file where
  // it was.
  EXPECT_EQ(m.dos.rename("A.TXT", "PICS\\PRN.TXT").ax, 5);
  EXPECT_TRUE(fs::exists(c / "a.txt"));
}

TEST_F(DosDevices, ConsoleAndPrinterPortsCarryTheBytes) {
  auto con = m.dos.open("CON", 1);
  ASSERT_TRUE(con.ok());
  EXPECT_EQ(m.dos.write(con.ax, bytes_of("hi")).ax, 2);
  EXPECT_EQ(out, "hi");
  m.hw.keyboard.push(0x1E61);  // 'a'
  m.hw.keyboard.push(0x1C0D);  // Enter
  std::array<uint8_t, 8> line{};
  // Two keys give three bytes, because Enter arrives as CR and LF. The keys are queued beforehand
  // so that the read finds a finished line.
  EXPECT_EQ(m.dos.read(con.ax, line).ax, 3);
  EXPECT_EQ(line[0], 'a');
  for (const auto& [name, port] : {std::pair{"PRN", 0}, {"LPT1.TXT", 0}, {"PICS\\LPT3", 2}}) {
    // PRN and LPT1 share port 0, so the output grows from one round to the next; the length taken
    // here lets the check look at the new bytes alone.
    const size_t printed = m.hw.lpt.output(port).size();
    auto h = m.dos.create(name, 0);
    ASSERT_TRUE(h.ok()) << name;
    EXPECT_EQ(m.dos.write(h.ax, bytes_of("page")).ax, 4) << name;
    m.dos.close(h.ax);
    EXPECT_EQ(m.hw.lpt.output(port).substr(printed), "page") << name;
  }
  // A printer's trouble names the device as it was opened.
  std::vector<pc::CriticalError> seen;
  m.dos.set_vector(0x24, {0, [&](const pc::CriticalError& e) {
                            seen.push_back(e);
                            return pc::CriticalAnswer::Fail;
                          }});
  m.hw.lpt.set_state(1, pc::PrinterState::PaperOut);
  auto h = m.dos.open("LPT2", 1);
  // 0x53 is the DOS error for a call failed by the critical error handler, here through the Fail
  // answer above.
  EXPECT_EQ(m.dos.write(h.ax, bytes_of("x")).ax, 0x53);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(header_name(m, seen[0].device_header), "LPT2    ");
}

TEST_F(DosDevices, SerialPortsAreAbsentAndFailAsNotReady) {
  std::vector<pc::CriticalError> seen;
  int retries = 1;
  m.dos.set_vector(0x24, {0, [&](const pc::CriticalError& e) {
                            seen.push_back(e);
                            // The count drops with each call: starting at 1, the first answer is
                            // Retry and the second Fail, so one write asks twice. Starting at 0,
                            // the first answer is already Fail.
                            return retries-- > 0 ? pc::CriticalAnswer::Retry
                                                 : pc::CriticalAnswer::Fail;
                          }});
  struct Case {
    const char* path;
    const char* device;
  } cases[] = {{"AUX", "AUX     "}, {"COM1", "COM1    "}, {"PICS\\COM4.LOG", "COM4    "}};
  for (const auto& t : cases) {
    seen.clear();
    retries = 1;
    auto h = m.dos.open(t.path, 2);
    // Opening succeeds though no port is there; the trouble comes with the first transfer.
    ASSERT_TRUE(h.ok()) << t.path;
    auto w = m.dos.write(h.ax, bytes_of("at"));
    EXPECT_TRUE(w.carry) << t.path;
    EXPECT_EQ(w.ax, 0x53) << t.path;
    ASSERT_EQ(seen.size(), 2u) << t.path;  // asked again after Retry
    EXPECT_EQ(seen[0].di & 0xFF, 0x02);    // not ready
    // Bit 7 of AH is set for errors other than disk errors and bit 0 for a write. The mask leaves
    // out the remaining bits, and the read below gives 0x80.
    EXPECT_EQ(seen[0].ah & 0x81, 0x81);    // a character device, written to
    EXPECT_EQ(header_name(m, seen[0].device_header), t.device);
    std::array<uint8_t, 4> buf{};
    retries = 0;
    EXPECT_EQ(m.dos.read(h.ax, buf).ax, 0x53) << t.path;
    EXPECT_EQ(seen.back().ah & 0x81, 0x80);  // read
    m.dos.close(h.ax);
  }
  // No handler of the program's own: DOS fails the call.
  m.dos.set_vector(0x24, {});
  auto h = m.dos.open("COM2", 1);
  EXPECT_EQ(m.dos.write(h.ax, bytes_of("x")).ax, 0x53);
}

TEST_F(DosDevices, TheDeviceChainRunsFromNulInTheListOfListsToTheDisks) {
  const uint32_t lol = m.dos.list_of_lists();
  Names chain;
  // The NUL header lies inside the list of lists itself, at offset 22h, and so starts the chain.
  uint32_t at = lol + 0x22;
  // The chain has 12 headers; the limit keeps a link that loops back from hanging the test.
  for (int guard = 0; guard < 20; ++guard) {
    const uint16_t attribute = m.mem.read16(at + 4);
    // Bit 15 marks a character device. A block device has no name in that field, so a fixed word
    // stands for it.
    chain.push_back(attribute & 0x8000 ? header_name(m, at) : "disk");
    const uint32_t next = m.mem.read32(at);
    // The link is a far pointer, offset in the low word and segment in the high word; offset FFFFh
    // ends the chain. Leaving before the assignment keeps the last header's address for the check
    // below.
    if ((next & 0xFFFF) == 0xFFFF) break;
    at = pc::linear(static_cast<uint16_t>(next >> 16), static_cast<uint16_t>(next & 0xFFFF));
  }
  EXPECT_EQ(chain, (Names{"NUL     ", "CON     ", "AUX     ", "PRN     ", "COM1    ", "COM2    ",
                          "COM3    ", "COM4    ", "LPT1    ", "LPT2    ", "LPT3    ", "disk"}));
  // DOS's tables end below the first memory control block.
  const uint16_t first_mcb = m.mem.read16(lol - 2);
  // A header is 18 bytes long, 10 before the name and 8 for it, so the memory block must start
  // beyond the end of the last one.
  EXPECT_GT(pc::linear(first_mcb, 0), at + 18);
  // A control block starts with M when another follows it and with Z when it is the last.
  EXPECT_EQ(m.mem.read8(pc::linear(first_mcb, 0)), 'M');
}

}  // namespace
}  // namespace dostest
