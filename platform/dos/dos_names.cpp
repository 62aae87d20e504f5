#include "platform/dos/dos_names.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace pc::dosname {

namespace {

// The first `limit` characters of a host name part that may stand in an alias,
// upper-cased, into `out`; their count.
size_t usable(std::string_view part, char* out, size_t limit) {
  size_t n = 0;
  for (char c : part) {
    if (n == limit) break;
    if (valid_char(c)) out[n++] = to_upper(c);
  }
  return n;
}

// A DOS name (at most 12 characters, no NUL) as two words, so that sets of names are kept
// and compared without strings. All zeros stands for no name.
struct NameKey {
  uint64_t a = 0, b = 0;
  bool operator==(const NameKey&) const = default;
  bool empty() const { return a == 0 && b == 0; }
};

NameKey key_of(std::string_view name) {
  NameKey k;
  const size_t n = std::min<size_t>(name.size(), 16);
  for (size_t i = 0; i < n; ++i) {
    const uint64_t byte = static_cast<unsigned char>(name[i]);
    if (i < 8) k.a |= byte << (8 * i);
    else k.b |= byte << (8 * (i - 8));
  }
  return k;
}

// An open-addressing table of names with a number each (a set when the numbers are not
// used): one flat array, no allocation per name.
class NameTable {
 public:
  // The number kept for `k`, added as `value` when new; `added` says which.
  uint32_t& insert(NameKey k, uint32_t value, bool& added) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    size_t at = find_slot(k);
    added = slots_[at].key.empty();
    if (added) {
      slots_[at] = Slot{k, value};
      ++count_;
    }
    return slots_[at].value;
  }
  bool insert(NameKey k) {
    bool added = false;
    insert(k, 0, added);
    return added;
  }
  bool contains(NameKey k) const { return !slots_.empty() && !slots_[find_slot(k)].key.empty(); }

 private:
  struct Slot {
    NameKey key;
    uint32_t value = 0;
  };
  static size_t hash(NameKey k) {
    uint64_t h = k.a * 0x9E3779B97F4A7C15ull ^ (k.b + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<size_t>(h ^ (h >> 29));
  }
  size_t find_slot(NameKey k) const {
    const size_t mask = slots_.size() - 1;
    size_t at = hash(k) & mask;
    while (!slots_[at].key.empty() && !(slots_[at].key == k)) at = (at + 1) & mask;
    return at;
  }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    for (const Slot& e : old)
      if (!e.key.empty()) slots_[find_slot(e.key)] = e;
  }
  std::vector<Slot> slots_;
  size_t count_ = 0;
};

// Host names are UTF-8: bytes of 80h and above never make a DOS name.
constexpr std::array<bool, 128> kValidChars = [] {
  std::array<bool, 128> t{};
  for (char c = 'A'; c <= 'Z'; ++c) t[static_cast<unsigned char>(c)] = true;
  for (char c = 'a'; c <= 'z'; ++c) t[static_cast<unsigned char>(c)] = true;
  for (char c = '0'; c <= '9'; ++c) t[static_cast<unsigned char>(c)] = true;
  for (char c : std::string_view("!#$%&'()-@^_`{}~")) t[static_cast<unsigned char>(c)] = true;
  return t;
}();

}  // namespace

bool valid_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x80 && kValidChars[u];
}

bool is_device_name(std::string_view name) {
  const std::string base = to_upper(name.substr(0, name.find('.')));
  static constexpr std::string_view kDevices[] = {"NUL",  "CON",  "PRN",  "AUX",  "LPT1", "LPT2",
                                                  "LPT3", "COM1", "COM2", "COM3", "COM4"};
  return std::find(std::begin(kDevices), std::end(kDevices), base) != std::end(kDevices);
}

std::optional<std::string> as_83(std::string_view host_name) {
  const size_t dot = host_name.find('.');
  std::string_view base = host_name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : host_name.substr(dot + 1);
  if (base.empty() || base.size() > 8) return std::nullopt;
  if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return std::nullopt;
  for (char c : base)
    if (!valid_char(c)) return std::nullopt;
  for (char c : ext)
    if (!valid_char(c)) return std::nullopt;
  // DOS would open the device for this name, so the file is shown under an alias.
  if (is_device_name(host_name)) return std::nullopt;
  return to_upper(host_name);
}

namespace {

// A name's hash picks its first slot; its top byte, kept beside the slot, spares most
// probes a look at another name's record and text.
uint8_t tag_of(size_t hash) { return static_cast<uint8_t>(hash >> (sizeof(size_t) * 8 - 8)); }

}  // namespace

uint32_t FolderNames::probe(std::string_view host, size_t hash) const {
  const size_t mask = slots_.size() - 1;
  const uint8_t tag = tag_of(hash);
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const uint32_t slot = slots_[at];
    if (slot == 0) return static_cast<uint32_t>(at) | kFreeSlot;
    if (tags_[at] == tag && this->host(slot - 1) == host) return slot - 1;
  }
}

uint32_t FolderNames::find(std::string_view host) const {
  if (slots_.empty()) return npos;
  const uint32_t found = probe(host, std::hash<std::string_view>{}(host));
  return found & kFreeSlot ? npos : found;
}

void FolderNames::grow() {
  std::vector<uint32_t> slots(slots_.empty() ? 64 : slots_.size() * 2, 0);
  std::vector<uint8_t> tags(slots.size(), 0);
  const size_t mask = slots.size() - 1;
  for (uint32_t id = 0; id < count_; ++id) {
    const size_t hash = std::hash<std::string_view>{}(host(id));
    size_t at = hash & mask;
    while (slots[at] != 0) at = (at + 1) & mask;
    slots[at] = id + 1;
    tags[at] = tag_of(hash);
  }
  slots_ = std::move(slots);
  tags_ = std::move(tags);
}

uint32_t FolderNames::add(std::string_view host) {
  // At most half the slots are used, so a probe ends soon.
  if ((size_t{count_} + 1) * 2 > slots_.size()) grow();
  const size_t hash = std::hash<std::string_view>{}(host);
  const uint32_t found = probe(host, hash);
  if (!(found & kFreeSlot)) return found;
  const uint32_t id = count_;
  // A name never straddles two blocks (the host's names are far shorter than one).
  const size_t size = std::min<size_t>(host.size(), kBlock - 1);
  if (used_ + size + 1 > kBlock) {
    blocks_.push_back(std::make_unique<char[]>(kBlock));
    used_ = 0;
  }
  char* out = blocks_.back().get() + used_;
  std::memcpy(out, host.data(), size);
  out[size] = '\0';
  if (id % kRecordBlock == 0) records_.push_back(std::make_unique<Record[]>(kRecordBlock));
  rec(id) = Record{static_cast<uint32_t>((blocks_.size() - 1) * kBlock + used_),
                   static_cast<uint16_t>(size), {}};
  ++count_;
  used_ += static_cast<uint32_t>(size + 1);
  const uint32_t at = found & ~kFreeSlot;
  slots_[at] = id + 1;
  tags_[at] = tag_of(hash);
  return id;
}

void sort_host_order(std::vector<uint32_t>& ids, const FolderNames& store) {
  if (ids.size() < 2) return;
  // Many names of a large folder begin alike ("IMG_2023..."): the bytes they share are
  // passed over, and the next eight, taken as one number, put nearly every name in its
  // place without a look at the names themselves.
  const std::string_view first = store.host(ids[0]);
  size_t common = first.size();
  for (uint32_t id : ids) {
    const std::string_view h = store.host(id);
    const size_t limit = std::min(common, h.size());
    size_t k = 0;
    while (k < limit && h[k] == first[k]) ++k;
    common = k;
    if (common == 0) break;
  }
  struct Keyed {
    uint64_t key;
    uint32_t id;
  };
  std::vector<Keyed> keyed(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    const std::string_view h = store.host(ids[i]);
    uint64_t key = 0;
    for (size_t k = 0; k < 8; ++k)
      key = key << 8 | (common + k < h.size() ? static_cast<unsigned char>(h[common + k]) : 0u);
    keyed[i] = Keyed{key, ids[i]};
  }
  // The numbers are sorted a byte at a time from the last (a pass over a byte all of them
  // share is left out).
  std::vector<Keyed> other(keyed.size());
  std::vector<uint32_t> counts(8 * 256, 0);
  for (const Keyed& k : keyed)
    for (size_t b = 0; b < 8; ++b) ++counts[b * 256 + ((k.key >> (8 * b)) & 0xFF)];
  for (size_t b = 0; b < 8; ++b) {
    uint32_t* count = &counts[b * 256];
    if (count[(keyed[0].key >> (8 * b)) & 0xFF] == keyed.size()) continue;
    uint32_t at = 0;
    for (size_t v = 0; v < 256; ++v) {
      const uint32_t c = count[v];
      count[v] = at;
      at += c;
    }
    for (const Keyed& k : keyed) other[count[(k.key >> (8 * b)) & 0xFF]++] = k;
    keyed.swap(other);
  }
  std::vector<Keyed>().swap(other);
  // Equal numbers: both names go on past them, or both end at the same length (a name
  // holds no NUL), so the rest of each decides.
  const size_t decided = common + 8;
  for (size_t i = 0; i < keyed.size();) {
    size_t j = i + 1;
    while (j < keyed.size() && keyed[j].key == keyed[i].key) ++j;
    if (j - i > 1)
      std::sort(keyed.begin() + i, keyed.begin() + j, [&](const Keyed& x, const Keyed& y) {
        const std::string_view a = store.host(x.id), b = store.host(y.id);
        return a.substr(std::min(decided, a.size())) < b.substr(std::min(decided, b.size()));
      });
    i = j;
  }
  for (size_t i = 0; i < ids.size(); ++i) ids[i] = keyed[i].id;
}

std::vector<ShortName> assign_names(const std::vector<uint32_t>& sorted_ids, FolderNames& store) {
  const size_t count = sorted_ids.size();
  std::vector<ShortName> names(count);
  // The walks below go through the store in directory order, which is not the order the
  // names were added in: each asks ahead for the records (and names) it is about to read.
  constexpr size_t kAhead = 16;
  // The names no new alias may take: aliases handed out before and genuine 8.3 names.
  NameTable taken;
  // The aliases handed out before go first, to the names that still hold them: an alias
  // in use keeps naming its file even when a name that really is 8.3 would now be free
  // to take it, or a program working through a listing would act on another file than
  // the one it chose. The aliases of names that went stay taken.
  std::vector<bool> present(store.size(), false);
  for (size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) store.prefetch_record(sorted_ids[i + kAhead]);
    present[sorted_ids[i]] = true;
    const std::string_view alias = store.alias(sorted_ids[i]);
    if (!alias.empty() && taken.insert(key_of(alias))) names[i] = ShortName(alias);
  }
  for (uint32_t id = 0; id < store.size(); ++id)
    if (!present[id] && !store.alias(id).empty()) taken.insert(key_of(store.alias(id)));
  std::vector<bool>().swap(present);
  // Then the genuine 8.3 names, so that no new alias can take a name a file really has.
  // The names left get an alias below, from the few characters of theirs kept here.
  struct Pending {
    uint32_t index;
    char stem[6];
    uint8_t stem_size;
    char ext[3];
    uint8_t ext_size;
  };
  std::vector<Pending> pending;
  for (size_t i = 0; i < count; ++i) {
    if (i + 2 * kAhead < count) store.prefetch_record(sorted_ids[i + 2 * kAhead]);
    if (i + kAhead < count) store.prefetch_host(sorted_ids[i + kAhead]);
    if (!names[i].empty()) continue;
    std::string_view h = store.host(sorted_ids[i]);
    auto n = as_83(h);
    if (n && taken.insert(key_of(*n))) {
      names[i] = ShortName(*n);
      continue;
    }
    Pending p{static_cast<uint32_t>(i), {}, 0, {}, 0};
    while (!h.empty() && h.front() == '.') h.remove_prefix(1);  // dot files
    const size_t dot = h.rfind('.');
    p.stem_size = static_cast<uint8_t>(usable(dot == std::string_view::npos ? h : h.substr(0, dot), p.stem, 6));
    if (p.stem_size == 0) p.stem[p.stem_size++] = '_';
    if (dot != std::string_view::npos) p.ext_size = static_cast<uint8_t>(usable(h.substr(dot + 1), p.ext, 3));
    pending.push_back(p);
  }
  // Each alias takes the lowest free number. An alias is its prefix, "~N" and the
  // extension, and the prefix depends only on how many digits N has, so for each prefix,
  // extension and count of digits every number below the next one to try is known to be
  // taken: a folder of thousands of names sharing their first six characters is numbered
  // in one pass instead of trying 1, 2, 3 ... again for every name. The text after the
  // last "~" is all digits, so two different prefixes, numbers or extensions never make
  // the same alias: the new aliases need no check against each other, only against the
  // names taken above.
  NameTable next_number;
  // A name with the same characters as the one before uses up the same numbers: it
  // starts at the width that one ended at, the narrower ones being used up for it too.
  const Pending* before = nullptr;
  size_t before_digits = 1;
  for (const Pending& p : pending) {
    ShortName& name = names[p.index];
    const bool alike = before && before->stem_size == p.stem_size && before->ext_size == p.ext_size &&
                       std::memcmp(before->stem, p.stem, p.stem_size) == 0 &&
                       std::memcmp(before->ext, p.ext, p.ext_size) == 0;
    size_t digits = alike ? before_digits : 1;
    unsigned first = 1;  // the smallest number with this many digits
    for (size_t d = 1; d < digits; ++d) first *= 10;
    for (; digits <= 7 && name.empty(); ++digits, first *= 10) {
      // The name part keeps at most six characters and always leaves room for "~N".
      const size_t prefix = std::min<size_t>(p.stem_size, 7 - digits);
      // The alias laid out as prefix, "~", the digits and ".EXT"; its key for the numbers
      // leaves the digits out and ends with their count.
      char text[12], key[12];
      std::memcpy(text, p.stem, prefix);
      size_t at = prefix;
      text[at++] = '~';
      const size_t digits_at = at;
      std::memcpy(key, text, digits_at);
      at += digits;
      size_t key_size = digits_at;
      if (p.ext_size > 0) {
        text[at++] = '.';
        key[key_size++] = '.';
        std::memcpy(text + at, p.ext, p.ext_size);
        std::memcpy(key + key_size, p.ext, p.ext_size);
        at += p.ext_size;
        key_size += p.ext_size;
      }
      key[key_size++] = static_cast<char>('0' + digits);
      bool added = false;
      uint32_t& next = next_number.insert(key_of({key, key_size}), first, added);
      for (; next < first * 10; ++next) {
        unsigned n = next;
        for (size_t d = digits; d-- > 0; n /= 10) text[digits_at + d] = static_cast<char>('0' + n % 10);
        const std::string_view candidate(text, at);
        if (!taken.contains(key_of(candidate))) {
          name = ShortName(candidate);
          ++next;
          break;
        }
      }
    }
    // The loop above stepped past the width it found the alias at.
    before = &p;
    before_digits = name.empty() ? 8 : digits - 1;
    // An alias (never the upper-case form of its own host name, which would have been
    // taken above) is remembered for the name.
    store.set_alias(sorted_ids[p.index], name.view());
  }
  return names;
}

std::vector<std::string> assign_names(const std::vector<std::string>& sorted_host_names) {
  std::unordered_map<std::string, std::string> none;
  return assign_names(sorted_host_names, none);
}

std::vector<std::string> assign_names(const std::vector<std::string>& sorted_host_names,
                                      std::unordered_map<std::string, std::string>& remembered) {
  FolderNames store;
  for (const auto& [host, alias] : remembered) store.set_alias(store.add(host), alias);
  std::vector<uint32_t> ids;
  ids.reserve(sorted_host_names.size());
  for (const auto& h : sorted_host_names) ids.push_back(store.add(h));
  const auto short_names = assign_names(ids, store);
  std::vector<std::string> names;
  names.reserve(short_names.size());
  for (const auto& n : short_names) names.emplace_back(n.view());
  for (uint32_t id = 0; id < store.size(); ++id)
    if (!store.alias(id).empty()) remembered[std::string(store.host(id))] = std::string(store.alias(id));
  return names;
}

std::string normalise_component(std::string_view typed, bool allow_wildcards) {
  const size_t dot = typed.find('.');
  std::string_view base = typed.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : typed.substr(dot + 1);
  auto ok = [&](char c) {
    return valid_char(c) || static_cast<unsigned char>(c) >= 0x80 ||
           (allow_wildcards && (c == '*' || c == '?'));
  };
  if (base.empty()) return {};
  for (char c : base)
    if (!ok(c)) return {};
  for (char c : ext)
    if (!ok(c)) return {};
  std::string out = to_upper(base.substr(0, 8));
  if (!ext.empty()) out += "." + to_upper(ext.substr(0, 3));
  return out;
}

namespace {

// The 11-character FCB form of a pattern or a name into `out`.
void fill_fcb(std::string_view pattern, char* out) {
  std::memset(out, ' ', 11);
  auto fill = [&](std::string_view part, size_t at, size_t width) {
    for (size_t i = 0; i < part.size() && i < width; ++i) {
      if (part[i] == '*') {
        for (size_t j = i; j < width; ++j) out[at + j] = '?';
        return;
      }
      out[at + i] = to_upper(part[i]);
    }
  };
  if (pattern == "." || pattern == "..") {
    for (size_t i = 0; i < pattern.size(); ++i) out[i] = '.';
    return;
  }
  const size_t dot = pattern.find('.');
  fill(pattern.substr(0, dot), 0, 8);
  if (dot != std::string_view::npos) fill(pattern.substr(dot + 1), 8, 3);
}

}  // namespace

std::string fcb_pattern(std::string_view pattern) {
  std::string out(11, ' ');
  fill_fcb(pattern, out.data());
  return out;
}

// Entry names hold no wildcards, so they take the pattern's layout.
std::string fcb_name(std::string_view name) { return fcb_pattern(name); }

bool fcb_match(std::string_view fcb_pat, std::string_view fcb_nm) {
  if (fcb_pat.size() != 11 || fcb_nm.size() != 11) return false;
  for (size_t i = 0; i < 11; ++i)
    if (fcb_pat[i] != '?' && fcb_pat[i] != fcb_nm[i]) return false;
  return true;
}

bool fcb_match_name(std::string_view fcb_pat, std::string_view name) {
  if (fcb_pat == "???????????") return true;  // "*.*": every name
  char fcb[11];
  fill_fcb(name, fcb);
  return fcb_match(fcb_pat, {fcb, 11});
}

std::string to_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = to_upper(c);
  return out;
}

std::string to_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = to_lower(c);
  return out;
}

}  // namespace pc::dosname
