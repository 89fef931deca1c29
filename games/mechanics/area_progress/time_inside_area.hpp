#pragma once
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/color.hpp"
#include "engine/math/vector.hpp"
#include "engine/render/renderer.hpp"
#include "games/mechanics/input_action_run.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/areas/base_area.hpp"

namespace Games::Mechanics {

// Accumulates the time its object lies inside an area while a finger is on the screen (with
// `moveInsideArea`, only while that finger moves). Every finger's update counts, so two fingers
// count twice as fast. The time is never reset.
class GetTimeInsideArea : public ReactiveComponent {
 public:
  Engine::Ref<VisualFlow::Areas::BaseArea> targetArea;
  Engine::Ref<Engine::SceneObject> insideObject;
  bool moveInsideArea = false;
  std::string soundFx;
  Engine::Vector3 currentFingerPos;
  Engine::Vector3 prevFingerPos;
  float insideTime = 0.0f;

  void FingerDownHandler(Engine::Finger& finger);
  void FingerUpdateHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);

 protected:
  FingerHandlers EnabledHandlers() override;

 private:
  bool ObjectInside() const;
};

// A step that blends something from its start value toward a goal by the time a
// `GetTimeInsideArea` has counted against `limitTime`, every frame while enabled (before and
// after its run too), and completes once that time is reached.
class TimeProgressAction : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<GetTimeInsideArea> getTimeInsideArea;
  float limitTime = 1.0f;

  virtual bool completed() const;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken token) override;
  bool WantsFrameSteps() const override { return true; }
  void Update() override;

  float InsideTime() const;
  // 0..1; a limit that is not above zero counts as reached at once (no division by zero).
  float Progress() const;
  virtual void Blend(float t) = 0;
};

class ChangeColorByTimeProgress : public TimeProgressAction {
 public:
  Engine::Ref<Engine::SpriteRenderer> fadeSprite;
  Engine::Color targetColor = Engine::Color::white;
  Engine::Color startColor;

 protected:
  Engine::Task<> OnInitializing() override;
  void Blend(float t) override;
};

class MoveByTimeProgress : public TimeProgressAction {
 public:
  Engine::Ref<Engine::Transform> moveObject;
  Engine::Ref<Engine::Transform> target;
  Engine::Vector3 startPosition;

 protected:
  Engine::Task<> OnInitializing() override;
  void Blend(float t) override;
};

// Completes only once the time is strictly above the limit: at the limit itself the scale is full
// but the step still waits for one more counting update.
class ScaleByTimeProgress : public TimeProgressAction {
 public:
  Engine::Ref<Engine::SceneObject> scaleObject;
  Engine::Ref<Engine::Transform> targetTransform;
  Engine::Vector3 startScale;

  bool completed() const override;

 protected:
  Engine::Task<> OnInitializing() override;
  void Blend(float t) override;
};

}  // namespace Games::Mechanics
