#pragma once
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/player.hpp"
#include "engine/math/vector.hpp"
#include "engine/touch/finger.hpp"
#include "engine/touch/touch_event.hpp"

namespace Engine {

// The touch system: turns the fingers the backend (or a test) injects each frame into finger
// records and events, in the Input stage of the frame. Per frame, in this order: selection of
// selectables under new fingers, finger down, finger update (every finger touching the screen),
// finger up, tap, swipe, then the gesture event with the fingers touching the screen.
//
// A tap is a release within TapThreshold seconds of touch-down by a finger that never moved
// SwipeThreshold pixels from its start; a swipe is a release at least SwipeThreshold pixels from the
// start, whatever the time. Pixel thresholds are given for ReferenceDpi and scaled by the device's dpi.
class Touch final : public IEngineModule {
 public:
  using FingerEvent = TouchEvent<Finger&>;
  using GestureEvent = TouchEvent<const std::vector<Finger*>&>;

  Touch();
  ~Touch() override;
  void Shutdown() override;
  static Touch& Instance() { return Player::Module<Touch>(); }

  static FingerEvent& OnFingerDown() { return Instance().down_; }
  static FingerEvent& OnFingerUpdate() { return Instance().update_; }
  static FingerEvent& OnFingerUp() { return Instance().up_; }
  static FingerEvent& OnFingerTap() { return Instance().tap_; }
  static FingerEvent& OnFingerSwipe() { return Instance().swipe_; }
  static GestureEvent& OnGesture() { return Instance().gesture_; }
  // Engine-internal: runs before OnFingerDown so selection is settled when down handlers run.
  static FingerEvent& SelectionPhase() { return Instance().select_; }

  // Reports a finger for the coming frame: down = true keeps (or puts) it on the screen at the
  // point, false lifts it there. A finger not reported in a frame is lifted where it last was.
  // Down and up reported for the same frame give a down frame, then the up in the next frame.
  // Index 0 and up are touches; negative indices are mouse buttons.
  static void InjectFinger(int index, const Vector2& screenPosition, bool down = true);

  // Fingers of the current frame, those lifted this frame included.
  static const std::vector<Finger*>& Fingers() { return Instance().view_; }
  // Fingers touching the screen, optionally without those over the UI or that started over it.
  static std::vector<Finger*> GetFingers(bool ignoreOverGui = false, bool ignoreStartedOverGui = false);
  // The same into `out` (emptied first), reusing its storage.
  static void GetFingers(std::vector<Finger*>& out, bool ignoreOverGui = false, bool ignoreStartedOverGui = false);
  static Finger* FindFinger(int index);
  // The finger of that touch while it is still in the list; null after it was dropped.
  static Finger* FindBySerial(uint64_t serial);

  // The over-UI hit test; by default EventSystem::IsPointerOverGameObject (null: nothing is over
  // the UI).
  static void SetOverGuiTest(std::function<bool(const Vector2& screen)> test) { Instance().overGui_ = std::move(test); }
  static bool PointOverGui(const Vector2& screen);

  static float TapThreshold() { return Instance().tapThreshold_; }
  static void SetTapThreshold(float seconds) { Instance().tapThreshold_ = seconds; }
  static float SwipeThreshold() { return Instance().swipeThreshold_; }
  static void SetSwipeThreshold(float pixels) { Instance().swipeThreshold_ = pixels; }
  static constexpr float ReferenceDpi = 200.0f;
  // Swipe threshold in this device's pixels.
  static float ScaledSwipeThreshold();

  // Gesture helpers over a finger list (empty list: zero).
  static Vector2 GetScreenCenter(const std::vector<Finger*>& fingers);
  static Vector2 GetLastScreenCenter(const std::vector<Finger*>& fingers);
  static Vector2 GetScreenDelta(const std::vector<Finger*>& fingers);
  // Mean distance of the fingers from their centre.
  static float GetScreenSpread(const std::vector<Finger*>& fingers);
  static float GetLastScreenSpread(const std::vector<Finger*>& fingers);
  // Ratio of this frame's spread to the last (1 with fewer than two fingers).
  static float GetPinchScale(const std::vector<Finger*>& fingers);

 private:
  struct Injection {
    int index;
    Vector2 position;
    bool down;
  };
  struct LastTap {
    double releaseTime;
    int count;
  };
  void Process();
  void RebuildView();

  FingerEvent select_, down_, update_, up_, tap_, swipe_;
  GestureEvent gesture_;
  std::vector<std::unique_ptr<Finger>> fingers_;
  std::vector<std::unique_ptr<Finger>> spare_;  // lifted fingers, reused by the next touches
  std::vector<Finger*> view_;
  std::vector<Finger*> touching_;
  std::vector<Injection> injected_;
  std::map<int, double> downTime_;
  std::map<int, LastTap> lastTap_;
  std::function<bool(const Vector2&)> overGui_;
  float tapThreshold_ = 0.2f;
  float swipeThreshold_ = 100.0f;
  Player::HookId hook_ = 0;
  uint64_t nextSerial_ = 0;
};

}  // namespace Engine
