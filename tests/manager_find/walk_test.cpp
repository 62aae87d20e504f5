// The drive walk: depth-first in DOS order, Stop and Resume after any directory finding
// every file once, directories that cannot be listed or entered passed over.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "manager/find/walker.h"
#include "tests/manager_find/find_rig.h"

namespace {

using namespace manager::find;
using find_test::put;
using settings_test::Folder;
using settings_test::StateRig;
namespace fs = std::filesystem;

std::array<uint8_t, 26> only(char letter) {
  std::array<uint8_t, 26> d{};
  d[static_cast<std::size_t>(letter - 'A')] = 1;
  return d;
}

// The tree: the root's own files, then each subdirectory with all of its contents.
void make_tree(const fs::path& c) {
  for (const char* f : {"A.GIF", "Z.GIF", "NOTE.TXT", "B/B1.GIF", "B/X/X1.GIF", "B/X/Y/Y1.GIF",
                        "B/X/Y/Y2.GIF", "B/B2.GIF", "B/Z/Z1.GIF", "C/C1.GIF", "D/E/F/G/G1.GIF",
                        "D/H/H1.GIF", "EMPTY/README"})
    put(c / f, "x");
  fs::create_directories(c / "D" / "EMPTY2");
}

const std::vector<std::string> kOrder = {
    "C:\\A.GIF",         "C:\\Z.GIF",       "C:\\B\\B1.GIF",     "C:\\B\\B2.GIF",
    "C:\\B\\X\\X1.GIF",  "C:\\B\\X\\Y\\Y1.GIF", "C:\\B\\X\\Y\\Y2.GIF", "C:\\B\\Z\\Z1.GIF",
    "C:\\C\\C1.GIF",     "C:\\D\\E\\F\\G\\G1.GIF", "C:\\D\\H\\H1.GIF"};

struct Walk {
  std::vector<std::string> hits;
  std::vector<std::string> paths;
  int finished = 0;
};

// Walks to the end, stopping whenever `stop_at(n)` says so for the n-th finished
// directory, and resuming at once.
Walk walk_all(pc::Machine& m, const std::function<bool(int)>& stop_at, int* stops = nullptr) {
  Walk w;
  SearchState st;
  WalkHooks hooks;
  hooks.show_path = [&](const std::string& p) { w.paths.push_back(p); };
  hooks.hit = [&](const Hit& h) {
    w.hits.push_back(h.directory + h.name);
    return HitAnswer::Go;
  };
  hooks.stop_requested = [&] { return stop_at(++w.finished); };
  for (int guard = 0; guard < 1000; ++guard) {
    const WalkEnd e = walk(m, st, only('C'), "*.GIF", hooks);
    if (e == WalkEnd::Complete) break;
    EXPECT_EQ(e, WalkEnd::Stopped);
    EXPECT_TRUE(st.stopped);
    if (stops) ++*stops;
  }
  return w;
}

TEST(FindWalk, DepthFirstInDosOrder) {
  Folder dir("find_walk_");
  make_tree(dir.path);
  StateRig r;
  r.mount_c(dir.path);
  const Walk w = walk_all(r.m, [](int) { return false; });
  EXPECT_EQ(w.hits, kOrder);
  // Each directory finished once: the root and its 12 subdirectories.
  EXPECT_EQ(w.finished, 13);
  for (const auto& p : w.paths) EXPECT_LE(p.size(), kSearchPathMax);
}

TEST(FindWalk, StopAndResumeAfterAnyDirectoryFindsEveryFileOnce) {
  Folder dir("find_walk_");
  make_tree(dir.path);
  StateRig r;
  r.mount_c(dir.path);
  for (int n = 1; n <= 13; ++n) {
    int stops = 0;
    const Walk w = walk_all(r.m, [n](int k) { return k == n; }, &stops);
    EXPECT_EQ(w.hits, kOrder) << "stopped after directory " << n;
    EXPECT_EQ(stops, 1);
  }
  int stops = 0;
  const Walk every = walk_all(r.m, [](int) { return true; }, &stops);
  EXPECT_EQ(every.hits, kOrder) << "stopped after every directory";
  EXPECT_EQ(stops, 13);
}

TEST(FindWalk, SearchesLeftOpenBetweenDirectoriesLoseNoDirectory) {
  // A hook may use DOS find itself and leave its searches unfinished; DOS forgets the
  // oldest of many, among them the walk's own of the levels above. Coming back then lists
  // the directory again and passes over what was searched.
  Folder dir("find_walk_");
  make_tree(dir.path);
  StateRig r;
  r.mount_c(dir.path);
  Walk w;
  SearchState st;
  WalkHooks hooks;
  hooks.show_path = [&](const std::string&) {
    for (int i = 0; i < 130; ++i) EXPECT_TRUE(r.m.dos.find_first("C:\\*.*", 0x10).ok());
  };
  hooks.hit = [&](const Hit& h) {
    w.hits.push_back(h.directory + h.name);
    return HitAnswer::Go;
  };
  EXPECT_EQ(walk(r.m, st, only('C'), "*.GIF", hooks), WalkEnd::Complete);
  EXPECT_EQ(w.hits, kOrder);
}

TEST(FindWalk, AFolderReachedASecondWayIsSearchedOnce) {
  // "LATEST" is a host link to the folder "REAL", and D: is a drive on C:'s "REAL" too:
  // three DOS paths to one folder, whose picture is found once.
  Folder dir("find_walk_");
  put(dir.path / "REAL" / "P.GIF", "x");
  fs::create_directory_symlink("REAL", dir.path / "LATEST");
  StateRig r;
  r.mount_c(dir.path);
  ASSERT_TRUE(r.m.dos.mount('D', (dir.path / "REAL").string()).ok());
  std::vector<std::string> hits;
  SearchState st;
  WalkHooks hooks;
  hooks.hit = [&](const Hit& h) {
    hits.push_back(h.directory + h.name);
    return HitAnswer::Go;
  };
  std::array<uint8_t, 26> c_and_d{};
  c_and_d[2] = c_and_d[3] = 1;
  EXPECT_EQ(walk(r.m, st, c_and_d, "*.GIF", hooks), WalkEnd::Complete);
  EXPECT_EQ(hits, std::vector<std::string>{"C:\\LATEST\\P.GIF"});
}

TEST(FindWalk, DirectoryThatCannotBeListedIsPassedOverAndItsSiblingsSearched) {
  Folder dir("find_walk_");
  put(dir.path / "A" / "A1.GIF", "x");
  put(dir.path / "B" / "B0.GIF", "x");
  put(dir.path / "B" / "GONE" / "S1.GIF", "x");
  put(dir.path / "B" / "GONE" / "SUB" / "S2.GIF", "x");
  put(dir.path / "B" / "T" / "T1.GIF", "x");
  put(dir.path / "C" / "C1.GIF", "x");
  StateRig r;
  r.mount_c(dir.path);
  // B\GONE goes away after B has been read: entering it fails like a read error.
  SearchState st;
  std::vector<std::string> hits;
  WalkHooks hooks;
  hooks.hit = [&](const Hit& h) {
    hits.push_back(h.directory + h.name);
    if (h.name == "B0.GIF") {
      r.m.dos.find_first("C:\\B\\*.*", 0x10);  // DOS has seen GONE
      fs::remove_all(dir.path / "B" / "GONE");
    }
    return HitAnswer::Go;
  };
  EXPECT_EQ(walk(r.m, st, only('C'), "*.GIF", hooks), WalkEnd::Complete);
  EXPECT_EQ(hits, (std::vector<std::string>{"C:\\A\\A1.GIF", "C:\\B\\B0.GIF", "C:\\B\\T\\T1.GIF",
                                            "C:\\C\\C1.GIF"}));
}

TEST(FindWalk, DeepTreeStaysWithinThePathAndTheLevels) {
  Folder dir("find_walk_");
  fs::path p = dir.path;
  for (int i = 0; i < 45; ++i) {
    p /= "D";
    if (i == 5) put(p / "SHALLOW.GIF", "x");
  }
  put(p / "DEEP.GIF", "x");
  put(dir.path / "E" / "AFTER.GIF", "x");
  StateRig r;
  r.mount_c(dir.path);
  const Walk w = walk_all(r.m, [](int) { return false; });
  ASSERT_EQ(w.hits.size(), 2u);
  EXPECT_EQ(w.hits.back(), "C:\\E\\AFTER.GIF");
  for (const auto& path : w.paths) EXPECT_LE(path.size(), kSearchPathMax);
}

TEST(FindWalk, DrivesInLetterOrderAndMissingDriveEndsQuietly) {
  Folder c("find_walk_"), e("find_walk_");
  put(c.path / "C1.GIF", "x");
  put(e.path / "SUB" / "E1.GIF", "x");
  StateRig r;
  r.mount_c(c.path);
  ASSERT_TRUE(r.m.dos.mount('E', e.path.string()).ok());
  std::array<uint8_t, 26> drives{};
  drives[2] = drives[3] = drives[4] = 1;  // C, D (not there), E
  SearchState st;
  std::vector<std::string> hits;
  WalkHooks hooks;
  hooks.hit = [&](const Hit& h) {
    hits.push_back(h.directory + h.name);
    return HitAnswer::Go;
  };
  EXPECT_EQ(walk(r.m, st, drives, "*.gif", hooks), WalkEnd::Complete);
  EXPECT_EQ(hits, (std::vector<std::string>{"C:\\C1.GIF", "E:\\SUB\\E1.GIF"}));
}

}  // namespace
