#include "manager/find/walker.h"

#include <vector>

#include "manager/core/dos_files.h"

namespace manager::find {

namespace {

constexpr uint16_t kHiddenSystem = 0x06;
constexpr uint16_t kDirectory = 0x10;
constexpr std::size_t kDtaSize = 128;

// The parent of "C:\A\B\": "C:\A\".
void cut_last_directory(std::string& dir) {
  if (dir.size() <= 3) return;
  // Starting at size - 2 passes over the closing backslash. "C:\A\B\" has 7 characters: the search
  // starts at index 5, finds the backslash at 4, and 5 characters remain.
  const std::size_t cut = dir.find_last_of('\\', dir.size() - 2);
  dir.resize(cut + 1);
}

}  // namespace

WalkEnd walk(pc::Machine& m, SearchState& st, const std::array<uint8_t, 26>& drives,
             std::string_view pattern, const WalkHooks& hooks) {
  st.stopped = false;
  // The find record of each level's subdirectory search, kept while a child is searched,
  // so that coming back goes on with find next instead of listing the directory again and
  // passing over the children already searched (which makes a folder of n subfolders cost
  // n * n). The counts stay the walk's truth: a record that DOS no longer answers for (its
  // search forgotten meanwhile) ends in a listing with the count passed over, and a walk
  // resumed after a stop starts from the counts alone.
  std::array<std::array<uint8_t, kDtaSize>, kLevels> kept_find{};
  std::array<bool, kLevels> find_kept{};
  const std::size_t pattern_room = std::max<std::size_t>(pattern.size(), 3);  // or "*.*"
  for (;;) {
    switch (st.phase) {
      case Phase::Done:
        return WalkEnd::Complete;

      case Phase::NextDrive: {
        int next = st.drive + 1;
        while (next < 26 && !drives[static_cast<std::size_t>(next)]) ++next;
        if (next >= 26) {
          st.phase = Phase::Done;
          return WalkEnd::Complete;
        }
        st.drive = next;
        st.directory = std::string(1, static_cast<char>('A' + next)) + ":\\";
        st.levels = {};
        st.depth = 0;
        st.skip = 0;
        st.phase = Phase::Files;
        break;
      }

      case Phase::Files: {
        std::string resolved;
        const std::string dir = st.directory.size() > 3 ? st.directory.substr(0, st.directory.size() - 1) : st.directory;
        if (m.dos.truename(dir, resolved).ok() && !st.searched.insert(resolved).second) {
          // Searched already under another name: neither its files nor its subdirectories.
          st.phase = Phase::Subdirectories;
          st.skip = 0xFFFF;
          break;
        }
        const std::string path = st.directory + std::string(pattern);
        if (hooks.show_path) hooks.show_path(path);
        for (auto r = m.dos.find_first(path, kHiddenSystem); r.ok(); r = m.dos.find_next()) {
          const FoundFile f = read_found_file(m);
          if (f.attributes & kDirectory) continue;
          // The hook may list, open and ask; the find record comes back afterwards.
          std::vector<uint8_t> dta(kDtaSize);
          m.mem.read(m.dos.dta(), dta);
          const HitAnswer a = hooks.hit ? hooks.hit({st.directory, f.name, f.size, f.attributes})
                                        : HitAnswer::Go;
          m.mem.write(m.dos.dta(), dta);
          if (a == HitAnswer::End) {
            st.phase = Phase::Done;
            return WalkEnd::Ended;
          }
        }
        st.phase = Phase::Subdirectories;
        st.skip = 0;
        break;
      }

      case Phase::Subdirectories: {
        bool descended = false;
        const std::string path = st.directory + "*.*";
        const auto level = static_cast<std::size_t>(st.depth);
        for (int attempt = 0; attempt < 2 && !descended; ++attempt) {
          // First the kept record, if any; then (or else) a listing of the directory.
          const bool go_on = attempt == 0 && find_kept[level];
          if (attempt == 1 && !find_kept[level]) break;
          find_kept[level] = false;
          // The kept record stands just after the last child entered; a listing starts
          // before them all.
          st.skip = go_on ? 0 : st.levels[level];
          if (go_on) m.mem.write(m.dos.dta(), kept_find[level]);
          for (auto r = go_on ? m.dos.find_next() : m.dos.find_first(path, kDirectory); r.ok();
               r = m.dos.find_next()) {
            const FoundFile f = read_found_file(m);
            if (!(f.attributes & kDirectory) || f.name.empty() || f.name[0] == '.') continue;
            if (st.skip > 0) {
              --st.skip;
              continue;
            }
            // Counted whether or not it is entered, so that listing this directory again
            // passes over it.
            ++st.levels[level];
            const bool fits = st.depth + 1 < kLevels &&
                              st.directory.size() + f.name.size() + 1 + pattern_room <= kSearchPathMax;
            if (!fits) continue;
            m.mem.read(m.dos.dta(), kept_find[level]);
            find_kept[level] = true;
            ++st.depth;
            st.directory += f.name + "\\";
            st.phase = Phase::Files;
            descended = true;
            break;
          }
          // A kept record that ends may only mean DOS forgot the search: the listing then
          // tells (and passes over the children counted).
          if (!descended && go_on) find_kept[level] = true;
        }
        if (descended) break;
        // The listing has ended (no more entries, or the directory could not be listed):
        // this directory is finished; go up to its parent.
        st.levels[static_cast<std::size_t>(st.depth)] = 0;
        if (st.depth == 0) {
          st.phase = Phase::NextDrive;
        } else {
          --st.depth;
          st.skip = st.levels[static_cast<std::size_t>(st.depth)];
          cut_last_directory(st.directory);
          st.phase = Phase::Subdirectories;
          if (hooks.show_path) hooks.show_path(st.directory + std::string(pattern));
        }
        if (hooks.stop_requested && hooks.stop_requested()) {
          st.stopped = true;
          return WalkEnd::Stopped;
        }
        break;
      }
    }
  }
}

}  // namespace manager::find
