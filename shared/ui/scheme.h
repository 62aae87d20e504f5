#pragma once
// The manager's screen colours: 39 text attributes named by slot number. The table itself,
// its defaults, its editor labels and its file live with the manager's settings; the
// toolkit only needs the numbers of the slots its boxes are painted in.
#include <array>
#include <cstddef>
#include <cstdint>

namespace ui {

inline constexpr std::size_t kSchemeSlots = 39;
using SchemeBytes = std::array<uint8_t, kSchemeSlots>;

namespace slot {
inline constexpr uint8_t kTitleBar = 0;
inline constexpr uint8_t kMainScreen = 1;
inline constexpr uint8_t kButtonText = 2;
inline constexpr uint8_t kButtonEnds = 3;
inline constexpr uint8_t kButtonHiEnds = 4;
inline constexpr uint8_t kPath = 5;
inline constexpr uint8_t kBoxBorder = 6;
inline constexpr uint8_t kScrollBar = 7;
inline constexpr uint8_t kScrollBarIndicator = 8;
inline constexpr uint8_t kBoxWindowText = 9;
inline constexpr uint8_t kSelected = 10;
inline constexpr uint8_t kFilesSelected = 11;
inline constexpr uint8_t kBoxCursor = 12;
inline constexpr uint8_t kInsertCursor = 13;
inline constexpr uint8_t kOptionsTitle = 14;
inline constexpr uint8_t kOptionsSwitchTitles = 15;
inline constexpr uint8_t kOptionsSelectionBar = 16;
inline constexpr uint8_t kOptionsTickBox = 17;
inline constexpr uint8_t kOptionsHiTickBox = 18;
inline constexpr uint8_t kOptionsSelectionHi = 19;
inline constexpr uint8_t kEditBoxBorder = 20;
inline constexpr uint8_t kEditBoxTitle = 21;
inline constexpr uint8_t kEditBoxDisplay = 22;
inline constexpr uint8_t kEditBoxEditfield = 23;
inline constexpr uint8_t kMessageBox = 24;
inline constexpr uint8_t kWarningBox = 25;
inline constexpr uint8_t kErrorBox = 26;
inline constexpr uint8_t kFileFindBox = 27;
inline constexpr uint8_t kFileFindTitle = 28;
inline constexpr uint8_t kFileFindText = 29;
inline constexpr uint8_t kFileFindDriveLetter = 30;
inline constexpr uint8_t kFileFindSelected = 31;
inline constexpr uint8_t kFileFindEditField = 32;
inline constexpr uint8_t kFileFindSearchPath = 33;
inline constexpr uint8_t kFileFindSelButton = 34;
inline constexpr uint8_t kHelpFrame = 35;
inline constexpr uint8_t kHelpText = 36;
inline constexpr uint8_t kHelpButtons = 37;
inline constexpr uint8_t kHelpHotLetters = 38;
}  // namespace slot

// The colours the manager starts with when it has no colour file, slot 0 first.
inline constexpr SchemeBytes kDefaultScheme = {
    0x06, 0x01, 0x17, 0x19, 0x1C, 0x09, 0x08, 0x17, 0x0B, 0x17,  // 0-9
    0x02, 0x1E, 0x31, 0x1A, 0x47, 0x17, 0x47, 0x07, 0x1C, 0x07,  // 10-19
    0x6C, 0x6E, 0x17, 0x71, 0x71, 0x47, 0x47, 0x70, 0x76, 0x70,  // 20-29
    0x71, 0x7E, 0x17, 0x70, 0x07, 0x13, 0x13, 0x02, 0x0A,        // 30-38
};

}  // namespace ui
