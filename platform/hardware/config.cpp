/*
 * Builds the emulated PC's settings from text: a preset name picks a whole set of answers, then
 * key and value pairs override single fields. A preset starts from the struct's defaults, so it
 * has to be taken first; one taken later would not carry earlier overrides. Values go through
 * strict parsers that return false on failure, which set() turns into an error text. A rejected
 * value leaves the settings as they were.
 */
#include "platform/hardware/config.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace pc {

// Must list the same names that preset() compares against, or a name offered here comes back as
// nullopt.
std::vector<std::string> MachineConfig::preset_names() {
  return {"vga-vesa", "vga", "vga-mono", "vga-dual", "ega", "ega-mono", "cga"};
}

// The defaults are already colour VGA with VESA on, so each branch states only its differences;
// "vga-dual" leaves VESA on. An unknown name gives nullopt rather than the defaults, so a typing
// mistake cannot pass as a profile.
std::optional<MachineConfig> MachineConfig::preset(const std::string& name) {
  MachineConfig c;
  c.profile = name;
  if (name == "vga-vesa") return c;
  if (name == "vga") {
    c.vesa.present = false;
    return c;
  }
  if (name == "vga-mono") {
    c.adapter = AdapterKind::VgaMono;
    c.vesa.present = false;
    return c;
  }
  if (name == "vga-dual") {
    c.adapter = AdapterKind::VgaDual;
    return c;
  }
  if (name == "ega" || name == "ega-mono") {
    c.adapter = name == "ega" ? AdapterKind::EgaColour : AdapterKind::EgaMono;
    c.vesa.present = false;
    return c;
  }
  if (name == "cga") {
    c.adapter = AdapterKind::Cga;
    c.vesa.present = false;
    return c;
  }
  return std::nullopt;
}

namespace {

// Reads decimal, or hex marked by 0x or a final h: "10" gives 10, "0x10" and "10h" give 16. On
// false, out may hold a partial number (12 for "12ab"), so callers must test the result first.
bool parse_number(const std::string& v, uint64_t& out) {
  int base = 10;
  std::string s = v;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s = s.substr(2);
  } else if (!s.empty() && (s.back() == 'h' || s.back() == 'H')) {
    base = 16;
    s.pop_back();
  }
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
  // Testing p rejects trailing text; from_chars itself refuses blanks and signs, and reports a
  // number beyond 64 bits through ec.
  return ec == std::errc() && p == s.data() + s.size();
}

bool parse_bool(const std::string& v, bool& out) {
  if (v == "1" || v == "yes" || v == "true" || v == "on") return out = true, true;
  if (v == "0" || v == "no" || v == "false" || v == "off") return out = false, true;
  return false;
}

bool parse_printer_state(const std::string& v, PrinterState& out) {
  if (v == "ready") out = PrinterState::Ready;
  else if (v == "paper-out") out = PrinterState::PaperOut;
  else if (v == "busy") out = PrinterState::Busy;
  else if (v == "not-ready") out = PrinterState::NotReady;
  else if (v == "absent") out = PrinterState::Absent;
  else return false;
  return true;
}

}  // namespace

// set() does not consult this list, so a new key needs an entry here and a branch there.
std::vector<std::pair<std::string, std::string>> MachineConfig::keys() {
  return {
      {"vesa", "VESA BIOS present (yes/no)"},
      {"vesa.memory_kb", "video memory in KB"},
      {"vesa.window_a", "window A attributes (bit 0 exists, 1 readable, 2 writable)"},
      {"vesa.window_b", "window B attributes"},
      {"vesa.granularity_kb", "bank granularity in KB (4 or 64 ...)"},
      {"vesa.window_kb", "window size in KB"},
      {"vesa.line_padding", "bytes added to every VESA scan line"},
      {"dos.version", "DOS version, MAJOR.MINOR"},
      {"memory.free_paragraphs", "largest free conventional memory block, paragraphs"},
      {"mouse", "mouse driver present (yes/no)"},
      {"mouse.buttons", "mouse buttons"},
      {"floppy.a", "drive A: absent|empty|HOSTDIR|HOSTDIR:ro (:ro write-protected)"},
      {"floppy.b", "drive B: absent|empty|HOSTDIR|HOSTDIR:ro"},
      {"lpt1", "LPT1: none|file:PATH|command:CMD"},
      {"lpt2", "LPT2: none|file:PATH|command:CMD"},
      {"lpt3", "LPT3: none|file:PATH|command:CMD"},
      {"lpt1.state", "LPT1 status: ready|paper-out|busy|not-ready|absent"},
      {"lpt2.state", "LPT2 status"},
      {"lpt3.state", "LPT3 status"},
      {"drive.X.free_kb", "free space drive X: reports, in KB (for trying a full disk)"},
      {"equipment", "BIOS equipment word (hex with 0x)"},
      {"text_rows", "text rows at start: 25, 43 or 50"},
      {"time", "real or virtual"},
      {"start_ticks", "BIOS tick count at start"},
      {"time_cap_s", "virtual time limit in seconds"},
      {"font_dir", "folder of the console fonts"},
  };
}

std::string MachineConfig::set(const std::string& key, const std::string& value) {
  uint64_t n = 0;
  bool b = false;
  auto bad = [&] { return "bad value for " + key + ": " + value; };
  // Stores only after the range check. max must fit the field's type, because the cast would cut a
  // larger number short: 256 in a byte field would become 0.
  auto num = [&](auto& field, uint64_t max) -> std::string {
    if (!parse_number(value, n) || n > max) return bad();
    field = static_cast<std::remove_reference_t<decltype(field)>>(n);
    return {};
  };
  if (key == "vesa") return parse_bool(value, vesa.present) ? "" : bad();
  if (key == "vesa.memory_kb") return num(vesa.memory_kb, 16384);
  if (key == "vesa.window_a") return num(vesa.window_a_attributes, 0xFF);
  if (key == "vesa.window_b") return num(vesa.window_b_attributes, 0xFF);
  if (key == "vesa.granularity_kb") return num(vesa.granularity_kb, 64);
  if (key == "vesa.window_kb") return num(vesa.window_size_kb, 64);
  if (key == "vesa.line_padding") return num(vesa.line_padding, 4096);
  if (key == "dos.version") {
    // Without a dot, substr takes the whole value and minor stays 0, so "5" means 5.0. The minor
    // is a whole number, not a fraction: "3.3" gives 3, "3.30" gives 30.
    auto dot = value.find('.');
    uint64_t major = 0, minor = 0;
    if (!parse_number(value.substr(0, dot), major) || major > 255) return bad();
    if (dot != std::string::npos && (!parse_number(value.substr(dot + 1), minor) || minor > 255))
      return bad();
    // Stored once both halves have parsed, so a bad minor cannot leave a new major beside the old
    // minor.
    dos_major = static_cast<uint8_t>(major);
    dos_minor = static_cast<uint8_t>(minor);
    return {};
  }
  if (key == "memory.free_paragraphs") return num(free_paragraphs, 0xFFFF);
  if (key == "mouse") return parse_bool(value, mouse_present) ? "" : bad();
  if (key == "mouse.buttons") return num(mouse_buttons, 3);
  if (key == "floppy.a" || key == "floppy.b") {
    FloppyConfig& f = floppies[key == "floppy.a" ? 0 : 1];
    if (value == "absent") {
      f = FloppyConfig{};
      return {};
    }
    if (value == "empty") {
      f.present = true;
      f.disk_in = false;
      return {};
    }
    // DIR:ro is a disk whose write-protect tab is set.
    std::string dir = value;
    bool protect = false;
    // The size test keeps a bare ":ro" as a folder name instead of cutting it down to an empty
    // path.
    if (dir.size() > 3 && dir.compare(dir.size() - 3, 3, ":ro") == 0) {
      protect = true;
      dir.resize(dir.size() - 3);
    }
    // A folder that is not there is a mistake on the host side, not an empty drive.
    std::error_code ec;
    // With ec a failed lookup reads as false instead of throwing. Checking before the fields are
    // set keeps the previous disk on an error.
    if (!std::filesystem::is_directory(dir, ec))
      return key + ": " + (std::filesystem::exists(dir, ec) ? "not a folder: " : "no such folder: ") + dir;
    f.present = true;
    f.disk_in = true;
    f.host_dir = dir;
    f.write_protected = protect;
    return {};
  }
  if (key.size() >= 4 && key.compare(0, 3, "lpt") == 0 && key[3] >= '1' && key[3] <= '3') {
    PrinterConfig& p = printers[static_cast<size_t>(key[3] - '1')];
    if (key.size() == 4) {
      // Each choice clears the other target, so file and command are never both set by this key.
      if (value == "none") p.file.clear(), p.command.clear();
      else if (value.rfind("file:", 0) == 0) p.file = value.substr(5), p.command.clear();
      else if (value.rfind("command:", 0) == 0) p.command = value.substr(8), p.file.clear();
      else return bad();
      return {};
    }
    if (key.substr(4) == ".state") return parse_printer_state(value, p.state) ? "" : bad();
  }
  // "drive." (6), a letter and ".free_kb" (8) make 15 characters. The length test comes first so
  // that the later positions exist.
  if (key.size() == 15 && key.compare(0, 6, "drive.") == 0 && key.compare(7, 8, ".free_kb") == 0) {
    char letter = key[6];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return "unknown setting: " + key;
    // Up to what function 36h can express with 64 sectors of 512 bytes per cluster.
    if (!parse_number(value, n) || n > 0x1FFFFF) return bad();
    // Either case of the letter works: drive.c.free_kb and drive.C.free_kb both fill entry 2.
    drive_free_kb[static_cast<size_t>(letter - 'A')] = static_cast<uint32_t>(n);
    return {};
  }
  if (key == "equipment") {
    if (!parse_number(value, n) || n > 0xFFFF) return bad();
    // Filling the optional makes even 0 an explicit word, distinct from empty, which means
    // derived.
    equipment_word = static_cast<uint16_t>(n);
    return {};
  }
  if (key == "text_rows") {
    if (!parse_number(value, n) || (n != 25 && n != 43 && n != 50)) return bad();
    text_rows = static_cast<uint8_t>(n);
    return {};
  }
  if (key == "time") {
    if (value == "real") time = TimeMode::Real;
    else if (value == "virtual") time = TimeMode::Virtual;
    else return bad();
    return {};
  }
  // The limit is the last tick before midnight: the BIOS counts 0x1800B0 ticks a day.
  if (key == "start_ticks") return num(start_ticks, 0x1800AF);
  if (key == "time_cap_s") return num(virtual_time_cap_s, 0xFFFFFFFF);
  if (key == "font_dir") return font_dir = value, "";
  (void)b;
  return "unknown setting: " + key;
}

}  // namespace pc
