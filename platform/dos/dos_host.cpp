// Host paths on a host command line, and the DOS paths they become.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/dos/dos_internal.h"
#include "platform/dos/dos_names.h"
#include "platform/machine.h"

namespace pc {

using namespace dosk;

namespace {

bool host_exists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

std::string expand_home(std::string_view word) {
  if (word.substr(0, 2) == "~/") {
    const char* home = std::getenv("HOME");
    if (home) return std::string(home) + std::string(word.substr(1));
  }
  return std::string(word);
}

// The host name behind one DOS name of a host folder, from what DOS keeps of the folder:
// its listing while it is kept, else the aliases it handed out there (which outlive the
// listing). Nothing is read from the folder itself.
std::optional<std::string> kept_host_name(const Dos::State& s, const std::string& host_dir,
                                          const std::string& root, const std::string& dos_name) {
  std::string key = host_dir;
  key += '\0';
  key += root;
  if (auto it = s.listings.find(key); it != s.listings.end()) {
    const Listing& l = it->second;
    auto at = std::lower_bound(
        l.by_dos_name.begin(), l.by_dos_name.end(), std::string_view(dos_name),
        [&](uint32_t i, std::string_view n) { return l.names[i].dos_name.view() < n; });
    if (at != l.by_dos_name.end() && l.names[*at].dos_name.view() == dos_name &&
        l.names[*at].seen != Seen::Hidden)
      return std::string(l.host_name(l.names[*at]));
    return std::nullopt;
  }
  if (auto folder = s.aliases.find(host_dir); folder != s.aliases.end()) {
    const dosname::FolderNames& names = folder->second;
    for (uint32_t id = 0; id < names.size(); ++id)
      if (names.alias(id) == dos_name) return std::string(names.host(id));
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> Dos::host_name_of(std::string_view dos_path) {
  uint16_t error = 0;
  const auto p = parse_path(m_, *s_, dos_path, false, error);
  if (!p || p->parts.empty()) return std::nullopt;
  if (s_->programs.count(p->text())) return std::string();
  const std::string root = drive_root(m_, *s_, p->drive);
  if (root.empty()) return std::nullopt;
  std::string host = root;
  std::optional<std::string> name;
  for (const auto& part : p->parts) {
    name = kept_host_name(*s_, host, root, part);
    if (!name) return std::nullopt;
    host += "/" + *name;
  }
  return name;
}

bool Dos::is_host_path(std::string_view word) {
  if (word.empty()) return false;
  const std::string w = expand_home(word);
  if (host_exists(w)) return true;
  // A name to be made or a wildcard in a folder that exists. "/" itself does not count, so
  // that a DOS switch such as /T5 stays a switch.
  const size_t slash = w.rfind('/');
  if (slash == std::string::npos || slash == 0) return false;
  const std::string folder = w.substr(0, slash);
  struct stat st;
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string_view Dos::host_path_rule() {
  return "A word is a host path when it names an existing file or folder, or when the part "
         "before its last \"/\" is an existing folder other than \"/\" itself: so pics/*.gif, "
         "./*.gif and \"$HOME/pics/*.gif\" are host paths, while /i, /t5 and pic.gif/x are "
         "not. Switches may follow a host path straight away: pic.gif/u/f/t5 is the same as "
         "pic.gif /u /f /t5. Every other word is DOS text, passed on as it stands. A host path reaches the "
         "program as the DOS path of the same file on a mounted drive; a folder that no drive "
         "reaches, or whose DOS path would be longer than DOS's 63 characters, is mounted for "
         "the run on the next free letter from D: on.";
}

std::string Dos::dos_path_for_host(const std::string& host_path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p = fs::absolute(expand_home(host_path), ec);
  if (ec) return {};
  p = p.lexically_normal();
  std::string name;  // a last component that does not exist (a file to create, a wildcard)
  std::string real;
  char buf[PATH_MAX];
  if (::realpath(p.c_str(), buf)) {
    real = buf;
  } else {
    if (!p.has_filename()) return {};
    name = p.filename().string();
    if (!::realpath(p.parent_path().c_str(), buf)) return {};
    real = buf;
  }
  const bool is_dir = name.empty() && fs::is_directory(real, ec);
  auto within = [](const std::string& root, const std::string& path) {
    if (path == root) return true;
    const std::string prefix = root == "/" ? root : root + "/";
    return path.compare(0, prefix.size(), prefix) == 0;
  };
  // The most specific mount that holds the file.
  int best = -1;
  for (int d = 2; d < 26; ++d) {
    const auto& drv = s_->drives[static_cast<size_t>(d)];
    if (drv.kind != DriveKind::Mount || !within(drv.root, real)) continue;
    if (best < 0 || drv.root.size() > s_->drives[static_cast<size_t>(best)].root.size()) best = d;
  }
  if (best < 0) {
    const std::string folder = (name.empty() && !is_dir) ? fs::path(real).parent_path().string() : real;
    for (int d = 3; d < 26 && best < 0; ++d) {
      if (s_->drives[static_cast<size_t>(d)].kind != DriveKind::None) continue;
      if (mount(static_cast<char>('A' + d), folder).ok()) best = d;
    }
    if (best < 0) return {};
  }
  const std::string root = s_->drives[static_cast<size_t>(best)].root;
  std::string dos = std::string(1, static_cast<char>('A' + best)) + ":";
  std::string host = root;
  const std::string rel = real.size() > root.size() ? real.substr(root.size() + (root == "/" ? 0 : 1)) : "";
  size_t start = 0;
  while (start < rel.size()) {
    size_t end = rel.find('/', start);
    if (end == std::string::npos) end = rel.size();
    const std::string comp = rel.substr(start, end - start);
    start = end + 1;
    const auto entries = list_directory(m_, *s_, host, dos.size() == 2 ? dos + "\\" : dos);
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const DirEntry& e) { return e.host_name == comp; });
    if (it == entries.end()) return {};
    dos += "\\" + it->dos_name;
    host += "/" + comp;
  }
  std::string last;  // the file's own name, kept apart from its folder
  if (!name.empty()) {
    last = dosname::normalise_component(name, true);
    if (last.empty()) return {};
  } else if (!is_dir) {
    const size_t cut = dos.rfind('\\');
    last = dos.substr(cut + 1);
    dos.resize(cut);
  }
  // DOS keeps a folder's path in 63 characters after "X:\"; a deeper folder gets a drive of
  // its own, so that its files can still be named.
  if (dos.size() > 3 + 63) {
    const std::string folder = is_dir ? real : fs::path(real).parent_path().string();
    int own = -1;
    for (int d = 2; d < 26 && own < 0; ++d) {
      const auto& drv = s_->drives[static_cast<size_t>(d)];
      if (drv.kind == DriveKind::Mount && drv.root == folder) own = d;
    }
    for (int d = 3; d < 26 && own < 0; ++d) {
      if (s_->drives[static_cast<size_t>(d)].kind != DriveKind::None) continue;
      if (mount(static_cast<char>('A' + d), folder).ok()) own = d;
    }
    if (own < 0) return {};
    dos = std::string(1, static_cast<char>('A' + own)) + ":";
  }
  if (!last.empty()) dos += "\\" + last;
  if (dos.size() == 2) dos += "\\";
  return dos;
}

}  // namespace pc
