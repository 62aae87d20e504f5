#pragma once
// Machine profiles: what the adapter, the firmware and DOS answer. The programs branch on
// these answers, so every value a program can observe is a field here. A profile is a named
// preset; single values can be overridden by key ("--set KEY=VALUE").
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pc {

enum class AdapterKind : uint8_t {
  VgaColour,  // display combination 0008h
  VgaMono,    // display combination 0007h
  VgaDual,    // VGA with a second monochrome adapter: combination 0708h
  EgaColour,  // no 1A00h; EGA information BH=0
  EgaMono,    // no 1A00h; EGA information BH=1
  Cga,        // neither: no EGA
};

enum class TimeMode : uint8_t { Real, Virtual };

enum class PrinterState : uint8_t { Ready, PaperOut, Busy, NotReady, Absent };

struct PrinterConfig {
  // Where bytes printed on this port go: a host file (appended), a host command (its
  // standard input) or nowhere.
  std::string file;
  std::string command;
  PrinterState state = PrinterState::Ready;
};

struct FloppyConfig {
  bool present = false;
  bool disk_in = false;        // false: the drive is empty (not ready)
  std::string host_dir;        // the disk's contents, when disk_in
  bool write_protected = false;
  uint8_t cmos_type = 4;       // CMOS register 10h nibble: 4 = 1.44 MB
};

struct VesaConfig {
  bool present = true;
  uint32_t memory_kb = 4096;
  // Window attributes as in the VBE mode information (bit 0 exists, bit 1 readable,
  // bit 2 writable). The default is one window A that does everything.
  uint8_t window_a_attributes = 0x07;
  uint8_t window_b_attributes = 0x00;
  uint16_t granularity_kb = 64;
  uint16_t window_size_kb = 64;
  // Bytes added to every scan line beyond the mode's natural width (padded pitch).
  uint16_t line_padding = 0;
  std::string oem_string = "PC machine VBE 1.2";
};

struct MachineConfig {
  std::string profile = "vga-vesa";
  AdapterKind adapter = AdapterKind::VgaColour;
  VesaConfig vesa;
  uint8_t dos_major = 5;
  uint8_t dos_minor = 0;
  // Largest free conventional memory block, in paragraphs, once the program is loaded.
  uint16_t free_paragraphs = 0x8000;  // 512 KB
  bool mouse_present = true;
  uint8_t mouse_buttons = 2;
  std::array<FloppyConfig, 2> floppies{};
  std::array<PrinterConfig, 3> printers{};
  // Free space a drive reports, in KB, in place of the host file system's (indexed by
  // letter, 0 = A:). Writes then use up this space and a write that does not fit runs
  // short, as on a full disk, so "disk full" paths can be tried without a full disk.
  std::array<std::optional<uint32_t>, 26> drive_free_kb{};
  // BIOS equipment word; empty means derived from the adapter and the drives.
  std::optional<uint16_t> equipment_word;
  uint8_t text_rows = 25;  // 25, 43 or 50 at start
  TimeMode time = TimeMode::Virtual;
  // BIOS tick count at start (ticks since midnight).
  uint32_t start_ticks = 0x000C0000;
  // Virtual time after which a run is stopped, in seconds.
  uint32_t virtual_time_cap_s = 4 * 3600;
  // Console font files (PSF 1 or 2, optionally gzip'ed) for the 8, 14 and 16 line faces.
  std::string font_dir = "/usr/share/consolefonts";

  // A named preset: vga-vesa, vga, vga-mono, vga-dual, ega, ega-mono, cga.
  // Returns false for an unknown name.
  static std::optional<MachineConfig> preset(const std::string& name);
  // Names of every preset, for --help.
  static std::vector<std::string> preset_names();
  // Overrides one value by key. Returns an error text, empty on success.
  std::string set(const std::string& key, const std::string& value);
  // Keys that set() understands, with a one-line description each.
  static std::vector<std::pair<std::string, std::string>> keys();
};

}  // namespace pc
