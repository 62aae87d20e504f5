// Move/Rename on a machine: what lands on disk, what stays, and the boxes on the way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>

#include "manager/fileops/fileops.h"
#include "tests/common/bind_mount.h"
#include "tests/manager_fileops/fileops_rig.h"

namespace {

using namespace manager::fileops;
using fileops_test::Rig;
namespace fs = std::filesystem;
namespace key = ui::key;

using fileops_test::has;
// No temporary file of a copy is left anywhere on the drive.
bool no_temporaries(const fs::path& dir) {
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.path().filename().string().rfind("tam$", 0) == 0) return false;
  return true;
}

struct MoveRig : Rig {
  using Rig::Rig;
  // C:\PICS holds sunset.gif (and more files when asked); the left box shows C:\PICS.
  void pictures(const std::vector<std::pair<std::string, std::string>>& files,
                const std::vector<std::string>& selected) {
    for (auto& [name, bytes] : files) write(c / "pics" / name, bytes);
    EXPECT_TRUE(m.dos.change_directory("\\PICS").ok());
    left_box(selected);
  }
};

TEST(FileopsMove, RenameInTheSameDirectory) {
  MoveRig rig;
  const std::string data = Rig::pattern_bytes(23456);
  rig.pictures({{"sunset.gif", data}, {"other.gif", "o"}}, {"SUNSET.GIF"});
  std::vector<std::string> shots;
  rig.shot(shots);                     // 0: the edit box
  rig.destination("C:\\PICS\\DUSK.GIF");
  rig.shot(shots);                     // 1: the Y/N prompt
  rig.type("y");
  rig.shot(shots);                     // 2: the delete question for the moved source
  rig.key(key::kEnter);
  ASSERT_TRUE(rig.run([&] { move_selected_files(rig.s); }));

  EXPECT_EQ(Rig::read(rig.c / "pics" / "dusk.gif"), data);
  EXPECT_FALSE(fs::exists(rig.c / "pics" / "sunset.gif"));
  EXPECT_TRUE(no_temporaries(rig.c));
  const auto names = rig.left_names();
  EXPECT_NE(std::find(names.begin(), names.end(), "dusk     gif"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "sunset   gif"), names.end());
  EXPECT_TRUE(rig.s.left_box.selection.empty());

  ASSERT_EQ(shots.size(), 3u);
  // The edit box at column 0, row 8: the source under "Source:", the field pre-filled.
  EXPECT_EQ(rig.text(0, 0, 0), "");
  const std::string& edit = shots[0];
  EXPECT_TRUE(has(edit, " Move/Rename file "));
  EXPECT_EQ(edit.substr(10 * 81 + 2, 7), "Source:");
  EXPECT_EQ(edit.substr(11 * 81 + 2, 18), "C:\\PICS\\sunset.gif");
  EXPECT_EQ(edit.substr(13 * 81 + 2, 12), "Destination:");
  EXPECT_EQ(edit.substr(14 * 81 + 2, 18), "C:\\PICS\\sunset.gif");
  EXPECT_EQ(shots[1].substr(16 * 81 + 25, 25), " Confirm MOVE/RENAME Y/N ");
  // The move-delete confirmation stands at row 6 and names the moved sources.
  EXPECT_EQ(shots[2].substr(10 * 81 + 26, 25), "    Confirm to delete    ");
  EXPECT_EQ(shots[2].substr(11 * 81 + 26, 23), "  source of files moved");
}

TEST(FileopsMove, PromptBlinksAndNoKeepsTheTypedText) {
  MoveRig rig;
  rig.pictures({{"sunset.gif", "s"}}, {"SUNSET.GIF"});
  uint16_t prompt_cell = 0;
  std::vector<std::string> shots;
  rig.destination("D:\\");
  rig.then([&](pc::Hardware&) { prompt_cell = rig.cell(16, 26); });
  rig.type("x");  // ignored
  rig.type("n");
  rig.shot(shots);  // back in the field
  rig.key(key::kEsc);
  ASSERT_TRUE(rig.run([&] { move_selected_files(rig.s); }));
  EXPECT_EQ(prompt_cell >> 8, rig.s.tk.slot(ui::slot::kEditBoxBorder) | 0x80);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].substr(14 * 81 + 2, 4), "D:\\ ");
  EXPECT_EQ(shots[0].substr(16 * 81 + 25, 29), std::string(29, '\xC4'));
  EXPECT_EQ(Rig::listing(rig.d).size(), 0u);
  EXPECT_TRUE(fs::exists(rig.c / "pics" / "sunset.gif"));
}

// Moves the selected SUNSET.GIF to `dest`, which names the source itself: the move must be
// refused with its box, the source keep every byte and the folder hold just `listing`.
void expect_refused_as_the_source(MoveRig& rig, const char* dest, const std::string& data,
                                  const std::vector<std::string>& listing) {
  std::vector<std::string> shots;
  rig.destination(dest);
  rig.type("y");
  rig.shot(shots);
  rig.key(key::kEnter);  // the error box
  rig.key(key::kEsc);    // the edit box again
  ASSERT_TRUE(rig.run([&] { move_selected_files(rig.s); })) << dest;
  ASSERT_EQ(shots.size(), 1u) << dest;
  EXPECT_TRUE(has(shots[0], "Source and Destination files")) << dest;
  EXPECT_EQ(Rig::read(rig.c / "pics" / "sunset.gif"), data) << dest;
  EXPECT_EQ(Rig::listing(rig.c / "pics"), listing) << dest;
}

// A destination that names the source under another spelling is refused before anything
// is created, and the source keeps every byte.
TEST(FileopsMove, SpellingsOfTheSourceAreRefused) {
  const char* spellings[] = {"c:\\pics\\SUNSET.gif", "..\\PICS\\SUNSET.GIF", "C:\\PICS\\.\\SUNSET.GIF",
                             "C:\\PICS/sunset.gif", "SUNSET.GIFX", "\\PICS", "."};
  for (const char* dest : spellings) {
    MoveRig rig;
    const std::string data = Rig::pattern_bytes(5000);
    rig.pictures({{"sunset.gif", data}}, {"SUNSET.GIF"});
    expect_refused_as_the_source(rig, dest, data, {"sunset.gif"});
  }
}

TEST(FileopsMove, OntoItselfThroughAFolderMountedTwiceIsRefused) {
  // G: is C:\PICS bound to a second host path. Copying onto G:\SUNSET.GIF would replace
  // the source, and the move's delete would then take the only copy.
  for (const char* dest : {"G:\\", "g:\\sunset.gif"}) {
    MoveRig rig;
    const std::string data = Rig::pattern_bytes(5000);
    rig.pictures({{"sunset.gif", data}}, {"SUNSET.GIF"});
    const fs::path g = Rig::make_dir(rig.root / "g");
    test_mounts::BindMount bind((rig.c / "pics").string(), g.string());
    if (!bind.ok()) GTEST_SKIP() << bind.why();
    ASSERT_TRUE(rig.m.dos.mount('G', g.string()).ok());
    expect_refused_as_the_source(rig, dest, data, {"sunset.gif"});
  }
}

// SUNSET.GIF and DUSK.GIF are two hard links of one file: moving one onto the other would
// copy the file onto itself and then delete a name of the only copy.
TEST(FileopsMove, OntoAHardLinkOfItselfIsRefused) {
  MoveRig rig;
  const std::string data = Rig::pattern_bytes(5000);
  rig.pictures({{"sunset.gif", data}}, {"SUNSET.GIF"});
  fs::create_hard_link(rig.c / "pics" / "sunset.gif", rig.c / "pics" / "dusk.gif");
  expect_refused_as_the_source(rig, "C:\\PICS\\DUSK.GIF", data, {"dusk.gif", "sunset.gif"});
}

// The destination's tests before any copy, each with its box, each back to the field.
TEST(FileopsMove, DestinationErrors) {
  struct Case {
    const char* dest;
    int selected;
    int row;
    const char* text;
  };
  const Case cases[] = {
      {"D:\\ABCDEFGHIJ.GIF", 1, 9, " File name too long "},
      {"ABCDEFGHIJKL.GIF", 1, 9, " File name too long "},
      {"D:\\NOWHERE\\A.GIF", 2, 9, "  Too many files selected "},
      {"D:\\NOWHERE\\A.GIF", 1, 9, "  Path not found for"},
      {"D:\\NOWHERE\\", 1, 9, "  Path not found for"},
      {"D:\\\\A.GIF", 1, 9, "  Path not found for"},
      {"D:\\A*.GIF", 1, 9, "  Path not found for"},
      {" ", 1, 9, "  Path not found for"},
  };
  for (const Case& c : cases) {
    MoveRig rig;
    rig.pictures({{"sunset.gif", "s"}, {"dawn.gif", "d"}},
                 c.selected == 2 ? std::vector<std::string>{"SUNSET.GIF", "DAWN.GIF"}
                                 : std::vector<std::string>{"SUNSET.GIF"});
    std::vector<std::string> shots;
    rig.destination(c.dest);
    rig.type("y");
    rig.shot(shots);
    rig.key(key::kEnter);
    rig.shot(shots);
    rig.key(key::kEsc);
    ASSERT_TRUE(rig.run([&] { move_selected_files(rig.s); })) << c.dest;
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_TRUE(has(shots[0], c.text)) << c.dest << "\n" << shots[0];
    // Back in the edit box with the typed text.
    EXPECT_TRUE(has(shots[1], "Destination:")) << c.dest;
    EXPECT_TRUE(Rig::listing(rig.d).empty()) << c.dest;
    EXPECT_EQ(Rig::listing(rig.c / "pics").size(), 2u) << c.dest;
  }
}

// "D:\" and "C:\PICS\OLD\" name directories: the files go into them under their names.
TEST(FileopsMove, DestinationEndingInABackslashIsADirectory) {
  const std::pair<const char*, const char*> cases[] = {{"D:\\", "d"}, {"C:\\PICS\\OLD\\", "old"},
                                                       {"C:\\PICS\\OLD", "old"}, {"D:", "d"}};
  for (auto [dest, where] : cases) {
    MoveRig rig;
    Rig::write(rig.c / "pics" / "old" / "keep.txt", "k");
    rig.pictures({{"sunset.gif", "S1"}, {"dawn.gif", "D2"}}, {"SUNSET.GIF", "DAWN.GIF"});
    rig.destination(dest);
    rig.type("y");
    rig.key(key::kEnter);  // delete the moved sources
    ASSERT_TRUE(rig.run([&] { move_selected_files(rig.s); })) << dest;
    const fs::path to = std::string(where) == "d" ? rig.d : rig.c / "pics" / "old";
    EXPECT_EQ(Rig::read(to / "sunset.gif"), "S1") << dest;
    EXPECT_EQ(Rig::read(to / "dawn.gif"), "D2") << dest;
    EXPECT_FALSE(fs::exists(rig.c / "pics" / "sunset.gif")) << dest;
    EXPECT_FALSE(fs::exists(rig.c / "pics" / "dawn.gif")) << dest;
  }
}

// Across drives onto an existing file: OK replaces it and the source goes after the delete
// question; CANCEL leaves both files as they were and returns to the field.
TEST(FileopsMove, AcrossDrivesOntoAnExistingFile) {
  for (bool ok : {true, false}) {
    MoveRig rig;
    const std::string data = Rig::pattern_bytes(31000);
    rig.pictures({{"sunset.gif", data}}, {"SUNSET.GIF"});
    Rig::write(rig.d / "sunset.gif", "the old one");
    std::vector<std::string> shots;
    rig.destination("d:\\sunset.gif");
    rig.type("y");
    rig.shot(shots);
    if (ok) {
      rig.key(key::kEnter);  // OK
      rig.key(key::kEnter);  // DELETE the source
    } else {
      rig.key(key::kTab);
      rig.key(key::kEnter);  // CANCEL
      rig.shot(shots);
      rig.key(key::kEsc);
    }
    ASSERT_TRUE(rig.run([&] { move_selected_files(rig.s); })) << ok;
    ASSERT_GE(shots.size(), 1u);
    EXPECT_EQ(shots[0].substr(8 * 81 + 26, 21), "File already exist's ");
    EXPECT_EQ(shots[0].substr(10 * 81 + 32, 10), "sunset.gif");
    EXPECT_EQ(shots[0].substr(16 * 81 + 29, 4), " OK ");
    if (ok) {
      EXPECT_EQ(Rig::read(rig.d / "sunset.gif"), data);
      EXPECT_FALSE(fs::exists(rig.c / "pics" / "sunset.gif"));
    } else {
      EXPECT_EQ(Rig::read(rig.d / "sunset.gif"), "the old one");
      EXPECT_EQ(Rig::read(rig.c / "pics" / "sunset.gif"), data);
      ASSERT_EQ(shots.size(), 2u);
      EXPECT_TRUE(has(shots[1], "Destination:"));
    }
    EXPECT_TRUE(no_temporaries(rig.d));
  }
}

// Replacing D:\UPPER.GIF beside its case twin upper.gif (UPPER~1.GIF): the new file takes
// the host name UPPER.GIF; the twin and every other byte stay; nothing is left aside.
TEST(FileopsMove, OntoACaseTwinKeepsBothHostNames) {
  MoveRig rig;
  const std::string data = Rig::pattern_bytes(12000);
  rig.pictures({{"sunset.gif", data}}, {"SUNSET.GIF"});
  Rig::write(rig.d / "UPPER.GIF", "the old one");
  Rig::write(rig.d / "upper.gif", "its twin");
  rig.destination("d:\\upper.gif");
  rig.type("y");
  rig.key(key::kEnter);  // OK, overwrite
  rig.key(key::kEnter);  // DELETE the source
  ASSERT_TRUE(rig.run([&] { move_selected_files(rig.s); }));
  EXPECT_EQ(Rig::read(rig.d / "UPPER.GIF"), data);
  EXPECT_EQ(Rig::read(rig.d / "upper.gif"), "its twin");
  EXPECT_EQ(Rig::listing(rig.d), (std::vector<std::string>{"UPPER.GIF", "upper.gif"}));
  EXPECT_FALSE(fs::exists(rig.c / "pics" / "sunset.gif"));
}

TEST(FileopsMove, OverwriteQuestionAnswersTheMouse) {
  for (bool ok : {true, false}) {
    MoveRig rig;
    rig.enable_mouse();
    rig.pictures({{"sunset.gif", "new"}}, {"SUNSET.GIF"});
    Rig::write(rig.d / "sunset.gif", "old");
    rig.destination("D:\\SUNSET.GIF");
    rig.type("y");
    // A click on the hit cells' last column of each button.
    if (ok) {
      rig.click(16, 32);
      rig.key(key::kEsc);  // keep the source
    } else {
      rig.click(16, 45);
      rig.key(key::kEsc);
    }
    ASSERT_TRUE(rig.run([&] { move_selected_files(rig.s); })) << ok;
    EXPECT_EQ(Rig::read(rig.d / "sunset.gif"), ok ? "new" : "old");
    EXPECT_EQ(Rig::read(rig.c / "pics" / "sunset.gif"), "new");
  }
}

// A read-only destination: asked again; OK replaces it, CANCEL keeps it.
TEST(FileopsMove, ReadOnlyDestination) {
  for (bool ok : {true, false}) {
    MoveRig rig;
    rig.pictures({{"sunset.gif", "new"}}, {"SUNSET.GIF"});
    Rig::write(rig.d / "sunset.gif", "old");
    Rig::make_read_only(rig.d / "sunset.gif");
    std::vector<std::string> shots;
    rig.destination("D:\\SUNSET.GIF");
    rig.type("y");
    rig.key(key::kEnter);  // OK: it exists
    rig.shot(shots);
    if (ok) {
      rig.key(key::kEnter);  // OK: read-only too
      rig.key(key::kEsc);    // keep the source
    } else {
      rig.key(key::kEsc);    // CANCEL
      rig.key(key::kEnter);  // "Hilighted records were ..."
    }
    ASSERT_TRUE(rig.run([&] { move_selected_files(rig.s); })) << ok;
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_TRUE(has(shots[0], "  File marked READ ONLY  "));
    EXPECT_EQ(Rig::read(rig.d / "sunset.gif"), ok ? "new" : "old");
    EXPECT_EQ(Rig::read(rig.c / "pics" / "sunset.gif"), "new");
    EXPECT_TRUE(no_temporaries(rig.d));
  }
}

// The disk fills during the copy: the write comes up short, the copy fails, the source
// stays selected and is not offered for deletion, the old destination is untouched. The
// next file still goes (the failed copy's space is free again).
TEST(FileopsMove, ShortWriteIsAFailure) {
  MoveRig rig;
  const std::string data = Rig::pattern_bytes(45000);
  rig.pictures({{"sunset.gif", data}, {"dawn.gif", "dawn"}}, {"SUNSET.GIF", "DAWN.GIF"});
  Rig::write(rig.d / "sunset.gif", "the old one");
  MoveOptions o;
  o.observer = [&](uint32_t copied) {
    if (copied == 10000) rig.m.dos.set_free_kb('D', 0);
  };
  std::vector<std::string> shots;
  rig.destination("D:\\");
  rig.type("y");
  rig.key(key::kEnter);  // OK to replace D:\SUNSET.GIF
  rig.shot(shots);
  rig.key(key::kEnter);  // DELETE the source of dawn.gif
  rig.shot(shots);       // "Hilighted records were ..."
  rig.key(key::kEnter);
  ASSERT_TRUE(rig.run([&] { move_selected_files(rig.s, o); }));
  EXPECT_EQ(Rig::read(rig.d / "sunset.gif"), "the old one");
  EXPECT_EQ(Rig::read(rig.c / "pics" / "sunset.gif"), data);
  EXPECT_EQ(Rig::read(rig.d / "dawn.gif"), "dawn");
  EXPECT_FALSE(fs::exists(rig.c / "pics" / "dawn.gif"));
  EXPECT_TRUE(no_temporaries(rig.d));
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(has(shots[0], "  source of files moved"));
  EXPECT_TRUE(has(shots[1], " Hilighted records were "));
  EXPECT_EQ(rig.selected_names(), std::vector<std::string>{"sunset   gif"});
}

// A file larger than the free space: "No room" with its name, before anything is written.
TEST(FileopsMove, NoRoomNamesTheFile) {
  MoveRig rig;
  rig.pictures({{"sunset.gif", Rig::pattern_bytes(3000)}}, {"SUNSET.GIF"});
  rig.m.dos.set_free_kb('D', 2);
  std::vector<std::string> shots;
  rig.destination("D:\\");
  rig.type("y");
  rig.shot(shots);
  rig.key(key::kEnter);  // "No room"
  rig.key(key::kEnter);  // "Hilighted records were ..."
  ASSERT_TRUE(rig.run([&] { move_selected_files(rig.s); }));
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].substr(11 * 81 + 22, 35), "  No room on destination drive for ");
  EXPECT_EQ(shots[0].substr(13 * 81 + 22, 35).find("sunset.gif"), 12u);
  EXPECT_TRUE(Rig::listing(rig.d).empty());
}

// Esc in the middle of a large copy: "Copy stopped by user", no file of it anywhere, the
// source kept and selected; the other selected file is still moved.
TEST(FileopsMove, EscDuringALargeCopy) {
  MoveRig rig;
  const std::string big = Rig::pattern_bytes(200000);
  rig.pictures({{"big.gif", big}, {"small.gif", "small"}}, {"BIG.GIF", "SMALL.GIF"});
  MoveOptions o;
  std::vector<std::string> shots;
  o.observer = [&](uint32_t copied) {
    if (copied == 50000) {
      shots.push_back(rig.screen());
      rig.m.hw.keyboard.push(key::kEsc);
    }
  };
  rig.destination("D:\\");
  rig.type("y");
  rig.shot(shots);
  rig.key(key::kEnter);  // any key after "Copy stopped by user"
  rig.key(key::kEnter);  // DELETE small.gif's source
  rig.key(key::kEnter);  // "Hilighted records were"
  ASSERT_TRUE(rig.run([&] { move_selected_files(rig.s, o); }));
  ASSERT_EQ(shots.size(), 2u);
  // The progress box at column 23, row 6, its bar a fifth of the way on row 12.
  EXPECT_EQ(shots[0].substr(8 * 81 + 25, 20), "        Copying file");
  EXPECT_EQ(shots[0].substr(10 * 81 + 25, 27), "          big.gif          ");
  EXPECT_EQ(shots[0].substr(12 * 81 + 26, 25), std::string(6, '\xDB') + std::string(19, '\xB1'));
  EXPECT_EQ(shots[0].substr(14 * 81 + 25, 21), "     'ESC' Abort Copy");
  EXPECT_TRUE(has(shots[1], "   Copy stopped by user"));
  EXPECT_FALSE(fs::exists(rig.d / "big.gif"));
  EXPECT_EQ(Rig::read(rig.c / "pics" / "big.gif"), big);
  EXPECT_EQ(Rig::read(rig.d / "small.gif"), "small");
  EXPECT_FALSE(fs::exists(rig.c / "pics" / "small.gif"));
  EXPECT_TRUE(no_temporaries(rig.d));
  EXPECT_EQ(rig.selected_names(), std::vector<std::string>{"big      gif"});
}

// A write-protected floppy: the critical-error window comes up; Retry after the tab is
// moved finishes the move, Return ends this copy as failed and leaves the disk untouched.
TEST(FileopsMove, WriteProtectedDestinationRetryAndReturn) {
  for (bool retry : {true, false}) {
    MoveRig rig;
    rig.m.hw.floppy.set_write_protected(0, true);
    rig.pictures({{"sunset.gif", "sun"}}, {"SUNSET.GIF"});
    std::vector<std::string> shots;
    rig.destination("A:");
    rig.type("y");
    rig.shot(shots);
    if (retry) {
      rig.then([](pc::Hardware& hw) { hw.floppy.set_write_protected(0, false); });
      rig.key(key::kEnter);  // Retry
      rig.key(key::kEnter);  // DELETE the source
    } else {
      rig.key(key::kEnd);
      rig.key(key::kEnter);  // Return
      rig.shot(shots);
      rig.key(key::kEnter);  // "Hilighted records were"
    }
    ASSERT_TRUE(rig.run([&] { move_selected_files(rig.s); })) << retry;
    ASSERT_GE(shots.size(), 1u);
    EXPECT_TRUE(has(shots[0], " Write Protect Error")) << shots[0];
    EXPECT_EQ(rig.s.critical->always_show, true);
    EXPECT_EQ(rig.s.critical->error_state, 0);
    if (retry) {
      EXPECT_EQ(Rig::read(rig.a / "sunset.gif"), "sun");
      EXPECT_FALSE(fs::exists(rig.c / "pics" / "sunset.gif"));
    } else {
      EXPECT_TRUE(Rig::listing(rig.a).empty());
      EXPECT_EQ(Rig::read(rig.c / "pics" / "sunset.gif"), "sun");
      ASSERT_EQ(shots.size(), 2u);
      EXPECT_TRUE(has(shots[1], " Hilighted records were "));
    }
  }
}

// The disk is taken out in the middle of a copy: after Retry with the disk back the
// progress box is drawn again with its bar where it was, and the copy completes.
TEST(FileopsMove, ProgressBoxComesBackAfterRetry) {
  MoveRig rig;
  const std::string big = Rig::pattern_bytes(100000);
  rig.pictures({{"big.gif", big}}, {"BIG.GIF"});
  std::vector<std::string> shots;
  MoveOptions o;
  o.observer = [&](uint32_t copied) {
    if (copied == 30000) rig.m.hw.floppy.eject(0);
    if (copied == 40000) shots.push_back(rig.screen());
  };
  rig.destination("A:\\");
  rig.type("y");
  rig.shot(shots);  // the critical-error window
  rig.then([&](pc::Hardware& hw) { hw.floppy.insert(0, rig.a.string()); });
  rig.key(key::kEnter);  // Retry
  rig.key(key::kEnter);  // DELETE the source
  ASSERT_TRUE(rig.run([&] { move_selected_files(rig.s, o); }));
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(has(shots[0], " Drive Not Ready"));
  EXPECT_FALSE(has(shots[0], "Copying file"));
  EXPECT_EQ(shots[1].substr(8 * 81 + 25, 20), "        Copying file");
  EXPECT_EQ(shots[1].substr(12 * 81 + 26, 10), std::string(10, '\xDB'));
  EXPECT_EQ(Rig::read(rig.a / "big.gif"), big);
  EXPECT_FALSE(fs::exists(rig.c / "pics" / "big.gif"));
}

// The program ended from the critical-error window in the middle of a copy: the
// temporary file on the destination goes with it and nothing else is touched.
TEST(FileopsMove, TerminateDuringACopyLeavesNoFile) {
  MoveRig rig;
  const std::string big = Rig::pattern_bytes(60000);
  Rig::write(rig.a / "big.gif", big);
  rig.m.dos.select_drive(0);
  rig.left_box({"BIG.GIF"});
  MoveOptions o;
  o.observer = [&](uint32_t copied) {
    if (copied == 20000) rig.m.hw.floppy.eject(0);
  };
  rig.destination("C:\\");
  rig.type("y");
  rig.key(key::kDown);   // Terminate
  rig.key(key::kEnter);
  EXPECT_THROW(rig.run([&] { move_selected_files(rig.s, o); }), fileops_test::Terminated);
  EXPECT_TRUE(Rig::listing(rig.c).empty());
  EXPECT_EQ(Rig::read(rig.a / "big.gif"), big);
}

// No disk in the destination drive: Return at the window goes back to the field without
// a copy; Retry with the disk in goes on.
TEST(FileopsMove, NotReadyDestinationDrive) {
  for (bool retry : {false, true}) {
    MoveRig rig;
    rig.m.hw.floppy.eject(0);
    rig.pictures({{"sunset.gif", "sun"}}, {"SUNSET.GIF"});
    std::vector<std::string> shots;
    rig.destination("A:");
    rig.type("y");
    rig.shot(shots);
    if (retry) {
      rig.then([&](pc::Hardware& hw) { hw.floppy.insert(0, rig.a.string()); });
      rig.key(key::kEnter);  // Retry
      rig.key(key::kEsc);    // keep the source
    } else {
      rig.key(key::kEnd);
      rig.key(key::kEnter);  // Return
      rig.shot(shots);
      rig.key(key::kEsc);    // leave the edit box
    }
    ASSERT_TRUE(rig.run([&] { move_selected_files(rig.s); })) << retry;
    EXPECT_TRUE(has(shots[0], " Drive Not Ready")) << shots[0];
    EXPECT_EQ(fs::exists(rig.a / "sunset.gif"), retry);
    EXPECT_EQ(Rig::read(rig.c / "pics" / "sunset.gif"), "sun");
    if (!retry) {
      ASSERT_EQ(shots.size(), 2u);
      EXPECT_TRUE(has(shots[1], "Destination:"));
    }
  }
}

// CANCEL at the overwrite question of the third file: the first two stay copied, no
// source is deleted, the edit box returns and the selection is as it was.
TEST(FileopsMove, CancelPartWayKeepsEverySource) {
  MoveRig rig;
  rig.pictures({{"a.gif", "A"}, {"b.gif", "B"}, {"c.gif", "C"}}, {"A.GIF", "B.GIF", "C.GIF"});
  Rig::write(rig.d / "c.gif", "old C");
  std::vector<std::string> shots;
  rig.destination("D:\\");
  rig.type("y");
  rig.key(key::kEsc);  // CANCEL for c.gif
  rig.shot(shots);
  rig.key(key::kEsc);
  ASSERT_TRUE(rig.run([&] { move_selected_files(rig.s); }));
  EXPECT_EQ(Rig::read(rig.d / "a.gif"), "A");
  EXPECT_EQ(Rig::read(rig.d / "b.gif"), "B");
  EXPECT_EQ(Rig::read(rig.d / "c.gif"), "old C");
  EXPECT_EQ(Rig::listing(rig.c / "pics"), (std::vector<std::string>{"a.gif", "b.gif", "c.gif"}));
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(has(shots[0], "Destination:"));
  EXPECT_EQ(rig.selected_names(),
            (std::vector<std::string>{"a        gif", "b        gif", "c        gif"}));
}

// A moved or renamed picture keeps its date and time (to DOS's two seconds), also when it
// replaces an older file: for photographs the date is often the only record of when each
// was taken.
TEST(FileopsMove, MovedAndRenamedFilesKeepTheirDate) {
  struct tm taken {};
  taken.tm_year = 2001 - 1900;
  taken.tm_mon = 1;
  taken.tm_mday = 3;
  taken.tm_hour = 4;
  taken.tm_min = 6;
  taken.tm_sec = 7;
  taken.tm_isdst = -1;
  const time_t when = mktime(&taken);
  struct Case {
    const char* destination;
    const char* lands;  // below the rig's root
    bool replaces;
  } cases[] = {{"C:\\PICS\\DUSK.GIF", "c/pics/dusk.gif", false},
               {"C:\\KEEP\\", "c/keep/sunset.gif", false},
               {"D:\\SUNSET.GIF", "d/sunset.gif", true}};
  for (const auto& t : cases) {
    MoveRig rig;
    const std::string data = Rig::pattern_bytes(20000);
    fs::create_directories(rig.c / "keep");
    if (t.replaces) Rig::write(rig.d / "sunset.gif", "the old one");
    rig.pictures({{"sunset.gif", data}}, {});
    struct timespec times[2] {};
    times[0].tv_sec = times[1].tv_sec = when;
    ASSERT_EQ(::utimensat(AT_FDCWD, (rig.c / "pics" / "sunset.gif").c_str(), times, 0), 0);
    rig.left_box({"SUNSET.GIF"});
    rig.destination(t.destination);
    rig.type("y");
    if (t.replaces) rig.key(key::kEnter);  // OK: overwrite
    rig.key(key::kEnter);                  // delete the moved source
    ASSERT_TRUE(rig.run([&] { move_selected_files(rig.s); })) << t.destination;
    const fs::path to = rig.root / t.lands;
    EXPECT_EQ(Rig::read(to), data) << t.destination;
    struct stat st {};
    ASSERT_EQ(::stat(to.c_str(), &st), 0) << t.destination;
    EXPECT_GE(st.st_mtime, when - 1) << t.destination;
    EXPECT_LE(st.st_mtime, when) << t.destination;
    EXPECT_FALSE(fs::exists(rig.c / "pics" / "sunset.gif")) << t.destination;
  }
}

}  // namespace
