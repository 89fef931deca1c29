/*
 * Turns the axis locks into a speed-limited correction after each drag step, measured from the
 * position taken in Awake.
 */
#include "visualflow/drag/draggable.hpp"

#include <glm/geometric.hpp>

#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"

namespace VisualFlow::Drag {

void Draggable::Awake() {
  DragTranslate::Awake();
  startingPos = GetTransform().Position();
}

void Draggable::OnAfterTranslate() {
  if (!LockX && !LockY) return;
  Engine::Transform& t = GetTransform();
  const Engine::Vector3 p = t.Position();
  const Engine::Vector3 target(LockX ? startingPos.x : p.x, LockY ? startingPos.y : p.y, p.z);
  const Engine::Vector3 offset = target - p;
  const float distance = glm::length(offset);
  if (distance <= 0.0f) return;
  // With a frame of 0.02 s the reach is 3 units: an offset of 12 is closed by a quarter, one of 2
  // entirely.
  const float reach = kPullBackSpeed * Engine::Time::DeltaTime();
  t.SetPosition(distance <= reach ? target : p + offset * (reach / distance));
}

}  // namespace VisualFlow::Drag
