#include "platform/host/dos_command_line.h"

#include <algorithm>
#include <filesystem>

namespace pc {

namespace {

constexpr size_t kMaxTail = 126;  // PSP:80h holds the length, PSP:81h..FEh the text

// A word of the DOS command line that holds a host path, and what follows it: a host path
// as it stands, or one with switches glued on (pic.gif/u/f/t5).
struct HostWord {
  std::string host;  // empty: the word is DOS text
  std::string rest;  // switches that followed the host path in the same word
};

HostWord host_word(const std::string& w) {
  if (Dos::is_host_path(w)) return {w, ""};
  for (size_t slash = w.rfind('/'); slash != std::string::npos && slash > 0;
       slash = w.rfind('/', slash - 1)) {
    std::string prefix = w.substr(0, slash);
    if (Dos::is_host_path(prefix)) return {prefix, w.substr(slash)};
    if (slash == 0) break;
  }
  return {};
}

bool is_regular_host_file(const std::string& word) {
  std::error_code ec;
  return std::filesystem::is_regular_file(word, ec);
}

}  // namespace

std::string join_words(const std::vector<std::string>& words) {
  std::string t;
  for (const auto& w : words) t += (t.empty() ? "" : " ") + w;
  return t;
}

std::string dos_tails(Dos& dos, const std::vector<std::string>& dos_words,
                      std::vector<std::string>& tails) {
  tails.clear();
  std::vector<std::string> words;
  std::vector<size_t> file_slots;
  for (const auto& w : dos_words) {
    HostWord hw = host_word(w);
    if (hw.host.empty()) {
      words.push_back(w);
      continue;
    }
    std::string d = dos.dos_path_for_host(hw.host);
    if (d.empty()) return "cannot reach " + hw.host + " from the machine's drives";
    if (is_regular_host_file(hw.host)) file_slots.push_back(words.size());
    words.push_back(d + hw.rest);
  }
  if (file_slots.size() < 2) {
    tails.push_back(join_words(words));
  } else {
    for (size_t f : file_slots) {
      std::vector<std::string> one;
      for (size_t i = 0; i < words.size(); ++i)
        if (i == f || std::find(file_slots.begin(), file_slots.end(), i) == file_slots.end())
          one.push_back(words[i]);
      tails.push_back(join_words(one));
    }
  }
  for (const auto& t : tails)
    if (t.size() > kMaxTail)
      return "the DOS command line is longer than DOS allows (126 characters): " + t;
  return {};
}

}  // namespace pc
