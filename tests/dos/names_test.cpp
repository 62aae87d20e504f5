#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <random>
#include <set>
#include <unordered_map>

#include "platform/dos/dos_names.h"

namespace {

using namespace pc::dosname;

// as_83 changes case but does not shorten: a nine-character name, a four-character extension, a
// leading, trailing or second dot, a space, a plus sign or a non-ASCII byte makes it return
// nothing.
TEST(DosNames, ValidNamesKeepTheirUpperCaseForm) {
  struct Case {
    const char* host;
    const char* dos;  // nullptr: not an 8.3 name
  } cases[] = {
      {"a.gif", "A.GIF"},       {"README", "README"},     {"pic_01.pcx", "PIC_01.PCX"},
      {"12345678.abc", "12345678.ABC"},                   {"123456789.a", nullptr},
      {"a.tiff", nullptr},      {".profile", nullptr},    {"a.b.c", nullptr},
      {"a b.gif", nullptr},     {"name.", nullptr},       {"x+y.gif", nullptr},
      {"caf\xc3\xa9.gif", nullptr},
  };
  for (const auto& c : cases) {
    auto got = as_83(c.host);
    if (c.dos) {
      // An ASSERT, because the next line dereferences the optional and must not run on an empty
      // one.
      ASSERT_TRUE(got) << c.host;
      EXPECT_EQ(*got, c.dos) << c.host;
    } else {
      EXPECT_FALSE(got) << c.host;
    }
  }
}

TEST(DosNames, AliasesAreStableAndKeepThreeExtensionCharacters) {
  // Host names in byte order, as a directory listing hands them over.
  const std::vector<std::string> host = {
      "HOLIDA~1.TIF",       // a real file already holding the first alias
      "README.TXT",         "holiday-1993.tiff",  "holiday-1994.tiff",
      "readme.txt",         // differs only by case: gets an alias
      "very long name.jpeg", ".hidden",
  };
  const auto names = assign_names(host);
  ASSERT_EQ(names.size(), host.size());
  EXPECT_EQ(names[0], "HOLIDA~1.TIF");
  EXPECT_EQ(names[1], "README.TXT");
  // The stem is cut to six characters and ~1 is held by the real file, so the two holiday names
  // get ~2 and ~3.
  EXPECT_EQ(names[2], "HOLIDA~2.TIF");
  EXPECT_EQ(names[3], "HOLIDA~3.TIF");
  EXPECT_EQ(names[4], "README~1.TXT");
  EXPECT_EQ(names[5], "VERYLO~1.JPE");
  EXPECT_EQ(names[6], "HIDDEN~1");
  EXPECT_EQ(assign_names(host), names);  // same directory, same names
}

// Stem, tilde and number share eight characters: ~9 leaves room for six letters, ~10 for five.
TEST(DosNames, ManyCollisionsShortenTheNamePart) {
  std::vector<std::string> host;
  for (int i = 0; i < 12; ++i) host.push_back("picture-" + std::to_string(100 + i) + ".tiff");
  const auto names = assign_names(host);
  EXPECT_EQ(names[0], "PICTUR~1.TIF");
  EXPECT_EQ(names[8], "PICTUR~9.TIF");
  EXPECT_EQ(names[9], "PICTU~10.TIF");
  EXPECT_EQ(names[11], "PICTU~12.TIF");
}

TEST(DosNames, NumbersSkipTakenAliasesAcrossNamesSharingTheShorterPrefix) {
  // Two-digit aliases keep five characters, so "picture-..." and "pictux-..." share them
  // from ~10 on; a real file holds ~11.
  std::vector<std::string> host = {"PICTU~11.TIF", "pict.tif", "pict.tiff"};
  for (int i = 0; i < 12; ++i) host.push_back("picture-" + std::to_string(100 + i) + ".tiff");
  for (int i = 1; i <= 10; ++i) host.push_back("pictux-" + std::to_string(i) + ".tiff");
  // The order decides the numbers: pictux-10 sorts between pictux-1 and pictux-2 and so gets ~2.
  // By pictux-9 the one-digit numbers are used up, and ~10 to ~13 are taken under PICTU, which
  // leaves ~14.
  std::sort(host.begin(), host.end());
  const auto names = assign_names(host);
  const std::pair<const char*, const char*> expected[] = {
      {"PICTU~11.TIF", "PICTU~11.TIF"},     {"pict.tif", "PICT.TIF"},
      {"pict.tiff", "PICT~1.TIF"},          {"picture-108.tiff", "PICTUR~9.TIF"},
      {"picture-109.tiff", "PICTU~10.TIF"}, {"picture-110.tiff", "PICTU~12.TIF"},
      {"picture-111.tiff", "PICTU~13.TIF"}, {"pictux-10.tiff", "PICTUX~2.TIF"},
      {"pictux-8.tiff", "PICTUX~9.TIF"},    {"pictux-9.tiff", "PICTU~14.TIF"},
  };
  for (const auto& [h, dos] : expected) {
    const auto at = std::find(host.begin(), host.end(), h) - host.begin();
    EXPECT_EQ(names[static_cast<size_t>(at)], dos) << h;
  }
}

TEST(DosNames, ThousandsOfCameraNamesNumberInOrderAndStayUnique) {
  std::vector<std::string> host;
  for (int i = 0; i < 1200; ++i) {
    char n[40];
    std::snprintf(n, sizeof n, "IMG_20230714_%05d.jpeg", i);
    host.push_back(n);
  }
  const auto names = assign_names(host);
  EXPECT_EQ(names[0], "IMG_20~1.JPE");
  EXPECT_EQ(names[9], "IMG_2~10.JPE");
  EXPECT_EQ(names[99], "IMG_~100.JPE");
  EXPECT_EQ(names[999], "IMG~1000.JPE");
  EXPECT_EQ(names[1199], "IMG~1200.JPE");
  // A set drops duplicates, so equal sizes mean that no alias was given out twice.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

// The name store of a large folder spans many blocks: every name keeps its number, reads
// back whole and NUL-ended, and a second listing of the same folder (one name gone, one
// new) keeps the aliases handed out and gives the gone one's to nobody.
TEST(DosNames, FolderNameStoreKeepsNamesAndAliasesAcrossBlocks) {
  FolderNames store;
  std::vector<std::string> host;
  for (int i = 0; i < 6000; ++i)
    host.push_back("a long picture file name number " + std::to_string(100000 + i) + ".gif");
  std::sort(host.begin(), host.end());
  std::vector<uint32_t> ids;
  for (const auto& h : host) ids.push_back(store.add(h));
  ASSERT_EQ(store.size(), host.size());
  for (size_t i = 0; i < host.size(); ++i) {
    EXPECT_EQ(store.add(host[i]), ids[i]);
    EXPECT_EQ(store.find(host[i]), ids[i]);
    EXPECT_EQ(store.host(ids[i]), host[i]);
    EXPECT_EQ(std::string(store.host_c_str(ids[i])), host[i]);
  }
  EXPECT_EQ(store.find("not there.gif"), FolderNames::npos);
  const auto first = assign_names(ids, store);
  const auto plain = assign_names(host);
  for (size_t i = 0; i < host.size(); ++i) EXPECT_EQ(first[i].view(), plain[i]) << host[i];
  // The first name goes and a new one comes: the rest keep their aliases, the new one
  // does not get the gone one's.
  std::vector<uint32_t> later(ids.begin() + 1, ids.end());
  later.insert(later.begin(), store.add("a long picture file name number 0.gif"));
  const auto second = assign_names(later, store);
  for (size_t i = 1; i < later.size(); ++i) EXPECT_EQ(second[i].view(), first[i].view());
  EXPECT_NE(second[0].view(), first[0].view());
  std::set<std::string_view> unique;
  for (const auto& n : second) unique.insert(n.view());
  EXPECT_EQ(unique.size(), second.size());
}

// The numbering rule in its plainest form: every name needing an alias tries 1, 2, 3 ...
// against every name taken so far, its own earlier aliases included.
std::vector<std::string> plain_numbering(const std::vector<std::string>& sorted_host,
                                         std::unordered_map<std::string, std::string>& remembered) {
  std::vector<std::string> names(sorted_host.size());
  std::set<std::string> taken;
  std::set<std::string> present(sorted_host.begin(), sorted_host.end());
  for (size_t i = 0; i < sorted_host.size(); ++i) {
    auto it = remembered.find(sorted_host[i]);
    if (it != remembered.end() && taken.insert(it->second).second) names[i] = it->second;
  }
  for (const auto& [host, alias] : remembered)
    if (!present.count(host)) taken.insert(alias);
  for (size_t i = 0; i < sorted_host.size(); ++i)
    if (names[i].empty())
      if (auto n = as_83(sorted_host[i]); n && taken.insert(*n).second) names[i] = *n;
  for (size_t i = 0; i < sorted_host.size(); ++i) {
    if (!names[i].empty()) continue;
    std::string_view h = sorted_host[i];
    while (!h.empty() && h.front() == '.') h.remove_prefix(1);
    const size_t dot = h.rfind('.');
    auto usable = [](std::string_view part) {
      std::string out;
      for (char ch : part)
        if (valid_char(ch)) out.push_back(to_upper(ch));
      return out;
    };
    std::string stem = usable(h.substr(0, dot));
    if (stem.empty()) stem = "_";
    std::string ext = dot == std::string_view::npos ? "" : usable(h.substr(dot + 1)).substr(0, 3);
    for (unsigned n = 1; names[i].empty(); ++n) {
      const std::string digits = std::to_string(n);
      const std::string alias = stem.substr(0, std::min<size_t>(6, 7 - digits.size())) + "~" +
                                digits + (ext.empty() ? "" : "." + ext);
      if (taken.insert(alias).second) names[i] = alias;
    }
    remembered[sorted_host[i]] = names[i];
  }
  return names;
}

// Folders full of clashes: names sharing prefixes across the one- and two-digit widths,
// real files named like aliases, "~" inside names, case twins, dot files, device names,
// names without a usable character; then the same folder again with names gone and come.
TEST(DosNames, NumberingMatchesThePlainRuleOnCrowdedFolders) {
  const char* stems[] = {"picture-", "pictux-", "pic", "PICTU~1", "pictu~12x", "PICTUR~",
                         ".hidden", "a~1", "nul", "X", "x", "+++", "\xc3\xa9t\xc3\xa9-"};
  const char* exts[] = {".tiff", ".gif", ".GIF", "", ".tar.gz", ".~1", ".TIF", "."};
  std::mt19937 random(7);
  for (int round = 0; round < 6; ++round) {
    std::set<std::string> folder;
    for (int i = 0; i < 400; ++i) {
      std::string n = stems[random() % std::size(stems)];
      if (random() % 4) n += std::to_string(random() % 40);
      n += exts[random() % std::size(exts)];
      folder.insert(n);
    }
    std::unordered_map<std::string, std::string> remembered, plain_remembered;
    for (int listing = 0; listing < 3; ++listing) {
      const std::vector<std::string> host(folder.begin(), folder.end());
      const auto got = assign_names(host, remembered);
      const auto want = plain_numbering(host, plain_remembered);
      for (size_t i = 0; i < host.size(); ++i)
        ASSERT_EQ(got[i], want[i]) << "round " << round << ", listing " << listing << ": " << host[i];
      // Some names go, some come (a few of them real files named like aliases).
      for (auto it = folder.begin(); it != folder.end();)
        it = random() % 5 == 0 ? folder.erase(it) : std::next(it);
      for (int i = 0; i < 40; ++i)
        folder.insert(random() % 2 ? "PICTU~" + std::to_string(random() % 30) + ".TIF"
                                   : "picture-" + std::to_string(100 + random() % 100) + ".tiff");
    }
  }
}

// Directory order is byte order of the host names, also where names share long beginnings,
// one name begins another, or bytes of 80h and above follow.
TEST(DosNames, HostOrderIsByteOrder) {
  std::mt19937 random(11);
  const char* starts[] = {"", "a long picture file name number ", "IMG_20230714_", "same-prefix-"};
  for (int run = 0; run < 8; ++run) {
    const char* start = starts[run % 4];
    FolderNames store;
    std::vector<std::string> host;
    std::vector<uint32_t> ids;
    for (int i = 0; i < 3000; ++i) {
      std::string n = start;
      const size_t extra = random() % 14;
      for (size_t k = 0; k < extra; ++k) n.push_back("aZ09.-\x80\xc3\xff"[random() % 9]);
      if (n.empty()) n = "x";
      const uint32_t id = store.add(n);
      if (id + 1 == store.size()) {
        host.push_back(n);
        ids.push_back(id);
      }
    }
    // A name unlike the rest: nothing is shared, and the first eight bytes of all the names
    // that share more are equal, so the rest of each name decides.
    if (run >= 4) {
      host.push_back("0");
      ids.push_back(store.add("0"));
    }
    sort_host_order(ids, store);
    std::sort(host.begin(), host.end());
    ASSERT_EQ(ids.size(), host.size());
    for (size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(store.host(ids[i]), host[i]) << start << " " << i;
  }
}

TEST(DosNames, WildcardsMatchAsDosMatchesThem) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "A.GIF", true},        {"*.*", "README", true},     {"*.*", "..", true},
      {"*", "README", true},         {"*", "A.GIF", false},       {"*.GIF", "A.GIF", true},
      {"*.gif", "A.GIF", true},      {"*.GIF", "A.GIT", false},  {"?.GIF", "A.GIF", true},
      {"?.GIF", "AB.GIF", false},    {"A?.GIF", "A.GIF", true},   {"AB*XYZ.P*", "ABC.PCX", true},
      {"*.P?", "A.PCX", false},      {"*.P??", "A.PCX", true},    {"*.P??", "A.P", true},
      {"PIC*.*", "PICTURE.TIF", true}, {"PIC*.*", "APIC.TIF", false}, {"*.", "README", true},
      {"*.", "A.GIF", false},        {"????????.???", "ANYTHING.EXT", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fcb_match(fcb_pattern(c.pattern), fcb_name(c.name)), c.match)
        << c.pattern << " vs " << c.name;
    EXPECT_EQ(fcb_match_name(fcb_pattern(c.pattern), c.name), c.match)
        << c.pattern << " vs " << c.name;
  }
}

// Unlike as_83, this cuts parts that are too long: longfilename.tiff becomes LONGFILE.TIF. The
// second argument says whether wildcards are accepted.
TEST(DosNames, TypedComponentsAreNormalisedOrRefused) {
  EXPECT_EQ(normalise_component("readme.txt", false), "README.TXT");
  EXPECT_EQ(normalise_component("longfilename.tiff", false), "LONGFILE.TIF");
  EXPECT_EQ(normalise_component("*.gif", false), "");
  EXPECT_EQ(normalise_component("*.gif", true), "*.GIF");
  EXPECT_EQ(normalise_component("a|b", false), "");
  EXPECT_EQ(normalise_component(".x", false), "");
}

// DOS folds ASCII letters only: bytes of 80h and above (code page 437's accented letters)
// and the punctuation next to the letters stay as they are.
TEST(DosNames, CaseFoldingTouchesAsciiLettersOnly) {
  EXPECT_EQ(to_upper(std::string_view("pic-1.gif")), "PIC-1.GIF");
  EXPECT_EQ(to_lower(std::string_view("PIC-1.GIF")), "pic-1.gif");
  for (const char c : {'@', '[', '`', '{', '\x81', '\x9A', '\xE1'}) {
    EXPECT_EQ(to_upper(c), c);
    EXPECT_EQ(to_lower(c), c);
  }
  EXPECT_TRUE(same_folded("Readme.TXT", "README.txt"));
  EXPECT_FALSE(same_folded("a@", "A`"));  // 40h and 60h differ only in the bit that folds letters
  EXPECT_FALSE(same_folded("\x81", "\x9A"));
  EXPECT_FALSE(same_folded("ab", "abc"));
}

}  // namespace
