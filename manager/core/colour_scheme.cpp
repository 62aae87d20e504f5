/*
 * Maps the colour editor's flat item list onto the scheme's attribute slots, and fills a scheme
 * from TAM.PAL or the built-in defaults. The role digit that opens each table string drives the
 * mapping, so slot numbers are derived by walking the table and stored nowhere. Loading ends in
 * exactly one assignment to the caller's scheme, whichever way it goes.
 */
#include "manager/core/colour_scheme.h"

namespace manager {

// Order matters: inserting, removing or moving a row shifts the slots of the items after it, and
// so which byte of TAM.PAL they edit. The rows reach slots 0 to 34.
const std::array<std::string_view, kColourItemCount> kColourItems = {
    "0Title bar Foreground       ", "1Title bar Background       ",
    "0Main screen Foreground     ", "1Main screen BackGround     ",
    "0Button Text Foreground     ", "1Button Text Background     ",
    "0Button Ends Foreground     ", "1Button Ends Background     ",
    "0Button Hi Ends Foreground  ", "1Button Hi Ends Background  ",
    "0Path Foreground            ", "1Path Background            ",
    "2Box Border                 ",
    "0Scroll Bar Foreground      ", "1Scroll Bar Background      ",
    "2Scroll Bar Indicator       ",
    "0Box Window Text Foreground ", "1Box Window Text Background ",
    "0Selected Foreground        ", "1Selected Background        ",
    "2Files Selected Foreground  ",
    "3Box Cursor Background      ",
    "2Insert Cursor Foreground   ",
    "0Options Title Foreground   ", "1Options Title Background   ",
    "0Options Switch Titles Fore ", "1Options Switch Titles Back ",
    "0Options Selection Bar Fore ", "1Options Selection Bar Back ",
    "0Options Tick Box Foreground", "1Options Tick Box Background",
    "0Options HI Tick Box Fore   ", "1Options HI Tick Box Back   ",
    "0Options Selection Hi Fore  ", "1Options Selection Hi Back  ",
    "0EditBox Border Foreground  ", "1EditBox Border Background  ",
    "0EditBox Title Foreground   ", "1EditBox Title Background   ",
    "0EditBox Display Foreground ", "1EditBox Display Background ",
    "0EditBox Editfield Fore     ", "1EditBox Editfield Back     ",
    "0Message Box Foreground     ", "1Message Box Background     ",
    "0Warning Box Foreground     ", "1Warning Box Background     ",
    "0Error Box Foreground       ", "1Error Box Background       ",
    "0File Find Box Foreground   ", "1File Find Box Background   ",
    "2File Find Title Foreground ",
    "2File Find Text Foreground  ",
    "2File Find Drive Letter Fore",
    "2File Find Selected Fore    ",
    "0File Find Edit Field Fore  ", "1File Find Edit Field Back  ",
    "2File Find Search Path Fore ",
    "0File Find Sel Button Fore  ", "1File Find Sel Button Back  ",
};

ColourItem colour_item(std::size_t index) {
  // Counts the slots finished before this item. Index 12 (Box Border) follows six pairs, so slot
  // 6; 13 and 14 share slot 7, because a role 0 item does not advance the count.
  uint8_t slot = 0;
  for (std::size_t i = 0; i < index && i < kColourItems.size(); ++i)
    if (kColourItems[i][0] != '0') ++slot;
  // The index must be below kColourItemCount; the loop's own bound does not cover this lookup.
  const std::string_view item = kColourItems[index];
  const auto role = static_cast<uint8_t>(item[0] - '0');
  return {role, item.substr(1), slot, role == 1 || role == 3};
}

void set_default_colours(ColourScheme& scheme) { scheme.slots = ui::kDefaultScheme; }

void load_colour_scheme(pc::Machine& m, ColourScheme& scheme) {
  // Read into a local buffer, so a partial read never reaches the scheme.
  std::array<uint8_t, ui::kSchemeSlots> bytes{};
  bool loaded = false;
  if (m.dos.find_first("TAM.PAL", 0x00).ok()) {
    auto opened = m.dos.open("TAM.PAL", 0x00);
    if (opened.ok()) {
      auto read = m.dos.read(opened.ax, bytes);
      // DOS reports success for a read cut short by the end of file, so the count must match too.
      loaded = read.ok() && read.ax == bytes.size();
      m.dos.close(opened.ax);
    }
  }
  if (loaded)
    scheme.slots = bytes;
  else
    set_default_colours(scheme);
}

}  // namespace manager
