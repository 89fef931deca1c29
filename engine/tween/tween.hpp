#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "engine/core/inline_function.hpp"
#include "engine/core/object.hpp"
#include "engine/math/vector.hpp"
#include "engine/tween/ease.hpp"

namespace Engine {

class Transform;
class RectTransform;
class SpriteRenderer;

// What tween callbacks take: a lambda with up to 48 bytes of captures (a std::function too) is
// stored without an allocation, so a tween restarted from its own OnComplete costs no heap.
using TweenCallback = InlineFunction<void()>;

enum class LoopType : uint8_t {
  Restart,      // every loop starts again from the start value
  Yoyo,         // every second loop runs backwards
  Incremental,  // every loop continues from where the last ended
};

enum class RotateMode : uint8_t {
  Fast,           // to the end angles the shortest way (each axis within 180 degrees)
  FastBeyond360,  // interpolates the Euler numbers as given (720 turns twice)
};

enum class PathType : uint8_t { Linear, CatmullRom };

struct PathOptions {
  PathType type = PathType::Linear;
  bool closed = false;      // also runs from the last waypoint back to the start
  float lookAhead = -1.0f;  // >= 0: faces along the path, looking this fraction of it ahead
};

// Handle to a pooled tween. Cheap to copy; once the tween is killed the handle reports
// IsActive() false and every control call on it does nothing. Setters return the handle so calls
// chain; settings take effect when the tween starts (after its delay), except From(), which jumps
// to the start value at once.
//
// Time: a tween advances in the update stage after routines, with the frame's scaled delta
// unless SetUpdate(true). Start values are read from the target when it starts. A tween whose
// target is destroyed is killed quietly (OnKill and end listeners still run).
class Tween {
 public:
  Tween() = default;

  // Generic value tweens. The optional target is what Tweens::Kill(target) matches, and the tween
  // dies with it.
  static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
  static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration);
  static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration);
  static Tween To(std::function<Vector4()> getter, std::function<void(Vector4)> setter, Vector4 end, float duration);
  template <class Getter, class Setter, class V>
  static Tween To(const Ref<Object>& target, Getter&& getter, Setter&& setter, V end, float duration) {
    if (!target) return {};
    return To(std::forward<Getter>(getter), std::forward<Setter>(setter), end, duration).SetTarget(target);
  }

  bool IsActive() const;   // exists (not killed)
  bool IsPlaying() const;  // active, not paused, not complete
  bool IsComplete() const;
  bool IsNested() const;  // lives inside a sequence (the sequence controls it)
  // Seconds played (without the delay); with loops: over all loops, else within the current one.
  float Elapsed(bool includeLoops = true) const;
  // One loop's length, or all loops' (infinity for endless loops). Speed-based: known once started.
  float Duration(bool includeLoops = true) const;
  int CompletedLoops() const;

  Tween SetEase(Ease ease) const;
  Tween SetEase(Ease ease, float overshootOrAmplitude, float period = 0.0f) const;
  Tween SetEase(std::function<float(float)> curve) const;
  Tween SetDelay(float seconds) const;
  Tween SetLoops(int loops, LoopType type = LoopType::Restart) const;  // -1: endless
  Tween SetRelative(bool relative = true) const;                       // end value is an offset from the start value
  // Runs from the given end value back to the current one; jumps to it at once.
  Tween From(bool relative = false) const;
  Tween SetSpeedBased(bool speedBased = true) const;  // the duration is read as units per second
  Tween SetUpdate(bool unscaledTime) const;
  Tween SetTarget(const Ref<Object>& target) const;
  Tween SetAutoKill(bool autoKill) const;  // false: stays after completing, until killed

  Tween OnStart(TweenCallback callback) const;  // first play, after the delay
  Tween OnUpdate(TweenCallback callback) const;
  Tween OnStepComplete(TweenCallback callback) const;  // end of every loop
  Tween OnComplete(TweenCallback callback) const;
  Tween OnKill(TweenCallback callback) const;

  void Play() const;
  void Pause() const;
  void TogglePause() const;
  void Rewind() const;  // back to the start values, paused
  void Restart(bool includeDelay = true) const;
  void Complete() const;  // jumps to the end (fires OnComplete); endless loops cannot complete
  void Goto(float position, bool andPlay = false) const;  // seconds over all loops, without delay
  void Kill(bool complete = false) const;

  // The awaiting point: `listener(completed)` runs once, when the tween completes or is killed,
  // whichever comes first (completed is false for a kill). A tween that is no longer active calls
  // it at once with false and returns 0.
  using ListenerId = uint64_t;
  ListenerId AddEndListener(std::function<void(bool completed)> listener) const;
  void RemoveEndListener(ListenerId id) const;

  bool operator==(const Tween&) const = default;
  uint32_t Slot() const { return slot_; }

 protected:
  friend class TweenAccess;
  Tween(uint32_t slot, uint32_t generation) : slot_(slot), generation_(generation) {}
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;  // 0 never names a live tween
};

// A timeline of tweens, intervals and callbacks. Children must be fresh (not started, not in
// another sequence); from then on the sequence drives them. Sequences ease linearly by default.
class Sequence : public Tween {
 public:
  Sequence() = default;
  static Sequence Create();

  Sequence Append(const Tween& tween) const;
  Sequence Join(const Tween& tween) const;  // at the start of the last appended (or joined) one
  Sequence Insert(float at, const Tween& tween) const;
  Sequence AppendInterval(float seconds) const;
  Sequence PrependInterval(float seconds) const;
  Sequence AppendCallback(TweenCallback callback) const;
  Sequence InsertCallback(float at, TweenCallback callback) const;

 private:
  friend class TweenAccess;
  explicit Sequence(const Tween& t) : Tween(t) {}
};

// Shortcuts on transforms, and control by target.
namespace Tweens {

Sequence NewSequence();

Tween Move(Transform& target, const Vector3& end, float duration);
Tween MoveX(Transform& target, float end, float duration);
Tween MoveY(Transform& target, float end, float duration);
Tween MoveZ(Transform& target, float end, float duration);
Tween LocalMove(Transform& target, const Vector3& end, float duration);
Tween LocalMoveX(Transform& target, float end, float duration);
Tween LocalMoveY(Transform& target, float end, float duration);
Tween LocalMoveZ(Transform& target, float end, float duration);
Tween AnchorPos(RectTransform& target, const Vector2& end, float duration);
Tween AnchorPosX(RectTransform& target, float end, float duration);
Tween AnchorPosY(RectTransform& target, float end, float duration);
Tween Rotate(Transform& target, const Vector3& endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform& target, const Vector3& endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween Scale(Transform& target, const Vector3& end, float duration);
Tween Scale(Transform& target, float end, float duration);
// Moves through the waypoints, starting from the current position, at constant speed along the
// path (the ease shapes the progress).
Tween Path(Transform& target, std::vector<Vector3> waypoints, float duration, PathOptions options = {});
Tween LocalPath(Transform& target, std::vector<Vector3> waypoints, float duration, PathOptions options = {});
// Fades the sprite's colour alpha (red, green and blue kept); the renderer is the target, so the
// fade dies with it.
Tween Fade(SpriteRenderer& target, float endAlpha, float duration);
// Calls `callback` after `delay` seconds (scaled unless asked otherwise).
Tween DelayedCall(float delay, TweenCallback callback, bool unscaledTime = false);

// By target identity (the object passed to a shortcut, or set with SetTarget). Nested tweens are
// their sequence's, and are not matched. Return how many tweens they touched.
int Kill(const Object& target, bool complete = false);
int Complete(const Object& target);
int Pause(const Object& target);
int Play(const Object& target);
bool IsTweening(const Object& target);  // has an active, playing tween
int KillAll(bool complete = false);
int ActiveCount();  // top-level tweens and sequences alive now

template <class T>
int Kill(const Ref<T>& target, bool complete = false) {
  Object* o = target.ObjectUnchecked();
  return o ? Kill(*o, complete) : 0;
}

}  // namespace Tweens
}  // namespace Engine
