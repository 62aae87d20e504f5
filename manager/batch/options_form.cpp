/*
 * Holds a picture's switches as an on flag and a text field per item, converts between that form
 * and the stored text, and keeps conflicting switches and oversized values out while the form is
 * edited. Text is parsed into the form, changed through switch_on, switch_off and put_digit, and
 * written back in item order. Parsing applies neither exclusions nor limits; those act in the
 * editing calls. The last part pairs the video modes a machine reports with the colour count of a
 * picture.
 */
#include "manager/batch/options_form.h"

#include <span>

#include "platform/dos/dos_names.h"

namespace manager::batch {

// The row order is also the order of the stored text, and the item constants below as well as the
// panel's mode item number depend on it, so a moved row means changing those too.
const std::array<SwitchItem, kSwitchItems> kSwitchItemTable{{
    {"Centring           ", 'C', ""},
    {"Hide DOS prompt    ", 'D', ""},
    {"Positioning        ", 'P', "0000:000"},
    {"Fade up            ", 'U', "00"},
    {"Fade down          ", 'F', "00"},
    {"Video mode test    ", 'V', ""},
    {"Delay in seconds   ", 'T', "000"},
    {"Mode set/override  ", 'R', "00"},
    {"Scroll onto screen ", 'S', ""},
    {"Size adjustment    ", 'A', "0000:0000"},
    {"Picture Beep off   ", 'X', ""},
    {"Palette adjustment ", 'B', ""},
    {"Header info        ", 'H', ""},
    {"VESA info          ", 'M', ""},
}};

namespace {

constexpr int kC = 1, kD = 2, kP = 3, kU = 4, kF = 5, kV = 6, kT = 7, kR = 8, kS = 9, kA = 10,
              kX = 11, kB = 12, kH = 13, kM = 14;

constexpr uint16_t bit(int item) { return static_cast<uint16_t>(1u << item); }
constexpr uint16_t kAllItems = 0x7FFE;  // bits 1-14
constexpr uint16_t kInfoScreens = bit(kV) | bit(kH) | bit(kM);

// The limit of the part of a field that holds character `pos`, and that part's span.
struct Part {
  std::size_t first, length;
  unsigned limit;
  // Kept apart from the limit because the two can differ: a fade of 55 becomes 40, but a mode
  // number of 45 becomes 00, not 31.
  unsigned replacement;
  bool checked;
};

// Positions count the colon: in "0000:000" it stands at 4, so the second part starts at 5.
Part part_of(int item, std::size_t pos) {
  switch (item) {
    case kP: return pos < 4 ? Part{0, 4, 1024, 1024, true} : Part{5, 3, 768, 768, true};
    case kA: return pos < 4 ? Part{0, 4, 1300, 1300, true} : Part{5, 4, 1300, 1300, true};
    case kU:
    case kF: return {0, 2, 40, 40, true};
    case kR: return {0, 2, 31, 0, true};
    default: return {0, 3, 999, 999, false};  // the delay: three digits hold any value
  }
}

// Fills from the right, so 40 in width 2 gives "40" and 0 gives all zeros; digits that do not fit
// the width are dropped.
std::string digits(unsigned v, std::size_t width) {
  std::string out(width, '0');
  for (std::size_t k = width; k-- > 0 && v > 0; v /= 10) out[k] = static_cast<char>('0' + v % 10);
  return out;
}

}  // namespace

// The item must be 1 to 14; nothing is checked here, and 0, the answer of item_of_letter for no
// match, must be filtered out first.
const SwitchItem& switch_item(int item) { return kSwitchItemTable[static_cast<std::size_t>(item - 1)]; }

int item_of_letter(char letter) {
  const char l = pc::dosname::to_upper(letter);
  for (int k = 1; k <= kSwitchItems; ++k)
    if (switch_item(k).letter == l) return k;
  return 0;
}

PictureSwitches parse_switch_text(std::string_view text) {
  PictureSwitches form;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '/') {
      ++i;
      continue;
    }
    const int k = item_of_letter(text[i++]);
    // An unknown character is passed over by itself, so blanks and stray digits do not end the
    // parse.
    if (k == 0) continue;
    form.on[static_cast<std::size_t>(k)] = true;
    // The field starts again from zeros at each letter, so when a letter is repeated its last
    // occurrence counts.
    std::string field(switch_item(k).zeros);
    // Digits fill the field from the left and a missing one leaves its zero: "/P12:5" becomes
    // "1200:500". The colon in the text is optional, as a full first part already ends at its
    // place.
    for (std::size_t d = 0; d < field.size(); ++d) {
      if (field[d] == ':') {
        if (i < text.size() && text[i] == ':') ++i;
        continue;
      }
      if (i < text.size() && text[i] >= '0' && text[i] <= '9') field[d] = text[i++];
    }
    form.field[static_cast<std::size_t>(k)] = field;
  }
  return form;
}

// The longest set that switch_on can leave is D, P, U, F, T, R, A and X, at 2 + 10 + 4 + 4 + 5 + 4
// + 11 + 2 = 42 characters.
std::string switch_text(const PictureSwitches& form) {
  std::string out;
  for (int k = 1; k <= kSwitchItems; ++k) {
    if (!form.on[static_cast<std::size_t>(k)]) continue;
    out.push_back('/');
    out.push_back(switch_item(k).letter);
    out += form.field[static_cast<std::size_t>(k)];
  }
  // The field holds 42 characters; the exclusions keep every text the form can make
  // within that, and nothing is ever written past it.
  if (out.size() > 42) out.resize(42);
  return out;
}

// C and P, U and S, and T and B shut each other out, while the information screens V, H and M
// clear nearly all other items. A mask works in one direction, from the item being ticked: V
// clears D, but D clears nothing.
uint16_t exclusions(int item) {
  switch (item) {
    case kC: return bit(kP) | kInfoScreens;
    case kP: return bit(kC) | kInfoScreens;
    case kU: return bit(kS) | kInfoScreens;
    case kF: return kInfoScreens;
    case kV: return static_cast<uint16_t>(kAllItems & ~(bit(kV) | bit(kR) | bit(kX)));
    case kT: return bit(kB) | kInfoScreens;
    case kR: return bit(kH);
    case kS: return bit(kU) | kInfoScreens;
    case kA: return kInfoScreens;
    case kB: return bit(kT) | kInfoScreens;
    case kH: return static_cast<uint16_t>(kAllItems & ~(bit(kH) | bit(kD)));
    case kM: return static_cast<uint16_t>(kAllItems & ~(bit(kM) | bit(kD) | bit(kR)));
    default: return 0;  // Hide DOS prompt, Picture Beep off
  }
}

void switch_off(PictureSwitches& form, int item) {
  form.on[static_cast<std::size_t>(item)] = false;
  // An empty field is what makes put_digit and clamp_field refuse an item that is off.
  form.field[static_cast<std::size_t>(item)].clear();
}

// The value starts again from zeros even when the item was already on, so callers that want to
// keep a value must test the flag first.
void switch_on(PictureSwitches& form, int item) {
  const uint16_t off = exclusions(item);
  for (int k = 1; k <= kSwitchItems; ++k)
    if (off & bit(k)) switch_off(form, k);
  form.on[static_cast<std::size_t>(item)] = true;
  form.field[static_cast<std::size_t>(item)] = std::string(switch_item(item).zeros);
}

namespace {
// Replaces a part over its limit; true when it was.
bool clamp_part(std::string& f, const Part& p) {
  // The size test covers the empty field of an item that is off, which has no digits to read.
  if (!p.checked || p.first + p.length > f.size()) return false;
  unsigned v = 0;
  for (std::size_t k = 0; k < p.length; ++k) v = v * 10 + static_cast<unsigned>(f[p.first + k] - '0');
  // The limit itself is allowed: a P value of 1024 stays, 1025 becomes 1024.
  if (v <= p.limit) return false;
  f.replace(p.first, p.length, digits(p.replacement, p.length));
  return true;
}
}  // namespace

bool put_digit(PictureSwitches& form, int item, std::size_t pos, char digit) {
  std::string& f = form.field[static_cast<std::size_t>(item)];
  if (pos >= f.size() || f[pos] == ':' || digit < '0' || digit > '9') return false;
  f[pos] = digit;
  const Part p = part_of(item, pos);
  // A part is judged when its last digit is typed, so "2000" can be typed digit by digit.
  if (pos + 1 != p.first + p.length) return false;
  return clamp_part(f, p);
}

bool clamp_field(PictureSwitches& form, int item) {
  std::string& f = form.field[static_cast<std::size_t>(item)];
  if (f.empty()) return false;
  bool over = clamp_part(f, part_of(item, 0));
  // The call stands before "|| over" so that the second part is clamped even when the first was
  // already over.
  if (item == kP || item == kA) over = clamp_part(f, part_of(item, 5)) || over;
  return over;
}

// Row n - 1 holds mode n, and the panel indexes the table that way, so the numbers must stay
// consecutive.
const std::array<ModeName, 31> kModeNames{{
    {1, 0, ModeClass::Colours16, " 1 = 320x200x16   "},
    {2, 0, ModeClass::Colours16, " 2 = 640x200x16   "},
    {3, 0, ModeClass::Colours16, " 3 = 640x350x16   "},
    {4, 0, ModeClass::Colours16, " 4 = 640x480x16   "},
    {5, 0, ModeClass::Colours256, " 5 = 320x200x256  "},
    {6, 0, ModeClass::Colours256, " 6 = 320x400x256  "},
    {7, 0, ModeClass::Colours256, " 7 = 360x480x256  "},
    {8, 0x100, ModeClass::Colours256, " 8 = 640x400x256  "},
    {9, 0x101, ModeClass::Colours256, " 9 = 640x480x256  "},
    {10, 0x102, ModeClass::Colours16, "10 = 800x600x16   "},
    {11, 0x103, ModeClass::Colours256, "11 = 800x600x256  "},
    {12, 0x104, ModeClass::Colours16, "12 = 1024x768x16  "},
    {13, 0x105, ModeClass::Colours256, "13 = 1024x768x256 "},
    {14, 0, ModeClass::Colours16, "14 = 800x600x16   "},
    {15, 0x106, ModeClass::Colours16, "15 = 1280x1024x16 "},
    {16, 0x107, ModeClass::Colours256, "16 = 1280x1024x256"},
    {17, 0x10D, ModeClass::Direct, "17 = 320x200x32K  "},
    {18, 0x10E, ModeClass::Direct, "18 = 320x200x64K  "},
    {19, 0x10F, ModeClass::Direct, "19 = 320x200x16M  "},
    {20, 0x110, ModeClass::Direct, "20 = 640x480x32K  "},
    {21, 0x111, ModeClass::Direct, "21 = 640x480x64K  "},
    {22, 0x112, ModeClass::Direct, "22 = 640x480x16M  "},
    {23, 0x113, ModeClass::Direct, "23 = 800x600x32K  "},
    {24, 0x114, ModeClass::Direct, "24 = 800x600x64K  "},
    {25, 0x115, ModeClass::Direct, "25 = 800x600x16M  "},
    {26, 0x116, ModeClass::Direct, "26 = 1024x768x32K "},
    {27, 0x117, ModeClass::Direct, "27 = 1024x768x64K "},
    {28, 0x118, ModeClass::Direct, "28 = 1024x768x16M "},
    {29, 0x119, ModeClass::Direct, "29 = 1280x1024x32K"},
    {30, 0x11A, ModeClass::Direct, "30 = 1280x1024x64K"},
    {31, 0x11B, ModeClass::Direct, "31 = 1280x1024x16M"},
}};

ModeAvailability probe_vesa_modes(pc::Machine& m, bool vga) {
  ModeAvailability a{};
  a[1] = a[2] = a[3] = true;
  if (vga) a[4] = a[5] = a[6] = a[7] = a[14] = true;
  std::array<uint8_t, 256> block{};
  // 0x004F is the VBE answer for a supported call that succeeded; without it the modes set so far
  // are the whole result.
  if (m.video.vbe_controller_info(block) != 0x004F) return a;
  for (const ModeName& mode : kModeNames) {
    if (mode.vesa == 0) continue;
    // The block is reused for each mode, so what the previous call left in it is cleared first.
    block.fill(0);
    if (m.video.vbe_mode_info(mode.vesa, block) == 0x004F) a[mode.number] = true;
  }
  return a;
}

std::vector<uint8_t> offered_modes(const ColourCount& picture, const ModeAvailability& available) {
  std::vector<uint8_t> out;
  for (const ModeName& mode : kModeNames) {
    if (!available[mode.number]) continue;
    bool fits = false;
    // A 16-colour picture gets 16-colour modes and no others; one with 32 colours gets none of
    // them, but the 256-colour modes and, if not a GIF, the direct ones.
    if (picture.colours <= 16) fits = mode.colours == ModeClass::Colours16;
    else if (mode.colours == ModeClass::Colours256) fits = true;
    else fits = mode.colours == ModeClass::Direct && !picture.gif;
    if (fits) out.push_back(mode.number);
  }
  return out;
}

}  // namespace manager::batch
