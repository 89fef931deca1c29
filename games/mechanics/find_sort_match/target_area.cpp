/*
 * Tests points against drop slots, frees a slot once its object has left, and checks slot labels
 * for a condition.
 */
#include "games/mechanics/find_sort_match/target_area.hpp"

#include <cmath>

namespace Games::Mechanics::FindSortMatch {

bool TargetArea::ContainWorldPosition(const Engine::Vector2& point) const {
  const Engine::Vector3 centre = GetTransform().Position();
  // Half the size on each side: a centre at x 2 with width 1 accepts 1.5 to 2.5.
  return std::abs(point.x - centre.x) <= size.x * 0.5f && std::abs(point.y - centre.y) <= size.y * 0.5f;
}

void TargetArea::Update() {
  const auto* held = containedObject.TryGet();
  if (!held) return;
  const Engine::Vector3 position = held->Position();
  if (ContainWorldPosition({position.x, position.y})) return;
  isEmpty = true;
  objectLabel.clear();
}

void DraggableObject::OnEnable() {
  if (!startPosition) startPosition = Engine::RefTo(&GetTransform());
}

bool IsCorrectArea::Check() {
  // Iterates over a copy, so changing the field during the loop is harmless.
  const auto areas = targetAreas;
  for (const auto& area : areas)
    if (area->objectLabel != areaName) return false;
  return true;
}

}  // namespace Games::Mechanics::FindSortMatch
