// Drives, mounts and paths: how DOS names reach host files, and nothing outside a mount.
//
// Directory order: the entries of a directory come in byte order of their host names
// (built-in programs' files sort by their lower-case DOS name among them); find first/next,
// the aliases' numbering and every listing follow it, so it is the same on every run.
//
// The sandbox: a DOS path is taken apart into 8.3 components and each one is looked up in
// a listing of the directory above it, so ".." can only climb to the mount root (and is
// refused above it), no component can hold a separator, and a symbolic link is shown only
// when its target lies inside the mount root. Devices, sockets and pipes are not shown.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/dos/dos_internal.h"
#include "platform/dos/dos_names.h"
#include "platform/machine.h"

namespace pc {

using namespace dosk;

namespace {

std::optional<std::string> real_path(const std::string& p) {
  char buf[PATH_MAX];
  if (!::realpath(p.c_str(), buf)) return std::nullopt;
  return std::string(buf);
}

bool is_directory(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool inside(const std::string& root, const std::string& path) {
  if (path == root) return true;
  const std::string prefix = root == "/" ? root : root + "/";
  return path.compare(0, prefix.size(), prefix) == 0;
}



// The file a built-in program's executable shows: an EXE header and nothing behind it.
constexpr uint32_t kBuiltinImageSize = 512;

}  // namespace

namespace dosk {

namespace {

void convert_date_time(time_t t, uint16_t& date, uint16_t& time_out) {
  struct tm tmv {};
  localtime_r(&t, &tmv);
  int year = tmv.tm_year + 1900;
  if (year < 1980) {  // before DOS's epoch
    date = (0 << 9) | (1 << 5) | 1;
    time_out = 0;
    return;
  }
  if (year > 2107) year = 2107;
  date = static_cast<uint16_t>(((year - 1980) << 9) | ((tmv.tm_mon + 1) << 5) | tmv.tm_mday);
  time_out = static_cast<uint16_t>((tmv.tm_hour << 11) | (tmv.tm_min << 5) | (tmv.tm_sec / 2));
}

}  // namespace

void dos_date_time(time_t t, uint16_t& date, uint16_t& time_out) {
  // The files of a folder often share their second (a copy, an unpacked archive): the
  // last answer is kept, as the local time zone does not change while the program runs.
  struct Last {
    bool valid = false;
    time_t t = 0;
    uint16_t date = 0, time = 0;
  };
  thread_local Last last;
  if (!last.valid || last.t != t) {
    last.valid = true;
    last.t = t;
    convert_date_time(t, last.date, last.time);
  }
  date = last.date;
  time_out = last.time;
}

time_t host_time(uint16_t date, uint16_t time) {
  // The packed fields are taken as they stand, as DOS writes them into the directory; a
  // day or minute out of range rolls over into the next one.
  struct tm tmv {};
  tmv.tm_year = 80 + (date >> 9);
  tmv.tm_mon = ((date >> 5) & 0x0F) - 1;
  tmv.tm_mday = date & 0x1F;
  tmv.tm_hour = time >> 11;
  tmv.tm_min = (time >> 5) & 0x3F;
  tmv.tm_sec = (time & 0x1F) * 2;
  tmv.tm_isdst = -1;
  return mktime(&tmv);
}

std::string DosPath::text() const {
  std::string t(1, static_cast<char>('A' + drive));
  t += ":\\";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) t += '\\';
    t += parts[i];
  }
  return t;
}

std::string Resolved::host_path() const {
  if (path.parts.empty()) return host_dir;
  const std::string& name = entry ? entry->host_name : new_host_name;
  return host_dir + "/" + name;
}

bool drive_exists(Machine& m, const Dos::State& s, uint8_t drive) {
  if (drive >= 26) return false;
  if (drive < 2) return m.hw.floppy.present(drive);
  return s.drives[drive].kind == DriveKind::Mount;
}

bool drive_removable(const Dos::State&, uint8_t drive) { return drive < 2; }

std::string drive_root(Machine& m, const Dos::State& s, uint8_t drive) {
  if (drive < 2) {
    const FloppyDrives& f = m.hw.floppy;
    if (!f.present(drive) || !f.disk_in(drive) || f.host_dir(drive).empty()) return {};
    auto r = real_path(f.host_dir(drive));
    return r && is_directory(*r) ? *r : std::string{};
  }
  if (drive >= 26 || s.drives[drive].kind != DriveKind::Mount) return {};
  return s.drives[drive].root;
}

bool media_read_only(Machine& m, const Dos::State& s, uint8_t drive) {
  if (drive < 2) return m.hw.floppy.write_protected(drive);
  return s.drives[drive].read_only;
}

uint16_t ensure_ready(Machine& m, Dos::State& s, uint8_t drive, uint8_t area, bool write,
                      uint16_t function_ax) {
  for (;;) {
    uint8_t code = 0xFF;
    if (drive < 2) {
      if (drive_root(m, s, drive).empty()) code = 2;  // no disk in the drive
    } else if (!is_directory(s.drives[drive].root)) {
      code = 0x0C;  // the host folder behind the mount went away or cannot be read
    }
    if (code == 0xFF) return 0;
    if (critical(m, s, drive, code, area, write, function_ax) == Outcome::Fail) {
      set_extended(s, kFailOnInt24);
      return kFailOnInt24;
    }
  }
}

uint16_t ensure_writable(Machine& m, Dos::State& s, uint8_t drive, uint8_t area,
                         uint16_t function_ax) {
  for (;;) {
    if (uint16_t e = ensure_ready(m, s, drive, area, true, function_ax)) return e;
    if (!media_read_only(m, s, drive)) return 0;
    if (critical(m, s, drive, 0, area, true, function_ax) == Outcome::Fail) {
      set_extended(s, kFailOnInt24);
      return kFailOnInt24;
    }
  }
}

void write_dos_tables(Machine& m, Dos::State& s) {
  Memory& mem = m.mem;
  const uint32_t lol = linear(kDataSegment, kListOfLists);
  mem.write16(lol - 2, kArenaStart);
  mem.write16(lol + 0x16, kCdsOffset);
  mem.write16(lol + 0x18, kDataSegment);
  uint8_t block_devices = 0;
  for (uint8_t d = 0; d < 26; ++d)
    if (drive_exists(m, s, d)) ++block_devices;
  mem.write8(lol + 0x20, block_devices);
  mem.write8(lol + 0x21, 26);  // LASTDRIVE=Z
  for (uint8_t d = 0; d < 26; ++d) {
    const uint32_t e = linear(kDataSegment, static_cast<uint16_t>(kCdsOffset + d * kCdsEntrySize));
    mem.fill(e, 0, kCdsEntrySize);
    std::string path = std::string(1, static_cast<char>('A' + d)) + ":\\" + s.drives[d].cwd;
    if (path.size() > 66) path.resize(66);
    for (size_t i = 0; i < path.size(); ++i) mem.write8(e + static_cast<uint32_t>(i), static_cast<uint8_t>(path[i]));
    mem.write16(e + 0x43, drive_exists(m, s, d) ? 0x4000 : 0x0000);  // physical drive
    mem.write16(e + 0x4F, 2);  // the root's backslash
  }
  // One entry's worth of zeros ends the table for programs that walk it.
  mem.fill(linear(kDataSegment, static_cast<uint16_t>(kCdsOffset + 26 * kCdsEntrySize)), 0,
           kCdsEntrySize);
}

std::optional<DosPath> parse_path(Machine& m, Dos::State& s, std::string_view path,
                                  bool wildcards_in_last, uint16_t& error) {
  DosPath p;
  p.drive = s.current_drive;
  std::string_view rest = path;
  if (rest.size() >= 2 && rest[1] == ':') {
    const char letter = dosname::to_upper(rest[0]);
    if (letter < 'A' || letter > 'Z') {
      error = kPathNotFound;
      return std::nullopt;
    }
    p.drive = static_cast<uint8_t>(letter - 'A');
    rest.remove_prefix(2);
  }
  if (!drive_exists(m, s, p.drive)) {
    error = kPathNotFound;
    return std::nullopt;
  }
  auto is_sep = [](char c) { return c == '\\' || c == '/'; };
  const bool absolute = !rest.empty() && is_sep(rest.front());
  if (!absolute) {
    const std::string& cwd = s.drives[p.drive].cwd;
    size_t start = 0;
    while (start < cwd.size()) {
      size_t end = cwd.find('\\', start);
      if (end == std::string::npos) end = cwd.size();
      if (end > start) p.parts.push_back(cwd.substr(start, end - start));
      start = end + 1;
    }
  }
  std::vector<std::string_view> comps;
  {
    size_t start = 0;
    while (start <= rest.size()) {
      size_t end = start;
      while (end < rest.size() && !is_sep(rest[end])) ++end;
      comps.push_back(rest.substr(start, end - start));
      start = end + 1;
    }
  }
  for (size_t i = 0; i < comps.size(); ++i) {
    const std::string_view c = comps[i];
    const bool last = i + 1 == comps.size();
    // Doubled separators are passed over as DOS's path parser does, so "\\PICS" (the
    // root's empty directory text joined with a name) reaches C:\PICS.
    if (c.empty()) continue;
    if (c == ".") continue;
    if (c == "..") {
      if (p.parts.empty()) {  // nothing lies above a drive's root
        error = kPathNotFound;
        return std::nullopt;
      }
      p.parts.pop_back();
      continue;
    }
    std::string n = dosname::normalise_component(c, wildcards_in_last && last);
    if (n.empty()) {
      error = last ? kFileNotFound : kPathNotFound;
      return std::nullopt;
    }
    p.parts.push_back(std::move(n));
  }
  p.last_is_folder = !p.parts.empty() && (comps.back().empty() || comps.back() == "." || comps.back() == "..");
  // DOS keeps a directory's path in 64 bytes ("PICS\OLD" and its NUL after "C:\"), so a
  // longer one cannot be named. This also bounds a walk through a host link that leads
  // back up into its own mount.
  size_t dir_length = 0;
  for (size_t i = 0; i + 1 < p.parts.size(); ++i) dir_length += p.parts[i].size() + (i ? 1 : 0);
  if (dir_length > 63) {
    error = kPathNotFound;
    return std::nullopt;
  }
  return p;
}

namespace {

constexpr size_t kKeptListings = 16;

int64_t nanoseconds(const struct timespec& t) { return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; }

// Whether the host entry `name` of the folder `host_dir` is shown, with its status (a
// link's target's, when the link stays inside the mount root). With the folder open as
// `dir_fd`, the entry is looked at through it, which spares the host walking the folder's
// path again for each of many entries; the whole path is put together only for a link.
bool shown_status(const std::string& host_dir, std::string_view name, const std::string& root,
                  struct stat& st, int dir_fd = -1) {
  std::string full;
  auto full_path = [&]() -> const std::string& {
    if (full.empty()) {
      full.reserve(host_dir.size() + 1 + name.size());
      full = host_dir;
      full += '/';
      full += name;
    }
    return full;
  };
  // `name` ends with a NUL when it comes from a folder's name store.
  const int got = dir_fd >= 0 ? ::fstatat(dir_fd, name.data(), &st, AT_SYMLINK_NOFOLLOW)
                              : ::lstat(full_path().c_str(), &st);
  if (got != 0) return false;
  if (S_ISLNK(st.st_mode)) {
    auto target = real_path(full_path());
    if (!target || root.empty() || !inside(root, *target)) return false;
    if (::stat(target->c_str(), &st) != 0) return false;
    // A link to the folder it stands in, or to one above it, would make the tree endless
    // (a DOS tree has no cycles, and a walk of it would find every file again and again).
    if (S_ISDIR(st.st_mode)) {
      const auto folder = real_path(host_dir);
      if (folder && inside(*target, *folder)) return false;
    }
  }
  return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
}

// The mount root a DOS directory path belongs to; it bounds where a link may point.
std::string root_of(Machine& m, const Dos::State& s, const std::string& dos_dir) {
  return dos_dir.empty() ? std::string{}
                         : drive_root(m, s, static_cast<uint8_t>(dos_dir[0] - 'A'));
}

Listing& current_listing(Dos::State& s, const std::string& host_dir, const std::string& root) {
  std::string key = host_dir;
  key += '\0';
  key += root;
  struct stat dir_st;
  const bool stamped = ::stat(host_dir.c_str(), &dir_st) == 0;
  auto it = s.listings.find(key);
  if (it != s.listings.end()) {
    Listing& l = it->second;
    if (stamped && !l.racy && l.device == dir_st.st_dev && l.inode == dir_st.st_ino &&
        l.mtime_ns == nanoseconds(dir_st.st_mtim) && l.ctime_ns == nanoseconds(dir_st.st_ctim)) {
      l.last_use = ++s.listing_uses;
      return l;
    }
  }
  Listing l;
  // The coarse clock is the one file systems stamp changes with; a folder changed in the
  // tick it is listed in may change again without its times moving.
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  if (stamped) {
    l.device = dir_st.st_dev;
    l.inode = dir_st.st_ino;
    l.mtime_ns = nanoseconds(dir_st.st_mtim);
    l.ctime_ns = nanoseconds(dir_st.st_ctim);
  }
  // Times in whole seconds come from a file system that keeps no finer ones (FAT keeps
  // two seconds), where a change within that span leaves them as they were.
  const int64_t span = stamped && dir_st.st_mtim.tv_nsec == 0 ? int64_t{2000000000} : 0;
  l.racy = !stamped || l.mtime_ns + span >= nanoseconds(now) ||
           l.ctime_ns + span >= nanoseconds(now);
  // Each name read goes straight into the folder's name store, which keeps it once for the
  // session; the listing itself holds only numbers into it.
  dosname::FolderNames& store = s.aliases[host_dir];
  l.store = &store;
  std::vector<uint32_t> ids;
  if (DIR* dir = ::opendir(host_dir.c_str())) {
    // Names whose type the folder already gives as a file or a folder are shown without
    // a look at each: only links (and file systems that leave the type out) need one.
    std::vector<bool> certain;  // by name number: shown for certain
    while (dirent* de = ::readdir(dir)) {
      const char* n = de->d_name;
      if (std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0) continue;
      const uint32_t id = store.add(n);
      if (certain.size() <= id) certain.resize(store.size(), false);
      certain[id] = de->d_type == DT_REG || de->d_type == DT_DIR;
      ids.push_back(id);
    }
    ::closedir(dir);
    dosname::sort_host_order(ids, store);
    struct stat st;
    size_t kept = 0;
    for (uint32_t id : ids)
      if (certain[id] || shown_status(host_dir, store.host(id), root, st))
        ids[kept++] = id;
    ids.resize(kept);
    ids.shrink_to_fit();
  }
  const auto dos_names = dosname::assign_names(ids, store);
  l.names.reserve(ids.size());
  // Sorted by the DOS names' bytes as two numbers (a name holds no NUL, so the zeros that
  // pad a shorter one sort it first), then by position, which keeps directory order among
  // equal names.
  struct Keyed {
    uint64_t high;
    uint32_t low, index;
  };
  std::vector<Keyed> keyed(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    ListedName n;
    n.host = ids[i];
    n.dos_name = dos_names[i];
    l.names.push_back(n);
    const auto& text = n.dos_name.text;
    uint64_t high = 0;
    uint32_t low = 0;
    for (size_t k = 0; k < 8; ++k) high = high << 8 | static_cast<unsigned char>(text[k]);
    for (size_t k = 8; k < 12; ++k) low = low << 8 | static_cast<unsigned char>(text[k]);
    keyed[i] = Keyed{high, low, static_cast<uint32_t>(i)};
  }
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    return a.index < b.index;
  });
  l.by_dos_name.resize(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) l.by_dos_name[i] = keyed[i].index;
  std::vector<Keyed>().swap(keyed);
  l.last_use = ++s.listing_uses;
  while (s.listings.size() >= kKeptListings) {
    auto oldest = s.listings.begin();
    for (auto j = s.listings.begin(); j != s.listings.end(); ++j)
      if (j->second.last_use < oldest->second.last_use) oldest = j;
    s.listings.erase(oldest);
  }
  Listing& kept = s.listings[key];
  kept = std::move(l);
  return kept;
}

// An entry as it is: the listing gives the names, the host the rest, read once per listing.
// Without `build`, only whether it is shown (its status then stands in `n`).
std::optional<DirEntry> entry_now(Dos::State& s, const std::string& host_dir,
                                  const std::string& root, const Listing& l, ListedName& n,
                                  bool build = true, int dir_fd = -1) {
  if (n.seen == Seen::NotYet) {
    const std::string_view host_name = l.host_name(n);
    struct stat st;
    n.seen = Seen::Hidden;
    if (shown_status(host_dir, {l.store->host_c_str(n.host), host_name.size()}, root, st, dir_fd)) {
      n.seen = Seen::Shown;
      n.directory = S_ISDIR(st.st_mode);
      n.attributes = host_attributes(s, host_dir, host_name, n.directory);
      // Read-only follows the host's write permission for the file's owner (also when
      // running as root, where access() would always say yes).
      if (!n.directory && !(st.st_mode & S_IWUSR)) n.attributes |= 0x01;
      dos_date_time(st.st_mtime, n.date, n.time);
      n.size = n.directory ? 0 : static_cast<uint32_t>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
    }
  }
  if (n.seen != Seen::Shown) return std::nullopt;
  if (!build) return DirEntry{};
  DirEntry e;
  e.dos_name = n.dos_name.view();
  e.host_name = l.host_name(n);
  e.directory = n.directory;
  e.attributes = n.attributes;
  e.date = n.date;
  e.time = n.time;
  e.size = n.size;
  return e;
}

DirEntry builtin_entry(const std::string& name) {
  DirEntry e;
  e.dos_name = name;
  e.builtin = true;
  e.attributes = 0x20;
  e.date = kBuiltinFileDate;
  e.time = kBuiltinFileTime;
  e.size = kBuiltinImageSize;
  return e;
}

// "C:\PICS" -> "C:\PICS\", "C:\" stays: what the installed programs' paths begin with.
std::string program_prefix(const std::string& dos_dir) {
  return dosname::to_upper(dos_dir) + (dos_dir.size() == 3 ? "" : "\\");
}

}  // namespace

void forget_listing(Dos::State& s, const std::string& host_dir) {
  const std::string key = host_dir + '\0';
  for (auto it = s.listings.lower_bound(key); it != s.listings.end() &&
                                              it->first.compare(0, key.size(), key) == 0;)
    it = s.listings.erase(it);
}

void forget_listing_of(Dos::State& s, const std::string& host_path) {
  const size_t slash = host_path.rfind('/');
  if (slash != std::string::npos) forget_listing(s, host_path.substr(0, slash));
}

void visit_directory(Machine& m, Dos::State& s, const std::string& host_dir,
                     const std::string& dos_dir, std::string_view fcb_pattern,
                     const std::function<void(const EntryRef&)>& visit) {
  const std::string root = root_of(m, s, dos_dir);
  Listing& l = current_listing(s, host_dir, root);
  auto wanted = [&](std::string_view dos_name) {
    return fcb_pattern.empty() || dosname::fcb_match_name(fcb_pattern, dos_name);
  };
  // Built-in programs installed in this directory show as files, among the host's names
  // where their lower-case names sort; they hide a host file of the same name.
  struct Builtin {
    std::string name, key;
  };
  std::vector<Builtin> builtins;
  std::vector<std::string> hiding;
  const std::string prefix = program_prefix(dos_dir);
  for (const auto& [path, factory] : s.programs) {
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) continue;
    std::string name = path.substr(prefix.size());
    if (name.find('\\') != std::string::npos) continue;
    hiding.push_back(name);
    if (wanted(name)) builtins.push_back({name, dosname::to_lower(name)});
  }
  std::sort(builtins.begin(), builtins.end(),
            [](const Builtin& a, const Builtin& b) { return a.key < b.key; });
  // Opened at the first entry whose status is still to be read.
  struct Folder {
    int fd = -1;
    ~Folder() {
      if (fd >= 0) ::close(fd);
    }
  } folder;
  size_t next_builtin = 0;
  auto builtins_up_to = [&](const std::string_view* host_name) {
    for (; next_builtin < builtins.size() && (!host_name || builtins[next_builtin].key <= *host_name);
         ++next_builtin) {
      const DirEntry e = builtin_entry(builtins[next_builtin].name);
      visit(EntryRef{e.dos_name, nullptr, false, e.attributes, e.time, e.date, e.size});
    }
  };
  // The first walk reads each entry's status by its host name: the names are asked for
  // ahead, as directory order is not the order they lie in.
  constexpr size_t kAhead = 16;
  for (size_t i = 0; i < l.names.size(); ++i) {
    if (i + 2 * kAhead < l.names.size() && l.names[i + 2 * kAhead].seen == Seen::NotYet)
      l.store->prefetch_record(l.names[i + 2 * kAhead].host);
    if (i + kAhead < l.names.size() && l.names[i + kAhead].seen == Seen::NotYet)
      l.store->prefetch_host(l.names[i + kAhead].host);
    ListedName& n = l.names[i];
    const std::string_view dos_name = n.dos_name.view();
    if (!wanted(dos_name)) continue;
    if (n.seen == Seen::NotYet && folder.fd < 0)
      folder.fd = ::open(host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (!entry_now(s, host_dir, root, l, n, false, folder.fd)) continue;
    if (std::find(hiding.begin(), hiding.end(), dos_name) != hiding.end()) continue;
    const std::string_view host_name = l.host_name(n);
    builtins_up_to(&host_name);
    visit(EntryRef{dos_name, &host_name, n.directory, n.attributes, n.time, n.date, n.size});
  }
  builtins_up_to(nullptr);
}

std::vector<DirEntry> list_directory(Machine& m, Dos::State& s, const std::string& host_dir,
                                     const std::string& dos_dir, std::string_view fcb_pattern) {
  std::vector<DirEntry> out;
  visit_directory(m, s, host_dir, dos_dir, fcb_pattern, [&](const EntryRef& r) {
    DirEntry e;
    e.dos_name = r.dos_name;
    if (r.host_name) e.host_name = *r.host_name;
    e.builtin = !r.host_name;
    e.directory = r.directory;
    e.attributes = r.attributes;
    e.time = r.time;
    e.date = r.date;
    e.size = r.size;
    out.push_back(std::move(e));
  });
  return out;
}

std::optional<DirEntry> lookup_entry(Machine& m, Dos::State& s, const std::string& host_dir,
                                     const std::string& dos_dir, const std::string& dos_name) {
  if (s.programs.count(program_prefix(dos_dir) + dos_name)) return builtin_entry(dos_name);
  const std::string root = root_of(m, s, dos_dir);
  Listing& l = current_listing(s, host_dir, root);
  auto it = std::lower_bound(
      l.by_dos_name.begin(), l.by_dos_name.end(), std::string_view(dos_name),
      [&](uint32_t i, std::string_view n) { return l.names[i].dos_name.view() < n; });
  if (it == l.by_dos_name.end() || l.names[*it].dos_name.view() != dos_name) return std::nullopt;
  return entry_now(s, host_dir, root, l, l.names[*it]);
}

uint8_t host_attributes(Dos::State& s, const std::string& host_dir, std::string_view name,
                        bool directory) {
  uint8_t a = directory ? 0x10 : 0x20;
  // Most folders have no entry with attributes of its own: no path is made for those.
  if (!s.attribute_bits.empty()) {
    std::string path;
    path.reserve(host_dir.size() + 1 + name.size());
    path = host_dir;
    path += '/';
    path += name;
    auto it = s.attribute_bits.find(path);
    if (it != s.attribute_bits.end()) a = static_cast<uint8_t>((a & 0x10) | it->second);
  }
  if (!name.empty() && name[0] == '.') a |= 0x02;  // dot files are hidden
  return a;
}

std::optional<std::string> resolve_directory(Machine& m, Dos::State& s, const DosPath& p,
                                             uint16_t& error) {
  std::string host = drive_root(m, s, p.drive);
  if (host.empty()) {
    error = kPathNotFound;
    return std::nullopt;
  }
  DosPath walked;
  walked.drive = p.drive;
  for (const auto& part : p.parts) {
    const auto e = lookup_entry(m, s, host, walked.text(), part);
    if (!e || !e->directory) {
      error = kPathNotFound;
      return std::nullopt;
    }
    host += "/" + e->host_name;
    walked.parts.push_back(part);
  }
  return host;
}

namespace {

bool host_entry_exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::string host_name_for_new(Dos::State& s, const std::string& host_dir,
                              const std::string& dos_name) {
  if (auto folder = s.vacated.find(host_dir); folder != s.vacated.end())
    if (auto it = folder->second.find(dos_name); it != folder->second.end())
      if (!host_entry_exists(host_dir + "/" + it->second)) return it->second;
  return dosname::to_lower(dos_name);
}

}  // namespace

std::optional<Resolved> resolve(Machine& m, Dos::State& s, std::string_view path,
                                uint16_t function_ax, uint16_t& error, bool wildcards_in_last) {
  auto p = parse_path(m, s, path, wildcards_in_last, error);
  if (!p) return std::nullopt;
  if (uint16_t e = ensure_ready(m, s, p->drive, 2, false, function_ax)) {
    error = e;
    return std::nullopt;
  }
  Resolved r;
  r.path = *p;
  DosPath dir = *p;
  if (!dir.parts.empty()) dir.parts.pop_back();
  auto host = resolve_directory(m, s, dir, error);
  if (!host) return std::nullopt;
  r.host_dir = *host;
  r.dos_dir = dir.text();
  if (!p->parts.empty()) {
    r.entry = lookup_entry(m, s, r.host_dir, r.dos_dir, p->parts.back());
    if (!r.entry) r.new_host_name = host_name_for_new(s, r.host_dir, p->parts.back());
  }
  // "C:\PICS\RO.PCX\" names no file: the empty part after the name is not skipped over
  // into naming the file itself.
  if (p->last_is_folder && (!r.entry || !r.entry->directory)) {
    error = kPathNotFound;
    return std::nullopt;
  }
  return r;
}

namespace {

// The DOS path of a host path below a drive's root ("/PICS/A.GIF", "" for the root), each
// folder named as DOS lists it.
std::optional<DosPath> dos_path_below(Dos::State& s, uint8_t drive, const std::string& root,
                                      const std::string& rest) {
  DosPath out;
  out.drive = drive;
  std::string host = root;
  size_t at = 0;
  while (at < rest.size()) {
    const size_t slash = rest.find('/', at);
    const std::string component =
        rest.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    at = slash == std::string::npos ? rest.size() : slash + 1;
    if (component.empty()) continue;
    // The kept listing names the folder's entries without a look at each file.
    const Listing& l = current_listing(s, host, root);
    auto it = std::find_if(l.names.begin(), l.names.end(),
                           [&](const ListedName& n) { return l.host_name(n) == component; });
    if (it == l.names.end()) return std::nullopt;
    out.parts.emplace_back(it->dos_name.view());
    host += "/" + component;
  }
  return out;
}

// A host object as the host knows it.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};

std::optional<FileId> file_id(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

// A folder on the way to a real path: the folder, and how long its path is in that path
// ("/" counts as 0, so what follows it keeps its leading '/').
struct PathStep {
  FileId id;
  size_t length = 0;
};

std::vector<PathStep> path_steps(const std::string& real) {
  std::vector<PathStep> steps;
  size_t end = 0;
  for (;;) {
    const std::string prefix = end == 0 ? std::string("/") : real.substr(0, end);
    if (auto id = file_id(prefix)) steps.push_back(PathStep{*id, end});
    if (end >= real.size()) break;
    end = real.find('/', end + 1);
    if (end == std::string::npos) end = real.size();
  }
  return steps;
}

// Where a real path lies inside its file system: the mounted device and the path from the
// file system's own root, whichever mount reaches it. A folder bound elsewhere, or a disk
// mounted twice, gives the same answer through every mount.
struct FileSystemPath {
  dev_t device = 0;
  std::string path;
};

// A field of /proc/self/mountinfo with its octal escapes (\040 for a blank) undone.
std::string unescape_mount_field(std::string_view f) {
  std::string out;
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i] == '\\' && i + 3 < f.size() && f[i + 1] >= '0' && f[i + 1] <= '3' &&
        f[i + 2] >= '0' && f[i + 2] <= '7' && f[i + 3] >= '0' && f[i + 3] <= '7') {
      out += static_cast<char>((f[i + 1] - '0') * 64 + (f[i + 2] - '0') * 8 + (f[i + 3] - '0'));
      i += 3;
    } else {
      out += f[i];
    }
  }
  return out;
}

std::optional<FileSystemPath> file_system_path(const std::string& real) {
  FILE* f = std::fopen("/proc/self/mountinfo", "re");
  if (!f) return std::nullopt;
  std::optional<FileSystemPath> best;
  size_t best_length = 0;
  char* line = nullptr;
  size_t capacity = 0;
  while (::getline(&line, &capacity, f) > 0) {
    // id parent major:minor root mount-point ...
    std::string_view l(line);
    std::vector<std::string_view> fields;
    size_t at = 0;
    while (fields.size() < 5 && at < l.size()) {
      const size_t space = l.find_first_of(" \n", at);
      const size_t stop = space == std::string_view::npos ? l.size() : space;
      fields.push_back(l.substr(at, stop - at));
      at = stop + 1;
    }
    if (fields.size() < 5) continue;
    unsigned major = 0, minor = 0;
    if (std::sscanf(std::string(fields[2]).c_str(), "%u:%u", &major, &minor) != 2) continue;
    const std::string fs_root = unescape_mount_field(fields[3]);
    const std::string point = unescape_mount_field(fields[4]);
    if (!inside(point, real)) continue;
    // The deepest mount point wins; of two on the same point the later one covers the other.
    if (best && point.size() < best_length) continue;
    const std::string rest = point == "/" ? real : real.substr(point.size());
    std::string path = fs_root == "/" ? rest : fs_root + rest;
    if (path.empty()) path = "/";
    best = FileSystemPath{static_cast<dev_t>(makedev(major, minor)), std::move(path)};
    best_length = point.size();
  }
  std::free(line);
  std::fclose(f);
  return best;
}

}  // namespace

std::optional<DosPath> physical_path(Machine& m, Dos::State& s, const DosPath& p) {
  uint16_t error = 0;
  DosPath dir = p;
  if (!dir.parts.empty()) dir.parts.pop_back();
  const auto host_dir = resolve_directory(m, s, dir, error);
  if (!host_dir) return std::nullopt;
  std::string full = *host_dir;
  bool last_exists = false;
  if (!p.parts.empty())
    if (auto e = lookup_entry(m, s, *host_dir, dir.text(), p.parts.back())) {
      full += "/" + e->host_name;
      last_exists = true;
    }
  const auto real = real_path(full);
  if (!real) return std::nullopt;
  const auto object = file_id(*real);
  if (!object) return std::nullopt;
  // The host object, its folders up to "/" and where each one's file system puts them.
  const std::vector<PathStep> chain = path_steps(*real);
  std::optional<std::optional<FileSystemPath>> in_fs;  // read on first need
  // The lowest letter whose folder holds the host object names it: a folder mounted twice
  // (or bound under another name), a drive on a subfolder of another drive, a floppy whose
  // disk is a mounted folder. The host decides which paths reach one object: device and
  // inode of the drive's root against every folder on the object's way, else (for a bind
  // mount, whose parent folders differ) the file system's own path of both, confirmed by
  // device and inode of what the DOS path found reaches.
  for (uint8_t d = 0; d < 26; ++d) {
    if (!drive_exists(m, s, d)) continue;
    // A drive's root is already a real path (mounts and disks are resolved when set up).
    const std::string root = drive_root(m, s, d);
    if (root.empty()) continue;
    const auto root_id = file_id(root);
    if (!root_id) continue;
    std::optional<std::string> below;
    for (const PathStep& step : chain)
      if (step.id == *root_id) {
        below = real->substr(std::min(real->size(), step.length));
        break;
      }
    if (!below) {
      if (!in_fs) in_fs = file_system_path(*real);
      if (!*in_fs) continue;
      const auto root_in_fs = file_system_path(root);
      if (!root_in_fs || (*in_fs)->device != root_in_fs->device) continue;
      const std::string& mine = (*in_fs)->path;
      const std::string& theirs = root_in_fs->path;
      if (!inside(theirs, mine)) continue;
      below = theirs == "/" ? mine : mine.substr(theirs.size());
    }
    auto out = dos_path_below(s, d, root, *below);
    if (!out) continue;
    // The listings named the folders; the host confirms the path reaches the object.
    if (file_id(root + *below) != object) continue;
    if (!last_exists && !p.parts.empty()) out->parts.push_back(p.parts.back());
    return out;
  }
  return std::nullopt;
}

}  // namespace dosk

// ---- Dos: drives and directories ----

DosResult Dos::mount(char letter, const std::string& host_dir, MountOptions options) {
  letter = dosname::to_upper(letter);
  if (letter < 'C' || letter > 'Z') return fail(*s_, kBadDrive);
  auto r = real_path(host_dir);
  if (!r || !is_directory(*r) || ::access(r->c_str(), R_OK | X_OK) != 0)
    return fail(*s_, kPathNotFound);
  Drive& d = s_->drives[static_cast<size_t>(letter - 'A')];
  d.kind = DriveKind::Mount;
  d.root = *r;
  d.read_only = options.read_only;
  d.cwd.clear();
  d.free_bytes.reset();
  if (const auto kb = m_.config().drive_free_kb[static_cast<size_t>(letter - 'A')])
    d.free_bytes = uint64_t{*kb} * 1024;
  write_dos_tables(m_, *s_);
  return {};
}

DosResult Dos::set_free_kb(char letter, std::optional<uint32_t> kb) {
  letter = dosname::to_upper(letter);
  if (letter < 'A' || letter > 'Z') return fail(*s_, kBadDrive);
  auto& budget = s_->drives[static_cast<size_t>(letter - 'A')].free_bytes;
  budget.reset();
  if (kb) budget = uint64_t{*kb} * 1024;
  return {};
}

std::string Dos::host_dir_of(char letter) {
  letter = dosname::to_upper(letter);
  if (letter < 'A' || letter > 'Z') return {};
  return drive_root(m_, *s_, static_cast<uint8_t>(letter - 'A'));
}

uint8_t Dos::select_drive(uint8_t drive) {
  m_.hw.activity.work();
  if (drive_exists(m_, *s_, drive)) s_->current_drive = drive;
  return 26;
}

uint8_t Dos::current_drive() {
  m_.hw.activity.work();
  return s_->current_drive;
}

DosResult Dos::change_directory(std::string_view path) {
  m_.hw.activity.work();
  begin_call(m_, *s_, 0x3B00, 0, 0, 0, path);
  uint16_t err = 0;
  auto p = parse_path(m_, *s_, path, false, err);
  if (!p) return fail(*s_, kPathNotFound);
  if (uint16_t e = ensure_ready(m_, *s_, p->drive, 2, false, 0x3B00)) return fail(*s_, e);
  if (!resolve_directory(m_, *s_, *p, err)) return fail(*s_, kPathNotFound);
  std::string cwd;
  for (size_t i = 0; i < p->parts.size(); ++i) cwd += (i ? "\\" : "") + p->parts[i];
  if (cwd.size() > 63) return fail(*s_, kPathNotFound);
  s_->drives[p->drive].cwd = cwd;
  write_dos_tables(m_, *s_);
  return {};
}

DosResult Dos::current_directory(uint8_t drive, std::string& out) {
  m_.hw.activity.work();
  const uint8_t d = drive == 0 ? s_->current_drive : static_cast<uint8_t>(drive - 1);
  if (!drive_exists(m_, *s_, d)) return fail(*s_, kBadDrive);
  out = s_->drives[d].cwd;
  return {};
}

FreeSpace Dos::free_space(uint8_t drive) {
  m_.hw.activity.work();
  begin_call(m_, *s_, 0x3600, 0, 0, drive);
  const uint8_t d = drive == 0 ? s_->current_drive : static_cast<uint8_t>(drive - 1);
  if (!drive_exists(m_, *s_, d)) {
    set_extended(*s_, kBadDrive);
    return FreeSpace{};
  }
  if (ensure_ready(m_, *s_, d, 0, false, static_cast<uint16_t>(0x3600))) return FreeSpace{};
  struct statvfs v;
  if (::statvfs(drive_root(m_, *s_, d).c_str(), &v) != 0) {
    set_extended(*s_, kGeneralFailure);
    return FreeSpace{};
  }
  // Pick the smallest cluster that lets the disk's size fit 16 bits, as FORMAT would; what
  // is still too large is clamped, so a big host disk reads as a full-size DOS disk.
  uint64_t total_bytes = uint64_t{v.f_blocks} * v.f_frsize;
  uint64_t free_bytes = uint64_t{v.f_bavail} * v.f_frsize;
  if (const auto& set = s_->drives[d].free_bytes) {
    // The disk is sized from the free space alone, so its clusters stay small and a set
    // value in KB reads back exactly.
    free_bytes = *set;
    total_bytes = std::max<uint64_t>(free_bytes, 512);
  }
  uint16_t spc = 1;
  while (spc < 64 && total_bytes / (512ull * spc) > 0xFFFE) spc = static_cast<uint16_t>(spc * 2);
  const uint64_t cluster = 512ull * spc;
  const uint64_t total = std::min<uint64_t>(total_bytes / cluster, 0xFFFE);
  const uint64_t free_c = std::min<uint64_t>(free_bytes / cluster, total);
  return FreeSpace{spc, static_cast<uint16_t>(free_c), 512, static_cast<uint16_t>(total)};
}

DosResult Dos::ioctl_removable(uint8_t drive) {
  m_.hw.activity.work();
  const uint8_t d = drive == 0 ? s_->current_drive : static_cast<uint8_t>(drive - 1);
  if (!drive_exists(m_, *s_, d)) return fail(*s_, kBadDrive);
  return DosResult{false, static_cast<uint16_t>(drive_removable(*s_, d) ? 0 : 1)};
}

uint32_t Dos::list_of_lists() {
  m_.hw.activity.work();
  write_dos_tables(m_, *s_);
  return linear(kDataSegment, kListOfLists);
}

}  // namespace pc
