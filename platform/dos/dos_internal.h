#pragma once
// Helpers shared by the platform/dos sources: errors, critical errors, drives and paths.
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_state.h"

namespace pc {
class Machine;
class Memory;
}

namespace pc::dosk {

// DOS's error numbers (pc::doserr, dos.h) by their short names.
using namespace pc::doserr;

// Records a failure for function 59h and returns the carry result.
DosResult fail(Dos::State& s, uint16_t code);
void set_extended(Dos::State& s, uint16_t code);

// Dates and times in DOS's packed form: date (year - 1980) << 9 | month << 5 | day, time
// hours << 11 | minutes << 5 | seconds / 2, in local time. Host times before 1980 show as
// 1 January 1980.
void dos_date_time(time_t t, uint16_t& date, uint16_t& time);
time_t host_time(uint16_t date, uint16_t time);
// A built-in program's file: 1 June 1993, 12:00.
inline constexpr uint16_t kBuiltinFileDate = (13 << 9) | (6 << 5) | 1;
inline constexpr uint16_t kBuiltinFileTime = 12 << 11;

// Critical errors (INT 24h). code is the low byte of DI: 0 write protect, 2 not ready,
// 0Ch general failure. area: 0 DOS, 1 FAT, 2 directory, 3 data.
enum class Outcome : uint8_t { Retry, Fail };
Outcome critical(Machine& m, Dos::State& s, uint8_t drive, uint8_t code, uint8_t area,
                 bool write, uint16_t function_ax, uint16_t bx = 0, uint16_t cx = 0);

// A printer error on standard printer output (the PRN device): code 2 not ready, 9 out of
// paper, 0Ah write fault. The handler sees a character device and PRN's device header.
Outcome critical_printer(Machine& m, Dos::State& s, uint8_t code, uint16_t function_ax,
                         uint16_t bx = 0, uint16_t cx = 0);

// A critical error on a character device whose header lies at `header` in DOS's data
// segment (code 2 not ready, 9 out of paper, 0Ah write fault, 0Bh read fault).
Outcome critical_device(Machine& m, Dos::State& s, uint16_t header, uint8_t code, bool write,
                        uint16_t function_ax, uint16_t bx = 0, uint16_t cx = 0);

// Devices. A path whose last part names a device (NUL, CON, PRN, AUX, LPT1-3, COM1-4, with
// any extension, in any directory) opens the device, never a file.
struct DeviceName {
  Device device = kNoDevice;
  uint8_t port = 0;
  uint16_t header = 0;    // its header's offset in DOS's data segment
  const char* name = "";  // "LPT2"
};
std::optional<DeviceName> device_named(std::string_view component);
// Writes the device headers and their chain, from NUL in the list of lists to the disks.
void write_device_headers(Memory& mem);

// Drives.
bool drive_exists(Machine& m, const Dos::State& s, uint8_t drive);
bool drive_removable(const Dos::State& s, uint8_t drive);
// Host root of a drive ("" when the floppy is empty or the drive is absent).
std::string drive_root(Machine& m, const Dos::State& s, uint8_t drive);
bool media_read_only(Machine& m, const Dos::State& s, uint8_t drive);
// Waits (through INT 24h) until the drive has media. Returns 0 or kFailOnInt24.
uint16_t ensure_ready(Machine& m, Dos::State& s, uint8_t drive, uint8_t area, bool write,
                      uint16_t function_ax);
// Raises write protect until the media is writable. Returns 0 or kFailOnInt24.
uint16_t ensure_writable(Machine& m, Dos::State& s, uint8_t drive, uint8_t area,
                         uint16_t function_ax);
// Writes the list of lists and the current-directory table into memory.
void write_dos_tables(Machine& m, Dos::State& s);

// A DOS path taken apart: drive and the components below the root, normalised.
struct DosPath {
  uint8_t drive = 0;
  std::vector<std::string> parts;
  // The last part was followed by "\" (or "." or ".."), so it names a folder: after a
  // file's name that is "path not found", as on DOS.
  bool last_is_folder = false;
  std::string text() const;  // "C:\PICS\A.GIF"
};
// Parses a path typed by a program. The last component may hold wildcards when asked.
// Error kPathNotFound for a bad drive, bad characters or ".." above the root.
std::optional<DosPath> parse_path(Machine& m, Dos::State& s, std::string_view path,
                                  bool wildcards_in_last, uint16_t& error);

// The entries of a host directory in directory order (host names sorted byte-wise), with
// the built-in programs installed in it. dos_dir is the directory's DOS path ("C:\PICS").
// With an FCB pattern, only the entries whose names it matches are read and returned
// (their order kept): a search looks at no file it is not going to answer with.
std::vector<DirEntry> list_directory(Machine& m, Dos::State& s, const std::string& host_dir,
                                     const std::string& dos_dir,
                                     std::string_view fcb_pattern = {});
// The same entries one by one, without a host name copied or a list built: `host_name` is
// null for a built-in program's file.
struct EntryRef {
  std::string_view dos_name;
  const std::string_view* host_name;  // null for a built-in program's file
  bool directory;
  uint8_t attributes;
  uint16_t time, date;
  uint32_t size;
};
void visit_directory(Machine& m, Dos::State& s, const std::string& host_dir,
                     const std::string& dos_dir, std::string_view fcb_pattern,
                     const std::function<void(const EntryRef&)>& visit);
// One entry of that listing by its DOS name, without building the others.
std::optional<DirEntry> lookup_entry(Machine& m, Dos::State& s, const std::string& host_dir,
                                     const std::string& dos_dir, const std::string& dos_name);
// Forgets the kept listing of a host folder whose entries DOS itself has changed.
void forget_listing(Dos::State& s, const std::string& host_dir);
// The same for the folder holding a host file whose status DOS has changed (written to,
// closed, stamped, attributes set): the listing keeps each entry's status.
void forget_listing_of(Dos::State& s, const std::string& host_path);

// A path resolved on the host. The directory always exists; the entry may not.
struct Resolved {
  DosPath path;
  std::string host_dir;          // host directory holding the last component
  std::string dos_dir;           // its DOS path
  std::optional<DirEntry> entry; // the last component when it exists
  // The host name a file created under the last component gets: the name of the file that
  // was renamed away from it (while no host entry has taken it), else its lower-case form.
  std::string new_host_name;
  std::string host_path() const; // host path of the entry (or of the name to create)
};
// Resolves every component but the last as a directory (kPathNotFound otherwise) and looks
// the last one up. Checks the drive is ready first (critical error when not).
std::optional<Resolved> resolve(Machine& m, Dos::State& s, std::string_view path,
                                uint16_t function_ax, uint16_t& error,
                                bool wildcards_in_last = false);
// Resolves a directory path completely (the root when parts is empty).
std::optional<std::string> resolve_directory(Machine& m, Dos::State& s, const DosPath& p,
                                             uint16_t& error);

// The path as the host file system really reaches it: folders and files that are links
// inside the mount replaced by the DOS names of what they point at, so that two DOS paths
// reaching one host file resolve alike. Empty when the folder cannot be resolved (an empty
// drive, a missing folder).
std::optional<DosPath> physical_path(Machine& m, Dos::State& s, const DosPath& p);

// File attributes of the host entry `name` of the folder `host_dir` as DOS shows them.
uint8_t host_attributes(Dos::State& s, const std::string& host_dir, std::string_view name,
                        bool directory);

// Processes.
uint16_t current_psp(const Dos::State& s);
// Notes the registers of the DOS call a function stands for (AX, BX, CX, DX; a path passed
// to it is put into the calling process's data segment at DS:DX, a second one at ES:DI), so
// a critical error during the call shows the handler that call.
void begin_call(Machine& m, Dos::State& s, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0,
                uint16_t dx = 0, std::string_view name = {}, std::string_view second = {});
// The registers of the call in progress, with the segments of the calling process's image.
Registers call_registers(const Dos::State& s, uint16_t function_ax, uint16_t bx, uint16_t cx);
// Fills in where a process's image lies.
void set_image_layout(Process& p);
void close_process_files(Dos::State& s, uint16_t psp);

// Memory arena.
void reset_arena(Machine& m, Dos::State& s);
void free_owned(Machine& m, Dos::State& s, uint16_t owner);
std::optional<uint16_t> allocate_for(Machine& m, Dos::State& s, uint16_t paragraphs,
                                     uint16_t owner);
uint16_t largest_free_block(const Dos::State& s);
// Size of the block at a segment (0 when there is none).
uint16_t block_size(const Dos::State& s, uint16_t segment);
void change_owner(Machine& m, Dos::State& s, uint16_t from, uint16_t to);
// Grows the block at a segment over the free block right behind it.
void grow_over_free(Machine& m, Dos::State& s, uint16_t segment);
// Cuts the block at a segment to a size, freeing the rest.
void shrink_block(Machine& m, Dos::State& s, uint16_t segment, uint16_t paragraphs);
// The top-level program's environment and PSP segments (fixed, after reset_arena).
uint16_t shell_environment_segment();
uint16_t shell_psp_segment();

// The built-in program a command names: by its DOS path (with or without .EXE), or
// leniently by its bare name wherever it is installed.
std::optional<std::pair<std::string, ProgramFactory>> find_program(Machine& m, Dos::State& s,
                                                                   std::string_view name);

// Console output used by the batch interpreter and COMMAND-like messages.
void print(Dos& dos, std::string_view text);

}  // namespace pc::dosk
