#include "platform/host/window/render_path.h"

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace pc {

bool host_has_render_node() {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (fs::directory_iterator it("/dev/dri", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("renderD", 0) == 0 && ::access(it->path().c_str(), R_OK | W_OK) == 0)
      return true;
  }
  return false;
}

void choose_render_path() {
  if (host_has_render_node()) return;
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  // Otherwise SDL would back the software renderer's window pixels with an OpenGL texture,
  // paying the start-up this avoids.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

}  // namespace pc
