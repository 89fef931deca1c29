/*
 * Evaluates level conditions from live state at the moment of the call: a list is walked to its
 * first failing element, and an empty list passes. The overlap test works in two halves instead,
 * with physics callbacks adding up time and the check comparing the total with a threshold.
 */
#include "games/mechanics/conditions/conditions.hpp"

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/math/vector_util.hpp"
#include "engine/physics/collider2d.hpp"

namespace Games::Mechanics {

bool IsAllAreaMatch::Check() {
  // A copy: a group's check may not change the list we walk.
  const auto list = groups;
  for (const auto& group : list)
    if (!group->Check()) return false;
  return true;
}

bool IsGroupMatch::Check() const {
  if (targetAreas.empty()) return true;
  const std::string label = targetAreas.front()->objectLabel;
  if (label.empty()) return false;
  for (const auto& area : targetAreas)
    if (area->objectLabel != label) return false;
  return true;
}

bool IsPairMatch::CheckPairMatch() const {
  // Strict: a distance of exactly kPairDistance is not yet a match.
  return Engine::Vec::Distance(draggableObject->Position(), target->Position()) < kPairDistance;
}

bool IsActionComplete::Check() { return visualAction->Completed(); }

bool IsAllDeactive::Check() {
  for (const auto& renderer : gameObjects)
    if (renderer->Enabled()) return false;
  return true;
}

bool IsCollisionStay::Check() { return collisionTime > kStayTime; }

void IsCollisionStay::OnTriggerStay2D(Engine::Collider2D& other) {
  // Without a target there is no name to compare, so no time is added and the error is logged
  // again on each callback.
  if (!targetObject) {
    Engine::Log::Error("IsCollisionStay on '" + GetSceneObject().Name() + "' has no targetObject");
    return;
  }
  if (other.GetSceneObject().Name() == targetObject->Name()) collisionTime += Engine::Time::DeltaTime();
}

}  // namespace Games::Mechanics
