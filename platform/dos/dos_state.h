#pragma once
// DOS's private state: drives, the handle table, searches, the memory arena, the process
// stack and the vectors. Only the platform/dos sources include this header.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"

namespace pc {

namespace dosk {

// Where DOS keeps its own tables in the machine's memory. Programs read the list of lists
// and the current-directory table there (function 52h), and the critical-error handler
// reads a device header.
inline constexpr uint16_t kDataSegment = 0x0060;       // linear 00600h
inline constexpr uint16_t kListOfLists = 0x0020;       // offset in kDataSegment
inline constexpr uint16_t kCdsOffset = 0x0100;         // 26 entries of kCdsEntrySize
inline constexpr uint16_t kCdsEntrySize = 0x58;        // DOS 4 and later
inline constexpr uint16_t kNulDeviceHeader = 0x0042;   // in the list of lists, as in DOS
inline constexpr uint16_t kDiskDeviceHeader = 0x0A60;  // a block device (attribute 0)
inline constexpr uint16_t kConDeviceHeader = 0x0A80;   // character device "CON     "
inline constexpr uint16_t kPrnDeviceHeader = 0x0AA0;   // character device "PRN     "
inline constexpr uint16_t kDefaultVectors = 0x0AC0;    // DOS's own handlers (IRET stubs)
inline constexpr uint16_t kDefaultDta = 0x0B80;        // the DTA before any process sets one
inline constexpr uint16_t kDeviceHeaders = 0x0C00;     // AUX, COM1-4, LPT1-3, 20h apart
inline constexpr uint16_t kDeviceHeaderSize = 0x20;
// First MCB segment (linear 01400h), above everything DOS keeps in its data segment, so no
// table written there can overwrite a memory control block or a process's environment.
inline constexpr uint16_t kArenaStart = 0x0140;
inline constexpr uint16_t kArenaLimit = 0xA000;        // end of conventional memory
inline constexpr uint16_t kProgramParagraphs = 0x0400; // a loaded program's block (16 KB)
inline constexpr uint16_t kEnvironmentParagraphs = 0x0010;
// A loaded program's image inside its block: PSP, code, then the data segment with the
// stack at its top (the small model's SS = DS). A DOS call is made from the program's call
// stub for that function, with the stack a little below its top and the names it passes in
// the data segment.
inline constexpr uint16_t kImageCodeOffset = 0x0010;   // paragraphs after the PSP
inline constexpr uint16_t kImageDataOffset = 0x0210;
inline constexpr uint16_t kImageStackTop = (kProgramParagraphs - kImageDataOffset) * 16;
inline constexpr uint16_t kCallStackDepth = 0x0040;
inline constexpr uint16_t kCallStubs = 0x0010;         // IP of function AH's stub: + AH * 4
inline constexpr uint16_t kNameBuffer = 0x0100;        // DS:DX of a path passed to DOS
inline constexpr uint16_t kSecondNameBuffer = 0x0180;  // ES:DI of a second one (56h)
inline constexpr uint16_t kIoBuffer = 0x0200;          // DS:DX of a read or write buffer
// The current-directory table and the entry of zeros that ends it stay clear of the
// device headers, and everything stays below the arena.
static_assert(kCdsOffset + 27 * kCdsEntrySize <= kDiskDeviceHeader);
static_assert(uint32_t{kDataSegment} * 16 + kDeviceHeaders + 8 * kDeviceHeaderSize <=
              uint32_t{kArenaStart} * 16);
inline constexpr int kMaxHandles = 20;                 // per process, as FILES=20 allows

// What a handle that is not a file stands for. Console input reads the keyboard a line at
// a time and also writes to the screen (the CON device); the serial ports are absent.
enum Device : uint8_t { kNoDevice = 0, kConsoleIn = 1, kConsoleOut = 2, kSerial = 3,
                        kPrinter = 4, kNul = 5 };

// One entry of a directory as DOS shows it.
struct DirEntry {
  std::string dos_name;   // "HOLIDA~1.TIF", upper case 8.3
  std::string host_name;  // the host's name; empty for a built-in program's file
  bool directory = false;
  bool builtin = false;   // a built-in program's executable (no host file behind it)
  uint8_t attributes = 0;
  uint16_t time = 0;
  uint16_t date = 0;
  uint32_t size = 0;
};

enum class DriveKind : uint8_t { None, Floppy, Mount };

struct Drive {
  DriveKind kind = DriveKind::None;
  std::string root;       // host directory (mounts; floppies take theirs from the profile)
  bool read_only = false;
  std::string cwd;        // DOS path below the root without leading '\' ("PICS\OLD")
  // Bytes still free when the drive's free space is set by the profile or the mount
  // (MountOptions::free_kb); empty: the host file system's free space counts.
  std::optional<uint64_t> free_bytes;
};

struct OpenFile {
  bool used = false;
  int fd = -1;
  uint8_t access = 0;     // 0 read, 1 write, 2 read/write
  uint8_t drive = 0;      // 0 = A:
  bool media_read_only = false;  // opened on write-protected media: the fd is read-only
  bool builtin = false;   // reads the stub image of a built-in program
  uint32_t position = 0;  // for built-in images
  std::string host_path;
  uint16_t owner_psp = 0;
  uint8_t device = 0;     // a Device, 0 for a file
  uint8_t port = 0;       // printer or serial port of a device handle (0 = LPT1 or COM1)
  uint16_t header = 0;    // a device handle's device header (offset in kDataSegment)
  bool written = false;   // written to since it was opened (4400h bit 6 clear)
  // Date and time given by 5701h. DOS writes them into the directory entry when the
  // handle is closed, so writes made after the call do not stamp the file with the hour
  // of writing; the host file gets them again at close for the same reason.
  bool stamp = false;
  uint16_t stamp_date = 0, stamp_time = 0;
};

// The names of one host folder as DOS shows them, kept until the folder changes: listing a
// folder and numbering its aliases is the costly part of every lookup, and a program walks
// the same folder over and over (find next, a page of file headers, a path per file, a
// tree walk that lists a parent again after each child). Each entry's status (shown or
// not, size, date, attributes) is kept too once read: the machine forgets a folder's
// listing whenever it writes, renames, deletes, closes or changes attributes in it, and
// a listing whose folder's host times have moved is made again.
enum class Seen : uint8_t { NotYet, Shown, Hidden };
// The host name stands in the folder's session-long name store, so a folder of many long
// names keeps each name once, and an entry here is a small record.
struct ListedName {
  uint32_t host = 0;          // the host name's number in the folder's FolderNames
  dosname::ShortName dos_name;
  Seen seen = Seen::NotYet;  // the status below: not read yet, read, or not shown
  bool directory = false;
  uint8_t attributes = 0;
  uint16_t time = 0, date = 0;
  uint32_t size = 0;
};
struct Listing {
  // The folder as it was when listed: a change to its entries changes its times.
  uint64_t device = 0, inode = 0;
  int64_t mtime_ns = 0, ctime_ns = 0;
  // Listed within the same clock tick as the folder's last change: a change in that tick
  // would leave the times as they are, so the next lookup lists the folder again.
  bool racy = false;
  uint64_t last_use = 0;
  // The folder's names, kept for the session in Dos::State::aliases (never erased there).
  dosname::FolderNames* store = nullptr;
  std::string_view host_name(const ListedName& n) const { return store->host(n.host); }
  std::vector<ListedName> names;            // directory order
  // Indices into names in DOS-name order (directory order among equal names), for a
  // lookup by DOS name: 4 bytes an entry where a hash map took some 60.
  std::vector<uint32_t> by_dos_name;
};

// One answer of a search as the find record gives it: no host name, so that a search of a
// folder of many long names keeps little.
struct FoundEntry {
  std::array<char, 13> dos_name{};  // NUL-padded
  uint8_t attributes = 0;
  uint16_t time = 0, date = 0;
  uint32_t size = 0;
};

struct Search {
  std::vector<FoundEntry> entries;
  size_t next = 0;
};

struct MemBlock {
  uint16_t segment = 0;     // first paragraph after the block's MCB
  uint16_t paragraphs = 0;
  uint16_t owner = 0;       // PSP segment; 0 = free
};

struct ProcessRecord {
  uint16_t psp = 0;
  uint16_t environment = 0;
  std::string path;
  InterruptVector saved_22, saved_23, saved_24;
  uint32_t saved_dta = 0;
};

}  // namespace dosk

struct Dos::State {
  std::array<dosk::Drive, 26> drives{};
  uint8_t current_drive = 2;
  std::array<InterruptVector, 256> vectors{};
  uint32_t dta = 0;
  std::vector<dosk::OpenFile> files;  // index = DOS handle
  ExtendedError last_error;
  std::map<std::string, ProgramFactory> programs;  // full DOS path -> factory
  std::vector<dosk::MemBlock> arena;  // sorted by segment
  std::vector<dosk::ProcessRecord> processes;  // the running ones, innermost last
  std::map<uint32_t, dosk::Search> searches;
  uint32_t next_search_id = 1;
  // Host folder (and the mount root bounding its links) -> its names.
  std::map<std::string, dosk::Listing> listings;
  uint64_t listing_uses = 0;
  // Host folder -> its host names and the alias each was shown under, kept for the whole
  // session (unlike the listings), so an alias never moves to another file. The listings
  // name their entries' host names in it.
  std::unordered_map<std::string, dosname::FolderNames> aliases;
  // Host folder -> DOS name -> the host name of the file that last had that DOS name and
  // was renamed away: a file renamed onto the name (a replacement put in place) takes that
  // host name again, its letter case included, instead of a lower-case one.
  std::unordered_map<std::string, std::unordered_map<std::string, std::string>> vacated;
  std::map<std::string, uint8_t> attribute_bits;  // host path -> hidden/system/archive
  uint16_t return_code = 0;
  bool echo = true;
  bool in_critical = false;
  uint8_t termination_type = 0;        // set while a process is being ended
  std::optional<uint8_t> pending_scan; // second half of an extended key (06h, 07h)
  // The registers of the DOS call being made (AX to DI), as the critical-error handler
  // sees the interrupted call.
  Registers call;
};

}  // namespace pc
