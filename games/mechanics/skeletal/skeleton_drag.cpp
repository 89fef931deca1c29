/*
 * Turns a dragging finger into a fixed frame of a skeletal animation, and holds a bone at a
 * target's position. For the scrub, RunInputAction is given the finger handlers: the down handler
 * sets startDrag, and the update handler does nothing before that, then maps the finger to a share
 * between the areas and sets the track to it. isComplete is what the waiting run tests. The bone
 * pin needs no run: Start finds the bone, OnEnable subscribes to the skeleton's local update, and
 * UpdateTargetPosition moves the bone on that event.
 */
#include "games/mechanics/skeletal/skeleton_drag.hpp"

#include <cmath>

#include "engine/core/delegate.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "games/mechanics/input_action_run.hpp"
#include "games/mechanics/skeletal/skeleton_tracks.hpp"

namespace Games::Mechanics {

namespace {

// The share of the way from a to b at which v lies, clamped to 0..1 for either direction. From 4
// down to -4, v = 2 gives |(2 - 4) / (-4 - 4)| = 0.25, and v = 5 gives 0. Equal ends give 1 for v
// at or above them and 0 below, so the clamps return before the division by zero.
float Percentage(float a, float b, float v) {
  if (a > b) {
    if (v <= b) return 1.0f;
    if (v >= a) return 0.0f;
  } else {
    if (v >= b) return 1.0f;
    if (v <= a) return 0.0f;
  }
  return std::abs((v - a) / (b - a));
}

}  // namespace

float DragSkeletonAnim::CalculateHorizontalPercentage(const Engine::Vector2& startAreaPos,
                                                      const Engine::Vector2& endAreaPos, const Engine::Vector2& pos) {
  return Percentage(startAreaPos.x, endAreaPos.x, pos.x);
}

float DragSkeletonAnim::CalculateVerticalPercentage(const Engine::Vector2& startAreaPos,
                                                    const Engine::Vector2& endAreaPos, const Engine::Vector2& pos) {
  return Percentage(startAreaPos.y, endAreaPos.y, pos.y);
}

Engine::Task<> DragSkeletonAnim::OnInitializing() {
  // The base initialises first; the main camera then replaces whatever the camera field held.
  co_await VisualAction::OnInitializing();
  camera = Engine::Camera::Main();
}

Engine::Task<> DragSkeletonAnim::OnExecuting(Engine::CancellationToken cancellationToken) {
  FingerHandlers handlers;
  handlers.down = Handler(this, &DragSkeletonAnim::FingerDownHandler);
  handlers.update = Handler(this, &DragSkeletonAnim::FingerUpdateHandler);
  co_await RunInputAction(
      *this, std::move(handlers), [this] { return isComplete; }, std::move(cancellationToken));
}

Engine::Vector3 DragSkeletonAnim::FingerPoint(const Engine::Finger& finger) const {
  return finger.GetWorldPosition(kFingerDepth, camera.TryGet());
}

void DragSkeletonAnim::FingerDownHandler(Engine::Finger& finger) {
  const auto* area = startArea.TryGet();
  const auto p = FingerPoint(finger);
  if (area && area->ContainsWorldSpace({p.x, p.y})) startDrag = true;
}

// Updates before the drag is armed or after completion are ignored, so the last frame set stays on
// the track. With an area missing, the error is logged at each armed update and the run keeps
// waiting.
void DragSkeletonAnim::FingerUpdateHandler(Engine::Finger& finger) {
  if (!startDrag || isComplete) return;
  const auto* from = startArea.TryGet();
  const auto* to = endArea.TryGet();
  if (!from || !to) {
    Engine::Log::Error(GetSceneObject().Name() + ": no start or end area to scrub between");
    return;
  }
  const auto p = FingerPoint(finger);
  const auto s = from->GetTransform().Position();
  const auto e = to->GetTransform().Position();
  // Stays 0, the first frame, for an orientation that is neither of the two below.
  float t = 0.0f;
  if (orientation == VisualFlow::Orientation::Vertical) {
    t = CalculateVerticalPercentage({s.x, s.y}, {e.x, e.y}, {p.x, p.y});
  } else if (orientation == VisualFlow::Orientation::Horizontal) {
    t = CalculateHorizontalPercentage({s.x, s.y}, {e.x, e.y}, {p.x, p.y});
  }
  // The animation is set again at each update and the new entry is then frozen: with t = 0.25 and
  // a duration of 2 seconds, it stands at 0.5.
  if (const auto entry = SetTrackAnimation(skeletonAnimation, track, animation, isLoop, GetSceneObject().Name())) {
    // Frozen at the frame for t: no time scale, no mix, start and last-applied time both there.
    const float time = t * entry->Duration();
    entry->SetTimeScale(0.0f);
    entry->SetMixDuration(0.0f);
    entry->SetAnimationStart(time);
    entry->SetAnimationLast(time);
  }
  // Tested after the frame is set, so the completing point is still shown. It does not depend on
  // the entry: a missing animation does not keep the step from completing.
  if (to->ContainsWorldSpace({p.x, p.y})) isComplete = true;
}

Engine::Task<> CheckTimeAnim::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  const auto skeleton = skeletonAnimationNextStep.Lock();
  const auto state = skeleton ? skeleton->GetAnimationState() : nullptr;
  if (state) {
    // The scale is set on the animation state as a whole, not on one track's entry.
    state->SetTimeScale(1.0f);
  } else {
    Engine::Log::Error(GetSceneObject().Name() + ": no skeleton to resume");
  }
  co_return;
}

void IKSkeleton::Start() {
  const auto skeleton = skeletonAnimation.Lock();
  const auto bones = skeleton ? skeleton->GetSkeleton() : nullptr;
  // A null bone is reported here once; UpdateTargetPosition then returns early without logging.
  targetBone = bones ? bones->FindBone(ikBoneName) : nullptr;
  if (!targetBone) Engine::Log::Error(GetSceneObject().Name() + ": no bone '" + ikBoneName + "' to pin");
  if (skeleton) skeletonTrans = skeleton->GetSceneObject().TransformRef();
}

void IKSkeleton::OnEnable() {
  listened_ = skeletonAnimation;
  if (auto skeleton = listened_.Lock()) {
    skeleton->OnUpdateLocal().Add(
        Engine::Delegate<void(Engine::SkeletonAnimation&)>::Bind(this, &IKSkeleton::UpdateTargetPosition));
  }
}

void IKSkeleton::OnDisable() {
  if (auto skeleton = listened_.Lock()) {
    // The delegate is built anew from the same object and method as in OnEnable, because that pair
    // is what identifies the subscription to remove. Change one Bind and the other must follow.
    skeleton->OnUpdateLocal().Remove(
        Engine::Delegate<void(Engine::SkeletonAnimation&)>::Bind(this, &IKSkeleton::UpdateTargetPosition));
  }
  listened_ = {};
}

void IKSkeleton::UpdateTargetPosition(Engine::SkeletonAnimation& /*animated*/) {
  if (!active || !targetBone) return;
  const auto* goal = target.TryGet();
  const auto* space = skeletonTrans.TryGet();
  if (!goal || !space) return;
  // The goal is in world space but the bone's position is local, so the skeleton's own transform
  // converts it, including its move, turn and scale. The depth is dropped.
  const auto local = space->InverseTransformPoint(goal->Position());
  targetBone->SetLocalPosition({local.x, local.y});
}

}  // namespace Games::Mechanics
