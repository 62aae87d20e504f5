/*
 * Copies text in one pass from left to right, replacing what a title must not carry, and joins two
 * cleaned parts into a title. Each "?" stands for at least one input byte, so the cleaned text is
 * never longer than its input and the reserve is enough.
 */
#include "platform/host/title.h"

namespace pc {

std::string printable_title(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
      ++i;
      continue;
    }
    // A UTF-8 sequence: its length from the lead byte, each follower 10xxxxxx, no overlong
    // form, no surrogate, nothing past U+10FFFF.
    const int len = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    // The length is checked before any follower is read, so a sequence cut off at the end never
    // indexes past the text.
    bool ok = len > 0 && i + static_cast<size_t>(len) <= text.size();
    char32_t cp = len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; ok && k < len; ++k) {
      const auto f = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      ok = (f & 0xC0) == 0x80;
      cp = cp << 6 | (f & 0x3F);
    }
    if (ok) ok = !(len == 3 && cp < 0x800) && !(len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) &&
                 !(cp >= 0xD800 && cp <= 0xDFFF);
    if (!ok) {
      out += '?';
      ++i;
      continue;
    }
    if (cp >= 0x80 && cp <= 0x9F) out += '?';  // a C1 control
    else out.append(text.substr(i, static_cast<size_t>(len)));
    i += static_cast<size_t>(len);
  }
  return out;
}

std::string program_title(std::string_view name, std::string_view subject) {
  std::string t = printable_title(name);
  if (!subject.empty()) t += " - " + printable_title(subject);
  return t;
}

}  // namespace pc
