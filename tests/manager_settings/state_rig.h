#pragma once
// The settings, help and find screens' rig: the manager's run state on a bare machine
// (tests/common/manager_rig.h), a mouse when asked, drive C: mounted by the test.
#include "tests/common/manager_rig.h"

namespace settings_test {

using manager_rig::Script;
using manager_rig::Step;
// A fresh host folder for drive C:, removed at the end.
using Folder = manager_rig::TempDir;

struct StateRig : manager_rig::StateRig {
  explicit StateRig(bool with_mouse = false, pc::MachineConfig cfg = {})
      : manager_rig::StateRig(cfg, with_mouse) {}
};

}  // namespace settings_test
