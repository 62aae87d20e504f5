#pragma once
// A host folder reached by a second path: a bind mount, made in a mount namespace of the
// test process's own so that nothing outlives the process, even a crashed one. Needs root
// (CI runs as root) and a host that allows mounts; otherwise the test is skipped with the
// reason.
#include <errno.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace test_mounts {

class BindMount {
 public:
  // Makes `target` (an empty folder) a second path to `source`. On failure ok() is false
  // and why() says what stood in the way.
  BindMount(const std::string& source, const std::string& target) : target_(target) {
    if (::geteuid() != 0) {
      why_ = "a bind mount needs root";
      return;
    }
    if (!private_namespace(why_)) return;
    if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      why_ = std::string("mount --bind refused: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~BindMount() {
    if (mounted_) ::umount2(target_.c_str(), MNT_DETACH);
  }
  BindMount(const BindMount&) = delete;
  BindMount& operator=(const BindMount&) = delete;

  bool ok() const { return mounted_; }
  const std::string& why() const { return why_; }

 private:
  static bool private_namespace(std::string& why) {
    static int done = -1;  // once per process: -1 not tried, 0 failed, 1 made
    static std::string reason;
    if (done < 0) {
      done = 0;
      if (::unshare(CLONE_NEWNS) != 0)
        reason = std::string("no mount namespace of our own: ") + std::strerror(errno);
      else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        reason = std::string("cannot make the mounts private: ") + std::strerror(errno);
      else
        done = 1;
    }
    why = reason;
    return done == 1;
  }

  std::string target_;
  std::string why_;
  bool mounted_ = false;
};

}  // namespace test_mounts
