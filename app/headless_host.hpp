#pragma once
#include <filesystem>
#include <string>

namespace App {

struct HostOptions {
  std::filesystem::path dataFolder = "data";
  std::filesystem::path contentRoot;
  std::string scene = "boot";
  int frames = 600;  // frames to run; the run also ends when the game asks to quit
  float frameSeconds = 1.0f / 60.0f;
  std::string screenshot;   // PNG written after the last frame, when set
  bool quiet = false;       // engine log off (release behaviour)
  std::string sdkSettings;  // settings file of the SDK keys and unit ids; else KEL_SDK_SETTINGS
  std::string sdkScenario;  // name of a scenario under content/sdk/scenarios/ for the SDK stand-ins
};

// Runs the game without a window on the simulated clock: fixed frame steps, no sleeping, so a run
// is repeatable. Returns the process exit code.
int RunHeadless(const HostOptions& options);

}  // namespace App
