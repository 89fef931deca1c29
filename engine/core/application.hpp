#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/system_language.hpp"

namespace Engine {

enum class RuntimePlatform { Android, IPhonePlayer, LinuxPlayer, LinuxEditor };

// The kind of host the game runs on. It is derived from the one platform setting
// (`DeviceFacts::platform`) so no second flag can disagree with it: every stand-in and game rule
// that differs between the editor, a desktop build and a phone asks this.
enum class PlatformKind { Editor, Desktop, Mobile };
PlatformKind KindOf(RuntimePlatform platform);

// Facts about the device, set by the host or a test before the game starts.
struct DeviceFacts {
  SystemLanguage systemLanguage = SystemLanguage::English;
  std::string cultureName = "en-US";   // e.g. "en-US"; the region is the part after '-'
  std::string deviceUniqueIdentifier;  // never logged
  std::string deviceModel = "Desktop";
  std::string operatingSystem = "Linux";
  std::string appVersion = "1.0.0";
  std::string appIdentifier = "com.kel.puzzle";
  int screenWidth = 1080;
  int screenHeight = 1920;
  float screenDpi = 440.0f;
  int systemMemoryMegabytes = 4096;
  // The platform setting; `Application::Kind()` and `IsEditor()` derive from it.
  RuntimePlatform platform = RuntimePlatform::Android;
  bool internetReachable = true;
};

// The life-cycle events the host (or a test) queues; each reaches the components at the start of
// the next frame.
enum class ApplicationEvent { Pause, Focus, Quit };

// The application's life cycle and settings. Pause, focus and quit come from the backend (or a
// test) and reach every live component at the start of the next frame.
class Application {
 public:
  static const DeviceFacts& Device();
  static void SetDevice(const DeviceFacts& facts);
  static bool IsEditor();
  static bool IsMobile();
  static PlatformKind Kind();
  static bool IsPlaying();
  static RuntimePlatform Platform();
  static const std::string& Version();
  static SystemLanguage Language();
  static int ScreenWidth();
  static int ScreenHeight();
  static float ScreenDpi();

  static int TargetFrameRate();
  static void SetTargetFrameRate(int fps);
  // Seconds before the screen dims; -1 keeps it awake.
  static int SleepTimeout();
  static void SetSleepTimeout(int timeout);
  static constexpr int NeverSleep = -1;

  static bool IsPaused();
  static bool IsFocused();
  static void QueuePause(bool paused);
  static void QueueFocus(bool focused);
  static void QueueQuit();
  // The game asks to quit; the host ends the run after the current frame.
  static void Quit();
  static bool QuitRequested();

  // Process-wide listeners of the life-cycle events, called on the main thread once every
  // component had the event, with the new pause or focus state (true for quit). They outlive
  // Player::Reset, so a process-wide service (the stored preferences) subscribes once; a test
  // that adds one removes it. Adding and removing are thread-safe.
  using EventListenerId = uint64_t;
  static EventListenerId AddEventListener(std::function<void(ApplicationEvent, bool)> listener);
  static void RemoveEventListener(EventListenerId id);

 private:
  friend class World;
  static void NotifyEventListeners(ApplicationEvent event, bool value);
};

}  // namespace Engine
