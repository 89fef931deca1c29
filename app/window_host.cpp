/*
 * Detects a display from the environment and, without KEL_HAS_SDL_BACKEND, supplies fallbacks that
 * make callers run headless.
 */
#include "app/window_host.hpp"

#include <cstdlib>

namespace App {

bool DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable set to an empty string counts as unset.
  return (x && *x) || (wayland && *wayland);
}

#ifndef KEL_HAS_SDL_BACKEND
bool WindowBackendBuilt() { return false; }
std::optional<int> RunWindowed(const HostOptions&, const WindowOptions&) { return std::nullopt; }
#endif

}  // namespace App
