#include "manager/batch/batch_line.h"

#include <algorithm>
#include <array>

#include "platform/dos/dos_names.h"
#include "shared/formats/picture_types.h"

namespace manager::batch {

namespace {

using pc::dosname::to_lower;
using pc::dosname::to_upper;
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The valued letters: the width and limit of the number before the colon and, for P and
// A, after it.
struct ValueField {
  char letter;
  int width;
  unsigned limit;
  int width2;  // 0: no second part
  unsigned limit2;
};
constexpr std::array<ValueField, 6> kValueFields{{
    {'P', 4, 1024, 3, 768},
    {'A', 4, 1300, 4, 1300},
    {'T', 3, 999, 0, 0},
    {'F', 2, 40, 0, 0},
    {'U', 2, 40, 0, 0},
    {'R', 2, 31, 0, 0},
}};

const ValueField* value_field(char letter) {
  for (const auto& f : kValueFields)
    if (f.letter == letter) return &f;
  return nullptr;
}

bool in_alphabet(char c) { return kSwitchAlphabet.find(to_upper(c)) != std::string_view::npos; }

// The letter of the item whose "/" stands at i, upper case, or 0.
char item_letter(const std::string& t, std::size_t i) {
  if (t[i] != '/' || i + 1 >= t.size() || !in_alphabet(t[i + 1])) return 0;
  return to_upper(t[i + 1]);
}

// Blanks an item from its "/" up to the next "/" or the end.
void blank_item(std::string& t, std::size_t at) {
  t[at] = ' ';
  for (std::size_t i = at + 1; i < t.size() && t[i] != '/'; ++i) t[i] = ' ';
}

bool present(const std::string& t, char letter) {
  for (std::size_t i = 0; i < t.size(); ++i)
    if (item_letter(t, i) == letter) return true;
  return false;
}

void remove_items(std::string& t, std::string_view letters, bool all_except) {
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char l = item_letter(t, i);
    if (!l) continue;
    const bool listed = letters.find(l) != std::string_view::npos;
    if (listed != all_except) blank_item(t, i);
  }
}

// Digits of a value from t[i]: leading zeros skipped, a value with more digits than its
// field or above its limit becomes the limit. Stops at the first non-digit.
unsigned read_value(const std::string& t, std::size_t& i, int width, unsigned limit) {
  while (i < t.size() && t[i] == '0') ++i;
  unsigned v = 0;
  int digits = 0;
  for (; i < t.size() && is_digit(t[i]); ++i) {
    if (++digits <= width) v = v * 10 + static_cast<unsigned>(t[i] - '0');
  }
  if (digits > width || v > limit) v = limit;
  return v;
}

void put_field(std::string& out, unsigned v, int width) {
  std::string digits(static_cast<std::size_t>(width), '0');
  for (int k = width - 1; k >= 0 && v > 0; --k, v /= 10)
    digits[static_cast<std::size_t>(k)] = static_cast<char>('0' + v % 10);
  out += digits;
}

bool is_picture_extension(std::string_view ext) {
  return formats::picture_type_of_extension(ext) != nullptr;
}

}  // namespace

std::string row_file_name(std::string_view name_column) {
  std::string name;
  bool dotted = false;
  for (char c : name_column) {
    if (c == '\0') break;
    if (c != ' ') {
      name.push_back(c);
    } else if (!dotted && !name.empty()) {
      name.push_back('.');
      dotted = true;
    }
  }
  // A name that fills its column up to a trailing blank has no extension: no lone dot.
  if (dotted && name.back() == '.') name.pop_back();
  return name;
}

std::string join_directory(std::string_view directory, std::string_view file_name) {
  std::string p(directory);
  if (!p.empty() && p.back() != '\\' && p.back() != ':') p.push_back('\\');
  p += file_name;
  return p;
}

std::string_view stored_switches(const BatchItem& item) {
  std::string_view t = item.switches;
  t = t.substr(0, std::min(t.find('\0'), kSwitchTextMax));
  return t;
}

std::string command_tail(const FileEntry& row, const BatchItem& item) {
  std::string t = join_directory(item.source, row_file_name(row.name_column()));
  t.push_back(' ');
  t += stored_switches(item);
  return t;
}

std::string batch_line(const FileEntry& row, const BatchItem& item) {
  std::string line(kViewerWord);
  line.push_back(' ');
  line += command_tail(row, item);
  line += "\r\n";
  return line;
}

std::string normalise_switches(std::string_view text) {
  std::string t(text);

  // Duplicates: a repeated flag goes, a repeated value replaces the earlier one.
  std::array<std::ptrdiff_t, 26> seen;
  seen.fill(-1);
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char l = item_letter(t, i);
    if (!l) continue;
    auto& at = seen[static_cast<std::size_t>(l - 'A')];
    if (at < 0) {
      at = static_cast<std::ptrdiff_t>(i);
    } else if (value_field(l)) {
      blank_item(t, static_cast<std::size_t>(at));
      at = static_cast<std::ptrdiff_t>(i);
    } else {
      t[i] = ' ';
      t[i + 1] = ' ';
    }
  }

  // Exclusions. Hide DOS prompt stays with Header info and VESA info: the options panel
  // makes those pairs, and a saved batch must load back as it was saved.
  if (present(t, 'C')) remove_items(t, "P", false);
  if (present(t, 'S')) remove_items(t, "U", false);
  if (present(t, 'B')) remove_items(t, "T", false);
  if (present(t, 'V')) remove_items(t, "VMXR", true);
  if (present(t, 'H')) remove_items(t, "VMHRD", true);
  if (present(t, 'M')) remove_items(t, "RMD", true);

  // Ranges and storing.
  std::string out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char l = item_letter(t, i);
    if (!l) continue;
    out.push_back('/');
    out.push_back(l);
    const ValueField* f = value_field(l);
    if (!f) continue;
    std::size_t j = i + 2;
    const unsigned v = read_value(t, j, f->width, f->limit);
    put_field(out, v, f->width);
    if (f->width2) {
      unsigned v2 = 0;
      if (j < t.size() && t[j] == ':') {
        ++j;
        v2 = read_value(t, j, f->width2, f->limit2);
      }
      out.push_back(':');
      put_field(out, v2, f->width2);
    }
    i = j - 1;
  }
  if (out.size() > kSwitchTextMax) out.resize(kSwitchTextMax);
  return out;
}

std::optional<ParsedLine> parse_batch_line(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
  if (line.size() - i < kViewerWord.size()) return std::nullopt;
  for (std::size_t k = 0; k < kViewerWord.size(); ++k)
    if (to_upper(line[i + k]) != kViewerWord[k]) return std::nullopt;
  i += kViewerWord.size();
  if (i >= line.size() || line[i] != ' ') return std::nullopt;
  ++i;
  const std::size_t start = i;
  std::size_t end = start;
  while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '/' &&
         line[end] != '\r' && line[end] != '\0')
    ++end;
  const std::string_view path = line.substr(start, end - start);
  if (path.empty()) return std::nullopt;

  // The file name follows the last "\" or ":"; its extension follows its own first dot, so
  // a dotted directory ("C:\MY.PIC\sunset.gif") is a directory, not an extension.
  const std::size_t sep = path.find_last_of("\\:");
  const std::size_t name_start = sep == std::string_view::npos ? 0 : sep + 1;
  const std::size_t dot = path.find('.', name_start);
  if (dot == std::string_view::npos || dot == name_start) return std::nullopt;
  int run = 0;
  for (std::size_t k = 0; k < dot; ++k) {
    run = path[k] == '\\' ? 1 : run + 1;
    if (run > static_cast<int>(kComponentMax)) return std::nullopt;
  }
  if (!is_picture_extension(path.substr(dot + 1, 3))) return std::nullopt;
  if (name_start > kDirectoryPartMax) return std::nullopt;

  ParsedLine out;
  const std::string_view name = path.substr(name_start, dot - name_start);
  const std::string_view ext = path.substr(dot + 1, 3);
  // A space, the name (at most 8) padded, a space, the extension, a space.
  std::string visible(14, ' ');
  for (std::size_t k = 0; k < 8 && k < name.size(); ++k) visible[1 + k] = to_lower(name[k]);
  for (std::size_t k = 0; k < 3; ++k) visible[10 + k] = to_lower(ext[k]);
  out.visible = std::move(visible);

  std::string dir(path.substr(0, name_start));
  const bool root = dir == "\\" || (dir.size() == 3 && dir[1] == ':' && dir[2] == '\\');
  if (!root && !dir.empty() && dir.back() == '\\') dir.pop_back();
  for (char& c : dir) c = to_upper(c);
  out.directory = dir;
  out.path = std::string(path.substr(0, dot + 4));

  std::string_view rest = line.substr(start + dot + 4);
  rest = rest.substr(0, rest.find('\r'));
  out.switches = normalise_switches(rest);
  return out;
}

ChunkCut cut_chunk(std::string_view chunk, bool full) {
  if (!full) return {chunk.size(), false};
  const std::size_t lf = chunk.rfind('\n');
  if (lf == std::string_view::npos) return {0, true};
  return {lf + 1, false};
}

}  // namespace manager::batch
