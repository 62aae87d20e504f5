#include "platform/dos/dos_names.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace pc::dosname {

namespace {

// The characters of a host name part that may stand in an alias, upper-cased.
std::string usable(std::string_view s) {
  std::string out;
  for (char c : s)
    if (valid_char(c)) out.push_back(to_upper(c));
  return out;
}

// Whether `dos` is the upper-case form of `host`: such a name is shown as it is.
bool same_upper(std::string_view dos, std::string_view host) {
  if (dos.size() != host.size()) return false;
  for (size_t i = 0; i < dos.size(); ++i)
    if (dos[i] != to_upper(host[i])) return false;
  return true;
}

}  // namespace

bool valid_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x80) return false;  // host names are UTF-8; those bytes never make a DOS name
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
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

uint32_t FolderNames::find(std::string_view host) const {
  if (slots_.empty()) return npos;
  const size_t mask = slots_.size() - 1;
  for (size_t at = std::hash<std::string_view>{}(host) & mask;; at = (at + 1) & mask) {
    const uint32_t slot = slots_[at];
    if (slot == 0) return npos;
    if (this->host(slot - 1) == host) return slot - 1;
  }
}

void FolderNames::grow() {
  std::vector<uint32_t> slots(slots_.empty() ? 64 : slots_.size() * 2, 0);
  const size_t mask = slots.size() - 1;
  for (uint32_t id = 0; id < count_; ++id) {
    size_t at = std::hash<std::string_view>{}(host(id)) & mask;
    while (slots[at] != 0) at = (at + 1) & mask;
    slots[at] = id + 1;
  }
  slots_ = std::move(slots);
}

uint32_t FolderNames::add(std::string_view host) {
  if (const uint32_t id = find(host); id != npos) return id;
  // At most half the slots are used, so a probe ends soon.
  if ((size_t{count_} + 1) * 2 > slots_.size()) grow();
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
  const size_t mask = slots_.size() - 1;
  size_t at = std::hash<std::string_view>{}(host) & mask;
  while (slots_[at] != 0) at = (at + 1) & mask;
  slots_[at] = id + 1;
  return id;
}

std::vector<ShortName> assign_names(const std::vector<uint32_t>& sorted_ids, FolderNames& store) {
  const size_t count = sorted_ids.size();
  std::vector<ShortName> names(count);
  // Views into `names` (sized once, never moved) and into the store's aliases (no name is
  // added here), so the set of taken names copies none.
  std::unordered_set<std::string_view> taken;
  taken.reserve(count + store.size());
  // The aliases handed out before go first, to the names that still hold them: an alias
  // in use keeps naming its file even when a name that really is 8.3 would now be free
  // to take it, or a program working through a listing would act on another file than
  // the one it chose. The aliases of names that went stay taken.
  std::vector<bool> present(store.size(), false);
  for (size_t i = 0; i < count; ++i) {
    present[sorted_ids[i]] = true;
    const std::string_view alias = store.alias(sorted_ids[i]);
    if (!alias.empty() && taken.insert(alias).second) names[i] = ShortName(alias);
  }
  for (uint32_t id = 0; id < store.size(); ++id)
    if (!present[id] && !store.alias(id).empty()) taken.insert(store.alias(id));
  // Then the genuine 8.3 names, so that no new alias can take a name a file really has.
  for (size_t i = 0; i < count; ++i) {
    if (!names[i].empty()) continue;
    auto n = as_83(store.host(sorted_ids[i]));
    if (!n) continue;
    names[i] = ShortName(*n);
    if (!taken.insert(names[i].view()).second) names[i] = ShortName();
  }
  // Each alias takes the lowest free number. An alias is its prefix, "~N" and the
  // extension, and the prefix depends only on how many digits N has, so for each prefix and
  // extension every number below the next one to try is known to be taken: a folder of
  // thousands of names sharing their first six characters is numbered in one pass instead
  // of trying 1, 2, 3 ... again for every name.
  std::unordered_map<std::string, unsigned> next_number;
  std::string candidate;
  for (size_t i = 0; i < count; ++i) {
    if (!names[i].empty()) continue;
    std::string_view h = store.host(sorted_ids[i]);
    while (!h.empty() && h.front() == '.') h.remove_prefix(1);  // dot files
    const size_t dot = h.rfind('.');
    std::string stem = usable(dot == std::string_view::npos ? h : h.substr(0, dot));
    std::string ext = dot == std::string_view::npos ? std::string{} : usable(h.substr(dot + 1));
    if (stem.empty()) stem = "_";
    if (ext.size() > 3) ext.resize(3);
    const std::string suffix = ext.empty() ? std::string{} : "." + ext;
    unsigned first = 1;  // the smallest number with this many digits
    for (size_t digits = 1; digits <= 7 && names[i].empty(); ++digits, first *= 10) {
      // The name part keeps at most six characters and always leaves room for "~N".
      const std::string prefix = stem.substr(0, std::min<size_t>(6, 7 - digits));
      unsigned& next = next_number[prefix + '~' + suffix + static_cast<char>('0' + digits)];
      if (next < first) next = first;
      for (; next < first * 10; ++next) {
        candidate = prefix + '~' + std::to_string(next) + suffix;
        names[i] = ShortName(candidate);
        if (taken.insert(names[i].view()).second) {
          ++next;
          break;
        }
        names[i] = ShortName();
      }
    }
  }
  for (size_t i = 0; i < count; ++i) {
    const std::string_view host = store.host(sorted_ids[i]);
    if (!same_upper(names[i].view(), host)) store.set_alias(sorted_ids[i], names[i].view());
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

std::string fcb_pattern(std::string_view pattern) {
  std::string out(11, ' ');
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
    return out;
  }
  const size_t dot = pattern.find('.');
  fill(pattern.substr(0, dot), 0, 8);
  if (dot != std::string_view::npos) fill(pattern.substr(dot + 1), 8, 3);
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
