// The date and time of an open file (5700h, 5701h): what a copy needs to keep a file's date.
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "tests/dos/dos_fixture.h"

namespace dostest {
namespace {

// A local time as the host stores it.
time_t local(int year, int month, int day, int hour, int minute, int second) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving time applies on that date.
  t.tm_isdst = -1;
  return mktime(&t);
}

// Year since 1980 from bit 9 up, month in bits 5 to 8, day in bits 0 to 4. 2001-02-03 gives 21 <<
// 9 | 2 << 5 | 3 = 2A43h.
constexpr uint16_t packed_date(int year, int month, int day) {
  return static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
}
// Hour from bit 11, minute from bit 5, and half the seconds below. 04:06:08 gives 2000h | C0h | 4
// = 20C4h. The division drops an odd second: 31 and 30 both pack as 15.
constexpr uint16_t packed_time(int hour, int minute, int second) {
  return static_cast<uint16_t>(hour << 11 | minute << 5 | second / 2);
}

// Sets access and modification time alike, with zero nanoseconds from the initializer. A failed
// ASSERT here leaves only this helper; the calling test goes on.
void set_host_time(const std::string& path, time_t t) {
  struct timespec times[2] {};
  times[0].tv_sec = t;
  times[1].tv_sec = t;
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

time_t host_time(const std::string& path) {
  struct stat st {};
  // EXPECT, since ASSERT needs a function returning void. If stat fails, the zeroed struct makes
  // the result 0.
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mtime;
}

// A view, not a copy: the characters must outlive the call that uses it.
std::span<const uint8_t> bytes_of(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

using DosFileTime = DosTest;

TEST_F(DosFileTime, GetAnswersTheFindRecordAndSetReachesTheHostFile) {
  write_file(c / "photo.gif", "GIF89a");
  set_host_time(c / "photo.gif", local(2001, 2, 3, 4, 6, 8));

  auto h = m.dos.open("PHOTO.GIF", 0);  // read only: the date can still be set
  ASSERT_TRUE(h.ok());
  uint16_t time = 0, date = 0;
  ASSERT_TRUE(m.dos.get_file_date_time(h.ax, time, date).ok());
  EXPECT_EQ(date, packed_date(2001, 2, 3));
  EXPECT_EQ(time, packed_time(4, 6, 8));
  ASSERT_TRUE(m.dos.find_first("PHOTO.GIF", 0).ok());
  // The find record holds the time at 16h and the date at 18h, in the same packed form as the
  // handle call returns.
  EXPECT_EQ(m.mem.read16(m.dos.dta() + 0x16), time);
  EXPECT_EQ(m.mem.read16(m.dos.dta() + 0x18), date);

  // An odd second cannot be held: DOS keeps two-second steps.
  ASSERT_TRUE(
      m.dos.set_file_date_time(h.ax, packed_time(23, 58, 31), packed_date(1999, 12, 31)).ok());
  ASSERT_TRUE(m.dos.get_file_date_time(h.ax, time, date).ok());
  EXPECT_EQ(date, packed_date(1999, 12, 31));
  EXPECT_EQ(time, packed_time(23, 58, 30));
  ASSERT_TRUE(m.dos.close(h.ax).ok());
  // Looked at after the close, so a close that stamped the file anew would fail here too.
  EXPECT_EQ(host_time(c / "photo.gif"), local(1999, 12, 31, 23, 58, 30));
  EXPECT_EQ(read_file(c / "photo.gif"), "GIF89a");
  ASSERT_TRUE(m.dos.find_first("PHOTO.GIF", 0).ok());
  EXPECT_EQ(m.mem.read16(m.dos.dta() + 0x18), packed_date(1999, 12, 31));
}

TEST_F(DosFileTime, WritesAfterTheSetDoNotStampTheFileWithTheHourOfWriting) {
  const time_t set = local(2001, 2, 3, 4, 6, 0);
  // Closed by the program, and left open for DOS to close when the program ends.
  for (const bool program_closes : {true, false}) {
    const std::string name = program_closes ? "closed.tmp" : "left.tmp";
    // Capturing by reference is fine because the program runs within this same pass of the loop. A
    // failed ASSERT inside returns from the lambda, which ends the program but not the test.
    m.dos.install_program("C:\\W.EXE", program([&](pc::Process& p) {
      auto& dos = p.machine.dos;
      auto h = dos.create(name, 0);
      ASSERT_TRUE(h.ok());
      ASSERT_TRUE(dos.write(h.ax, bytes_of("before ")).ok());
      ASSERT_TRUE(dos.set_file_date_time(h.ax, packed_time(4, 6, 0), packed_date(2001, 2, 3)).ok());
      // On the host a write moves the modification time to now, so this one after the set is what
      // puts the kept date to the test.
      ASSERT_TRUE(dos.write(h.ax, bytes_of("after")).ok());
      uint16_t time = 0, date = 0;
      ASSERT_TRUE(dos.get_file_date_time(h.ax, time, date).ok());
      EXPECT_EQ(date, packed_date(2001, 2, 3));
      EXPECT_EQ(time, packed_time(4, 6, 0));
      if (program_closes) {
        ASSERT_TRUE(dos.close(h.ax).ok());
      }
    }));
    m.dos.run("C:\\W.EXE", "");
    EXPECT_EQ(read_file(c / name), "before after") << name;
    EXPECT_EQ(host_time(c / name), set) << name;
  }
  // Without a set the file has the time of its writing.
  auto h = m.dos.create("plain.tmp", 0);
  ASSERT_TRUE(m.dos.write(h.ax, bytes_of("x")).ok());
  m.dos.close(h.ax);
  // The difference is taken in both directions, and five seconds leave room for a slow run.
  EXPECT_LE(std::abs(host_time(c / "plain.tmp") - ::time(nullptr)), 5);
}

TEST_F(DosFileTime, DevicesBuiltInProgramsAndBadHandles) {
  // NUL.GIF shows that a device name keeps its meaning with an extension; the empty folder checked
  // after the loop confirms it.
  for (const char* device : {"NUL", "CON", "NUL.GIF", "LPT1"}) {
    auto h = m.dos.open(device, 2);
    ASSERT_TRUE(h.ok()) << device;
    // The current date and time; taken twice around the call, in case a minute ends.
    uint16_t time = 0, date = 0;
    const time_t before = ::time(nullptr);
    ASSERT_TRUE(m.dos.get_file_date_time(h.ax, time, date).ok()) << device;
    const time_t after = ::time(nullptr);
    struct tm b {}, a {};
    localtime_r(&before, &b);
    localtime_r(&after, &a);
    // Date and time must both match the same moment, or a mix of old date and new time at midnight
    // could pass. tm_year counts from 1900 and tm_mon from 0, hence the additions.
    auto packs = [&](const struct tm& t) {
      return date == packed_date(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday) &&
             time == packed_time(t.tm_hour, t.tm_min, t.tm_sec);
    };
    EXPECT_TRUE(packs(b) || packs(a)) << device << " " << date << " " << time;
    EXPECT_TRUE(
        m.dos.set_file_date_time(h.ax, packed_time(1, 2, 4), packed_date(1990, 1, 1)).ok())
        << device;
    EXPECT_TRUE(m.dos.close(h.ax).ok());
  }
  EXPECT_TRUE(fs::is_empty(c.path()));  // no device became a file

  // The program is a lambda with no host file written for it, so its handle is compared with its
  // own find record instead of a host time.
  m.dos.install_program("C:\\TOOL.EXE", program([](pc::Process&) {}));
  auto tool = m.dos.open("C:\\TOOL.EXE", 0);
  ASSERT_TRUE(tool.ok());
  uint16_t time = 0, date = 0;
  ASSERT_TRUE(m.dos.get_file_date_time(tool.ax, time, date).ok());
  ASSERT_TRUE(m.dos.find_first("C:\\TOOL.EXE", 0).ok());
  EXPECT_EQ(date, m.mem.read16(m.dos.dta() + 0x18));
  EXPECT_EQ(time, m.mem.read16(m.dos.dta() + 0x16));
  // Its date can be read but not set: error 5, access denied.
  EXPECT_EQ(m.dos.set_file_date_time(tool.ax, 0, packed_date(1990, 1, 1)).ax, 5);
  m.dos.close(tool.ax);

  write_file(c / "gone.txt", "x");
  auto closed = m.dos.open("GONE.TXT", 0);
  m.dos.close(closed.ax);
  // A handle that was valid until its close, and two numbers this test never got from an open. All
  // must give error 6, invalid handle, for both get and set.
  for (const uint16_t bad : {closed.ax, uint16_t{99}, uint16_t{0xFFFF}}) {
    auto g = m.dos.get_file_date_time(bad, time, date);
    EXPECT_TRUE(g.carry);
    EXPECT_EQ(g.ax, 6);
    auto s = m.dos.set_file_date_time(bad, 0, packed_date(1990, 1, 1));
    EXPECT_TRUE(s.carry);
    EXPECT_EQ(s.ax, 6);
    EXPECT_EQ(m.dos.extended_error().code, 6);
  }
}

TEST_F(DosFileTime, ReadOnlyMountRaisesWriteProtectAndKeepsTheDate) {
  TempDir ro;
  write_file(ro / "old.gif", "keep");
  const time_t old = local(2001, 2, 3, 4, 6, 0);
  // Dated through the host, since the mount below refuses changes through DOS.
  set_host_time(ro / "old.gif", old);
  ASSERT_TRUE(m.dos.mount('R', ro.path(), {.read_only = true}).ok());
  std::vector<pc::CriticalError> seen;
  // Stands in for the program's critical error handler: it records the error and answers Fail, so
  // the DOS call comes back with an error.
  m.dos.set_vector(0x24, {0, [&](const pc::CriticalError& e) {
                            seen.push_back(e);
                            return pc::CriticalAnswer::Fail;
                          }});
  auto h = m.dos.open("R:\\OLD.GIF", 0);
  ASSERT_TRUE(h.ok());
  auto s = m.dos.set_file_date_time(h.ax, 0, packed_date(1990, 1, 1));
  EXPECT_TRUE(s.carry);
  // 53h is the DOS code for a call failed by the critical error handler.
  EXPECT_EQ(s.ax, 0x53);
  // Exactly one entry: after Fail the operation is not tried again.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].di & 0xFF, 0);  // write protect
  // The handler sees the registers of the interrupted call, here function 57h with subfunction
  // 01h, the set.
  EXPECT_EQ(seen[0].interrupted.ax, 0x5701);
  m.dos.close(h.ax);
  // Checked after the close, so neither the refused set nor the close may have touched the host
  // date.
  EXPECT_EQ(host_time(ro / "old.gif"), old);
}

}  // namespace
}  // namespace dostest
