/*
 * Runs the game in an SDL window, from start-up to an exit code. The window opens first, so a
 * failure can be handed back before any engine state is set up. Each turn of the loop then
 * refreshes the input mapping, drains SDL's events into the finger input, injects the fingers,
 * steps the engine by the measured time, renders the frame on the CPU and presents it. Focus and
 * pause changes are queued for the engine and not applied on the spot. The closing order matters:
 * the quit frame runs first, then audio stops, then the engine is torn down.
 */
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/backends/sdl/sdl_audio.hpp"
#include "app/backends/sdl/sdl_window.hpp"
#include "app/finger_input.hpp"
#include "app/level_runs.hpp"
#include "app/window_host.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/player.hpp"
#include "engine/io/file_system.hpp"
#include "engine/render/software_renderer.hpp"
#include "engine/render/texture.hpp"

namespace App {

namespace {

// A stall (a debugger, the window being dragged) is not a leap in game time.
constexpr double kMaxFrameSeconds = 0.1;

// Converts a performance counter difference to seconds; the counter's own value has no fixed
// starting point, so callers pass differences.
double Seconds(Uint64 ticks) { return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency()); }

// Sends a scripted click through SDL's queue, so it takes the same road as a real one. The zeroed
// event leaves the mouse id at 0, which is not SDL_TOUCH_MOUSEID, so PumpEvents lets it through.
void PushClickEvent(const ScriptedClick& click, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = static_cast<Sint32>(click.x);
  event.button.y = static_cast<Sint32>(click.y);
  SDL_PushEvent(&event);
}

// Returns false when the window was closed. `minimized` remembers whether the game was paused
// for a minimise, so only the matching restore resumes it.
bool PumpEvents(FingerInput& input, bool& minimized) {
  SDL_Event event;
  bool open = true;
  // A quit does not stop the draining: events queued behind it are still handled before the result
  // is returned.
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_MOUSEMOTION:
        // SDL marks mouse events it made from a touch with this id. The finger events already
        // report that touch, so letting these through would make two fingers of one.
        if (event.motion.which != SDL_TOUCH_MOUSEID)
          input.MouseMove({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID)
          input.MouseButton(event.button.button, event.type == SDL_MOUSEBUTTONDOWN,
                            {static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
        input.Touch(event.tfinger.fingerId, event.type == SDL_FINGERDOWN, {event.tfinger.x, event.tfinger.y});
        break;
      case SDL_FINGERMOTION:
        input.TouchMove(event.tfinger.fingerId, {event.tfinger.x, event.tfinger.y});
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            Engine::Application::QueueFocus(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            Engine::Application::QueueFocus(false);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            // Guarded by the flag so that repeated minimise events queue one pause.
            if (!minimized) Engine::Application::QueuePause(true);
            minimized = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            // SHOWN can also arrive for a window that was never minimised; the flag keeps that
            // from queueing a resume without a pause.
            if (minimized) Engine::Application::QueuePause(false);
            minimized = false;
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
  }
  return open;
}

// Reads what was drawn, bars included, so it must run after Draw and before Show: SDL does not
// promise the back buffer's contents once it has been presented.
bool WriteScreenshot(const SdlWindow& window, const std::string& path) {
  auto image = window.ReadBack();
  if (!image) {
    std::printf("Screenshot: the window could not be read back: %s\n", SDL_GetError());
    return false;
  }
  const auto png = image->EncodeToPNG();
  if (png.empty()) return false;
  if (const auto written = Engine::FileSystem::WriteAllBytesAtomic(path, png); !written) {
    std::printf("Screenshot could not be written to %s: %s\n", path.c_str(), written.Message().c_str());
    return false;
  }
  std::printf("Screenshot written to %s\n", path.c_str());
  return true;
}

}  // namespace

bool WindowBackendBuilt() { return true; }

// An empty result means no window could be opened and nothing was started, so the caller can still
// run another way. A value is the exit code of a run that was tried.
std::optional<int> RunWindowed(const HostOptions& options, const WindowOptions& windowOptions) {
  SdlWindow window;
  std::string error;
  if (!window.Open("Kel", std::max(windowOptions.width, 1), std::max(windowOptions.height, 1), error)) {
    std::printf("No window (%s); running headless.\n", error.c_str());
    return std::nullopt;
  }
  // On failure there is nothing to end here, whereas a level that fails to start leaves a running
  // engine that EndRun must tear down.
  if (!StartRun(options, "window", false)) return 1;
  if (options.level > 0 && !StartInteractiveLevel(options.level)) {
    EndRun();
    return 1;
  }
  SdlAudio audio;
  // The result is ignored on purpose: a missing sound device does not stop the run.
  audio.Open();

  FingerInput input;
  Engine::SoftwareRenderer::Options renderOptions;
  // Kept from frame to frame and remade only when the drawable size changes.
  std::shared_ptr<Engine::Texture2D> image;
  const Uint64 start = SDL_GetPerformanceCounter();
  Uint64 last = start;
  double dt = 1.0 / 60.0;  // the first frame has no measured time yet
  int frame = 0;
  int exitCode = 0;
  bool minimized = false;
  for (;;) {
    const int screenWidth = Engine::Application::ScreenWidth();
    const int screenHeight = Engine::Application::ScreenHeight();
    int windowWidth = 1, windowHeight = 1;
    // The window can be resized between frames, so the mapping is refreshed before this frame's
    // events are turned into screen positions.
    window.WindowSize(windowWidth, windowHeight);
    input.SetWindowSize(windowWidth, windowHeight);
    input.SetLetterbox(window.WindowLetterbox(screenWidth, screenHeight));
    for (const ScriptedClick& click : windowOptions.clicks) {
      // Pushed before PumpEvents, so the press counts in this very frame. A click for frame 10
      // goes down at frame 10 and up at frame 12, which lets the game see it held in between.
      if (click.frame == frame) PushClickEvent(click, true);
      if (click.frame + 2 == frame) PushClickEvent(click, false);
    }
    if (!PumpEvents(input, minimized)) break;
    input.Inject();
    Engine::Player::Step(static_cast<float>(dt));
    ++frame;

    const Letterbox drawable = window.DrawableLetterbox(screenWidth, screenHeight);
    const int width = std::max(drawable.width, 1), height = std::max(drawable.height, 1);
    if (!image || image->Width() != width || image->Height() != height)
      image = Engine::Texture2D::Create(width, height);
    Engine::SoftwareRenderer::RenderFrame(*image, MainCameraView(), renderOptions);
    window.Draw(*image, drawable);
    // The counter has already moved on, so a limit of 600 gives exactly 600 steps. With
    // untilClosed the limit is ignored and a quit request or the closed window ends the loop.
    const bool lastFrame =
        Engine::Application::QuitRequested() || (!windowOptions.untilClosed && frame >= options.frames);
    if (lastFrame && !options.screenshot.empty() && !WriteScreenshot(window, options.screenshot)) exitCode = 1;
    window.Show();
    if (lastFrame) break;

    Uint64 now = SDL_GetPerformanceCounter();
    // Without vsync the loop paces itself to the target frame rate instead of spinning.
    if (!window.VsyncOn()) {
      // At 60 fps a frame has about 16.7 ms; if 10 ms are used, 6.7 ms are spare and the delay is
      // cut to 6 whole milliseconds. Less than a millisecond is not slept at all.
      const int fps = Engine::Application::TargetFrameRate() > 0 ? Engine::Application::TargetFrameRate() : 60;
      const double spare = 1.0 / fps - Seconds(now - last);
      if (spare > 0.001) SDL_Delay(static_cast<Uint32>(spare * 1000.0));
      // Read again so that the next step's time includes the sleep.
      now = SDL_GetPerformanceCounter();
    }
    // A half-second stall advances the game by 0.1 s; the rest is dropped, not caught up later.
    dt = std::clamp(Seconds(now - last), 0.0, kMaxFrameSeconds);
    last = now;
  }
  std::printf("Ran %d frames in %.2f s.\n", frame, Seconds(SDL_GetPerformanceCounter() - start));
  DeliverQuit(static_cast<float>(dt));
  // The audio callback pulls from the shared mixer on another thread, so it has to stop before
  // EndRun resets the engine.
  audio.Close();
  EndRun();
  return exitCode;
}

}  // namespace App
