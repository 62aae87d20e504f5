#pragma once
// DOS file names: 8.3 validity, the aliases shown for host names that are not 8.3 names,
// the 11-character FCB form and DOS's wildcard match on it. Pure functions, no machine.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pc::dosname {

// A character DOS accepts in a file name (letters are taken in either case).
bool valid_char(char c);
// The upper-case DOS form of a host name that is already a valid 8.3 name: 1-8 name
// characters, optionally "." and 1-3 extension characters, nothing else. Dot files are not.
std::optional<std::string> as_83(std::string_view host_name);
// Whether a name's part before the dot is a DOS device name (NUL, CON, PRN, AUX, LPT1-3,
// COM1-4, any case): DOS opens the device for such a name in any directory.
bool is_device_name(std::string_view name);
// Names for one directory's host names, in the same order. Valid 8.3 names keep their
// upper-case form (the first of two names that differ only by case, in byte order, keeps
// it); every other name, and a host file named like a device ("nul.gif"), gets NAME~N.EXT: the first six usable characters of the name, N
// counted upwards in byte order of the host names until unique, and the first three usable
// characters of the last extension ("holiday-1993.tiff" -> "HOLIDA~1.TIF").
std::vector<std::string> assign_names(const std::vector<std::string>& sorted_host_names);
// The same, for a folder whose aliases were handed out before: `remembered` maps host names
// to the aliases they were shown under (names since gone included) and is brought up to
// date. A name keeps its alias while the program runs (even when a genuine 8.3 name would
// now be free for it), and the alias of a name that went is never given to another, so a
// DOS name taken from a listing names the same file after the folder changed (a delete of
// two aliased files must not hit a third).
std::vector<std::string> assign_names(const std::vector<std::string>& sorted_host_names,
                                      std::unordered_map<std::string, std::string>& remembered);
// A DOS name of at most 12 characters ("HOLIDA~1.TIF") kept inline, so that a folder of
// many names needs no allocation per name.
struct ShortName {
  std::array<char, 12> text{};
  uint8_t size = 0;
  ShortName() = default;
  explicit ShortName(std::string_view s) : size(static_cast<uint8_t>(s.size() < 12 ? s.size() : 12)) {
    for (size_t i = 0; i < size; ++i) text[i] = s[i];
  }
  std::string_view view() const { return {text.data(), size}; }
  bool empty() const { return size == 0; }
};

// The host names of one folder, each kept once, with the alias each was shown under (empty
// for a name shown as it is). A name, once added, stays for the session, so its alias is
// never given to another file. Compact: the names lie one after another in one buffer, each
// ended by a NUL (so a name can be passed to the host as it is), indexed by a hash table of
// 4-byte slots.
class FolderNames {
 public:
  static constexpr uint32_t npos = UINT32_MAX;
  uint32_t find(std::string_view host) const;
  // The name's number, added when new.
  uint32_t add(std::string_view host);
  std::string_view host(uint32_t id) const { return {host_c_str(id), rec(id).size}; }
  const char* host_c_str(uint32_t id) const {
    const uint32_t at = rec(id).at;
    return blocks_[at / kBlock].get() + at % kBlock;
  }
  std::string_view alias(uint32_t id) const { return rec(id).alias.view(); }
  void set_alias(uint32_t id, std::string_view alias) { rec(id).alias = ShortName(alias); }
  uint32_t size() const { return count_; }
  // Asks the processor for a name's record, or for its text (its record read), ahead of a
  // walk through many names in another order than the store's.
  void prefetch_record(uint32_t id) const { __builtin_prefetch(&rec(id)); }
  void prefetch_host(uint32_t id) const { __builtin_prefetch(host_c_str(id)); }

 private:
  struct Record {
    uint32_t at = 0;    // block number * kBlock + offset in the block
    uint16_t size = 0;  // host names are at most 255 bytes
    ShortName alias;
  };
  void grow();
  // The names and the records lie in blocks that never move or grow: a folder of many
  // names is never copied to a larger buffer (which would need both at once) and keeps no
  // spare capacity beyond its last blocks.
  static constexpr uint32_t kBlock = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks_;
  uint32_t used_ = kBlock;  // bytes used in the last block
  static constexpr uint32_t kRecordBlock = 4096;
  std::vector<std::unique_ptr<Record[]>> records_;
  uint32_t count_ = 0;
  Record& rec(uint32_t id) { return records_[id / kRecordBlock][id % kRecordBlock]; }
  const Record& rec(uint32_t id) const { return records_[id / kRecordBlock][id % kRecordBlock]; }
  std::vector<uint32_t> slots_;  // record number + 1; 0 is a free slot
  std::vector<uint8_t> tags_;    // beside each used slot, a byte of its name's hash
  // The number of the name in the table, or that of the free slot its probe ended at with
  // kFreeSlot set (the table never has 2^31 slots).
  static constexpr uint32_t kFreeSlot = 0x80000000u;
  uint32_t probe(std::string_view host, size_t hash) const;
};

// Puts names of `store` in byte order of their host names (directory order).
void sort_host_order(std::vector<uint32_t>& ids, const FolderNames& store);

// assign_names for a folder whose host names are kept in `store`: `sorted_ids` are the
// names present, in byte order of their host names. The aliases in the store are handed out
// first and brought up to date, as with `remembered` above.
std::vector<ShortName> assign_names(const std::vector<uint32_t>& sorted_ids, FolderNames& store);

// The normalised DOS form of one typed path component ("readme.txt" -> "README.TXT";
// the name part is cut to 8 and the extension to 3 characters, as DOS does). Empty when the
// component holds a character DOS does not accept. Wildcards are accepted only when
// allow_wildcards is set.
std::string normalise_component(std::string_view typed, bool allow_wildcards);
// The 11-character blank-padded FCB form of a pattern ("*.GIF" -> "????????GIF"), with '*'
// filling the rest of its part with '?'.
std::string fcb_pattern(std::string_view pattern);
// The FCB form of a directory entry name ("A.GIF" -> "A       GIF", ".." -> "..         ").
std::string fcb_name(std::string_view name);
// DOS's match: a '?' matches any character, blanks included.
bool fcb_match(std::string_view fcb_pat, std::string_view fcb_nm);
// The same for a directory entry's name as it stands ("A.GIF"): fcb_name made on the way.
bool fcb_match_name(std::string_view fcb_pat, std::string_view name);

// Upper and lower case of ASCII letters only: DOS folds no byte of 80h and above.
constexpr char to_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char to_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
std::string to_upper(std::string_view s);
std::string to_lower(std::string_view s);
// Whether two strings are equal when ASCII letters are folded.
constexpr bool same_folded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (to_upper(a[i]) != to_upper(b[i])) return false;
  return true;
}

}  // namespace pc::dosname
