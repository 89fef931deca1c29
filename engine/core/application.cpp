/*
 * Reads and writes the application state of the current world, and keeps a separate process-wide
 * list of life-cycle listeners. The settings go through Player::CurrentWorld().app, so they follow
 * whichever world is current, while the listeners live in one static and do not. The Queue methods
 * only append an event and leave the paused and focused flags alone; NotifyEventListeners is the
 * later step that hands an event to the listeners.
 */
#include "engine/core/application.hpp"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace Engine {
namespace {

// The mutex guards both the list and nextId. Ids only grow, so the id of a removed listener is not
// given to a later one.
struct EventListeners {
  std::mutex mutex;
  std::vector<std::pair<Application::EventListenerId, std::function<void(ApplicationEvent, bool)>>> list;
  Application::EventListenerId nextId = 1;
};

// Built on first use, which C++ makes thread-safe, so a listener can be added even while other
// statics are being initialised.
EventListeners& Listeners() {
  static EventListeners listeners;
  return listeners;
}

}  // namespace

const DeviceFacts& Application::Device() { return Player::CurrentWorld().app.device; }
void Application::SetDevice(const DeviceFacts& facts) { Player::CurrentWorld().app.device = facts; }
PlatformKind KindOf(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::Android:
    case RuntimePlatform::IPhonePlayer:
      return PlatformKind::Mobile;
    case RuntimePlatform::LinuxPlayer:
      return PlatformKind::Desktop;
    case RuntimePlatform::LinuxEditor:
      return PlatformKind::Editor;
  }
  // Reached only by a value outside the enum. Without a default case, compilers can warn when a
  // new platform is not handled above.
  return PlatformKind::Desktop;
}

bool Application::IsEditor() { return Kind() == PlatformKind::Editor; }
bool Application::IsMobile() { return Kind() == PlatformKind::Mobile; }
PlatformKind Application::Kind() { return KindOf(Device().platform); }
// True in the editor and while paused as well.
bool Application::IsPlaying() { return true; }
RuntimePlatform Application::Platform() { return Device().platform; }
const std::string& Application::Version() { return Device().appVersion; }
SystemLanguage Application::Language() { return Device().systemLanguage; }
int Application::ScreenWidth() { return Device().screenWidth; }
int Application::ScreenHeight() { return Device().screenHeight; }
float Application::ScreenDpi() { return Device().screenDpi; }
int Application::TargetFrameRate() { return Player::CurrentWorld().app.targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { Player::CurrentWorld().app.targetFrameRate = fps; }
int Application::SleepTimeout() { return Player::CurrentWorld().app.sleepTimeout; }
void Application::SetSleepTimeout(int timeout) { Player::CurrentWorld().app.sleepTimeout = timeout; }
bool Application::IsPaused() { return Player::CurrentWorld().app.paused; }
bool Application::IsFocused() { return Player::CurrentWorld().app.focused; }
// Events are appended, not merged: QueuePause(true) and then QueuePause(false) leave two entries
// in that order.
void Application::QueuePause(bool paused) {
  Player::CurrentWorld().app.queued.emplace_back(ApplicationEvent::Pause, paused);
}
void Application::QueueFocus(bool focused) {
  Player::CurrentWorld().app.queued.emplace_back(ApplicationEvent::Focus, focused);
}
void Application::QueueQuit() { Player::CurrentWorld().app.queued.emplace_back(ApplicationEvent::Quit, true); }
// Sets a flag and queues no event, unlike QueueQuit.
void Application::Quit() { Player::CurrentWorld().app.quitRequested = true; }
bool Application::QuitRequested() { return Player::CurrentWorld().app.quitRequested; }

Application::EventListenerId Application::AddEventListener(std::function<void(ApplicationEvent, bool)> listener) {
  auto& l = Listeners();
  std::lock_guard lock(l.mutex);
  const EventListenerId id = l.nextId++;
  l.list.emplace_back(id, std::move(listener));
  return id;
}

void Application::RemoveEventListener(EventListenerId id) {
  auto& l = Listeners();
  std::lock_guard lock(l.mutex);
  // An unknown id removes nothing and is no error. A listener removed during a notification may
  // still get that one call from the snapshot.
  std::erase_if(l.list, [id](const auto& entry) { return entry.first == id; });
}

void Application::NotifyEventListeners(ApplicationEvent event, bool value) {
  // A snapshot, called unlocked: a listener may add or remove listeners, or take locks of its own.
  decltype(EventListeners::list) snapshot;
  {
    auto& l = Listeners();
    std::lock_guard lock(l.mutex);
    snapshot = l.list;
  }
  for (auto& [id, call] : snapshot) {
    // Caught for each listener, so one that throws a std::exception does not keep the event from
    // those after it.
    try {
      call(event, value);
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
}

}  // namespace Engine
