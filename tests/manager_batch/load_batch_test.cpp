// Load Batch on files: rows, records, sizes and the selection of missing pictures; line
// ends of either kind, lines across chunk boundaries and longer than the read buffer, and
// the right box filling up.
#include <gtest/gtest.h>

#include "manager/batch/batch.h"
#include "manager/core/commands.h"
#include "tests/manager_batch/batch_rig.h"

namespace {

using batchtest::ManagerRig;

struct Row {
  std::string visible, source, switches;
  uint32_t size;
};

std::vector<Row> rows_of(ManagerRig& rig) {
  std::vector<Row> out;
  for (int r = 1; r <= manager::batch_row_count(rig.s); ++r) {
    const auto& e = rig.s.right_box.rows[static_cast<std::size_t>(r)];
    const auto& b = rig.s.batch[static_cast<std::size_t>(r)];
    out.push_back({std::string(e.text()), b.source, b.switches, b.size});
  }
  return out;
}

void pictures(ManagerRig& rig) {
  rig.file("PICS/SUNSET.GIF", std::string(300, 'g'));
  rig.file("PICS/CAT.PCX", std::string(1000, 'p'));
  rig.file("MY.PIC/SUNSET.GIF", std::string(7, 'g'));
}

TEST(LoadBatch, HandWrittenAndSavedLinesInEitherLineEnd) {
  for (const char* eol : {"\r\n", "\n"}) {
    ManagerRig rig;
    pictures(rig);
    const std::string e = eol;
    rig.file("SHOW.BAT", "@echo off" + e + "pixoram c:\\pics\\sunset.gif /t5/c" + e + "REM nothing" + e +
                             "PIXORAM C:\\PICS\\CAT.PCX /P10:20/D" + e + "PIXORAM C:\\PICS\\gone.tif /x/x" + e +
                             "PIXORAM C:\\MY.PIC\\sunset.gif" + e + "  PIXORAM c:\\pics\\cat.pcx /m/d/r3");
    manager::load_batch_file(rig.s, "C:\\SHOW.BAT");
    const auto rows = rows_of(rig);
    ASSERT_EQ(rows.size(), 5u) << "line end " << (e.size() == 2 ? "CR LF" : "LF");
    EXPECT_EQ(rows[0].visible, " sunset   gif ");
    EXPECT_EQ(rows[0].source, "C:\\PICS");
    EXPECT_EQ(rows[0].switches, "/T005/C");
    EXPECT_EQ(rows[0].size, 300u);
    EXPECT_EQ(rows[1].switches, "/P0010:020/D");
    EXPECT_EQ(rows[1].size, 1000u);
    EXPECT_EQ(rows[2].visible, " gone     tif ");
    EXPECT_EQ(rows[2].switches, "/X");
    EXPECT_EQ(rows[2].size, 0u);
    EXPECT_EQ(rows[3].source, "C:\\MY.PIC");
    EXPECT_EQ(rows[3].size, 7u);
    EXPECT_EQ(rows[4].switches, "/M/D/R03");
    // Only the missing picture comes back selected.
    EXPECT_EQ(rig.s.right_box.selection, (std::vector<uint16_t>{3}));
    EXPECT_EQ(rig.s.right_box.row_count, 13);
  }
}

TEST(LoadBatch, TheFirstPictureLineReplacesTheSelectionAndRowsAreAppended) {
  ManagerRig rig;
  pictures(rig);
  ASSERT_TRUE(manager::append_batch_row(rig.s, " old      gif ", "C:\\", "/C", 5));
  rig.s.right_box.selection = {1};
  rig.file("A.BAT", "PIXORAM C:\\nowhere\\a.gif\r\n");
  rig.file("B.BAT", "PIXORAM C:\\nowhere\\b.gif\r\nPIXORAM C:\\PICS\\cat.pcx\r\n");
  rig.file("EMPTY.BAT", "echo no pictures here\r\n");
  // A file without picture lines leaves the selection alone.
  manager::load_batch_file(rig.s, "C:\\EMPTY.BAT");
  EXPECT_EQ(rig.s.right_box.selection, (std::vector<uint16_t>{1}));
  // One command over two files: both missing pictures stay selected.
  const std::vector<std::string> files{"C:\\A.BAT", "C:\\B.BAT"};
  manager::batch::load_batch_files(rig.s, files);
  EXPECT_EQ(rig.s.right_box.selection, (std::vector<uint16_t>{2, 3}));
  const auto rows = rows_of(rig);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].visible, " old      gif ") << "rows already there stay";
  EXPECT_EQ(rows[3].size, 1000u);
  // A file that cannot be opened does nothing.
  manager::load_batch_file(rig.s, "C:\\NONE.BAT");
  EXPECT_EQ(rows_of(rig).size(), 4u);
}

TEST(LoadBatch, SizesAsDosFindsTheNames) {
  ManagerRig rig;
  rig.file("PICS/LONGERNA.EPS", std::string(44, 'e'));
  rig.file("PICS/SUB/DEEP.TIF", std::string(55, 't'));
  rig.file("ROOT.GIF", std::string(66, 'r'));
  rig.m.dos.change_directory("\\PICS");
  rig.file("SHOW.BAT",
           "PIXORAM C:\\PICS\\longername1.eps\r\n"  // cut to 8.3 as DOS cuts it
           "PIXORAM sub\\deep.tif\r\n"               // relative to the current directory
           "PIXORAM C:\\PICS\\SUB\\..\\..\\root.gif\r\n"
           "PIXORAM \\root.gif\r\n"
           "PIXORAM C:\\PICS\\*.eps\r\n");           // a wildcard finds its first match
  manager::load_batch_file(rig.s, "C:\\SHOW.BAT");
  const auto rows = rows_of(rig);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].size, 44u);
  EXPECT_EQ(rows[1].size, 55u);
  EXPECT_EQ(rows[1].source, "SUB");
  EXPECT_EQ(rows[2].size, 66u);
  EXPECT_EQ(rows[3].size, 66u);
  EXPECT_EQ(rows[3].source, "\\");
  EXPECT_EQ(rows[4].size, 44u);
  EXPECT_TRUE(rig.s.right_box.selection.empty());
}

TEST(LoadBatch, ChunkBoundariesAndLinesLongerThanTheBuffer) {
  ManagerRig rig;
  pictures(rig);
  // 2048-byte chunks: lines that straddle a boundary, and one line of 3000 bytes with no
  // line end inside any chunk it fills.
  std::string text;
  int expected = 0;
  for (int i = 0; i < 40; ++i) {
    text += "PIXORAM C:\\PICS\\p" + std::to_string(i) + ".gif /t" + std::to_string(i) +
            std::string(static_cast<std::size_t>(i % 7) * 9, ' ') + "\n";
    ++expected;
  }
  text += "PIXORAM C:\\PICS\\huge.gif /c" + std::string(5000, 'x') + "\n";
  text += "PIXORAM C:\\PICS\\after.gif /x\r\n";
  ++expected;
  // A last line without a line end is a line too.
  text += "PIXORAM C:\\PICS\\last.pcx /d";
  ++expected;
  rig.file("LONG.BAT", text);
  manager::load_batch_file(rig.s, "C:\\LONG.BAT");
  const auto rows = rows_of(rig);
  ASSERT_EQ(static_cast<int>(rows.size()), expected);
  for (int i = 0; i < 40; ++i) {
    char want[8];
    std::snprintf(want, sizeof want, "/T%03d", i);
    EXPECT_EQ(rows[static_cast<std::size_t>(i)].switches, want) << i;
  }
  EXPECT_EQ(rows[40].visible, " after    gif ");
  EXPECT_EQ(rows[41].visible, " last     pcx ");
  EXPECT_EQ(rows[41].switches, "/D");

  // A file that is one over-long line and nothing else ends.
  rig.file("ONE.BAT", "PIXORAM C:\\PICS\\a.gif " + std::string(9000, '/'));
  manager::load_batch_file(rig.s, "C:\\ONE.BAT");
  EXPECT_EQ(static_cast<int>(rows_of(rig).size()), expected);
}

TEST(LoadBatch, AFullRightBoxStopsWithItsMessage) {
  ManagerRig rig;
  for (int i = 0; i < 499; ++i) ASSERT_TRUE(manager::append_batch_row(rig.s, " x        gif ", "C:", "", 1));
  rig.file("TWO.BAT", "PIXORAM C:\\a.gif\r\nPIXORAM C:\\b.gif\r\n");
  std::string shown;
  rig.at_idle([&](pc::Hardware& hw) {
    shown = rig.screen();
    hw.keyboard.push(ui::key::kEsc);
  });
  // The main screen loads under its "Please wait" box: the notice opens above it.
  auto wait_box = [&] {
    std::string t;
    for (int r = 7; r <= 14; ++r) t += rig.text(r, 26, 26);
    return t;
  };
  const std::string before = wait_box();
  rig.s.tk.show_wait_box();
  const std::string waiting = wait_box();
  manager::load_batch_file(rig.s, "C:\\TWO.BAT");
  EXPECT_EQ(wait_box(), waiting) << "the wait box comes back whole";
  rig.s.tk.close_box();
  EXPECT_EQ(wait_box(), before);
  EXPECT_EQ(manager::batch_row_count(rig.s), 500);
  EXPECT_NE(shown.find("Too many files in right box."), std::string::npos) << shown;
  EXPECT_EQ(rig.s.right_box.selection, (std::vector<uint16_t>{500})) << "the first line still came in";
  EXPECT_FALSE(rig.m.hw.pit.tones().empty()) << "the error tone";
}

}  // namespace
