/*
 * Builds a tween from the component's settings when it is first played and keeps the handle, so
 * later calls steer that same tween. Play either builds through Make or resumes, Start may call
 * Play, and destroying the component kills the tween.
 */
#include "engine/tween/tween_animation.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/renderer.hpp"

namespace Engine {

Tween TweenAnimation::Make() {
  Transform& self = GetTransform();
  switch (animationType) {
    case TweenAnimationKind::Move:
      // The offset becomes an absolute end when the tween is built: x = 2 with endValue.x = 3 ends
      // at 5.
      return Tweens::Move(self, isRelative ? self.Position() + endValue : endValue, duration);
    case TweenAnimationKind::LocalMove:
      return Tweens::LocalMove(self, isRelative ? self.LocalPosition() + endValue : endValue, duration);
    case TweenAnimationKind::LocalRotate:
      return Tweens::LocalRotate(self, isRelative ? self.LocalEulerAngles() + endValue : endValue, duration);
    case TweenAnimationKind::Scale:
      return Tweens::Scale(self, isRelative ? self.LocalScale() + endValue : endValue, duration);
    case TweenAnimationKind::Fade: {
      auto sprite = GetComponent<SpriteRenderer>();
      if (!sprite) {
        Log::Error("TweenAnimation on \"" + GetSceneObject().Name() + "\": a fade needs a SpriteRenderer");
        return {};
      }
      const float alpha = isRelative ? sprite->GetColor().a + endValue.x : endValue.x;
      return Tweens::Fade(*sprite, alpha, duration);
    }
  }
  return {};
}

void TweenAnimation::Play() {
  if (tween_.IsActive()) {
    tween_.Play();
    return;
  }
  tween_ = Make();
  // Auto-kill would leave the handle inactive at the end, and the next Play would build a new
  // tween from the finished state.
  if (tween_.IsActive()) tween_.SetEase(easeType).SetLoops(loops, loopType).SetAutoKill(false);
}

void TweenAnimation::Pause() {
  if (tween_.IsActive()) tween_.Pause();
}

void TweenAnimation::Rewind() {
  if (tween_.IsActive()) tween_.Rewind();
}

void TweenAnimation::Start() {
  if (autoPlay) Play();
}

void TweenAnimation::OnDestroy() { tween_.Kill(); }

}  // namespace Engine
