#pragma once
// INT 21h, INT 20h and the INT 24h dispatch: files, directories, drives, find, memory,
// processes. Every call documents the function it stands for and keeps DOS's answers:
// carry plus a DOS error number, the 43-byte find record in the DTA, the list of lists.
//
// How the machine's DOS meets the host:
// - Drives C: to Z: are mounts of host folders; A: and B: are the floppy drives
//   (hw.floppy): an empty drive raises "not ready", a write-protected disk or a read-only
//   mount raises "write protect" (INT 24h) on every write. A mount whose folder went away
//   raises "general failure".
// - Names are 8.3 and upper case; a host name that is not shows as NAME~N.EXT (first six
//   usable characters, N in byte order of the directory's host names, first three
//   characters of the extension). Files created through DOS get lower-case host names.
// - Directory order is the byte order of the host names; "." and ".." lead every
//   directory but a root. A folder's names and aliases are worked out once and kept until
//   the folder changes (its times move, or DOS itself adds, removes or renames an entry);
//   sizes, dates and attributes are read afresh for every answer.
// - Read-only follows the owner's host write bit, hidden follows dot files; hidden, system
//   and archive bits set through 4301h are kept for the session.
// - Device names (NUL, CON, PRN, AUX, LPT1-3, COM1-4, with any extension, in any directory)
//   open the devices, never a host file: NUL takes every write and reads as empty, CON is
//   the console, PRN and LPTn the printer ports, AUX and COMn serial ports the machine does
//   not have (every character raises "not ready" on the device). A host file named like a
//   device shows under an alias ("nul.gif" as NUL~1.GIF).
// - Built-in programs are installed at DOS paths and show there as 512-byte EXE files;
//   EXEC of such a path runs a fresh instance as a child, EXEC of any other file fails with
//   0Bh, and of a path where no program is (a missing drive, directory or file) with 2.
//   Batch lines find a program by its path (with or without .EXE) or, leniently, by a bare
//   name wherever it is installed; a name with a drive or directory is looked for there only.
// - Memory: a program, top-level or child, is given all of the largest free block, as DOS
//   gives an EXE; a child that does not find room for its image fails with error 8. Its
//   start-up code then gives back what lies beyond its image and heap
//   (Program::startup_heap_paragraphs), so a program with a heap shrinks (4Ah) before EXEC.
//   The image is PSP, code, then the data segment with the stack at its top (Process).
// - A critical-error handler sees the registers of the call that failed: AX to DI as the
//   program passed them (a path at DS:DX in the program's data segment), its own segments.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos/program.h"

namespace pc {

class Machine;

// DOS error numbers: AX with carry set, and what function 59h reports.
namespace doserr {
enum Code : uint16_t {
  kInvalidFunction = 0x01,
  kFileNotFound = 0x02,
  kPathNotFound = 0x03,
  kTooManyFiles = 0x04,
  kAccessDenied = 0x05,
  kInvalidHandle = 0x06,
  kArenaTrashed = 0x07,
  kNoMemory = 0x08,
  kBadBlock = 0x09,
  kBadFormat = 0x0B,
  kBadAccess = 0x0C,
  kBadDrive = 0x0F,
  kCurrentDir = 0x10,
  kNotSameDevice = 0x11,
  kNoMoreFiles = 0x12,
  kWriteProtect = 0x13,
  kNotReady = 0x15,
  kOutOfPaper = 0x1C,
  kWriteFault = 0x1D,
  kReadFault = 0x1E,
  kGeneralFailure = 0x1F,
  kFileExists = 0x50,
  kFailOnInt24 = 0x53,
};
}  // namespace doserr

struct DosResult {
  bool carry = false;
  uint16_t ax = 0;  // the value, or the DOS error number when carry is set
  bool ok() const { return !carry; }
};

// Registers of a DOS call as the critical-error handler sees the interrupted call.
struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0;
  uint16_t ds = 0, es = 0, flags = 0;
  uint16_t cs = 0, ip = 0, ss = 0, sp = 0;
};

// What DOS hands an INT 24h handler.
struct CriticalError {
  uint8_t ah = 0;          // bit 7 non-disk, 5 ignore allowed, 4 retry, 3 fail, 0 write,
                           // bits 1-2 disk area
  uint8_t al = 0;          // drive number (0 = A:) for a disk error
  uint16_t di = 0;         // low byte: error code (0 write protect, 2 not ready ...)
  uint32_t device_header = 0;  // BP:SI as a linear address
  Registers interrupted;   // the registers of the DOS call that failed
};

enum class CriticalAnswer : uint8_t { Ignore = 0, Retry = 1, Terminate = 2, Fail = 3 };
using CriticalHandler = std::function<CriticalAnswer(const CriticalError&)>;

// An interrupt vector. Programs install C++ handlers for INT 24h; any other vector is a
// plain far pointer value that a program may save and put back.
struct InterruptVector {
  uint32_t far_pointer = 0;  // segment:offset packed as seg << 16 | off
  CriticalHandler handler;   // INT 24h only
};

struct VersionInfo {
  uint8_t major = 0;  // AL
  uint8_t minor = 0;  // AH
  uint16_t bx = 0;
  uint16_t cx = 0;
};

struct FreeSpace {
  uint16_t sectors_per_cluster = 0xFFFF;  // AX (FFFFh: invalid drive)
  uint16_t free_clusters = 0;             // BX
  uint16_t bytes_per_sector = 0;          // CX
  uint16_t total_clusters = 0;            // DX
};

struct AllocResult {
  bool carry = false;
  uint16_t ax = 0;       // segment, or error (7 blocks destroyed, 8 not enough memory)
  uint16_t largest = 0;  // BX on failure: largest free block in paragraphs
};

struct ExtendedError {
  uint16_t code = 0;    // AX
  uint8_t error_class = 0;  // BH
  uint8_t action = 0;   // BL
  uint8_t locus = 0;    // CH
};

struct DirectConsole {
  bool zero = true;  // ZF set: no character
  uint8_t ch = 0;    // AL
};

struct MountOptions {
  bool read_only = false;
};

class Dos {
 public:
  explicit Dos(Machine& m);
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // Console (standard output is drawn through the BIOS teletype and copied to the host).
  void write_char(uint8_t ch);                            // 02h
  DirectConsole direct_console(uint8_t dl);               // 06h (DL=FFh: input)
  uint8_t read_char_no_echo();                            // 07h
  void print_string(std::string_view text_to_dollar);     // 09h: up to the first '$'
  uint8_t input_status();                                 // 0Bh: FFh when a key waits

  // Drives and directories.
  uint8_t select_drive(uint8_t drive);                    // 0Eh: returns the drive count
  uint8_t current_drive();                                // 19h
  DosResult change_directory(std::string_view path);      // 3Bh
  DosResult current_directory(uint8_t drive, std::string& out);  // 47h (0 = default)
  FreeSpace free_space(uint8_t drive);                    // 36h (0 = default)
  DosResult ioctl_removable(uint8_t drive);               // 4408h: AX 0 removable, 1 fixed
  // 4400h: the handle's device information word (DX) in AX. A device has bit 7 set (and
  // bit 0 console input, 1 console output, 2 NUL); a file has its drive in bits 0-5 (0 =
  // A:) and bit 6 set until it is written. So a program can tell NUL.GIF from a file.
  DosResult ioctl_device_info(uint16_t handle);
  uint32_t list_of_lists();                               // 52h: ES:BX as a linear address

  // DTA and find.
  void set_dta(uint16_t segment, uint16_t offset);        // 1Ah
  uint32_t dta();                                         // 2Fh: linear address
  DosResult find_first(std::string_view pattern, uint16_t attributes);  // 4Eh
  DosResult find_next();                                  // 4Fh

  // Vectors.
  void set_vector(uint8_t n, InterruptVector v);          // 25h
  InterruptVector get_vector(uint8_t n);                  // 35h

  VersionInfo version();                                  // 30h

  // Files. Handles are DOS handles (5 and up for opened files).
  DosResult create(std::string_view path, uint16_t attributes);      // 3Ch
  DosResult open(std::string_view path, uint8_t mode);               // 3Dh
  DosResult close(uint16_t handle);                                  // 3Eh
  DosResult read(uint16_t handle, std::span<uint8_t> buffer);        // 3Fh: AX bytes read
  DosResult write(uint16_t handle, std::span<const uint8_t> bytes);  // 40h: AX bytes written
  DosResult remove(std::string_view path);                           // 41h
  // 42h: method 0 start, 1 current, 2 end; the new position is returned in position.
  DosResult seek(uint16_t handle, uint8_t method, int32_t offset, uint32_t& position);
  DosResult get_attributes(std::string_view path);                   // 4300h: AX = CX
  DosResult set_attributes(std::string_view path, uint16_t attributes);  // 4301h
  DosResult create_new(std::string_view path, uint16_t attributes);  // 5Bh
  // 68h: commits an open file: its data and its directory entry reach the disk (the host
  // file and the folder it now lies in are synced), so a program may delete the only
  // other copy afterwards. Error 6 for a bad handle; a device or a built-in program's file
  // has nothing to commit.
  DosResult commit(uint16_t handle);
  // 5700h: the date (DX) and time (CX) of an open file in the packed form of the find
  // record: the last write, or what 5701h set. A device answers the current date and time
  // (the host's clock, as files written now are stamped); error 6 for a bad handle.
  DosResult get_file_date_time(uint16_t handle, uint16_t& time, uint16_t& date);
  // 5701h: sets them. They are given to the host file at once and again when the handle is
  // closed, as DOS writes them into the directory entry at close, so writing after the call
  // keeps them. A device accepts and ignores them; a built-in program's file is access
  // denied (5); a write-protected disk or read-only mount raises write protect (INT 24h).
  DosResult set_file_date_time(uint16_t handle, uint16_t time, uint16_t date);
  // 56h: renames a file, or moves it to another directory of the same drive; a directory
  // can be renamed in place. Never replaces an existing name (error 5); error 2 or 3 when
  // the source or a path is missing, 5 on a read-only mount or write-protected disk,
  // 11h when the two names are on different drives.
  DosResult rename(std::string_view from, std::string_view to);
  // 60h: the fully resolved form of a path: drive, ":\", the current directory applied,
  // "/" as "\", "." and ".." folded, each part upper-cased and cut to 8.3 ("*" spelled out
  // as "?"); a device as the drive, "/" and its name ("C:/NUL"). The file need not exist; error 3 for a bad drive
  // or a path that climbs above the root, 2 for a bad character in the last part. Two
  // names are the same file exactly when their resolved forms are equal.
  DosResult truename(std::string_view path, std::string& out);
  // Whether two paths reach one existing host file by the host's word (device and inode),
  // whatever names reach it: two hard links of one file are one file, though their
  // resolved forms differ. No DOS function; nothing is asked of an empty drive.
  bool same_host_file(std::string_view a, std::string_view b);

  // Memory.
  AllocResult allocate(uint16_t paragraphs);              // 48h
  AllocResult resize(uint16_t segment, uint16_t paragraphs);  // 4Ah

  // Processes.
  DosResult exec(std::string_view path, std::string_view command_tail);  // 4B00h
  [[noreturn]] void exit(uint8_t code);                   // 4Ch
  [[noreturn]] void terminate();                          // INT 20h
  ExtendedError extended_error();                         // 59h

  // ---- Host side: setting up the machine's DOS and running programs (no INT 21h). ----

  // Mounts a host directory as a drive letter ('C'...'Z'; 'A' and 'B' come from the
  // floppy profile). Fails with error 3 when the directory cannot be read.
  DosResult mount(char letter, const std::string& host_dir, MountOptions options = {});
  // Sets the free space a drive reports, in KB, in place of the host's (empty: the host's
  // again); config.drive_free_kb ("--set drive.C.free_kb=N") gives the value at start and
  // each mount. Writes use the space up; a write that does not fit runs short, as on a
  // full disk. Fails with error 0Fh for a letter outside A-Z.
  DosResult set_free_kb(char letter, std::optional<uint32_t> kb);
  // Makes a built-in program visible as a file at a DOS path (for example
  // "C:\PIXORAM.EXE"); EXEC of that path runs a fresh instance of it.
  void install_program(std::string_view dos_path, ProgramFactory factory);
  // Runs a program as the top-level process (what COMMAND.COM would do) and returns its
  // exit code. pc::HostStop still passes through.
  uint8_t run(std::string_view dos_path, std::string_view command_tail);
  // Runs a batch file line by line in this machine.
  uint8_t run_batch(std::string_view dos_path);
  // Turns a host path into a DOS path on a mounted drive, mounting its folder for the run
  // when no drive reaches it. Empty when the path cannot be reached.
  std::string dos_path_for_host(const std::string& host_path);
  // Where standard output goes besides the screen (the host's stdout by default).
  std::function<void(std::string_view)> stdout_sink;
  // Told the host path of every host file a program opens for reading (3Dh, access 0),
  // for a title that names the file behind what is shown.
  std::function<void(const std::string&)> opened_sink;
  // The host name of the file or folder a DOS path names, for a title that tells two
  // aliases apart: "" for a built-in program's file (no host file is behind it), nothing
  // when the machine does not know it. Answered from the folder listings and aliases DOS
  // keeps, so it reads no disk, raises no critical error and changes nothing a program
  // sees afterwards; a folder DOS has not listed lately (or has forgotten since it wrote
  // there) goes unanswered.
  std::optional<std::string> host_name_of(std::string_view dos_path);
  // Told what a program's screen is about now, by a host name ("" for nothing in
  // particular), for the window's title; a program calls tell_subject.
  std::function<void(const std::string&)> subject_sink;
  void tell_subject(const std::string& host_name) {
    if (subject_sink) subject_sink(host_name);
  }

  // The rule that tells a host path from DOS text on a host command line (see
  // host_path_rule() for the wording shown by --help).
  static bool is_host_path(std::string_view word);
  static std::string_view host_path_rule();
  // Host directory behind a drive letter ("" when none is mounted or the floppy is empty).
  std::string host_dir_of(char letter);
  // Exit code and termination type (0 normal, 1 Ctrl-C, 2 critical error) of the last
  // process that ended (what INT 21h 4Dh would return).
  uint16_t last_return_code() const;

  struct State;

 private:
  Machine& m_;
  std::unique_ptr<State> s_;
};

}  // namespace pc
