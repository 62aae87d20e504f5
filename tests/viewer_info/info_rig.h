#pragma once
// Runs the viewer with /h in a headless machine, with a C: drive of its own and LPT1
// attached to a host file, and keeps what the text screens showed while it waited.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "tests/common/viewer_machine.h"
#include "viewer/control/main_flow.h"

namespace info_test {

using viewer_machine::Bytes;
using viewer_machine::put16;
using viewer_machine::put32;
using viewer_machine::Recorder;

// One text page as 25 rows of 80 characters.
using PageText = std::vector<std::string>;

inline PageText page_of(const pc::TextScreen& s) {
  PageText p;
  for (int r = 0; r < s.rows; ++r) p.push_back(viewer_machine::row_text(s, r));
  return p;
}

// The page as the layout says it must look: FFh blanks with texts put at their places.
struct Layout {
  PageText rows = PageText(25, std::string(80, '\xFF'));
  Layout& put(int row, int column, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
      size_t cell = static_cast<size_t>(row * 80 + column) + i;
      rows[cell / 80][cell % 80] = text[i];
    }
    return *this;
  }
  Layout& rule(int row) { return put(row, 0, std::string(80, '\xC4')); }
};

inline Layout common_head(const std::string& path, uint32_t length) {
  Layout l;
  l.put(0, 32, " PIXORAM V2.22 ").rule(1);
  l.put(2, 5, "Path + Filename : ").put(2, 23, path);
  l.put(4, 5, "Filelength : ").put(4, 18, std::to_string(length) + " Bytes");
  return l;
}

inline void expect_page(const PageText& actual, const Layout& expected, const std::string& what) {
  ASSERT_EQ(actual.size(), 25u) << what;
  for (int r = 0; r < 25; ++r) EXPECT_EQ(actual[r], expected.rows[r]) << what << ", row " << r;
}

struct InfoRun {
  explicit InfoRun(pc::MachineConfig cfg = {}) : m(std::move(cfg)), drive(m), dir(drive.root) {
    printer_file = dir / "lpt1.txt";  // beside the drive, out of the viewer's sight
    m.hw.lpt.attach_file(0, printer_file.string());
  }

  void file(const std::string& name, const Bytes& bytes) { drive.write(name, bytes); }

  // Runs PIXORAM with a command tail; returns the frontend status (0: the program ended).
  int run(const std::string& tail, const std::string& script) {
    Recorder fe(m, script);
    fe.at_wait = hook;
    const int status = fe.run([&] { m.dos.run("C:\\PIXORAM.EXE", tail); });
    // Pages as the characters show them: screens that differ in colours only are one page.
    screens.clear();
    for (const pc::TextScreen& s : fe.screens) {
      PageText p = page_of(s);
      if (screens.empty() || screens.back() != p) screens.push_back(std::move(p));
    }
    return status;
  }

  // Every byte the printer put into its host file.
  std::string printed() const {
    std::ifstream in(printer_file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The printout as lines: LF ends a line, CR is dropped.
  std::vector<std::string> printed_lines() const {
    std::vector<std::string> lines;
    std::string cur;
    for (char c : printed()) {
      if (c == '\r') continue;
      if (c == '\n') {
        lines.push_back(cur);
        cur.clear();
      } else {
        cur.push_back(c);
      }
    }
    if (!cur.empty()) lines.push_back(cur);
    return lines;
  }
  // The index of the first recorded screen with `text` in row `row`, -1 when none.
  int screen_with(int row, const std::string& text) const {
    for (size_t i = 0; i < screens.size(); ++i)
      if (screens[i][static_cast<size_t>(row)].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  }

  pc::Machine m;
  viewer_machine::ScratchDrive drive;
  const std::filesystem::path& dir;  // the scratch folder; C: is its "c"
  std::filesystem::path printer_file;
  std::function<void(pc::Hardware&)> hook;
  std::vector<PageText> screens;
};

// A label padded so that its colon stands in column 23 of the paper line.
inline std::string paper(const std::string& label_with_colon, const std::string& value) {
  std::string name = label_with_colon.substr(0, label_with_colon.find(':'));
  name.resize(22, ' ');
  return name + label_with_colon.substr(label_with_colon.find(':')) + value;
}

// The hexadecimal listing of bytes as printed: 24 bytes a line, a blank after every three.
inline std::vector<std::string> paper_listing(const Bytes& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < bytes.size(); ++i) {
    cur.push_back(kDigits[bytes[i] >> 4]);
    cur.push_back(kDigits[bytes[i] & 15]);
    if (i % 3 == 2) cur.push_back(' ');
    if (i % 24 == 23) {
      lines.push_back(cur);
      cur.clear();
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

// The same listing on the screen: rows of 11 entries from (row, 0).
inline void screen_listing(Layout& l, int row, const Bytes& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  int column = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    l.put(row, column, std::string{kDigits[bytes[i] >> 4], kDigits[bytes[i] & 15]});
    column += 2;
    if (i % 3 == 2) ++column;
    if (column >= 76) {
      ++row;
      column = 0;
    }
  }
}

}  // namespace info_test
