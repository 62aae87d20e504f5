#pragma once
// The host options of a command line, their rules and the --help and --version texts.
//
// A host command line is host options first, then the DOS command tail exactly as a DOS
// user would type it. Host options start with "--"; the first word that does not (or a
// lone "--") begins the DOS command line; a host option after it is refused.
//
// Adding an option: a field in HostOptions and one row in the option table of
// host_options.cpp (its name, whether it takes a value, what it does with the value and its
// line of --help); the run reads the field.
#include <string>
#include <utility>
#include <vector>

#include "platform/host/app_spec.h"

namespace pc {

// Where the screen goes (--display).
enum class DisplayChoice { Default, Window, Terminal, None };

struct HostOptions {
  DisplayChoice display = DisplayChoice::Default;
  std::string machine = "vga-vesa";
  std::vector<std::pair<std::string, std::string>> settings;  // --set KEY=VALUE, in order
  struct Drive {
    char letter = 'C';
    std::string dir;
    bool read_only = false;  // X=DIR:ro
  };
  std::vector<Drive> drives;                                  // --drive X=DIR[:ro]
  std::string script_path;
  std::string screenshot_path;
  std::string tones_path;
  std::string record_path;  // --record=FILE: .gif, .mp4 or .webm
  std::string batch_path;
  bool help = false;
  bool version = false;
  std::vector<std::string> dos_words;  // the DOS command line, word by word
};

// Parses argv[1..]. Returns an error text (empty on success).
std::string parse_host_options(const std::vector<std::string>& args, const AppSpec& spec,
                               HostOptions& out);
// The --help text, every line at most 80 columns.
std::string host_help_text(const AppSpec& spec);
// The --version line.
std::string host_version_text(const AppSpec& spec);

}  // namespace pc
