#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/routines/routine.hpp"
#include "engine/touch/finger.hpp"
#include "visualflow/actions/action_interfaces.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/areas/base_area.hpp"
#include "visualflow/gestures/swipe_direction.hpp"

namespace VisualFlow::Gestures {

// Completes when the device's acceleration (gravity included, in the accelerometer's units)
// exceeds accelerationMagnitude: a scheduler routine reads it once per frame, and on success
// vibrates the device plainly (Handheld, so the game's vibration setting does not apply). A
// cancellation of the wait is absorbed; every way out stops the routine.
class ShakeDevice : public Actions::VisualAction, public Actions::IMechanic {
 public:
  float accelerationMagnitude = 0.0f;
  bool complete = false;
  Engine::RoutineHandle shakeCheckHandle{};

  void Dispose() override;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  Engine::Routine CheckShake();
  void StopCheck();
};

// Completes on a swipe that started inside startingArea (its start point, through the main
// camera) in `direction`; each such swipe overwrites `complete`, so a wrong one after a right one
// before the next poll keeps the step waiting. Fingers over the UI are ignored. A cancellation
// fails the run and leaves the subscription until Dispose (the handler holds the step weakly).
class Swipe : public Actions::VisualAction, public Actions::IMechanic {
 public:
  Engine::Ref<Areas::BaseArea> startingArea;
  SwipeDirection direction = SwipeDirection::Up;
  Engine::Event<> OnSwipeComplete;
  bool complete = false;

  void Dispose() override;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  void OnFingerSwipe(Engine::Finger& finger);
  void Unsubscribe();
  uint64_t swipeToken_ = 0;
};

// Completes on a tap inside `target` (the area's active flag is not consulted), playing tapSound.
// Fingers over the UI are ignored; without supportMultiTouch only fingers of index 0 or below (the
// mouse is negative) count. A cancellation is absorbed; every way out unsubscribes.
class TapArea : public Actions::VisualAction, public Actions::IMechanic, public Actions::IPathHint {
 public:
  Engine::Ref<Areas::BaseArea> target;
  bool supportMultiTouch = false;
  bool complete = false;
  std::vector<Engine::Vector3> path;  // "Path": the target's centre
  std::string tapSound;

  std::vector<Engine::Vector3> Path() const override { return path; }
  void Dispose() override;

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  void OnFingerTap(Engine::Finger& finger);
  void Unsubscribe();
  uint64_t tapToken_ = 0;
};

// Completes on any tap of any finger, over the UI or not. A cancellation is absorbed.
class TapScreen : public Actions::VisualAction, public Actions::IMechanic {
 public:
  bool complete = false;

  void Dispose() override;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  void OnFingerTap(Engine::Finger& finger);
  void Unsubscribe();
  uint64_t tapToken_ = 0;
};

}  // namespace VisualFlow::Gestures
