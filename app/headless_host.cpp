/*
 * Runs the game without a window and holds the start, quit and teardown steps that the windowed
 * host also uses. StartRun prepares the process and loads the first scene, a host then steps the
 * engine, DeliverQuit adds one last frame, and EndRun saves and resets. The headless loop uses a
 * fixed step and waits for the SDK worker before each frame, so timing does not depend on the
 * machine's speed. Failures are printed and returned as false or exit code 1.
 */
#include "app/headless_host.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/main_thread.hpp"
#include "engine/core/paths.hpp"
#include "engine/core/player.hpp"
#include "engine/core/prefs.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/rect.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/font_rasterizer.hpp"
#include "engine/render/software_renderer.hpp"
#include "engine/scenes/scene_manager.hpp"
#include "engine/sdk/sdk_scenario.hpp"
#include "engine/sdk/sdk_services.hpp"
#include "games/register_game_types.hpp"

namespace App {

// Without a main camera the view is 10 units high around the origin. On a 1080x1920 screen the
// aspect is 0.5625, so the half width is 2.8125 and the rectangle starts at (-2.8125, -5) with
// size 5.625 x 10.
Engine::Rect MainCameraView() {
  const float aspect = static_cast<float>(Engine::Application::ScreenWidth()) /
                       static_cast<float>(std::max(1, Engine::Application::ScreenHeight()));
  float halfHeight = 5.0f;
  Engine::Vector3 centre(0.0f);
  if (auto camera = Engine::Camera::Main()) {
    halfHeight = camera->OrthographicSize();
    centre = camera->GetTransform().Position();
  }
  const float halfWidth = halfHeight * aspect;
  return Engine::Rect(centre.x - halfWidth, centre.y - halfHeight, 2 * halfWidth, 2 * halfHeight);
}

namespace {

// Installs the SDK settings and scenario the command line names. False when one is named and bad.
bool SetUpSdkStandIns(const HostOptions& options) {
  auto& services = Engine::Sdk::SdkServices::Get();
  // An empty path means no settings were named, and the services keep what they have.
  const auto settingsPath = Engine::Sdk::SdkSettings::PathFrom(options.sdkSettings);
  if (!settingsPath.empty()) {
    auto settings = Engine::Sdk::SdkSettings::LoadFile(settingsPath);
    if (!settings) {
      std::printf("SDK settings could not be read; see the log above.\n");
      return false;
    }
    services.SetSettings(std::move(*settings));
  }
  if (!options.sdkScenario.empty()) {
    auto scenario = Engine::Sdk::SdkScenario::Load(options.sdkScenario);
    if (!scenario) {
      std::printf("SDK scenario '%s' could not be loaded; see the log above.\n", options.sdkScenario.c_str());
      return false;
    }
    // Applied after the settings, so the scenario acts on services that are already configured.
    scenario->Apply(services);
    std::printf("SDK scenario '%s' applied to the stand-ins.\n", options.sdkScenario.c_str());
  }
  return true;
}

}  // namespace

// Matches the exact lower-case words. On an unknown text the platform argument is left untouched.
bool ParsePlatform(const std::string& text, Engine::RuntimePlatform& platform) {
  if (text == "editor")
    platform = Engine::RuntimePlatform::LinuxEditor;
  else if (text == "desktop")
    platform = Engine::RuntimePlatform::LinuxPlayer;
  else if (text == "android")
    platform = Engine::RuntimePlatform::Android;
  else if (text == "ios")
    platform = Engine::RuntimePlatform::IPhonePlayer;
  else
    return false;
  return true;
}

// The order counts: folders and log come first because later steps read files and report problems,
// and game types are registered before the scene that uses them is loaded. When the SDK setup or
// the scene fails, the engine is reset here, so a caller must not call EndRun after a false
// result.
bool StartRun(const HostOptions& options, const char* hostName, bool simulatedClock) {
  Engine::Paths::SetDataFolder(options.dataFolder);
  if (!options.contentRoot.empty()) Engine::Paths::SetContentRoot(options.contentRoot);
  Engine::Log::SetEnabled(!options.quiet);
  // Makes the calling thread the main thread for queued work, so StartRun belongs on the thread
  // that will step the engine.
  Engine::MainThreadQueue::BindToCurrentThread();
  if (simulatedClock) {
    // Real time follows the simulated clock, so a headless run is the same every time.
    Engine::Time::SetRealtimeClock([] { return Engine::Time::UnscaledElapsed(); });
  } else {
    // Set explicitly, so a simulated clock from an earlier run in the same process does not stay
    // in place.
    Engine::Time::SetRealtimeClock(nullptr);
  }
  std::vector<std::filesystem::path> fonts(options.fonts.begin(), options.fonts.end());
  // The default paths are appended after the named fonts, so those are tried first. With no fonts
  // named, an empty list is passed on.
  if (!fonts.empty()) {
    for (auto& file : Engine::Fonts::DefaultSearchPaths()) fonts.push_back(file);
  }
  Engine::Fonts::SetSearchPaths(std::move(fonts));
  Engine::Player::Reset();
  Engine::RuntimePlatform platform = Engine::RuntimePlatform::LinuxEditor;
  if (!ParsePlatform(options.platform, platform)) {
    std::printf("Unknown platform '%s' (editor, desktop, android, ios).\n", options.platform.c_str());
    return false;
  }
  // Takes the current device description and changes just the platform, keeping its other values.
  auto device = Engine::Application::Device();
  device.platform = platform;
  Engine::Application::SetDevice(device);
  // Every game type, so the boot scene can hold the game context and the boot component.
  Games::RegisterGameTypes();
  if (!SetUpSdkStandIns(options)) {
    Engine::Player::Reset();
    return false;
  }

  std::printf("Kel %s: content %s, data %s\n", hostName, Engine::Paths::ContentRoot().string().c_str(),
              Engine::Paths::DataFolder().string().c_str());
  if (!Engine::SceneManager::LoadScene(options.scene)) {
    std::printf("Scene '%s' could not be loaded; see the log above.\n", options.scene.c_str());
    Engine::Player::Reset();
    return false;
  }
  std::printf("Scene '%s' loaded with %zu root objects.\n", options.scene.c_str(),
              Engine::SceneManager::GetActiveScene().RootCount());
  return true;
}

// Must come before EndRun, while the scene's components still exist to receive the quit.
void DeliverQuit(float frameSeconds) {
  // One more frame delivers the quit to every component (stored preferences are written then).
  Engine::Application::QueueQuit();
  Engine::Player::Step(frameSeconds);
}

// Preferences are saved before the reset, so values changed during the quit frame are stored too.
void EndRun() {
  Engine::Prefs::Save();
  Engine::Player::Reset();
}

int RunHeadless(const HostOptions& options) {
  if (!StartRun(options, "headless", true)) return 1;

  int frame = 0;
  // Checked before each step, so a quit requested in one frame prevents the next, and a frame
  // count of 0 runs no normal frame.
  for (; frame < options.frames && !Engine::Application::QuitRequested(); ++frame) {
    // SDK callbacks posted from the stand-ins' worker land in a fixed frame, so a run repeats.
    Engine::Sdk::SdkServices::Get().Dispatcher().WaitForWorker();
    Engine::Player::Step(options.frameSeconds);
    // Counts from 1 for the reader: a 600-frame run prints progress after frames 300 and 600.
    if ((frame + 1) % 300 == 0) std::printf("  frame %d, game time %.2f s\n", frame + 1, Engine::Time::Elapsed());
  }
  std::printf("Ran %d frames (%.2f s of game time).\n", frame, Engine::Time::Elapsed());
  {
    const auto entries = Engine::Sdk::SdkServices::Get().Journal().Entries();
    // The journal holds calls and callbacks together, so calls are what is left: 10 entries with 4
    // callbacks print as 6 calls.
    const auto callbacks =
        std::count_if(entries.begin(), entries.end(), [](const auto& entry) { return entry.isCallback; });
    std::printf("SDK stand-ins: %zu calls, %zu callbacks delivered.\n", entries.size() - static_cast<size_t>(callbacks),
                static_cast<size_t>(callbacks));
  }
  DeliverQuit(options.frameSeconds);

  // Rendered after the quit frame but before EndRun, which would take the scene and camera away. A
  // failed write changes the exit code, yet the engine is still shut down in the normal way.
  const int exitCode = WriteRequestedScreenshot(options) ? 0 : 1;
  EndRun();
  return exitCode;
}

bool WriteRequestedScreenshot(const HostOptions& options) {
  // No requested file counts as success, so a plain run exits with 0.
  if (options.screenshot.empty()) return true;
  if (!Engine::SoftwareRenderer::RenderToPng(MainCameraView(), options.screenshot)) {
    std::printf("Screenshot could not be written to %s\n", options.screenshot.c_str());
    return false;
  }
  std::printf("Screenshot written to %s\n", options.screenshot.c_str());
  return true;
}

}  // namespace App
