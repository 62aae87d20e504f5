// The two files the manager reads from its start directory: TAM.PAL (the colours) and
// TAM.LEF (the mouse hand).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "manager/core/colour_scheme.h"
#include "manager/settings/mouse_hand.h"
#include "platform/machine.h"
#include "shared/ui/toolkit.h"

namespace {

namespace fs = std::filesystem;

// Two items can share one slot and differ only in role: items 0 and 1 both map to slot 0, with
// role 0 for the foreground and role 1 for the background.
TEST(SettingsFiles, ItemsMapOntoSlots) {
  struct Case {
    std::size_t item;
    uint8_t slot;
    uint8_t role;
    const char* label;
  };
  const Case cases[] = {
      {0, 0, 0, "Title bar Foreground       "},
      {1, 0, 1, "Title bar Background       "},
      {12, 6, 2, "Box Border                 "},
      {21, 12, 3, "Box Cursor Background      "},
      {42, 23, 1, "EditBox Editfield Back     "},
      {59, 34, 1, "File Find Sel Button Back  "},
  };
  for (const auto& c : cases) {
    auto it = manager::colour_item(c.item);
    EXPECT_EQ(it.slot, c.slot) << c.item;
    EXPECT_EQ(it.role, c.role) << c.item;
    EXPECT_EQ(it.label, c.label);
    EXPECT_EQ(it.label.size(), 27u);
  }
}

TEST(SettingsFiles, LoadFromFile) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // directory.
  const fs::path dir = fs::temp_directory_path() / ("settings_pal_" + std::to_string(::getpid()));
  struct Case {
    const char* name;
    int size;  // -1: no file
    bool taken;
  };
  // The boundary is 39 bytes, one per slot: 38 gives the defaults for the whole scheme, and of 50
  // only the first 39 are compared.
  const Case cases[] = {{"missing", -1, false}, {"38 bytes", 38, false}, {"39 bytes", 39, true},
                        {"longer", 50, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty directory, or the previous case's TAM.PAL would still be
    // found.
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (c.size >= 0) {
      std::ofstream f(dir / "TAM.PAL", std::ios::binary);
      // Bytes cycle from 0xF0 to 0xF6, so neighbours differ and a shifted read shows; byte 38 is
      // 0xF3.
      for (int i = 0; i < c.size; ++i) f.put(static_cast<char>(0xF0 + i % 7));
    }
    pc::Machine m;
    ASSERT_TRUE(m.dos.mount('C', dir.string()).ok());
    // Drives count from A = 0, so 2 is C:.
    m.dos.select_drive(2);
    manager::ColourScheme scheme;
    // A filler unlike the defaults proves that a refused file makes the loader write them, not
    // just leave the scheme alone.
    scheme.slots.fill(0x55);
    manager::load_colour_scheme(m, scheme);
    if (c.taken) {
      for (int i = 0; i < 39; ++i) EXPECT_EQ(scheme[i], 0xF0 + i % 7) << "byte for byte, unchecked";
    } else {
      EXPECT_EQ(scheme.slots, ui::kDefaultScheme);
    }
  }
  fs::remove_all(dir);
  EXPECT_EQ(ui::kDefaultScheme[ui::slot::kMessageBox], 0x71);
  EXPECT_EQ(ui::kDefaultScheme[ui::slot::kHelpHotLetters], 0x0A);
}


TEST(SettingsFiles, LeftHandedMarker) {
  const fs::path dir = fs::temp_directory_path() / ("settings_lef_" + std::to_string(::getpid()));
  struct Case {
    const char* name;
    const char* file;  // nullptr: none
    bool swapped;
  };
  const Case cases[] = {{"no marker", nullptr, false},
                        {"marker", "TAM.LEF", true},
                        {"another name", "TAM.LEX", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream creates an empty file and closes it at once; the name alone decides,
    // not the content.
    if (c.file) std::ofstream(dir / c.file) << "";
    pc::Machine m;
    ui::Toolkit tk(m, ui::ToolkitSettings::manager());
    ASSERT_TRUE(m.dos.mount('C', dir.string()).ok());
    m.dos.select_drive(2);
    ASSERT_TRUE(tk.input.reset_mouse());
    EXPECT_EQ(manager::apply_mouse_hand(m, tk.input), c.swapped);
    // Mask 1 is the left button and 2 the right; the marker exchanges them.
    EXPECT_EQ(tk.input.mouse.select_mask, c.swapped ? 2 : 1);
    EXPECT_EQ(tk.input.mouse.other_mask, c.swapped ? 1 : 2);
  }
  fs::remove_all(dir);
}

}  // namespace
