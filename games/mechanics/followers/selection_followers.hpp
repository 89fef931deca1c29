#pragma once
#include <string>

#include <vector>
#include "engine/tween/tween_animation.hpp"

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/render/renderer.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "engine/tween/ease.hpp"
#include "games/mechanics/input_action_run.hpp"

namespace Games::Mechanics {

// While its selectable is selected, every finger update moves the target one smooth-damp step
// toward that finger's world point plus `offset` (x and y; the target keeps its depth). The
// running velocity is never reset, so it carries across frames, fingers and selections.
class MoveOnSelected : public ReactiveComponent {
 public:
  Engine::Ref<Engine::TouchSelectable> selectable;
  Engine::Ref<Engine::Transform> targetTransform;
  Engine::Vector3 offset;
  float smoothTime = 0.1f;
  Engine::Vector3 velocity;

  void FingerDownHandler(Engine::Finger& finger);
  void FingerUpdateHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);

 protected:
  FingerHandlers EnabledHandlers() override;
};

// Sends the object back to its rest point when a finger lifts while it is selected, until
// `Finish` is called (for good).
class ObjectReturnOnDeselect : public ReactiveComponent {
 public:
  Engine::Ref<Engine::Transform> positionToReturn;
  Engine::Ref<Engine::TouchSelectable> selectable;
  Engine::Ref<Engine::Transform> objectToReturn;
  float timeToReturn = 0.0f;
  Engine::Ease ease = Engine::Ease::OutQuint;
  bool finished = false;

  void Finish() { finished = true; }

  void FingerDownHandler(Engine::Finger& finger);
  void FingerUpdateHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);

 protected:
  FingerHandlers EnabledHandlers() override;
};

// Soft shadows under an object's sprites, hidden while the object is held.
class ObjectShadow : public Engine::Component {
 public:
  static constexpr int kMaxShadows = 256;

  Engine::Ref<Engine::TouchSelectable> selectable;
  Engine::Vector3 shadowOffset;
  std::vector<Engine::Ref<Engine::SpriteRenderer>> shadows;
  std::vector<Engine::Ref<Engine::SpriteRenderer>> spriteRenderers;

  // Replaces the shadows: one "Shadow" child per active sprite of this object and its children,
  // black at half opacity, one sorting step behind its sprite, at the sprite plus `shadowOffset`.
  // A shadow is only a picture: the copy keeps its transform and renderer and nothing else, so no
  // copied behaviour (a follower, a selectable, this component) acts a second time.
  void GenerateObjectShadow();
  void ClearShadows();

 protected:
  bool WantsFrameSteps() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowShadows(bool visible);

  Engine::Ref<Engine::TouchSelectable> subscribedTo_;
  uint64_t selectToken_ = 0;
  uint64_t deselectToken_ = 0;
};

// Plays its tween animation (and `moveSFX` once) when a finger down selected its selectable, as
// seen at the end of that frame; any finger up anywhere pauses the animation and stops the sound,
// selected or not.
class PlayTweenAnimOnSelect : public ReactiveComponent {
 public:
  Engine::Ref<Engine::TouchSelectable> selectable;
  Engine::Ref<Engine::TweenAnimation> tweenAnimation;
  std::string moveSFX;

  void FingerDownHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);

 protected:
  FingerHandlers EnabledHandlers() override;
};

// Marker placed by templates; it does nothing.
class OffsetOnSelect : public Engine::Component {
 protected:
  bool WantsFrameSteps() const override { return false; }
};

class ChangeLayer : public Engine::Component {
 public:
  Engine::Ref<Engine::SpriteRenderer> spriteRenderer;
  int targetLayer = 0;

  void ChangeToTargetLayer();

 protected:
  bool WantsFrameSteps() const override { return false; }
};

}  // namespace Games::Mechanics
