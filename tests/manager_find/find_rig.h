#pragma once
// Trees of picture files on a host folder mounted as C:, and small headers of each format,
// for the File Find tests.
#include <fstream>
#include <string>
#include <vector>

#include "tests/manager_settings/state_rig.h"

namespace find_test {

namespace fs = std::filesystem;

inline void put(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
inline std::string le32(unsigned v) { return le16(v & 0xFFFF) + le16(v >> 16); }

// A GIF screen descriptor whose global colour table has 2^(bits) entries.
inline std::string gif(int bits) {
  return std::string("GIF89a") + le16(16) + le16(16) + static_cast<char>(0x80 | (bits - 1)) + '\0' + '\0';
}
inline std::string pcx(int bits, int planes) {
  std::string h(128, '\0');
  h[0] = 0x0A;
  h[3] = static_cast<char>(bits);
  h[65] = static_cast<char>(planes);
  return h;
}
// An Intel-order TIFF with BitsPerSample (count values of `bits`) and SamplesPerPixel.
inline std::string tiff(int bits, int count, int samples) {
  std::string t = "II" + le16(42) + le32(8);
  t += le16(2);
  const unsigned values_at = 8 + 2 + 2 * 12 + 4;
  t += le16(0x102) + le16(3) + le32(static_cast<unsigned>(count)) +
       (count <= 2 ? le16(static_cast<unsigned>(bits)) + le16(count == 2 ? static_cast<unsigned>(bits) : 0)
                   : le32(values_at));
  t += le16(0x115) + le16(3) + le32(1) + le16(static_cast<unsigned>(samples)) + le16(0);
  t += le32(0);
  for (int i = 0; i < count && count > 2; ++i) t += le16(static_cast<unsigned>(bits));
  return t;
}
inline std::string eps_with(const std::string& preview) {
  std::string h = "\xC5\xD0\xD3\xC6";
  h += le32(0) + le32(0) + le32(0) + le32(0);  // PostScript part, metafile part
  h += le32(32) + le32(static_cast<unsigned>(preview.size()));
  h += std::string(4, '\0');
  return h + preview;
}

}  // namespace find_test
