#include "platform/host/window.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace pc {

bool display_available() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (d && *d) || (w && *w);
}

std::vector<std::string> window_module_paths() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {kWindowModuleFile};  // the loader's own search, as a last try
  fs::path dir = exe.parent_path();
  return {(dir / kWindowModuleFile).string(),
          (dir.parent_path() / "lib" / kWindowModuleFile).string(),
          (dir.parent_path() / "lib" / "pixoram" / kWindowModuleFile).string()};
}

std::unique_ptr<WindowHost> load_window_frontend(const std::vector<std::string>& paths,
                                                 Machine& m, const WindowOptions& options,
                                                 std::string& error) {
  // The reason given is that of a file that is there and did not load (a missing symbol, a
  // missing SDL library); when none is there at all, that of the first place looked at.
  std::string first_reason, present_reason;
  void* module = nullptr;
  for (const auto& path : paths) {
    // The module itself is linked to bind all its symbols on loading (-z now), so one that
    // does not fit the executable says so here with the symbol's name instead of failing in
    // the middle of a run; SDL's own libraries are still bound lazily, as the linker would.
    module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (module) break;
    const char* why = ::dlerror();
    std::string reason = why ? why : path + ": not loadable";
    if (first_reason.empty()) first_reason = reason;
    if (present_reason.empty() && ::access(path.c_str(), F_OK) == 0) present_reason = reason;
  }
  if (!module) {
    std::string reason = !present_reason.empty() ? present_reason : first_reason;
    if (reason.empty()) reason = "no place to look for " + std::string(kWindowModuleFile);
    error = "cannot load the window frontend: " + reason;
    return nullptr;
  }
  // The module is never closed again (see the header): its handle is not kept.
  auto make = reinterpret_cast<MakeWindowFrontend>(::dlsym(module, kWindowModuleEntry));
  if (!make) {
    const char* why = ::dlerror();
    error = std::string("cannot load the window frontend: ") +
            (why ? why : std::string(kWindowModuleEntry) + " is missing");
    return nullptr;
  }
  error.clear();
  return std::unique_ptr<WindowHost>(make(m, options));
}

}  // namespace pc
