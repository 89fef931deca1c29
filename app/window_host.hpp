#pragma once
#include <optional>
#include <vector>

#include "app/headless_host.hpp"

namespace App {

// A click the host sends itself through the window system's event queue at a frame, so tests
// drive the very path a player's mouse takes. Window coordinates, top-left origin.
struct ScriptedClick {
  float x = 0.0f;
  float y = 0.0f;
  int frame = 0;
};

struct WindowOptions {
  int width = 540;  // a phone's shape; the game's screen is scaled into it
  int height = 960;
  bool untilClosed = true;  // false: stop after HostOptions::frames
  std::vector<ScriptedClick> clicks;
};

// Whether a display is there to open a window on (an X or Wayland session).
bool DisplayAvailable();

// Whether this build has a window backend at all.
bool WindowBackendBuilt();

// Opens a window and runs the game on real time, stepping once per presented frame. The
// screenshot, when asked for, is the window's last frame. Nothing when no window can be opened
// (the caller runs headless); otherwise the process exit code.
std::optional<int> RunWindowed(const HostOptions& options, const WindowOptions& window);

}  // namespace App
