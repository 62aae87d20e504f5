#pragma once
// The batch screens' rig: the manager's run state on a bare machine (tests/common/
// manager_rig.h) in virtual time, with a scratch folder as drive C:, current.
#include <filesystem>
#include <string>

#include "tests/common/manager_rig.h"

namespace batchtest {

using manager_rig::Script;
using manager_rig::TempDir;
using manager_rig::virtual_time;

struct ManagerRig : manager_rig::StateRig {
  TempDir dir{"batchtest"};

  explicit ManagerRig(pc::MachineConfig cfg = virtual_time()) : StateRig(cfg) { mount_c_only(dir.path); }

  void file(const std::string& rel, const std::string& bytes) { manager_rig::write_file(dir.path / rel, bytes); }
  std::string read(const std::string& rel) { return manager_rig::read_file(dir.path / rel); }
  bool exists(const std::string& rel) { return std::filesystem::exists(dir.path / rel); }
};

}  // namespace batchtest
