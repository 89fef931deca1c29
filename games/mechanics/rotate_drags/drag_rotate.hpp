#pragma once
#include <string>

#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/render/camera.hpp"
#include "engine/routines/routine.hpp"
#include "engine/touch/finger.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/areas/box_area.hpp"

namespace Games::Mechanics::RotateDrags {

// The player turns an object by circling its pivot with a finger that went down in
// `selectArea`: every moving update turns it by `rotateSpeed` x frame time degrees in the
// finger's direction, however fast the finger goes. Any finger's release inside the win window
// (on the circle, see InsideWinWindow) eases it onto `winAngle` and wins.
class DragRotate : public VisualFlow::Actions::VisualAction {
 public:
  static constexpr float kWinRotateDuration = 0.3f;

  Engine::Ref<VisualFlow::Areas::BoxArea> selectArea;
  Engine::Ref<Engine::Transform> rotatedTransform;
  float rotateSpeed = 30.0f;
  float winAngle = 0.0f;
  float startAngle = 50.0f;
  float delta = 0.0f;
  std::string dragSound;
  Engine::Ref<Engine::Camera> mainCamera;
  Engine::Vector2 pivotScreenPosition{0.0f};
  bool completed = false;
  bool dragging = false;
  bool selected = false;
  bool playEffect = false;
  Engine::Vector2 prevFingerScreenPosition{0.0f};

  bool CheckWinCondition() const;
  // The screen vector from the object's current screen point, and its signed angle from up.
  Engine::Vector2 GetFingerDirectionFromTargetPivot(const Engine::Vector2& screenPoint) const;
  float GetRotationAngle(const Engine::Vector2& screenPoint) const;

  void FingerDownHandler(Engine::Finger& finger);
  void FingerUpdateHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnEnter(Engine::CancellationToken token) override;
  Engine::Task<> OnExecuting(Engine::CancellationToken token) override;

 private:
  Engine::Routine WinRotate();
};

}  // namespace Games::Mechanics::RotateDrags
