#pragma once
#include <cstdint>
#include <string>

#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/touch/finger.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/areas/box_area.hpp"

namespace Games::Mechanics::CoupledDrags {

enum class DragDir : int32_t { Up = 0, Down = 1, Right = 2, Left = 3 };

// Two objects mirrored about `centerHeight`: dragging one (picked by the area under the finger)
// up or down moves it and the other the same step the opposite way, at most moveSpeed x 0.05
// world units per moving update. Neither passes the common lower limit. Any finger's release
// wins when both stand at nearly the same height.
class DragToMoveGroup : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<VisualFlow::Areas::BoxArea> selectArea1;
  Engine::Ref<Engine::Transform> moveTransform1;
  bool selected1 = false;
  bool touchLimit1 = false;
  Engine::Ref<VisualFlow::Areas::BoxArea> selectArea2;
  Engine::Ref<Engine::Transform> moveTransform2;
  bool selected2 = false;
  bool touchLimit2 = false;
  Engine::Vector2 prevFingerScreenPosition{0.0f};
  float centerHeight = 0.0f;
  float lowerLimit = 0.0f;
  float delta = 0.0f;
  std::string dragSound;
  float moveSpeed = 1.0f;
  bool completed = false;
  bool dragging = false;
  DragDir dragDirection = DragDir::Up;

  bool TouchLimit(const Engine::Transform& object) const;
  void Move(Engine::Transform& mover, Engine::Transform& follower, float offsetY);
  void CheckWinCondition();

  void FingerDownHandler(Engine::Finger& finger);
  void FingerUpdateHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);

 protected:
  Engine::Task<> OnEnter(Engine::CancellationToken token) override;
  Engine::Task<> OnExecuting(Engine::CancellationToken token) override;
};

}  // namespace Games::Mechanics::CoupledDrags
