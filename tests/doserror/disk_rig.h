#pragma once
// A machine for the critical-error window's tests: drive C: is a read-only mount of a fresh
// temporary folder, A: is a floppy drive without a disk, and the window is installed.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "shared/doserror/critical.h"
#include "tests/ui/ui_fixture.h"

namespace doserror_test {

// Thrown by the window's Terminate answer, which must not return.
struct TerminateCalled {};

struct DiskMachine {
  DiskMachine(bool viewer, uint16_t segment, const std::string& tag)
      : dir(std::filesystem::temp_directory_path() / (tag + std::to_string(::getpid()))),
        rig(viewer ? ui::ToolkitSettings::viewer({}) : ui::ToolkitSettings::manager(), config(),
            segment),
        cew(rig.tk, {.viewer = viewer, .terminate = [this] {
                       ++terminated;
                       throw TerminateCalled{};
                     }}) {
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(rig.m.dos.mount('C', dir.string(), read_only()).ok());
    rig.m.dos.select_drive(2);
    cew.install();
  }
  ~DiskMachine() { std::filesystem::remove_all(dir); }
  DiskMachine(const DiskMachine&) = delete;
  DiskMachine& operator=(const DiskMachine&) = delete;

  static pc::MountOptions read_only() {
    pc::MountOptions o;
    o.read_only = true;
    return o;
  }
  static pc::MachineConfig config() {
    pc::MachineConfig cfg;
    cfg.floppies[0].present = true;
    cfg.floppies[0].disk_in = false;
    return cfg;
  }

  std::filesystem::path dir;
  uitest::Rig rig;
  doserror::CriticalErrorWindow cew;
  int terminated = 0;
};

}  // namespace doserror_test
