#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/application.hpp"
#include "engine/math/rect.hpp"

namespace App {

struct HostOptions {
  std::filesystem::path dataFolder = "data";
  std::filesystem::path contentRoot;
  std::string scene = "boot";
  int frames = 600;  // frames to run; the run also ends when the game asks to quit
  float frameSeconds = 1.0f / 60.0f;
  std::string screenshot;          // PNG written after the last frame, when set
  bool quiet = false;              // engine log off (release behaviour)
  std::vector<std::string> fonts;  // font files tried first for text (the default list follows)
  std::string sdkSettings;         // settings file of the SDK keys and unit ids; else KEL_SDK_SETTINGS
  std::string sdkScenario;         // name of a scenario under content/sdk/scenarios/ for the SDK stand-ins
  int level = 0;                   // a bundled level to play (1-based order); 0: none
  // The platform the game believes it runs on: "editor" (no ad SDKs, no update check), "desktop",
  // "android" or "ios" (the device road of the outside services through the SDK stand-ins).
  std::string platform = "editor";
};

// The platform of a --platform text; false for an unknown one.
bool ParsePlatform(const std::string& text, Engine::RuntimePlatform& platform);

// Runs the game without a window on the simulated clock: fixed frame steps, no sleeping, so a run
// is repeatable. Returns the process exit code.
int RunHeadless(const HostOptions& options);

// What every host shares. StartRun sets the process up (folders, log, fonts, a fresh engine) and
// loads the first scene; false, with a line printed, when it cannot load. simulatedClock makes
// real time follow the game clock (the headless run); otherwise real time is the steady clock.
bool StartRun(const HostOptions& options, const char* hostName, bool simulatedClock);
// Delivers the quit to every component in one more frame.
void DeliverQuit(float frameSeconds);
// Renders the main camera's view to the PNG asked for with --screenshot; true when none was asked
// for or it was written, false (with a line printed) when it could not be.
bool WriteRequestedScreenshot(const HostOptions& options);
// Writes the stored preferences and tears the engine down.
void EndRun();
// The world rectangle the main orthographic camera sees at the screen's aspect.
Engine::Rect MainCameraView();

}  // namespace App
