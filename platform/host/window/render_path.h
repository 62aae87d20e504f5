#pragma once
// How the window draws its frames, chosen before its renderer is made.

namespace pc {

// With a GPU render node on the host, SDL's accelerated renderer (OpenGL and the like): it
// scales and presents for free. Without one, the OpenGL there is a software rasteriser
// anyway (Mesa's llvmpipe, as under Xvfb or on a server), whose start-up alone takes 100-
// 150 ms before the first frame; the window then uses SDL's software renderer writing
// straight into the window's shared-memory pixels, which shows the first frame within a
// few milliseconds and draws a frame of the window's size in about as many. The choice is
// made through SDL's hints at their normal priority, so a user's SDL_RENDER_DRIVER or
// SDL_FRAMEBUFFER_ACCELERATION in the environment still decides.
void choose_render_path();

// Whether the host has a GPU render node this process may use (/dev/dri/renderD*).
bool host_has_render_node();

}  // namespace pc
